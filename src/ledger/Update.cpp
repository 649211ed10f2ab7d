// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Update.h"

#include "ledger/Cursor.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/IO.h"
#include "ledger/MonthTotals.h"
#include "ledger/Password.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "ledger/SqlDialect.h"
#include "shell/Settings.h"
#include "shell/TextUtil.h"

#include <QRegularExpression>
#include <optional>
#include <sqlite3.h>

namespace tarvo {

namespace {

int storedVersion(Database &db)
{
    return static_cast<int>(
        db.queryValue(QStringLiteral("SELECT DatabaseVersion FROM Control ORDER BY rowid LIMIT 1")).toInt64());
}

void setVersion(Database &db, int version)
{
    TableCursor control(db.shared_from_this(), QStringLiteral("Control"));
    if (control.first())
        control.update({{QStringLiteral("DatabaseVersion"), version}});
}

// The file is about to be copied or replaced: nobody else may hold it.
void requireSoleHolder(const std::shared_ptr<Database> &db)
{
    if (db->holders() > 1)
        throw DbError(SQLITE_BUSY, db->path() + QStringLiteral(" is in use"), ErrorKind::LockedOrReadOnly);
}

void removeAll(const QStringList &files)
{
    for (const QString &file : files) {
        try {
            RemoveFileIfExists(file);
        } catch (const DbError &) {
        }
    }
}

// NAME.bak, NAME.bak41 beside the ledger, NAME its file name without the extension in
// capitals; the path of the folder plus NAME.
QString backupStem(const QString &path)
{
    QString folder;
    FileNamePart(path, &folder);
    return folder + FileNamePart(BaseName(path));
}

// Old rows may hold null where today's columns do not take it, and -1 for Yes.
const char *const CopyRows[] = {
    "INSERT INTO rebuilt.Accounts (ID, Number, Name, Category, Type, Master, Parent, Reconcilable) "
    "SELECT ID, COALESCE(Number, 9999), COALESCE(Name, ''), COALESCE(Category, 0), COALESCE(Type, 0), "
    "COALESCE(Master, 0) <> 0, COALESCE(Parent, 0), COALESCE(Reconcilable, 0) <> 0 FROM main.Accounts ORDER BY ID",
    "INSERT INTO rebuilt.Categories (ID, Sequence, Type, Name) "
    "SELECT ID, COALESCE(Sequence, 0), COALESCE(Type, 0), COALESCE(Name, '') FROM main.Categories ORDER BY ID",
    "INSERT INTO rebuilt.Control (Magic, CompanyName, DatabaseVersion, NextVoucher, NextCategoryID, NextAccountID, "
    "LastCheckNumber, LastDepositFolio, LastGeneralFolio, LastCashFolio, LastSalesFolio, LastCreditCardFolio, "
    "FiscalYearEnds, PLAccount, IncomeSummaryAccount, CheckRegisterAccount, CashJournalAccount, "
    "CreditCardJournalAccount, SalesAccount, VoucherDifferenceAccount, UseTodaysDate, AutoComplete, "
    "EnterDescriptionBox) "
    "SELECT Magic, COALESCE(CompanyName, ''), 4, COALESCE(NextVoucher, 1), COALESCE(NextCategoryID, 1), "
    "COALESCE(NextAccountID, 1), COALESCE(LastCheckNumber, 1000), COALESCE(LastDepositFolio, ''), "
    "COALESCE(LastGeneralFolio, ''), COALESCE(LastCashFolio, ''), COALESCE(LastSalesFolio, ''), "
    "COALESCE(LastCreditCardFolio, ''), COALESCE(FiscalYearEnds, '1899-12-30'), COALESCE(PLAccount, 0), "
    "COALESCE(IncomeSummaryAccount, 0), COALESCE(CheckRegisterAccount, 0), COALESCE(CashJournalAccount, 0), "
    "COALESCE(CreditCardJournalAccount, 0), COALESCE(SalesAccount, 0), COALESCE(VoucherDifferenceAccount, 0), "
    "%1 FROM main.Control ORDER BY rowid LIMIT 1",
    "INSERT INTO rebuilt.Transactions (ID, Voucher, Account, Date, Folio, Description, Amount, Cleared) "
    "SELECT ID, COALESCE(Voucher, 0), COALESCE(Account, 0), COALESCE(Date, '1899-12-30'), COALESCE(Folio, ''), "
    "COALESCE(Description, ''), COALESCE(Amount, 0), COALESCE(Cleared, 0) <> 0 FROM main.Transactions ORDER BY ID",
};
// The three options of Control as version 3 has them; a version 2 ledger has none (all off).
const char *const CopyOptions =
    "COALESCE(UseTodaysDate, 0) <> 0, COALESCE(AutoComplete, 0) <> 0, COALESCE(EnterDescriptionBox, 0) <> 0";
// Today's Lookup takes no empty name; a version 2 ledger has no Lookup.
const char *const CopyLookup =
    "INSERT INTO rebuilt.Lookup (Name) SELECT Name FROM main.Lookup WHERE length(Name) > 0 ORDER BY rowid";

// Marks the last "Balance Forward" line of a closing and every line before it (in date
// order) as brought forward, after a byte copy of the file as it was to NAME.bak41.
void markBroughtForward(Database &db, const QString &path, QStringList &made)
{
    const QString backup = ClaimPath(backupStem(path), QStringLiteral(".bak41"));
    made << backup;
    CopyHeldFile(db, backup);
    TransactionGuard guard(db);
    try {
        db.execute(QStringLiteral("ALTER TABLE Transactions ADD COLUMN Prior BIT;"));
    } catch (const DbError &) {
        // Rebuilt files have the column already.
    }
    Statement last = db.prepare(SqlDialect::Translate(
        QStringLiteral("SELECT [Date], [ID] FROM [Transactions] WHERE Folio = 'Closing' AND Description = 'Balance "
                       "Forward' ORDER BY [Date] DESC, [ID] DESC LIMIT 1")));
    if (last.step()) {
        const SqlValue date = last.value(0);
        const SqlValue id = last.value(1);
        last.reset();
        db.execute(QStringLiteral("UPDATE [Transactions] SET [Prior] = True WHERE [Date] < ?1 OR ([Date] = ?1 AND "
                                  "[ID] <= ?2)"),
                   {date, id});
    }
    setVersion(db, 5);
    guard.commit();
}

// The rebuild of a version 2 or 3 ledger, and every later step on the rebuilt file, happen
// in a new file beside the ledger ("TarvoTmp.mdb", numbered when that name is taken), while
// the ledger keeps its lock and is never written: a version 2 ledger gets the three options
// and Lookup from today's schema. The ledger is copied to NAME.bak as it was and the finished
// file renamed over it. Nothing can reach the ledger between the copy and the rename, and
// only files made here are removed when a step fails.
void rebuild(std::shared_ptr<Database> db, const QString &path, const Progress &progress)
{
    requireSoleHolder(db);
    // Gone before the connection it watches.
    EngineTicks ticks(*db, progress);
    QString folder;
    FileNamePart(path, &folder);
    const QString key = db->encrypted() ? LedgerPassword() : QString();
    QStringList made;
    try {
        const QString temp = ClaimPath(folder + QStringLiteral("TarvoTmp"), QStringLiteral(".mdb"));
        made << temp;
        Schema::Create(*Database::create(temp, key));
        db->attach(temp, QStringLiteral("rebuilt"), key);
        try {
            TransactionGuard guard(*db);
            const bool options = db->columnNames(QStringLiteral("Control"))
                                     .contains(QStringLiteral("UseTodaysDate"), Qt::CaseInsensitive);
            for (const char *raw : CopyRows) {
                QString sql = QString::fromLatin1(raw);
                if (sql.contains(QLatin1String("%1")))
                    sql = sql.arg(QLatin1String(options ? CopyOptions : "0, 0, 0"));
                db->exec(sql);
            }
            if (db->hasTable(QStringLiteral("Lookup")))
                db->exec(QString::fromLatin1(CopyLookup));
            // IDs handed out before stay handed out.
            if (db->hasTable(QStringLiteral("sqlite_sequence"))) {
                db->exec(QStringLiteral(
                    "INSERT INTO rebuilt.sqlite_sequence (name, seq) SELECT 'Transactions', 0 WHERE NOT EXISTS "
                    "(SELECT 1 FROM rebuilt.sqlite_sequence WHERE name = 'Transactions'); "
                    "UPDATE rebuilt.sqlite_sequence SET seq = max(seq, COALESCE((SELECT max(seq) FROM "
                    "main.sqlite_sequence WHERE name = 'Transactions'), 0)) WHERE name = 'Transactions'"));
            }
            guard.commit();
        } catch (...) {
            db->detach(QStringLiteral("rebuilt"));
            throw;
        }
        db->detach(QStringLiteral("rebuilt"));
        {
            auto rebuilt = Database::open(temp, key);
            EngineTicks rebuiltTicks(*rebuilt, progress);
            made << JournalOf(temp);
            markBroughtForward(*rebuilt, path, made);
            MonthTotals::Ensure(*rebuilt);
        }
        SyncFile(temp);
        const QString backup = ClaimPath(backupStem(path), QStringLiteral(".bak"));
        made << backup;
        CopyHeldFile(*db, backup);
        TestHold("upgrade-replace");
        ReplaceFile(temp, path);
    } catch (...) {
        removeAll(made);
        throw;
    }
    db->forgetPath();
}

} // namespace

namespace {

// Whether the table's own text keeps the column to 0 and 1.
bool keepsYesNo(const QString &tableSql, const QString &column)
{
    const QRegularExpression check(
        QStringLiteral("CHECK\\s*\\(\\s*\\[?%1\\]?\\s+IN\\s*\\(\\s*0\\s*,\\s*1\\s*\\)\\s*\\)")
            .arg(QRegularExpression::escape(column)),
        QRegularExpression::CaseInsensitiveOption);
    return check.match(tableSql).hasMatch();
}

void upgrade(std::shared_ptr<Database> db, const QString &path)
{
    const int version = storedVersion(*db);
    // A ledger already of this version only has its Yes/No values looked at: no window for that.
    std::optional<ProgressScope> scope;
    if (version != Schema::CurrentVersion) {
        scope.emplace(QStringLiteral("Upgrading the ledger"), false);
        scope->step("upgrade", -1, QStringLiteral("Bringing %1 up to date").arg(FileNamePart(path)));
    }
    const Progress progress = scope ? scope->progress() : Progress();
    if (version == 2 || version == 3) {
        // Every later step is done on the rebuilt file before it takes the ledger's place.
        rebuild(std::move(db), path, progress);
        return;
    }
    EngineTicks ticks(*db, progress);
    if (version == 4) {
        QStringList made;
        try {
            markBroughtForward(*db, path, made);
        } catch (...) {
            removeAll(made);
            throw;
        }
    } else if (version != Schema::CurrentVersion) {
        throw DbError(SQLITE_ERROR, UnknownVersionText(path, QString::number(version)), ErrorKind::Other);
    }
    {
        TransactionGuard guard(*db);
        NormaliseYesNo(*db);
        setVersion(*db, Schema::CurrentVersion);
        guard.commit();
    }
    MonthTotals::Ensure(*db);
}

} // namespace

void NormaliseYesNo(Database &db)
{
    TransactionGuard guard(db);
    for (const TableDef &table : Schema::Tables()) {
        if (!db.hasTable(table.name))
            continue;
        const QStringList present = db.columnNames(table.name);
        const QString tableSql =
            db.queryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"),
                          {table.name})
                .toText();
        QStringList sets, tests;
        for (const ColumnDef &c : table.columns) {
            if (c.type != ColumnType::YesNo || !present.contains(c.name, Qt::CaseInsensitive) ||
                keepsYesNo(tableSql, c.name))
                continue;
            sets << QStringLiteral("[%1] = (COALESCE([%1], 0) <> 0)").arg(c.name);
            tests << QStringLiteral("[%1] IS NULL OR [%1] NOT IN (0, 1)").arg(c.name);
        }
        if (!sets.isEmpty())
            db.exec(QStringLiteral("UPDATE [%1] SET %2 WHERE %3")
                        .arg(table.name, sets.join(QStringLiteral(", ")), tests.join(QStringLiteral(" OR "))));
    }
    guard.commit();
}

void UpgradeLedger(const QString &path)
{
    if (auto db = OpenLedger(path))
        upgrade(std::move(db), path);
}

void UpgradeLedger()
{
    if (auto db = OpenLedger())
        upgrade(std::move(db), Settings::CurrentDatabase());
}

} // namespace tarvo
