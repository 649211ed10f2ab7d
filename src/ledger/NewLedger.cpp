// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/NewLedger.h"

#include "ledger/Cursor.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/Refusal.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace tarvo {

namespace {

// Two paths name the same file when their trimmed texts are equal, or when both resolve to one
// canonical path. canonicalFilePath is empty for a file that does not exist, so the isEmpty test
// keeps two missing files from matching through their empty canonical names.
bool sameFile(const QString &a, const QString &b)
{
    if (a.trimmed() == b.trimmed())
        return true;
    const QString ca = QFileInfo(a.trimmed()).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b.trimmed()).canonicalFilePath();
}

// One starting category; WriteLedgerDefaults uses its id as ID, Sequence and Type alike.
struct DefaultCategory {
    int id;
    const char *name;
};

// Ids 1 to 6 are taken here, which is why the Control row starts NextCategoryID at 7.
constexpr DefaultCategory DefaultCategories[] = {{1, "ASSETS"},  {2, "LIABILITIES"},        {3, "EQUITY"},
                                                 {4, "REVENUE"}, {5, "COST OF GOODS SOLD"}, {6, "EXPENSES"}};

} // namespace

bool CreateLedgerFile(const QString &path, const QString &key)
{
    const QString current = Settings::CurrentDatabase();
    // Checked only when a ledger is remembered; an empty setting never matches.
    if (!current.isEmpty() && sameFile(current, path))
        throw Refusal(QStringLiteral("Can't overwrite the current ledger"));
    // An existing target that this program holds open, or that another process has SQLite locks
    // on, is not replaced. A path with no file yet skips both checks.
    if (QFileInfo::exists(path) && (Database::find(path) || IsLockedByAnotherProcess(path)))
        throw DbError(SQLITE_BUSY, QStringLiteral("File is locked or write protected"), ErrorKind::LockedOrReadOnly);

    // The new file is built at a free name beside the target, such as "books.db.new" or, when that
    // exists, "books.db.new-2". It is therefore on the same file system, so the final rename can
    // replace the target in one step.
    const QString temp = UnusedPathBeside(path, QStringLiteral("new"));
    try {
        {
            auto db = Database::create(temp, key);
            Schema::Create(*db);
        }
        // SyncFile flushes the contents first. ReplaceFile then gives the file the old target's
        // permissions (or the umask default) and renames it over path.
        SyncFile(temp);
        ReplaceFile(temp, path);
    } catch (...) {
        // Any failure, the schema step included, removes the half-built file and rethrows the same
        // exception.
        RemoveFileIfExists(temp);
        throw;
    }
    return true;
}

void WriteLedgerDefaults(const QString &path, const QString &key)
{
    std::shared_ptr<Database> db;
    try {
        db = Database::open(path, key);
    } catch (const DbError &) {
        // A DbError from opening ends the program with code 101. Other exceptions pass to the
        // caller.
        FatalError(101, QStringLiteral("Couldn't open the new ledger"));
    }
    // The Control row and the six categories are written under one guard and committed together at
    // the end.
    TransactionGuard guard(*db);
    TableCursor control(db, QStringLiteral("Control"));
    // FiscalYearEnds is 31 December of the year Clock::Today gives, whatever day of that year the
    // ledger is made.
    control.addNew({{QStringLiteral("DatabaseVersion"), Schema::CurrentVersion},
                    {QStringLiteral("NextVoucher"), 1},
                    {QStringLiteral("NextCategoryID"), 7},
                    {QStringLiteral("FiscalYearEnds"), QDate(Clock::Today().year(), 12, 31)}});
    TableCursor categories(db, QStringLiteral("Categories"));
    for (const DefaultCategory &c : DefaultCategories) {
        categories.addNew({{QStringLiteral("ID"), c.id},
                           {QStringLiteral("Sequence"), c.id},
                           {QStringLiteral("Type"), c.id},
                           {QStringLiteral("Name"), QString::fromLatin1(c.name)}});
    }
    guard.commit();
}

bool CreateLedger(const QString &path)
{
    // No key is passed, so both steps use the default empty key and the file is plain. The result
    // is not needed, as CreateLedgerFile either returns true or throws.
    CreateLedgerFile(path);
    WriteLedgerDefaults(path);
    return true;
}

QString CreateLedgerFailureText(const DbError &error)
{
    // An empty text tells CreateLedgerReporting to show nothing, which is what a DuplicateKey
    // failure gets.
    switch (error.kind()) {
    case ErrorKind::DiskFull:
        return QStringLiteral("Not enough space on the destination disk");
    case ErrorKind::LockedOrReadOnly:
        return QStringLiteral("File is locked or write protected");
    case ErrorKind::DuplicateKey:
        return QString();
    default:
        return QStringLiteral("Couldn't create the ledger. Reason unknown.");
    }
}

bool CreateLedgerReporting(const QString &path)
{
    try {
        // BusyCursor lives inside the try block, so it is destroyed during unwinding before any
        // message box is shown.
        BusyCursor busy;
        return CreateLedger(path);
    } catch (const Refusal &refusal) {
        ShowRefusal(refusal);
        return false;
    } catch (const DbError &e) {
        const QString text = CreateLedgerFailureText(e);
        if (!text.isEmpty())
            Inform(text);
        return false;
    }
}

} // namespace tarvo
