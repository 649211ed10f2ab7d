// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/MergeLedger.h"

#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/IO.h"
#include "ledger/MonthTotals.h"
#include "ledger/RecordSet.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "periodend/CloseYear.h"
#include "shell/UserInterface.h"

#include <QFileInfo>
#include <optional>
#include <sqlite3.h>

namespace tarvo {

namespace {

// The schema name the earlier file is attached under. Every query on that file is prefixed with
// it, and detaching uses it too.
const QString Earlier = QStringLiteral("earlier");

// Balance-forward lines as a closing writes them (texts compare without case, as the
// columns do).
const char *const BalanceForward =
    "Folio = 'Closing' COLLATE NOCASE AND Description = 'Balance Forward' COLLATE NOCASE";

QStringList columnsOf(Database &db, const QString &table)
{
    QStringList names;
    Statement s = db.prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(Earlier, table));
    while (s.step())
        names << s.text(1);
    return names;
}

// SQLite column names compare without case, so the lookup does too.
bool hasColumn(const QStringList &columns, const char *name)
{
    return columns.contains(QLatin1String(name), Qt::CaseInsensitive);
}

// Where the ledger's first balance-forward run starts, in date order.
struct RunStart {
    SqlValue date;
    std::int64_t id = 0;
};

// Takes the earliest balance-forward line by Date, then ID. std::nullopt when the ledger has none,
// which is the whole test behind CanMergeInto.
std::optional<RunStart> firstBalanceForward(Database &db)
{
    Statement s = db.prepare(QStringLiteral("SELECT Date, ID FROM main.Transactions WHERE %1 ORDER BY Date, ID LIMIT 1")
                                 .arg(QLatin1String(BalanceForward)));
    if (!s.step())
        return std::nullopt;
    return RunStart{s.value(0), s.int64(1)};
}

// A result with every count at zero, carrying only the outcome.
MergeResult refused(MergeOutcome outcome = MergeOutcome::Refused)
{
    MergeResult r;
    r.Outcome = outcome;
    return r;
}

// The checks on the attached earlier file, with their messages; false when the merge stops.
// On success priorSql is the earlier lines' Prior flag as an expression over "e" (with ?10
// and ?11 bound to priorParams).
bool checkEarlier(Database &db, const QString &path, const RunStart &run, QString &priorSql,
                  std::vector<SqlValue> &priorParams)
{
    const QStringList control = columnsOf(db, QStringLiteral("Control"));
    const QStringList lines = columnsOf(db, QStringLiteral("Transactions"));
    // A file with no Transactions table, or whose Control has no Magic column, is not taken for a
    // ledger.
    if (!hasColumn(control, "Magic") || lines.isEmpty()) {
        Inform(NotALedgerText(path));
        return false;
    }
    // When the DatabaseVersion column is absent, NULL is selected instead, so the integer type
    // test below refuses the file.
    Statement identity = db.prepare(
        QStringLiteral("SELECT Magic, %1 FROM earlier.Control ORDER BY rowid LIMIT 1")
            .arg(hasColumn(control, "DatabaseVersion") ? QStringLiteral("DatabaseVersion") : QStringLiteral("NULL")));
    const bool hasRow = identity.step();
    const QString magic = hasRow ? identity.text(0) : QString();
    const SqlValue version = hasRow ? identity.value(1) : SqlValue();
    identity.reset();
    // This is tested before the general Magic check so the message names the interrupted close
    // rather than calling the file "not a ledger".
    if (magic == UnfinishedMagic) {
        Inform(UnfinishedClosedYearText(path));
        return false;
    }
    if (!hasRow || magic != Schema::Magic) {
        Inform(NotALedgerText(path));
        return false;
    }
    // Only versions 2 through Schema::CurrentVersion are accepted. A NULL or text version fails
    // the type test, and its text is what the message shows.
    if (version.type() != SqlValue::Type::Integer || version.toInt64() < 2 ||
        version.toInt64() > Schema::CurrentVersion) {
        Inform(UnknownVersionText(path, version.toText()));
        return false;
    }

    Statement extent = db.prepare(QStringLiteral("SELECT COUNT(*), MAX(Date) FROM earlier.Transactions"));
    extent.step();
    const std::int64_t count = extent.int64(0);
    const QString latest = extent.text(1);
    extent.reset();
    // An earlier file with no lines is refused before any date logic, so MAX(Date) is never used
    // while it is NULL.
    if (count == 0) {
        Inform(NoTransactionsToMergeText);
        return false;
    }
    // The file to merge is the year the first balance-forward run stands for: an earlier
    // year first needs that one, and a line after the run is a year the ledger holds itself.
    const QDate runDate = DateFromText(run.date.toText());
    // Example with a calendar fiscal year: a run dated 2001-12-31 has runYear 2001. A file whose
    // last line is 2000-06-30 is year 2000, which is below 2001, so it gets "load the 2001 ledger
    // first". A file whose last line is 2002-01-05 reaches 2002-01-01 and is refused as already
    // present.
    ControlCore controlRow(db.shared_from_this());
    const int runYear = controlRow.GetFiscalYearForDate(runDate);
    if (controlRow.GetFiscalYearForDate(DateFromText(latest)) < runYear) {
        Inform(OutOfSequenceText(runYear));
        return false;
    }
    if (latest >= DateText(runDate.addDays(1))) {
        Inform(AlreadyPresentText);
        return false;
    }

    // Every account an earlier line uses must exist in the working ledger under the same ID. LIMIT
    // 1 stops at the first one missing.
    Statement missing = db.prepare(
        QStringLiteral("SELECT 1 FROM (SELECT DISTINCT Account AS Used FROM earlier.Transactions) WHERE NOT EXISTS "
                       "(SELECT 1 FROM main.Accounts a WHERE a.ID = Used) LIMIT 1"));
    if (missing.step()) {
        Apologize(AccountMissingText);
        return false;
    }
    missing.reset();

    // The LEFT JOIN leaves a.* NULL for an earlier account the ledger lacks, and column 3 flags
    // whether it is present. Ordering by earlier ID fixes the order in which the notices appear.
    Statement accounts = db.prepare(QStringLiteral(
        "SELECT e.Number, COALESCE(e.Name, ''), COALESCE(e.Category, 0), a.ID IS NOT NULL, a.Number, a.Name, "
        "a.Category FROM earlier.Accounts e LEFT JOIN main.Accounts a ON a.ID = e.ID ORDER BY e.ID"));
    while (accounts.step()) {
        // Account numbers are compared and shown as float, matching how AccountNumberText formats
        // them.
        const QString earlierNumber = AccountNumberText(static_cast<float>(accounts.real(0)));
        const QString earlierName = accounts.text(1);
        // The check above already proved that no earlier line uses such an account, so it only
        // gets a notice.
        if (accounts.int64(3) == 0) {
            Inform(QStringLiteral("The account %1 '%2' in the earlier ledger is not in the current ledger. No "
                                  "transaction uses it; it is passed over.")
                       .arg(earlierNumber, earlierName));
            continue;
        }
        // A different category stops the merge. A changed number or name below only gives a
        // notice, and the loop goes on.
        if (accounts.int64(2) != accounts.int64(6)) {
            Apologize(CategoryDiffersText);
            return false;
        }
        const float currentNumber = static_cast<float>(accounts.real(4));
        if (static_cast<float>(accounts.real(0)) != currentNumber)
            Apologize(QStringLiteral("The account number '%1' in the earlier ledger\n has been changed to '%2' in "
                                     "the current ledger.")
                          .arg(earlierNumber, AccountNumberText(currentNumber)));
        if (earlierName != accounts.text(5))
            Inform(QStringLiteral("The account name '%1' in the earlier ledger\n has been changed to '%2' in the "
                                  "current ledger.")
                       .arg(earlierName, accounts.text(5)));
    }

    // Before version 5 the lines brought forward were not marked: they are the last
    // balance-forward line in date order and every line before it.
    if (version.toInt64() >= 5 && hasColumn(lines, "Prior")) {
        // From version 5 the file's own Prior column is used as it stands.
        priorSql = QStringLiteral("(COALESCE(e.Prior, 0) <> 0)");
        return true;
    }
    // Older files: the latest balance-forward line by (Date, ID) marks the end of what was brought
    // forward. Placeholders ?10 and ?11 stay clear of ?1 and ?2, which the merge statements use.
    Statement last = db.prepare(
        QStringLiteral("SELECT Date, ID FROM earlier.Transactions WHERE %1 ORDER BY Date DESC, ID DESC LIMIT 1")
            .arg(QLatin1String(BalanceForward)));
    if (last.step()) {
        priorSql = QStringLiteral("(e.Date < ?10 OR (e.Date = ?10 AND e.ID <= ?11))");
        priorParams = {last.value(0), last.value(1)};
    } else {
        // With no balance-forward line, no earlier line counts as brought forward.
        priorSql = QStringLiteral("0");
    }
    return true;
}

// Binds the values to consecutive placeholders starting at first. An empty vector binds nothing,
// which fits a priorSql that has no placeholders.
void bindFrom(Statement &s, int first, const std::vector<SqlValue> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        s.bind(first + static_cast<int>(i), values[i]);
}

} // namespace

bool CanMergeInto(const std::shared_ptr<Database> &db)
{
    return firstBalanceForward(*db).has_value();
}

QString OutOfSequenceText(int year)
{
    return QStringLiteral("This ledger is out of sequence.\nYou need to load the %1 ledger first.").arg(year);
}

QString UnfinishedClosedYearText(const QString &path)
{
    return path + QStringLiteral(" was left unfinished by a close of the year that did not complete. It can't be "
                                 "merged; close the year again.");
}

MergeResult MergeLedger(const std::shared_ptr<Database> &db, const QString &path, const QString &password,
                        const Progress &progress)
{
    Report(progress, "check", 0, QStringLiteral("Checking ") + QFileInfo(path).fileName());
    // The ledger is checked again here so that a ledger never closed reports NothingToMerge rather
    // than Refused.
    const std::optional<RunStart> run = firstBalanceForward(*db);
    if (!run) {
        Inform(NothingToMergeIntoText);
        return refused(MergeOutcome::NothingToMerge);
    }
    if (IsSameFile(path, db->path())) {
        Inform(MergeIntoItselfText);
        return refused();
    }
    try {
        // SQLite gives SQLITE_READONLY_ROLLBACK when a read-only connection finds a hot journal it
        // cannot roll back. That marks a file left by an interrupted write. Any other error, such
        // as a wrong password or a damaged file, propagates.
        db->attachReadOnly(path, Earlier, password);
    } catch (const DbError &e) {
        if (e.code() != SQLITE_READONLY_ROLLBACK)
            throw;
        Inform(UnfinishedClosedYearText(path));
        return refused();
    }

    // Starts as Refused, so returning early from the checks reports a refusal.
    MergeResult result = refused();
    try {
        QString prior;
        std::vector<SqlValue> priorParams;
        if (!checkEarlier(*db, path, *run, prior, priorParams)) {
            // Detaches on the refusal path. The catch below does the same for exceptions.
            db->detach(Earlier);
            return result;
        }
        Checkpoint(progress, "copy", 20, QStringLiteral("Merging the lines of ") + QFileInfo(path).fileName());
        // Painting only: the merge is stopped, if at all, just before it is saved.
        EngineTicks ticks(*db, progress);
        // The removal, reactivation and copy all run under this guard, and they are committed only
        // at the end.
        TransactionGuard guard(*db, TransactionGuard::Begin::Deferred);
        MonthTotals::BulkChange bulk(*db);

        // The run ends at the first line in date order that is not a balance-forward line.
        const QString runFrom = QStringLiteral("(Date > ?1 OR (Date = ?1 AND ID >= ?2))");
        Statement end = db->prepare(
            QStringLiteral("SELECT Date, ID FROM main.Transactions WHERE %1 AND NOT (%2) ORDER BY Date, ID LIMIT 1")
                .arg(runFrom, QLatin1String(BalanceForward)));
        end.bind(1, run->date).bindInt64(2, run->id);
        QString remove =
            QStringLiteral("DELETE FROM main.Transactions WHERE %1 AND %2").arg(QLatin1String(BalanceForward), runFrom);
        std::vector<SqlValue> removeParams{run->date, run->id};
        // Example: the run starts at (2001-12-31, ID 40) and the first other line is (2001-12-31,
        // ID 47). Only balance-forward lines from ID 40 up to before ID 47 are deleted. With no
        // other line, the run extends to the end.
        if (end.step()) {
            remove += QStringLiteral(" AND (Date < ?3 OR (Date = ?3 AND ID < ?4))");
            removeParams.push_back(end.value(0));
            removeParams.push_back(end.value(1));
        }
        end.reset();
        Statement removal = db->prepare(remove);
        removal.bindAll(removeParams);
        removal.run();
        // sqlite3_changes counts the rows touched by the statement just run on this connection.
        result.Removed = sqlite3_changes(db->handle());

        // Lines the close kept are in both files under the same ID. They belong to the merged
        // year again (unless they were brought forward there too), and whether they were
        // cleared since stays as the ledger has it. Only they are dated in the year now.
        const QString held = QStringLiteral("w.ID = e.ID AND w.Account = e.Account AND w.Voucher = "
                                            "COALESCE(e.Voucher, 0)");
        // Kept lines are matched in both files by held and dated before the day after the run.
        // Those that the ledger marks Prior but the earlier file does not get Prior = 0. This must
        // run before the copy, whose NOT EXISTS test skips these same lines so they are never
        // duplicated.
        Statement reactivate = db->prepare(
            QStringLiteral("UPDATE main.Transactions SET Prior = 0 WHERE Date < ?1 AND Prior <> 0 AND ID IN (SELECT "
                           "w.ID FROM main.Transactions w JOIN earlier.Transactions e ON %1 WHERE w.Date < ?1 AND "
                           "NOT %2)")
                .arg(held, prior));
        reactivate.bind(1, SqlValue(DateFromText(run->date.toText()).addDays(1)));
        bindFrom(reactivate, 10, priorParams);
        reactivate.run();
        result.Reactivated = sqlite3_changes(db->handle());

        // ID is not in the column list, so every copied line gets a new ID. NULL columns take
        // fixed defaults, and Cleared is normalised to 0 or 1 by the "<> 0" test.
        Statement copy = db->prepare(
            QStringLiteral(
                "INSERT INTO main.Transactions (Voucher, Account, Date, Folio, Description, Amount, Cleared, Prior) "
                "SELECT COALESCE(e.Voucher, 0), e.Account, COALESCE(e.Date, '1899-12-30'), COALESCE(e.Folio, ''), "
                "COALESCE(e.Description, ''), COALESCE(e.Amount, 0), COALESCE(e.Cleared, 0) <> 0, %1 "
                "FROM earlier.Transactions e WHERE NOT EXISTS (SELECT 1 FROM main.Transactions w WHERE %2) "
                "ORDER BY e.ID")
                .arg(prior, held));
        bindFrom(copy, 10, priorParams);
        try {
            copy.run();
        } catch (const DbError &e) {
            // Keeps the code, kind and errno and replaces only the message.
            throw DbError(e.code(), QStringLiteral("Failed at entering a record."), e.kind(), e.systemErrno());
        }
        result.Added = sqlite3_changes(db->handle());

        bulk.finish(DateFromText(run->date.toText()));
        Checkpoint(progress, "commit", 95, QStringLiteral("Saving"));
        guard.commit();
        result.Outcome = MergeOutcome::Merged;
    } catch (...) {
        // Detaches quietly so the original exception is the one that propagates.
        db->detachQuietly(Earlier);
        throw;
    }
    db->detach(Earlier);
    Report(progress, "done", 100, QStringLiteral("Merged"));
    return result;
}

QString MergeFailureText(const DbError &error)
{
    // Errors without a known text show their raw description, and every message ends with "Nothing
    // was merged."
    const QString reason = KnownErrorText(error).isEmpty() ? error.description() : ErrorText(error);
    return reason + QStringLiteral("\nNothing was merged.");
}

} // namespace tarvo
