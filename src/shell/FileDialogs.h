// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tarvo {

// The open and save file dialogs, behind replaceable functions so tests can answer them
// without a blocking window. Each returns the chosen path, or an empty text when the user
// cancelled. The working folder is never changed.
using FileDialogFunction = std::function<QString(QWidget *parent, const QString &title, const QString &filter)>;

// The native dialogs; replace them by assigning to these (and restore the default after).
FileDialogFunction &OpenFileDialog();
FileDialogFunction &SaveFileDialog();
FileDialogFunction DefaultOpenFileDialog();
// Asks before overwriting an existing file; a name typed without an extension gets the
// filter's first one.
FileDialogFunction DefaultSaveFileDialog();

// The save dialog opened on a proposed file (its folder, and its name in the name box).
using SaveAsDialogFunction =
    std::function<QString(QWidget *parent, const QString &title, const QString &filter, const QString &proposed)>;
SaveAsDialogFunction &SaveAsDialog();
SaveAsDialogFunction DefaultSaveAsDialog();

// The ledger file filter of both dialogs.
inline const QString LedgerFileFilter = QStringLiteral("Database Files (*.mdb)");

} // namespace tarvo
