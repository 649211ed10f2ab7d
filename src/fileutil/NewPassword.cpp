// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/NewPassword.h"

#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

// Both line edits get this dialog as their event filter. Return and Enter typed in them therefore
// reach eventFilter before the edits or the dialog's default-button handling see them.
NewPassword::NewPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewPassword"));
    setWindowTitle(QStringLiteral("Set Password"));
    PasswordBox = Named(new QLineEdit(this), "PasswordBox");
    ConfirmBox = Named(new QLineEdit(this), "ConfirmBox");
    Label1 = Named(new QLabel(QStringLiteral("Please enter a new password"), this), "Label1");
    Label2 = Named(new QLabel(QStringLiteral("Please enter a  second time to confirm"), this), "Label2");
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    for (QLineEdit *box : {PasswordBox, ConfirmBox}) {
        // Masked, and never offered to other programs through the clipboard or completion.
        box->setEchoMode(QLineEdit::Password);
        box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        box->installEventFilter(this);
    }
    Label1->setBuddy(PasswordBox);
    Label2->setBuddy(ConfirmBox);
    // Screen readers get the labels' prompts as the boxes' names.
    PasswordBox->setAccessibleName(Label1->text());
    ConfirmBox->setAccessibleName(Label2->text());
    // Enter in the boxes moves on (the filter below); Enter on the button presses it.
    OKButton->setAutoDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(PasswordBox);
    layout->addSpacing(6);
    layout->addWidget(Label2);
    layout->addWidget(ConfirmBox);
    layout->addSpacing(6);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    setFixedWidth(TwipsToPixels(4200, this));

    connect(OKButton, &QPushButton::clicked, this, &NewPassword::on_OKButton_clicked);
}

// The dialog is centred and focused after the base class has shown it, each time it is shown, so
// typing always starts in the first box.
void NewPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterForm(this);
    PasswordBox->setFocus();
}

// Return and Enter are consumed in both boxes by returning true, so they never submit the dialog
// from a box. In the first box they move to the confirmation, in the second to OK, where Enter
// then presses it.
bool NewPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == PasswordBox)
                ConfirmBox->setFocus();
            else if (watched == ConfirmBox)
                OKButton->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Trimmed entries are compared, so "abc " and "abc" agree. An empty first entry is accepted
// whatever the confirmation holds. On a mismatch password_ is cleared, so a user who then cancels
// leaves Password() empty.
void NewPassword::on_OKButton_clicked()
{
    password_ = PasswordBox->text().trimmed();
    if (!password_.isEmpty() && password_ != ConfirmBox->text().trimmed()) {
        MessageBox(MessageIcon::Exclamation, AppTitle, QStringLiteral("Your entries do not agree. Please try again"));
        password_.clear();
        // Corrected in place: the confirmation, selected, to type again.
        ConfirmBox->setFocus();
        ConfirmBox->selectAll();
        return;
    }
    accept();
}

} // namespace tarvo
