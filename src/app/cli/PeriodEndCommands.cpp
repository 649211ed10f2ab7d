// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli close, merge and reconcile: the period-end commands, through the same core code as
// the windows.
#include "app/cli/Cli.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "ledger/RecordSet.h"
#include "ledger/Schema.h"
#include "ledger/Update.h"
#include "periodend/CloseYear.h"
#include "periodend/MergeLedger.h"
#include "periodend/Reconciliation.h"
#include "shell/TerminalUserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <unistd.h>

namespace tarvo::cli {

namespace {

// OpenLedger, the core and the terminal have already said why on stderr.
constexpr int AlreadyReported = 1;

// A command that writes sets the Yes/No values an earlier version left right first; one that
// only reads leaves the file alone, and also reads a ledger on a read-only medium.
std::shared_ptr<Database> openLedger(const QString &path, bool toWrite)
{
    auto db = OpenLedger(path, OnDamage::Report, toWrite ? Access::ReadWrite : Access::ReadIfProtected);
    if (db && ControlCore(db).DatabaseVersion() != Schema::CurrentVersion)
        throw CliError(QStringLiteral("%1 is an older version's ledger; run tarvo-cli upgrade on it first").arg(path));
    if (db && toWrite)
        NormaliseYesNo(*db);
    return db;
}

// One line on a terminal, written over as the work goes on; nothing when stderr is not one.
Progress terminalProgress()
{
    if (!isatty(STDERR_FILENO))
        return {};
    return [](const ProgressStep &step) {
        const QByteArray line = QStringLiteral("\r\033[K%1 (%2%)").arg(step.text).arg(step.percent).toUtf8();
        std::fputs(line.constData(), stderr);
        if (step.percent >= 100)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

int runClose(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    const auto db = openLedger(path, true);
    if (!db)
        return AlreadyReported;
    if (ControlCore(db).PLAccount() < 1)
        throw CliError(NoPLAccountText);
    const ClosingPlan plan = PlanClosing(db);
    if (!plan.HasLines)
        throw CliError(NothingToCloseText);
    const QString target = args.has(QStringLiteral("output"))
                               ? QFileInfo(args.value(QStringLiteral("output"))).absoluteFilePath()
                               : ProposedClosedYearPath(path, plan.Year);
    const QString key = db->encrypted() ? LedgerPassword() : QString();
    if (!ConfirmClosing(db, key, plan, target))
        return AlreadyReported;
    try {
        const ClosingResult result = CloseYear(db, key, plan, target, terminalProgress());
        Out(QStringLiteral("closed fiscal year %1 into %2: %3 lines copied, %4 uncleared lines kept, balance forward "
                           "voucher %5")
                .arg(result.Year)
                .arg(result.Path)
                .arg(result.Copied)
                .arg(result.Kept)
                .arg(result.BalanceForwardVoucher));
    } catch (const DbError &e) {
        throw CliError(ClosingFailureText(e));
    }
    return 0;
}

// The earlier ledger's password: TARVO_EARLIER_PASSWORD, or asked without echo when the file is
// encrypted. The ledger itself is not opened here: closing any descriptor of it would drop the
// lock this process holds on it.
QString earlierPassword(const QString &path, const Database &ledger)
{
    QString password;
    if (SecretFromEnvironment("TARVO_EARLIER_PASSWORD", &password) || IsSameFile(path, ledger.path()))
        return password;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16))
        return QString();
    return ReadSecretLine(MergePasswordPrompt + QStringLiteral(": ")).value_or(QString());
}

int runMerge(const CliArgs &args)
{
    if (args.positional.size() != 2)
        throw CliError(QStringLiteral("merge: expected FILE and EARLIER.mdb"));
    CliArgs working = args;
    working.positional.removeLast();
    const auto db = openLedger(working.ledgerPath(), true);
    if (!db)
        return AlreadyReported;
    const QString earlier = QFileInfo(args.positional[1]).absoluteFilePath();
    try {
        const MergeResult result = MergeLedger(db, earlier, earlierPassword(earlier, *db), terminalProgress());
        if (result.Outcome != MergeOutcome::Merged)
            return AlreadyReported;
        Out(QStringLiteral("merged %1: %2 lines added, %3 balance-forward lines removed")
                .arg(earlier)
                .arg(result.Added)
                .arg(result.Removed));
    } catch (const DbError &e) {
        throw CliError(MergeFailureText(e));
    }
    return 0;
}

QSet<int> lineIds(const CliArgs &args, const QString &option)
{
    QSet<int> ids;
    for (const QString &text : args.values(option)) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        if (!ok)
            throw CliError(QStringLiteral("--%1: not a line ID: %2").arg(option, text));
        ids.insert(id);
    }
    return ids;
}

int runReconcile(const CliArgs &args)
{
    if (!args.has(QStringLiteral("account")))
        throw CliError(QStringLiteral("reconcile: --account N is required"));
    const QString path = args.ledgerPath();
    const auto db = openLedger(path, args.has(QStringLiteral("clear")) || args.has(QStringLiteral("unclear")));
    if (!db)
        return AlreadyReported;
    const QString number = args.value(QStringLiteral("account")).trimmed();
    bool ok = false;
    const float wanted = number.toFloat(&ok);
    int account = 0;
    for (const ReconcilableAccount &a : ReconcilableAccounts(db)) {
        if (ok && a.Number == wanted)
            account = a.ID;
    }
    if (account == 0)
        throw CliError(QStringLiteral("--account: no reconcilable account numbered ") + number);

    Reconciliation reconciliation(db);
    reconciliation.SelectAccount(account);
    reconciliation.SetShowAll(true);
    const QSet<int> clear = lineIds(args, QStringLiteral("clear"));
    const QSet<int> unclear = lineIds(args, QStringLiteral("unclear"));
    if (clear.intersects(unclear))
        throw CliError(QStringLiteral("reconcile: a line can't be both cleared and uncleared"));
    for (const QSet<int> *ids : {&clear, &unclear}) {
        for (const int id : *ids) {
            if (!reconciliation.SetTicked(id, ids == &clear))
                throw CliError(QStringLiteral("reconcile: account %1 has no line %2").arg(number).arg(id));
        }
    }
    if (clear.isEmpty() && unclear.isEmpty()) {
        for (const ReconcileRow &row : reconciliation.Rows()) {
            Out(QStringList{QString::number(row.ID), row.Date.toString(Qt::ISODate), Printable(row.Folio),
                            QString::number(row.Voucher), QString::fromStdString(row.Amount.toPlain(2)),
                            row.Cleared ? QStringLiteral("cleared") : QStringLiteral("uncleared"),
                            Printable(row.Description)}
                    .join(QLatin1Char('\t')));
        }
    } else {
        reconciliation.Save();
    }
    Out(QStringLiteral("Statement Balance\t") + ReconcileBalanceText(reconciliation.StatementBalance()));
    Out(QStringLiteral("Account Balance\t") + ReconcileBalanceText(reconciliation.AccountBalance()));
    return 0;
}

const CliCommand closeCommand{
    "close",
    "close FILE [--output CLOSED.mdb] [--yes]",
    "close the fiscal year of the earliest line not brought forward: the year goes to a closed-year file (default: "
    "beside FILE, named FILE-YEAR.mdb in capitals, with FILE's password) and one balance-forward voucher takes its "
    "place; before the year's end it asks first (--yes answers yes)",
    {"yes"},
    &runClose};
const CliCommand mergeCommand{
    "merge",
    "merge FILE EARLIER.mdb",
    "merge a closed-year file back into FILE in place of its balance forward; EARLIER.mdb is only read. Its "
    "password is read from TARVO_EARLIER_PASSWORD or asked for when it has one",
    {},
    &runMerge};
const CliCommand reconcileCommand{
    "reconcile",
    "reconcile FILE --account N [--clear ID ...] [--unclear ID ...]",
    "without --clear or --unclear list the lines of reconcilable account N, tab-separated: ID, date, folio, voucher, "
    "amount (negative a debit), cleared or uncleared, description; with them mark those lines cleared or not. Then "
    "print the statement balance (the cleared lines) and the account balance, signs turned as the window shows them",
    {},
    &runReconcile};

} // namespace
} // namespace tarvo::cli
