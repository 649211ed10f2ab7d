// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli backup, compact and check: the ledger file as a whole.
#include "app/cli/Cli.h"
#include "fileutil/Integrity.h"
#include "fileutil/LedgerFiles.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "shell/Progress.h"
#include "shell/Settings.h"

#include <QFileInfo>

namespace tarvo::cli {

namespace {

// OpenLedger has already said why on stderr.
constexpr int NotOpened = 1;
// What check says when it found damage.
constexpr int Damaged = 2;

// Accepts FILE and an optional DEST, and no more than two positional arguments.
int runBackup(const CliArgs &args)
{
    if (args.positional.isEmpty() || args.positional.size() > 2)
        throw CliError(QStringLiteral("backup: expected FILE and, optionally, DEST"));
    // ledgerPath goes through file(), which insists on exactly one positional argument, so a copy
    // holding only FILE is used.
    CliArgs ledgerArgs = args;
    ledgerArgs.positional = {args.positional.front()};
    const QString path = ledgerArgs.ledgerPath();
    QString target =
        args.positional.size() == 2 ? args.positional.back() : DefaultBackupTarget(Settings::BackPath(), path);
    // A folder as DEST takes the ledger's file name in capitals. For example, DEST "/backups" with
    // ledger "books.db" gives "/backups/BOOKS.DB".
    if (QFileInfo(target).isDir())
        target = QFileInfo(target).absoluteFilePath() + QLatin1Char('/') + QFileInfo(path).fileName().toUpper();
    target = QFileInfo(target).absoluteFilePath();
    // Existence is tested on the final absolute path, after the folder has been expanded.
    if (QFileInfo::exists(target) && !args.has(QStringLiteral("force")))
        throw CliError(target + QStringLiteral(" already exists (--force replaces it)"));
    // Held from here on: the copy is made under this open's lock.
    auto db = OpenLedger(path, OnDamage::Report);
    if (!db)
        return NotOpened;
    try {
        ProgressScope progress(QStringLiteral("Backing up"), false);
        // A DbError from the copy becomes a CliError carrying BackupFailureText. db stays alive
        // until runBackup returns.
        BackUpLedger(path, LedgerPassword(), target, progress.progress());
    } catch (const DbError &e) {
        throw CliError(BackupFailureText(e));
    }
    Out(BackupCompleteText);
    // The absolute target is printed on its own line after the completion text.
    Out(target);
    return 0;
}

int runCompact(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    // Opened once to ask for a wrong password and to say what stops the open.
    if (!OpenLedger(path, OnDamage::Report))
        return NotOpened;
    // kept receives the path that CompactLedger returns, which is printed as the previous file's
    // name.
    QString kept;
    try {
        ProgressScope progress(QStringLiteral("Compacting"), false);
        // The shared_ptr from the open check was a temporary released at the end of that
        // condition, so this command keeps no Database of its own while compacting.
        kept = CompactLedger(path, LedgerPassword(), progress.progress());
    } catch (const DbError &e) {
        throw CliError(CompactFailureText(e));
    }
    Out(CompactCompleteText);
    Out(QStringLiteral("The previous file is kept as %1.").arg(kept));
    return 0;
}

int runCheck(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    // db stays open for as long as the integrity check reads it.
    auto db = OpenLedger(path, OnDamage::Report);
    if (!db)
        return NotOpened;
    // The lambda ends the ProgressScope before any report line is printed.
    const IntegrityReport report = [&] {
        ProgressScope progress(QStringLiteral("Checking"), false);
        return CheckLedgerIntegrity(*db, progress.progress());
    }();
    for (const QString &line : report.text())
        Out(line);
    // Exit status is 0 when sound, Damaged (2) when not, and NotOpened (1) when the open failed.
    return report.sound() ? 0 : Damaged;
}

// These three static objects register backup, compact and check when the program starts. Only
// backup takes the --force flag.
const CliCommand backupCommand{
    "backup",
    "backup FILE [DEST] [--force]",
    "copy the ledger, checked first, to DEST (a file or a folder; by default the backup folder and the ledger's "
    "name in capitals); an existing DEST is replaced only with --force",
    {"force"},
    &runBackup};
const CliCommand compactCommand{"compact",
                                "compact FILE",
                                "rebuild the ledger, checked first, into a compact file in its place; the previous "
                                "file is kept with the extension BAK",
                                {},
                                &runCompact};
const CliCommand checkCommand{"check",
                              "check FILE",
                              "check the file and the books (every voucher balances, the brought-forward lines "
                              "together, the month totals); exit status 2 when anything is wrong",
                              {},
                              &runCheck};

} // namespace
} // namespace tarvo::cli
