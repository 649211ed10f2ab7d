// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli close, merge and reconcile: the period-end commands, through the same core code as
// the windows.
#include "app/cli/Cli.h"
#include "interchange/BankStatement.h"
#include "interchange/Csv.h"
#include "interchange/StatementMatch.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "ledger/RecordSet.h"
#include "ledger/SafeFile.h"
#include "periodend/CloseYear.h"
#include "periodend/MergeLedger.h"
#include "periodend/Reconciliation.h"
#include "shell/Progress.h"
#include "shell/TerminalUserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tarvo::cli {

namespace {

// OpenLedger, the core and the terminal have already said why on stderr.
constexpr int AlreadyReported = 1;

// Runs the year-end close. Every refusal before ConfirmClosing happens before anything is written.
int runClose(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    // The second argument is true here and in merge; reconcile passes true only when it will
    // change lines.
    const auto db = OpenCurrentLedger(path, true);
    // A null ledger means the opening has already reported why.
    if (!db)
        return AlreadyReported;
    // A profit-and-loss account ID below 1 means none is set, and closing needs one.
    if (ControlCore(db).PLAccount() < 1)
        throw CliError(NoPLAccountText);
    const ClosingPlan plan = PlanClosing(db);
    // A plan with no lines leaves nothing to close, so the command stops before asking anything or
    // writing any file.
    if (!plan.HasLines)
        throw CliError(NothingToCloseText);
    // --output is made absolute. Without it, the target is proposed from the ledger path and the
    // plan's year.
    const QString target = args.has(QStringLiteral("output"))
                               ? QFileInfo(args.value(QStringLiteral("output"))).absoluteFilePath()
                               : ProposedClosedYearPath(path, plan.Year);
    // The closed-year file takes the ledger's password when the ledger is encrypted, and no key
    // otherwise.
    const QString key = db->encrypted() ? LedgerPassword() : QString();
    // A declined confirmation exits with 1 and writes nothing. With --yes, the terminal answers
    // it.
    if (!ConfirmClosing(db, key, plan, target))
        return AlreadyReported;
    try {
        // The lambda bounds the progress scope, so the progress line ends before the summary is
        // printed.
        const ClosingResult result = [&] {
            ProgressScope progress(QStringLiteral("Closing"), false);
            return CloseYear(db, key, plan, target, progress.progress());
        }();
        Out(QStringLiteral("closed fiscal year %1 into %2: %3 lines copied, %4 uncleared lines kept, balance forward "
                           "voucher %5")
                .arg(result.Year)
                .arg(result.Path)
                .arg(result.Copied)
                .arg(result.Kept)
                .arg(result.BalanceForwardVoucher));
    } catch (const DbError &e) {
        // Only DbError is reworded with the closing failure text; any other exception reaches main
        // unchanged.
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
    // A set TARVO_EARLIER_PASSWORD wins, even when empty. Otherwise, an earlier path that is the
    // open ledger itself gets an empty password and is never read here.
    if (SecretFromEnvironment("TARVO_EARLIER_PASSWORD", &password) || IsSameFile(path, ledger.path()))
        return password;
    QFile file(path);
    // A file that begins with the 16-byte SQLite header, its closing NUL included, is a plain
    // database and needs no password. An unreadable file, or any other header, leads to the
    // prompt.
    if (file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16))
        return QString();
    // A cancelled prompt gives an empty password.
    return ReadSecretLine(MergePasswordPrompt + QStringLiteral(": ")).value_or(QString());
}

int runMerge(const CliArgs &args)
{
    // Exactly FILE and EARLIER must be given; more or fewer is refused before anything opens.
    if (args.positional.size() != 2)
        throw CliError(QStringLiteral("merge: expected FILE and EARLIER.mdb"));
    // The copy drops EARLIER, so ledgerPath sees FILE alone.
    CliArgs working = args;
    working.positional.removeLast();
    const auto db = OpenCurrentLedger(working.ledgerPath(), true);
    if (!db)
        return AlreadyReported;
    // The path is made absolute, so the same-file test in earlierPassword and the printed summary
    // both use the full path.
    const QString earlier = QFileInfo(args.positional[1]).absoluteFilePath();
    try {
        const QString password = earlierPassword(earlier, *db);
        const MergeResult result = [&] {
            ProgressScope progress(QStringLiteral("Merging"), false);
            return MergeLedger(db, earlier, password, progress.progress());
        }();
        // Any outcome other than Merged exits with 1 and prints no summary.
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

// Reads every value of a repeatable ID option, each trimmed, as an integer. Duplicates collapse in
// the set, an absent option gives an empty set, and one non-number refuses the whole command.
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

// The mapping of a CSV statement: --columns (with --date-format and --decimal-comma), else the
// one the window remembers for the account, else the file's own header row.
std::optional<StatementColumns> statementColumns(const CliArgs &args, const QString &ledger, int account)
{
    std::optional<StatementColumns> columns;
    // --columns replaces the remembered mapping entirely. --date-format and --decimal-comma then
    // adjust whichever mapping was chosen.
    if (args.has(QStringLiteral("columns")))
        columns = StatementColumns::FromRoles(args.value(QStringLiteral("columns")));
    else
        columns = RememberedColumns(ledger, account);
    // With no mapping, the caller falls back to the file's header row.
    if (!columns)
        return std::nullopt;
    if (args.has(QStringLiteral("date-format"))) {
        const auto order = DateOrderNamed(args.value(QStringLiteral("date-format")));
        if (!order)
            throw CliError(QStringLiteral("--date-format: dmy, mdy or iso, not ") +
                           args.value(QStringLiteral("date-format")));
        // Only the date order is replaced; the column roles stay as they were.
        columns->Dates = *order;
    }
    if (args.has(QStringLiteral("decimal-comma")))
        columns->DecimalComma = true;
    return columns;
}

void reconcileStatement(const CliArgs &args, Reconciliation &reconciliation, const QString &ledger)
{
    const QString path = args.value(QStringLiteral("statement"));
    std::vector<StatementLine> lines;
    try {
        std::optional<StatementColumns> columns = statementColumns(args, ledger, reconciliation.Account());
        // OFX files go to the reader with no mapping. A CSV with none takes its mapping from its
        // header row.
        if (!columns && !IsOfxFile(path)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                // The whole file is decoded and given to ColumnsFromHeader. A file that does not
                // open leaves columns empty, and the command is refused below.
                columns = ColumnsFromHeader(DecodeText(file.readAll()));
                if (columns && args.has(QStringLiteral("date-format")))
                    columns->Dates = *DateOrderNamed(args.value(QStringLiteral("date-format")));
                if (columns && args.has(QStringLiteral("decimal-comma")))
                    columns->DecimalComma = true;
            }
            if (!columns)
                throw CliError(QStringLiteral("--statement: give --columns for %1 (for example "
                                              "date,amount,check,description)")
                                   .arg(path));
        }
        lines = ReadStatementFile(path, columns);
    } catch (const StatementError &e) {
        // The reader's message may quote file text, so it is made printable first.
        throw CliError(QStringLiteral("--statement: ") + Printable(e.text()));
    }
    // runReconcile turns show-all off before calling here, so matching works on the rows the
    // window shows without it.
    const MatchResult result = TickStatement(reconciliation, lines);
    // One statement line as tab-separated fields: its line number, the ISO date, the amount to two
    // decimals, then the check and description made printable.
    const auto lineText = [&](std::size_t index) {
        const StatementLine &line = lines[index];
        return QStringList{QString::number(line.Line), line.Date.toString(Qt::ISODate),
                           QString::fromStdString(line.Amount.toPlain(2)), Printable(line.Check),
                           Printable(line.Description)}
            .join(QLatin1Char('\t'));
    };
    // Each match prints "matched", the statement fields, then the ledger line's ID, date, folio
    // and voucher.
    for (const StatementMatch &match : result.Matches) {
        const ReconcileRow *row = reconciliation.Row(match.Row);
        Out(QStringLiteral("matched\t") + lineText(match.Line) +
            QStringLiteral("\tline %1\t%2\t%3\tvoucher %4")
                .arg(row->ID)
                .arg(row->Date.toString(Qt::ISODate), Printable(row->Folio))
                .arg(row->Voucher));
    }
    for (const std::size_t index : result.Unmatched)
        Out(QStringLiteral("unmatched\t") + lineText(index));
    // For example, "3 of 5 statement lines matched".
    Out(QStringLiteral("%1 of %2 statement lines matched").arg(result.Matches.size()).arg(lines.size()));
    // Without --apply, the ticks are only shown; Save is what writes them to the ledger.
    if (args.has(QStringLiteral("apply"))) {
        reconciliation.Save();
        Out(QStringLiteral("the matched lines are marked cleared"));
    }
}

int runReconcile(const CliArgs &args)
{
    // --account is checked before the ledger opens.
    if (!args.has(QStringLiteral("account")))
        throw CliError(QStringLiteral("reconcile: --account N is required"));
    const QString path = args.ledgerPath();
    // The ledger opens for change only when lines will be ticked or saved; plain listing and
    // matching without --apply pass false.
    const auto db = OpenCurrentLedger(path, args.has(QStringLiteral("clear")) || args.has(QStringLiteral("unclear")) ||
                                                args.has(QStringLiteral("apply")));
    if (!db)
        return AlreadyReported;
    const QString number = args.value(QStringLiteral("account")).trimmed();
    bool ok = false;
    // Account numbers are compared as floats, so "1010" and "1010.0" both find 1010. An unparsable
    // number leaves ok false and matches nothing; if several accounts match, the last one wins.
    const float wanted = number.toFloat(&ok);
    int account = 0;
    for (const ReconcilableAccount &a : ReconcilableAccounts(db)) {
        if (ok && a.Number == wanted)
            account = a.ID;
    }
    // account stays 0 when no reconcilable account matched.
    if (account == 0)
        throw CliError(QStringLiteral("--account: no reconcilable account numbered ") + number);

    Reconciliation reconciliation(db);
    reconciliation.SelectAccount(account);
    // Listing and ID ticking show every line, cleared or not.
    reconciliation.SetShowAll(true);
    if (args.has(QStringLiteral("statement"))) {
        // The statement mode takes its ticks only from matching, so explicit IDs are refused with
        // it.
        if (args.has(QStringLiteral("clear")) || args.has(QStringLiteral("unclear")))
            throw CliError(QStringLiteral("reconcile: --statement goes without --clear and --unclear"));
        reconciliation.SetShowAll(false);
        reconcileStatement(args, reconciliation, path);
        Out(QStringLiteral("Statement Balance\t") + ReconcileBalanceText(reconciliation.StatementBalance()));
        Out(QStringLiteral("Account Balance\t") + ReconcileBalanceText(reconciliation.AccountBalance()));
        return 0;
    }
    // --apply without --statement has nothing to apply and is refused.
    if (args.has(QStringLiteral("apply")))
        throw CliError(QStringLiteral("reconcile: --apply goes with --statement"));
    const QSet<int> clear = lineIds(args, QStringLiteral("clear"));
    const QSet<int> unclear = lineIds(args, QStringLiteral("unclear"));
    // An ID in both sets is refused before any line is touched.
    if (clear.intersects(unclear))
        throw CliError(QStringLiteral("reconcile: a line can't be both cleared and uncleared"));
    // Lines to clear are ticked first, then lines to unclear; ids == &clear picks the tick. An
    // unknown ID throws before Save, so nothing is written.
    for (const QSet<int> *ids : {&clear, &unclear}) {
        for (const int id : *ids) {
            if (!reconciliation.SetTicked(id, ids == &clear))
                throw CliError(QStringLiteral("reconcile: account %1 has no line %2").arg(number).arg(id));
        }
    }
    // With no IDs given, the lines are listed; otherwise the ticks are saved. The balances are
    // printed in both cases.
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

// The fourth member lists the options that take no value. parse reads the next word as the value
// of every other option the usage names.
const CliCommand closeCommand{
    "close",
    "close FILE [--output CLOSED.mdb] [--yes]",
    "close the fiscal year of the earliest line not brought forward: the year goes to a closed-year file (default: "
    "beside FILE, named FILE-YEAR.mdb in capitals, with FILE's password) and one balance-forward voucher takes its "
    "place; before the year's end it asks first (--yes answers yes)",
    {"yes"},
    &runClose};
// merge lists no flags; --yes is still accepted, as it is by every command.
const CliCommand mergeCommand{
    "merge",
    "merge FILE EARLIER.mdb",
    "merge a closed-year file back into FILE in place of its balance forward; EARLIER.mdb is only read. Its "
    "password is read from TARVO_EARLIER_PASSWORD or asked for when it has one",
    {},
    &runMerge};
// The "\n" splits the two forms: printCommandHelp prints each form on its own line, and optionsOf
// gathers options from both.
const CliCommand reconcileCommand{
    "reconcile",
    "reconcile FILE --account N [--clear ID ...] [--unclear ID ...]\n"
    "  reconcile FILE --account N --statement STATEMENT.ofx|STATEMENT.csv [--columns date,amount,check,description] "
    "[--date-format dmy|mdy|iso] [--decimal-comma] [--apply]",
    "without --clear or --unclear list the lines of reconcilable account N, tab-separated: ID, date, folio, voucher, "
    "amount (negative a debit), cleared or uncleared, description; with them mark those lines cleared or not. With "
    "--statement match a bank statement (OFX/QFX, or CSV whose columns --columns names in order: date, amount or "
    "debit and credit, check, description, skip) against the uncleared lines and list the matches and the lines "
    "that matched nothing; --apply marks the matched lines cleared. Then print the statement balance (the cleared "
    "lines) and the account balance, signs turned as the window shows them",
    {"decimal-comma", "apply"},
    &runReconcile};

} // namespace
} // namespace tarvo::cli
