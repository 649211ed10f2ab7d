// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/MergeCommand.h"

#include "ledger/DbError.h"
#include "periodend/MergeLedger.h"
#include "shell/FileDialogs.h"
#include "shell/Progress.h"
#include "shell/UserInterface.h"

namespace tarvo {

// The ledger is checked before the dialog opens, so a ledger with no balance forward never shows
// it. An empty path means the dialog was cancelled, which returns false with no message.
bool MergeDatabaseFile(QWidget *parent, const std::shared_ptr<Database> &ledger)
{
    if (!CanMergeInto(ledger)) {
        Inform(NothingToMergeIntoText);
        return false;
    }
    const QString path = OpenFileDialog()(parent, QStringLiteral("Merge Database File"), LedgerFileFilter);
    return !path.isEmpty() && MergeChosenFile(parent, ledger, path);
}

// The same check is repeated here because this function is public and can be called with a path
// directly.
bool MergeChosenFile(QWidget *, const std::shared_ptr<Database> &ledger, const QString &path)
{
    if (!CanMergeInto(ledger)) {
        Inform(NothingToMergeIntoText);
        return false;
    }
    // std::nullopt means the box was cancelled. An empty answer goes on as an empty password.
    const std::optional<QString> password = InputBox(MergePasswordTitle, MergePasswordPrompt, QString(), true);
    if (!password)
        return false;
    try {
        ProgressScope progress(QStringLiteral("Merge Database File"), true);
        // Only Merged counts as a change. A refusal has already shown its own message inside
        // MergeLedger.
        return MergeLedger(ledger, path, *password, progress.progress()).Outcome == MergeOutcome::Merged;
    } catch (const DbError &error) {
        MessageBox(MessageIcon::None, AppTitle, MergeFailureText(error));
        return false;
    } catch (const OperationCancelled &) {
        Inform(QStringLiteral("The file was not merged. Nothing was changed."));
        return false;
    }
}

} // namespace tarvo
