// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands on the ledger file as a whole: backing it up, compacting it and
// its password. Each lets go of the file first, so a voucher in progress is given up only
// after the user agrees.
#include "app/Tarvo.h"
#include "fileutil/LedgerFiles.h"
#include "fileutil/NewPassword.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo {

namespace {

// A path the save dialog returned that names no file in an existing folder.
bool isInvalidTarget(const QFileInfo &target)
{
    return target.fileName().isEmpty() || target.isDir() || !target.absoluteDir().exists();
}

} // namespace

// Whatever happens once the dialog is answered, the ledger is left detached.
void Tarvo::BackupCommand()
{
    const QString proposed = DefaultBackupTarget(Settings::BackPath(), Settings::CurrentDatabase());
    const QString chosen = SaveAsDialog()(this, QStringLiteral("Back Up Ledger"), LedgerFileFilter, proposed).trimmed();
    if (chosen.isEmpty())
        return;
    const QFileInfo target(chosen);
    if (isInvalidTarget(target)) {
        Inform(QStringLiteral("Invalid backup path name: ") + proposed);
        return;
    }
    if (!ReleaseVoucherInProgress())
        return;
    QString outcome;
    {
        ProgressScope progress(QStringLiteral("Back Up Ledger"), true);
        WithLedgerReleased(
            [&](const QString &path) {
                try {
                    BackUpLedger(path, LedgerPassword(), target.absoluteFilePath(), progress.progress());
                    outcome = BackupCompleteText;
                } catch (const DbError &e) {
                    outcome = BackupFailureText(e);
                } catch (const Refusal &refusal) {
                    outcome = refusal.text();
                } catch (const OperationCancelled &) {
                    outcome = BackupCancelledText;
                }
            },
            AfterWork::StayDetached);
    }
    if (!outcome.isEmpty())
        Inform(outcome);
}

// The compacted ledger is attached again, and so is the ledger when the user stopped the
// compaction (nothing happened to it); after a failure the ledger (as it was) stays detached.
void Tarvo::CompactCommand()
{
    if (!ReleaseVoucherInProgress())
        return;
    QString failure;
    bool done = false;
    bool stopped = false;
    {
        ProgressScope progress(QStringLiteral("Compact Ledger"), true);
        WithLedgerReleased(
            [&](const QString &path) {
                try {
                    CompactLedger(path, LedgerPassword(), progress.progress());
                    done = true;
                } catch (const DbError &e) {
                    failure = CompactFailureText(e);
                } catch (const Refusal &refusal) {
                    failure = refusal.text();
                } catch (const OperationCancelled &) {
                    failure = CompactCancelledText;
                    stopped = true;
                }
            },
            AfterWork::StayDetached);
        if (done || stopped)
            AttachLedger();
    }
    if (done)
        Inform(CompactCompleteText);
    else if (!failure.isEmpty())
        Inform(failure);
}

// A wrong current password ends the command without a word; a cancelled dialog changes
// nothing.
void Tarvo::PasswordCommand()
{
    // Asked when the file has a password, whatever was last typed for another ledger. The
    // handle is not kept: the change needs the file to itself.
    const bool hasPassword = [] {
        const std::shared_ptr<Database> held = Database::find(Settings::CurrentDatabase());
        return held && held->encrypted();
    }();
    if (hasPassword) {
        const auto answer = InputBox(QStringLiteral("Please enter your current password"),
                                     QStringLiteral("Current Password"), QString(), true);
        if (!answer || !IsLedgerPassword(*answer))
            return;
    }
    QString password;
    {
        NewPassword dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        password = dialog.Password();
    }
    if (!ReleaseVoucherInProgress())
        return;
    WithLedgerReleased([&](const QString &) { ChangeLedgerPassword(password); });
}

} // namespace tarvo
