// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CloseYear.h"

#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/MonthTotals.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "ledger/TransactionCore.h"
#include "shell/Clock.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>
#include <tuple>
#include <utility>

namespace tarvo {

namespace {

// The closed-year file's name on the ledger's connection while it is attached.
const QString Closed = QStringLiteral("closed");

// A line belongs to the closed year when it is dated before the next year's first day (a
// time of day on the close date included); ?1 is that day throughout.
//
// The accounts whose balance forward is their cleared total (?2 and ?3: the profit and loss
// and the income summary accounts, which get none): their uncleared lines stay behind.
const char *const ClearedTotalAccounts = "SELECT ID FROM Accounts WHERE Reconcilable = 1 AND Master = 0 AND Type IN "
                                         "(1, 2, 3) AND ID NOT IN (?2, ?3)";

void removeWithJournal(const QString &path)
{
    RemoveFileIfExists(JournalOf(path));
    RemoveFileIfExists(path);
}

void removeQuietly(const QString &path)
{
    try {
        removeWithJournal(path);
    } catch (const DbError &) {
    }
}

Statement prepared(Database &db, const QString &sql, const std::vector<SqlValue> &params)
{
    Statement s = db.prepare(sql);
    s.bindAll(params);
    return s;
}

std::int64_t integer(Database &db, const QString &sql, const std::vector<SqlValue> &params)
{
    Statement s = prepared(db, sql, params);
    const std::int64_t v = s.step() ? s.int64(0) : 0;
    s.reset();
    return v;
}

// A name beside target for building the file; a leftover of an interrupted close there goes.
QString buildingPath(const QString &target, const QString &key)
{
    const QString usual = target + QStringLiteral(".closing");
    if (QFileInfo::exists(usual) && IsUnfinishedClosedYearFile(usual, key))
        removeWithJournal(usual);
    return UnusedPathBeside(target, QStringLiteral("closing"));
}

// Writes the whole closed-year file at path, still marked unfinished: the five tables, the
// Control row for the closed year, the chart, the remembered descriptions and every line of
// the year (earlier closings' lines in it included), each line under its own ID. Returns the
// number of lines and the highest ID among them.
std::pair<std::int64_t, std::int64_t> buildClosedYearFile(const std::shared_ptr<Database> &db, const QString &path,
                                                          const QString &key, const ClosingPlan &plan)
{
    ControlCore control(db);
    const std::vector<SqlValue> year{SqlValue(plan.NextYearStart)};
    const std::int64_t nextVoucher =
        integer(*db, QStringLiteral("SELECT MAX(Voucher) FROM Transactions WHERE Prior = 0 AND Date < ?1"), year) + 1;
    std::pair<std::int64_t, std::int64_t> copied;
    db->attach(path, Closed, key, true);
    try {
        TransactionGuard guard(*db);
        // The indexes and the month totals come after the lines: built once, not line by line.
        for (const TableDef &t : Schema::Tables())
            db->exec(Schema::CreateTableSql(t, Closed));
        prepared(*db,
                 QStringLiteral(
                     "INSERT INTO closed.Control (Magic, CompanyName, DatabaseVersion, NextVoucher, NextCategoryID, "
                     "NextAccountID, LastCheckNumber, LastDepositFolio, LastGeneralFolio, LastCashFolio, "
                     "LastSalesFolio, LastCreditCardFolio, FiscalYearEnds, PLAccount, IncomeSummaryAccount, "
                     "CheckRegisterAccount, CashJournalAccount, CreditCardJournalAccount, SalesAccount, "
                     "VoucherDifferenceAccount, UseTodaysDate, AutoComplete, EnterDescriptionBox) "
                     "SELECT ?1, CompanyName, ?2, ?3, NextCategoryID, NextAccountID, LastCheckNumber, "
                     "LastDepositFolio, LastGeneralFolio, LastCashFolio, LastSalesFolio, LastCreditCardFolio, ?4, "
                     "PLAccount, IncomeSummaryAccount, CheckRegisterAccount, CashJournalAccount, "
                     "CreditCardJournalAccount, SalesAccount, VoucherDifferenceAccount, UseTodaysDate, AutoComplete, "
                     "EnterDescriptionBox FROM main.Control ORDER BY rowid LIMIT 1"),
                 {UnfinishedMagic, Schema::CurrentVersion, nextVoucher, control.FiscalYearEnds().addYears(1)})
            .run();
        db->exec(QStringLiteral("INSERT INTO closed.Categories (ID, Sequence, Type, Name) SELECT ID, Sequence, Type, "
                                "Name FROM main.Categories ORDER BY ID"));
        db->exec(QStringLiteral("INSERT INTO closed.Accounts (ID, Number, Name, Category, Type, Master, Parent, "
                                "Reconcilable) SELECT ID, Number, Name, Category, Type, Master, Parent, Reconcilable "
                                "FROM main.Accounts ORDER BY ID"));
        db->exec(QStringLiteral("INSERT INTO closed.Lookup (Name) SELECT Name FROM main.Lookup ORDER BY rowid"));
        prepared(
            *db,
            QStringLiteral("INSERT INTO closed.Transactions (ID, Voucher, Account, Date, Folio, Description, "
                           "Amount, Cleared, Prior) SELECT ID, Voucher, Account, Date, Folio, Description, Amount, "
                           "Cleared, Prior FROM main.Transactions WHERE Date < ?1"),
            year)
            .run();
        copied.first = sqlite3_changes(db->handle());
        copied.second =
            db->queryValue(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM closed.Transactions")).toInt64();
        for (const TableDef &t : Schema::Tables()) {
            for (const QString &sql : Schema::CreateIndexSql(t, Closed))
                db->exec(sql);
        }
        MonthTotals::Build(*db, Closed);
        guard.commit();
    } catch (...) {
        db->detachQuietly(Closed);
        throw;
    }
    db->detach(Closed);
    return copied;
}

// Whether the ledger shows the year closed: no line of it is left that is not brought forward.
bool yearClosed(Database &db, const ClosingPlan &plan)
{
    return integer(db, QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Prior = 0 AND Date < ?1"),
                   {SqlValue(plan.NextYearStart)}) == 0;
}

} // namespace

QString AlreadyExistsText(const QString &path)
{
    return path + QStringLiteral(" already exists! Please use a different name.");
}

ClosingPlan PlanClosing(const std::shared_ptr<Database> &db)
{
    ClosingPlan plan;
    const QDate earliest = TransactionCore(db).EarliestActiveDate();
    if (!earliest.isValid() || earliest >= MaxDate)
        return plan;
    ControlCore control(db);
    plan.HasLines = true;
    plan.Year = control.GetFiscalYearForDate(earliest);
    control.GetFYStart(plan.CloseDate, plan.Year);
    plan.NextYearStart = plan.CloseDate.addDays(1);
    return plan;
}

QString ProposedClosedYearPath(const QString &ledgerPath, int year)
{
    QString folder;
    QString name = FileNamePart(ledgerPath.trimmed(), &folder);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return folder + name + QLatin1Char('-') + QString::number(year) + QStringLiteral(".mdb");
}

bool IsUnfinishedClosedYearFile(const QString &path, const QString &key)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    if (info.size() == 0)
        return true;
    try {
        auto file = Database::open(path, key);
        if (file->holders() > 1)
            return false;
        if (file->queryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt64() == 0)
            return true;
        if (!file->columnNames(QStringLiteral("Control")).contains(QStringLiteral("Magic"), Qt::CaseInsensitive))
            return false;
        const SqlValue magic = file->queryValue(QStringLiteral("SELECT Magic FROM Control ORDER BY rowid LIMIT 1"));
        return magic.isNull() || magic.toText() == UnfinishedMagic;
    } catch (const DbError &) {
        return false;
    }
}

bool ConfirmClosing(const std::shared_ptr<Database> &db, const QString &key, const ClosingPlan &plan,
                    const QString &target)
{
    if (ControlCore(db).IncomeSummaryAccount() < 1) {
        Inform(NoIncomeSummaryText);
        return false;
    }
    if (Clock::Today() < plan.CloseDate) {
        Ding();
        if (MessageBox(MessageIcon::Critical, AppTitle, EarlyCloseText, MessageButtons::YesNo) != Answer::Yes)
            return false;
    }
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        if (IsSameFile(target, db->path()) || !IsUnfinishedClosedYearFile(target, key)) {
            MessageBox(MessageIcon::Critical, AppTitle, AlreadyExistsText(target));
            return false;
        }
    }
    return true;
}

ClosingResult CloseYear(const std::shared_ptr<Database> &db, const QString &key, const ClosingPlan &plan,
                        const QString &target, const Progress &progress)
{
    if (!plan.HasLines)
        throw DbError(SQLITE_MISUSE, NothingToCloseText, ErrorKind::Other);
    if (db->encrypted() && key.isEmpty())
        throw DbError(SQLITE_MISUSE, QStringLiteral("The closed-year file needs the ledger's password"),
                      ErrorKind::WrongPassword);
    ControlCore control(db);
    const int pl = control.PLAccount();
    const int incomeSummary = control.IncomeSummaryAccount();
    if (pl < 1 || incomeSummary < 1)
        throw DbError(SQLITE_MISUSE, pl < 1 ? NoPLAccountText : NoIncomeSummaryText, ErrorKind::Other);

    ClosingResult result;
    result.Path = target;
    result.Year = plan.Year;
    const QString year = QString::number(plan.Year);
    Report(progress, "prepare", 0, QStringLiteral("Closing fiscal year ") + year);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        if (IsSameFile(target, db->path()) || !IsUnfinishedClosedYearFile(target, key))
            throw DbError::fromErrno(EEXIST, target);
        removeWithJournal(target);
    }

    const QString building = buildingPath(target, key);
    Report(progress, "copy", 5, QStringLiteral("Copying fiscal year %1 to %2").arg(year, QFileInfo(target).fileName()));
    std::pair<std::int64_t, std::int64_t> copied;
    try {
        WithEngineTicks(*db, progress, [&] { copied = buildClosedYearFile(db, building, key, plan); });
        Checkpoint(progress, "built", 50, QStringLiteral("Copying fiscal year %1 to %2").arg(year, target));
        RenameNoReplace(building, target);
    } catch (...) {
        removeQuietly(building);
        throw;
    }
    result.Copied = copied.first;
    Report(progress, "placed", 55, QStringLiteral("Writing the balance forward"));

    const SqlValue nextYear(plan.NextYearStart);
    bool committed = false;
    try {
        // Painting only: the balance forward is stopped, if at all, just before it is saved.
        EngineTicks ticks(*db, progress);
        db->attach(target, Closed, key);
        TransactionGuard guard(*db);
        // The file holds exactly the lines about to leave the ledger.
        Statement here = prepared(
            *db, QStringLiteral("SELECT COUNT(*), COALESCE(MAX(ID), 0) FROM main.Transactions WHERE Date < ?1"),
            {nextYear});
        here.step();
        if (here.int64(0) != copied.first || here.int64(1) != copied.second)
            throw DbError(SQLITE_ERROR, QStringLiteral("The ledger changed while the year was being copied"),
                          ErrorKind::Other);
        here.reset();

        // The working balances through the close date, as the statements read them.
        {
            AccountCore accounts(db);
            accounts.SumAllAccounts(TransactionCore(db).EarliestActiveDate(), plan.CloseDate, plan.CloseDate, true);
        }
        MonthTotals::BulkChange bulk(*db);
        result.BalanceForwardVoucher =
            static_cast<int>(
                integer(*db, QStringLiteral("SELECT COALESCE(MIN(Voucher), 0) FROM Transactions WHERE Date >= ?1"),
                        {nextYear})) -
            1;

        // What the balance forward carries, worked out before any line goes (the accounts
        // first, so that each sum reads the (Account, Date, Amount) index): the year's net
        // income to the income summary account; every other balance-sheet account its
        // balance, a reconcilable one only its cleared total.
        const std::int64_t income = integer(
            *db,
            QStringLiteral("SELECT COALESCE((SELECT SUM(t.Amount) FROM Accounts a CROSS JOIN Transactions t WHERE "
                           "t.Account = a.ID AND t.Date < ?1 AND a.Master = 0 AND a.Type IN (4, 5, 6)), 0) + "
                           "COALESCE((SELECT SUM(Amount) FROM Transactions WHERE Account = ?2 AND Date < ?1), 0)"),
            {nextYear, incomeSummary});
        std::vector<std::tuple<std::int64_t, std::int64_t, bool>> carried; // account, amount, cleared
        {
            Statement balances = prepared(
                *db,
                QStringLiteral(
                    "SELECT a.ID, CASE WHEN a.Reconcilable THEN (SELECT SUM(Amount) FROM Transactions t WHERE "
                    "t.Account = a.ID AND t.Date < ?1 AND t.Cleared = 1) ELSE (SELECT SUM(Amount) FROM Transactions "
                    "t WHERE t.Account = a.ID AND t.Date < ?1) END, a.Reconcilable FROM Accounts a WHERE a.Master = "
                    "0 AND a.Type IN (1, 2, 3) AND a.ID NOT IN (?2, ?3) ORDER BY a.ID"),
                {nextYear, pl, incomeSummary});
            while (balances.step()) {
                if (balances.int64(1) != 0)
                    carried.emplace_back(balances.int64(0), balances.int64(1), balances.int64(2) != 0);
            }
        }

        // The uncleared lines of the accounts carried by their cleared total stay, brought
        // forward; the rest of the year goes.
        const QString kept = QStringLiteral("Cleared = 0 AND Account IN (%1)").arg(QLatin1String(ClearedTotalAccounts));
        const std::vector<SqlValue> keptParams{nextYear, pl, incomeSummary};
        prepared(*db, QStringLiteral("UPDATE Transactions SET Prior = 1 WHERE Date < ?1 AND %1").arg(kept), keptParams)
            .run();
        result.Kept = sqlite3_changes(db->handle());
        prepared(*db, QStringLiteral("DELETE FROM Transactions WHERE Date < ?1 AND NOT (%1)").arg(kept), keptParams)
            .run();
        result.Removed = sqlite3_changes(db->handle());

        Statement forward =
            prepared(*db,
                     QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount, "
                                    "Cleared, Prior) VALUES (?1, ?2, ?3, 'Closing', 'Balance Forward', ?4, ?5, 1)"),
                     {result.BalanceForwardVoucher, SqlValue(), SqlValue(plan.CloseDate)});
        // The income summary's line comes first and is written even at zero.
        forward.bindInt64(2, incomeSummary).bindInt64(4, income).bindInt64(5, 0);
        forward.run();
        for (const auto &[account, amount, cleared] : carried) {
            forward.bindInt64(2, account).bindInt64(4, amount).bindInt64(5, cleared ? 1 : 0);
            forward.run();
        }
        bulk.finish(plan.CloseDate);

        prepared(*db, QStringLiteral("UPDATE closed.Control SET Magic = ?1"), {Schema::Magic}).run();
        Checkpoint(progress, "commit", 95, QStringLiteral("Saving"));
        guard.commit();
        committed = true;
    } catch (...) {
        db->detachQuietly(Closed);
        // Both files went back together: the file at target is the unfinished one just made.
        try {
            if (!committed && !yearClosed(*db, plan) && IsUnfinishedClosedYearFile(target, key))
                removeWithJournal(target);
        } catch (const DbError &) {
        }
        throw;
    }
    db->detachQuietly(Closed);
    Report(progress, "done", 100, QStringLiteral("Fiscal year %1 is closed").arg(year));
    return result;
}

QString ClosingFailureText(const DbError &error)
{
    const QString reason =
        error.code() == SQLITE_MISUSE && KnownErrorText(error).isEmpty() ? error.description() : ErrorText(error);
    return reason + QStringLiteral("\nThe year was not closed. Nothing was changed in the ledger.");
}

} // namespace tarvo
