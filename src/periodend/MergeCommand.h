// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace tarvo {

class Database;

// "&Merge Database File...": the open-file dialog for the ledger file (cancelling does
// nothing), then MergeChosenFile. A ledger never closed is told so before the dialog.
// true when the ledger changed.
bool MergeDatabaseFile(QWidget *parent, const std::shared_ptr<Database> &ledger);

// Merging the chosen file: its password asked in the box "Password" (masked; cancelling stops,
// an empty answer means none), the busy pointer and a progress window while the merge runs,
// and one message for whatever stopped it. true when the ledger changed.
bool MergeChosenFile(QWidget *parent, const std::shared_ptr<Database> &ledger, const QString &path);

} // namespace tarvo
