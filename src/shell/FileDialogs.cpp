// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FileDialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace tarvo {

namespace {

// "Database Files (*.mdb)" -> "mdb"
QString firstSuffix(const QString &filter)
{
    // Only the first *.ext counts; a filter without one gives an empty suffix, so no extension is
    // added to a typed name.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(\*\.(\w+))")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

FileDialogFunction DefaultOpenFileDialog()
{
    return [](QWidget *parent, const QString &title, const QString &filter) {
        // With no directory given, the dialog chooses its own starting folder; cancelling returns
        // an empty string.
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    };
}

FileDialogFunction DefaultSaveFileDialog()
{
    return [](QWidget *parent, const QString &title, const QString &filter) {
        // The plain save dialog is the save-as dialog with no file proposed.
        return DefaultSaveAsDialog()(parent, title, filter, QString());
    };
}

SaveAsDialogFunction DefaultSaveAsDialog()
{
    return [](QWidget *parent, const QString &title, const QString &filter, const QString &proposed) {
        QFileDialog dialog(parent, title, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(firstSuffix(filter));
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
        // A cancel and an accepted dialog with no file both give the empty answer that means
        // cancelled.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}

FileDialogFunction &OpenFileDialog()
{
    // Built once, on the first call; callers get a reference, so a test can assign its own
    // function and later put back the Default one.
    static FileDialogFunction dialog = DefaultOpenFileDialog();
    return dialog;
}

FileDialogFunction &SaveFileDialog()
{
    static FileDialogFunction dialog = DefaultSaveFileDialog();
    return dialog;
}

SaveAsDialogFunction &SaveAsDialog()
{
    static SaveAsDialogFunction dialog = DefaultSaveAsDialog();
    return dialog;
}

} // namespace tarvo
