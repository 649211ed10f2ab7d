// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/IO.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/MonthTotals.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace tarvo {

namespace {

struct Opened {
    std::shared_ptr<Database> db;
    bool ledger = false;
    SqlValue version;
};

// Opens the file and reads its identity. A Control table without the magic is no ledger;
// damage met while reading is a Damaged error like damage met at the open.
Opened openAndInspect(const QString &path, const QString &password)
{
    Opened o;
    o.db = Database::open(path, password);
    const QStringList columns = o.db->columnNames(QStringLiteral("Control"));
    if (!columns.contains(QStringLiteral("Magic"), Qt::CaseInsensitive))
        return o;
    const bool hasVersion = columns.contains(QStringLiteral("DatabaseVersion"), Qt::CaseInsensitive);
    Statement s = o.db->prepare(hasVersion ? QStringLiteral("SELECT Magic, DatabaseVersion FROM Control ORDER BY "
                                                            "rowid LIMIT 1")
                                           : QStringLiteral("SELECT Magic, NULL FROM Control ORDER BY rowid LIMIT 1"));
    if (s.step()) {
        // Exact, case included: the column itself compares without case.
        o.ledger = !s.isNull(0) && s.text(0) == Schema::Magic;
        o.version = s.value(1);
    }
    return o;
}

bool knownVersion(const SqlValue &v)
{
    return v.type() == SqlValue::Type::Integer && v.toInt64() >= 2 && v.toInt64() <= Schema::CurrentVersion;
}

} // namespace

QString NotALedgerText(const QString &path)
{
    return path + QStringLiteral(" is not a valid Tarvo database file");
}

QString UnknownVersionText(const QString &path, const QString &version)
{
    return QStringLiteral("%1 has an unknown ledger version (%2) and can't be opened by this version of Tarvo")
        .arg(path, version.isEmpty() ? QStringLiteral("none") : version);
}

std::shared_ptr<Database> OpenLedgerFile(const QString &path, const QString &password)
{
    Opened opened = openAndInspect(path, password);
    if (!opened.ledger)
        throw Refusal(NotALedgerText(path));
    if (!knownVersion(opened.version))
        throw Refusal(UnknownVersionText(path, opened.version.toText()));
    // An older version gets them when the upgrade is done.
    if (opened.version.toInt64() == Schema::CurrentVersion)
        MonthTotals::Ensure(*opened.db);
    return opened.db;
}

std::shared_ptr<Database> OpenLedger(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    std::shared_ptr<Database> db;
    auto attempt = [&]() -> std::optional<DbError> {
        try {
            db = OpenLedgerFile(path, LedgerPassword());
            return std::nullopt;
        } catch (const DbError &e) {
            db.reset();
            return e;
        }
    };
    try {
        if (const std::optional<DbError> error = attempt()) {
            switch (error->kind()) {
            case ErrorKind::WrongPassword: {
                Ding();
                // Masked: the password is never shown on the screen.
                const auto answer =
                    InputBox(QStringLiteral("Opening Tarvo"), QStringLiteral("Password: "), QString(), true);
                SetLedgerPassword(answer.value_or(QString()));
                if (attempt())
                    Inform(QStringLiteral("Invalid password"));
                break;
            }
            case ErrorKind::Damaged: {
                Inform(QStringLiteral("The ledger database may be corrupt. Press OK to attempt recovery."));
                bool repaired = false;
                try {
                    repaired = RepairLedgerFile(path, LedgerPassword());
                } catch (const DbError &) {
                    repaired = false;
                }
                if (!repaired || attempt())
                    Inform(QStringLiteral("The database was corrupt. Can't repair. Bring forward your backup."));
                break;
            }
            default:
                ShowCritical(error->numbered());
                break;
            }
        }
    } catch (const Refusal &refusal) {
        ShowRefusal(refusal);
        db.reset();
    }
    return db;
}

std::shared_ptr<Database> OpenLedger()
{
    const QString path = Settings::CurrentDatabase();
    if (path.isEmpty())
        return nullptr;
    auto db = OpenLedger(path);
    if (!db)
        Settings::SetCurrentDatabase(QString());
    return db;
}

std::shared_ptr<Database> RequireLedger()
{
    auto db = OpenLedger();
    if (!db)
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("No ledger is open"), ErrorKind::NotFound);
    return db;
}

// ---------------------------------------------------------------- repair

namespace {

std::int64_t repairProbes = 0;

// The highest key the table ever gave out, when its counter can still be read.
std::optional<std::int64_t> highestKey(Database &source, const QString &table)
{
    try {
        Statement s = source.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        s.bindText(1, table);
        if (s.step() && !s.value(0).isNull())
            return s.int64(0);
    } catch (const DbError &) {
    }
    return std::nullopt;
}

// Reads may fail anywhere in a damaged table: walk up from the start, then down from the
// end, then probe the keys in between one by one, so rows on both sides of a bad page are
// kept. No key lies above the table's counter, so the probing stops there: its time follows
// the table's size. Only without a readable counter does a fixed number of probes bound it.
std::int64_t salvageTable(Database &source, Database &target, const QString &table)
{
    constexpr std::int64_t MaxProbes = 1'000'000;
    const QStringList columns = target.columnNames(table);
    QStringList quoted, marks{QStringLiteral("?")};
    for (const QString &c : columns) {
        quoted << QLatin1Char('[') + c + QLatin1Char(']');
        marks << QStringLiteral("?");
    }
    const QString list = quoted.join(QStringLiteral(", "));
    const QString name = QLatin1Char('[') + table + QLatin1Char(']');
    std::optional<Statement> up, down, one;
    try {
        up.emplace(source.prepare(
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 AND rowid < ?2 ORDER BY rowid").arg(list, name)));
        down.emplace(source.prepare(
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid DESC").arg(list, name)));
        one.emplace(source.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?1").arg(list, name)));
    } catch (const DbError &) {
        return 0;
    }
    Statement insert = target.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (%3)")
                                          .arg(name, list, marks.join(QStringLiteral(", "))));
    std::int64_t copied = 0;
    auto copy = [&](Statement &from) {
        for (int i = 0; i <= columns.size(); ++i)
            insert.bind(i + 1, from.value(i));
        insert.run();
        copied += sqlite3_changes(target.handle());
    };
    // A read error ends a walk; a write error (the disk is full) ends the repair.
    auto readable = [](Statement &s, bool &failed) {
        try {
            if (s.step())
                return true;
            s.reset();
        } catch (const DbError &) {
            failed = true;
        }
        return false;
    };
    auto scanUp = [&](std::int64_t low, std::int64_t high, bool &failed) {
        failed = false;
        up->bindInt64(1, low).bindInt64(2, high);
        while (readable(*up, failed)) {
            copy(*up);
            low = up->int64(0);
        }
        return low;
    };

    bool failed = false;
    const std::int64_t low = scanUp(INT64_MIN, INT64_MAX, failed);
    if (!failed)
        return copied;
    std::int64_t high = INT64_MAX;
    down->bindInt64(1, low);
    bool downFailed = false;
    while (readable(*down, downFailed)) {
        copy(*down);
        high = down->int64(0);
    }
    if (const std::optional<std::int64_t> last = highestKey(source, table))
        high = std::min(high, *last + 1);
    std::int64_t probes = 0;
    for (std::int64_t key = std::max<std::int64_t>(low, 0) + 1; key < high && probes < MaxProbes; ++key, ++probes) {
        one->bindInt64(1, key);
        bool probeFailed = false;
        if (!readable(*one, probeFailed))
            continue;
        copy(*one);
        one->reset();
        key = scanUp(key, high, failed);
    }
    repairProbes += probes;
    return copied;
}

void salvageSequence(Database &source, Database &target)
{
    if (!target.hasTable(QStringLiteral("sqlite_sequence")))
        return;
    try {
        Statement read = source.prepare(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        Statement raise =
            target.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        Statement add = target.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
        while (read.step()) {
            raise.bind(1, read.value(0)).bind(2, read.value(1));
            raise.run();
            if (sqlite3_changes(target.handle()) == 0) {
                add.bind(1, read.value(0)).bind(2, read.value(1));
                add.run();
            }
        }
    } catch (const DbError &) {
        // What could not be read keeps the counters the copied rows gave.
    }
}

} // namespace

bool RepairLedgerFile(const QString &path, const QString &password)
{
    std::shared_ptr<Database> source;
    std::vector<std::pair<QString, QString>> tables, indexes; // name, sql
    try {
        source = Database::openReadOnly(path, password);
        Statement s = source->prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT "
                                                     "NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (s.step()) {
            // Derived data is built again from the salvaged lines, not salvaged.
            if (s.text(1).compare(MonthTotals::Table, Qt::CaseInsensitive) == 0)
                continue;
            if (s.text(0) == QLatin1String("table"))
                tables.emplace_back(s.text(1), s.text(2));
            else if (s.text(0) == QLatin1String("index"))
                indexes.emplace_back(s.text(1), s.text(2));
        }
    } catch (const DbError &) {
        return false;
    }
    if (tables.empty())
        return false;

    const QString temp = UnusedPathBeside(path, QStringLiteral("repair"));
    repairProbes = 0;
    try {
        std::int64_t controlRows = 0;
        {
            auto target = Database::create(temp, source->encrypted() ? password : QString());
            TransactionGuard guard(*target);
            for (const auto &[name, sql] : tables) {
                try {
                    target->exec(sql);
                } catch (const DbError &) {
                    continue;
                }
                const std::int64_t rows = salvageTable(*source, *target, name);
                if (name.compare(QStringLiteral("Control"), Qt::CaseInsensitive) == 0)
                    controlRows = rows;
            }
            for (const auto &[name, sql] : indexes) {
                try {
                    target->exec(sql);
                } catch (const DbError &) {
                    // A unique index the salvaged rows break is left out.
                }
            }
            salvageSequence(*source, *target);
            guard.commit();
        }
        source.reset();
        if (controlRows == 0) {
            RemoveFileIfExists(temp);
            return false;
        }
        SyncFile(temp);
        const QString stamp = Clock::Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        CopyFileSynced(path, UnusedPathBeside(path, QStringLiteral("damaged-") + stamp));
        ReplaceFile(temp, path);
    } catch (...) {
        RemoveFileIfExists(temp);
        throw;
    }
    return true;
}

std::int64_t LastRepairProbes()
{
    return repairProbes;
}

// ---------------------------------------------------------------- password

void ChangeFilePassword(const QString &path, const QString &currentPassword, const QString &newPassword)
{
    auto db = Database::open(path, currentPassword);
    if (db->holders() > 1)
        throw DbError(SQLITE_BUSY, path + QStringLiteral(" is in use"), ErrorKind::LockedOrReadOnly);
    if (!db->encrypted() && newPassword.isEmpty())
        return;
    const QString temp = UnusedPathBeside(path, QStringLiteral("rekey"));
    db->exportTo(temp, newPassword);
    db.reset();
    try {
        SyncFile(temp);
        ReplaceFile(temp, path);
    } catch (...) {
        RemoveFileIfExists(temp);
        throw;
    }
}

} // namespace tarvo
