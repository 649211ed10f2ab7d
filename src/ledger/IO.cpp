// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/IO.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/MonthTotals.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace tarvo {

namespace {

// The name a password change's copy takes beside the ledger, for the moment between its
// completion and its rename.
const QString LeftoverCopyTag = QStringLiteral(".rekey");

struct Opened {
    std::shared_ptr<Database> db;
    bool ledger = false;
    SqlValue version;
};

// Opens the file and reads its identity. A Control table without the magic is no ledger;
// damage met while reading is a Damaged error like damage met at the open.
Opened openAndInspect(const QString &path, const QString &password, Access access)
{
    Opened o;
    o.db = access == Access::ReadIfProtected && !IsWritableInPlace(QFileInfo(path).absoluteFilePath())
               ? Database::openForReading(path, password)
               : Database::open(path, password);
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

// A copy a password change made and did not put in place (a program stopped part way, or
// an earlier version of this one): an empty file, or one that reads as a ledger of this
// program with the ledger's own password. A file it cannot read as such is not ours.
bool isLeftoverCopy(const QFileInfo &file, const QString &password)
{
    if (file.size() == 0)
        return true;
    if (IsLockedByAnotherProcess(file.filePath()))
        return false;
    try {
        auto copy = Database::openReadOnly(file.filePath(), password);
        return copy->queryValue(QStringLiteral("SELECT Magic FROM Control ORDER BY rowid LIMIT 1")).toText() ==
               Schema::Magic;
    } catch (const DbError &) {
        return false;
    }
}

// Removes PATH.rekey and PATH.rekey-N that are leftover copies of this ledger, and the
// journals beside them. Runs while the ledger's lock is held, so no change of its password
// is under way anywhere.
void removeLeftoverCopies(const Database &db, const QString &password)
{
    const QFileInfo ledger(db.path());
    const QString prefix = ledger.fileName() + LeftoverCopyTag;
    const QString journal = JournalOf(QString());
    const QFileInfoList found =
        ledger.dir().entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    QStringList journals;
    for (const QFileInfo &file : found) {
        QString rest = file.fileName().mid(prefix.size());
        const bool isJournal = rest.endsWith(journal);
        if (isJournal)
            rest.chop(journal.size());
        static const QRegularExpression number(QStringLiteral("^(-[0-9]+)?$"));
        if (!number.match(rest).hasMatch() || file.isSymLink() || file.ownerId() != ledger.ownerId())
            continue;
        if (isJournal)
            journals << file.filePath();
        else if (isLeftoverCopy(file, password))
            QFile::remove(file.filePath());
    }
    for (const QString &j : journals) {
        if (!QFileInfo::exists(j.chopped(journal.size())))
            QFile::remove(j);
    }
}

// A ledger only read still has the account figures a listing or a report computes (the
// balance columns of Accounts) written somewhere: into a temporary copy of the table, which
// the connection's statements find before the file's own.
void keepFiguresApart(Database &db)
{
    const QString table = QStringLiteral("Accounts");
    if (!db.hasTable(table) ||
        db.queryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = '%1'").arg(table)).toInt64())
        return;
    Statement schema = db.prepare(QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ?1 "
                                                 "COLLATE NOCASE AND sql IS NOT NULL ORDER BY type = 'index'"));
    schema.bindText(1, table);
    static const QRegularExpression create(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?(TABLE|INDEX)\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    while (schema.step()) {
        QString sql = schema.text(1);
        const auto match = create.match(sql);
        if (!match.hasMatch())
            continue;
        if (schema.text(0) == QLatin1String("table"))
            sql.replace(0, match.capturedEnd(), QStringLiteral("CREATE TEMP TABLE "));
        else
            sql.insert(match.capturedEnd(), QStringLiteral("temp."));
        statements << sql;
    }
    for (const QString &sql : statements)
        db.exec(sql);
    db.exec(QStringLiteral("INSERT INTO temp.%1 SELECT * FROM main.%1").arg(table));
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

std::shared_ptr<Database> OpenLedgerFile(const QString &path, const QString &password, Access access)
{
    Opened opened = openAndInspect(path, password, access);
    if (!opened.ledger)
        throw Refusal(NotALedgerText(path));
    if (!knownVersion(opened.version))
        throw Refusal(UnknownVersionText(path, opened.version.toText()));
    // An older version gets them when the upgrade is done.
    if (opened.version.toInt64() == Schema::CurrentVersion)
        MonthTotals::Ensure(*opened.db);
    if (opened.db->readOnly())
        keepFiguresApart(*opened.db);
    // Only the first holder: the folder is looked at once per open of the file. A file only read
    // is not locked against a password change.
    if (opened.db->holders() == 1 && !opened.db->readOnly())
        removeLeftoverCopies(*opened.db, password);
    return opened.db;
}

std::shared_ptr<Database> OpenLedger(const QString &path, OnDamage onDamage, Access access)
{
    if (path.isEmpty())
        return nullptr;
    std::shared_ptr<Database> db;
    auto attempt = [&]() -> std::optional<DbError> {
        try {
            db = OpenLedgerFile(path, LedgerPassword(), access);
            return std::nullopt;
        } catch (const DbError &e) {
            db.reset();
            return e;
        }
    };
    const QString cantRepair = QStringLiteral("The database was corrupt. Can't repair. Bring forward your backup.");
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
                if (onDamage == OnDamage::Report) {
                    Inform(DamagedText.arg(path, error->description()));
                    break;
                }
                // Repairing replaces the file with what could be read: only when the user agrees.
                if (MessageBox(MessageIcon::Information, AppTitle,
                               QStringLiteral("The ledger database may be corrupt. Press OK to attempt recovery."),
                               MessageButtons::OkCancel) != Answer::Ok)
                    break;
                RepairReport report;
                try {
                    report = RepairLedgerFile(path, LedgerPassword());
                } catch (const DbError &) {
                    report = RepairReport{};
                }
                if (!report.repaired) {
                    Inform(cantRepair);
                    break;
                }
                Inform(RepairReportText(report, 30).join(QLatin1Char('\n')));
                if (attempt())
                    Inform(cantRepair);
                break;
            }
            default:
                ShowCritical(ErrorText(*error));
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
// kept, and unreadable is set when a part of the table could not be read. No key lies above
// the table's counter, so the probing stops there: its time follows the table's size. Only
// without a readable counter does a fixed number of probes bound it.
std::int64_t salvageTable(Database &source, Database &target, const QString &table, bool &unreadable)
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
        unreadable = true;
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
    unreadable = true;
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

// What the salvaged lines tell: how many, the highest line ID the file showed, the vouchers
// whose lines no longer sum to zero.
void describeLines(Database &target, RepairReport &report)
{
    report.lines = target.queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt64();
    report.vouchers = target.queryValue(QStringLiteral("SELECT COUNT(DISTINCT Voucher) FROM Transactions")).toInt64();
    report.highestLineId = std::max(
        target.queryValue(QStringLiteral("SELECT MAX(ID) FROM Transactions")).toInt64(),
        target.hasTable(QStringLiteral("sqlite_sequence"))
            ? target.queryValue(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Transactions'")).toInt64()
            : 0);
    Statement unbalanced = target.prepare(
        QStringLiteral("SELECT Voucher FROM Transactions GROUP BY Voucher HAVING SUM(Amount) <> 0 ORDER BY Voucher"));
    while (unbalanced.step())
        report.unbalanced.push_back(unbalanced.int64(0));
}

} // namespace

RepairReport RepairLedgerFile(const QString &path, const QString &password)
{
    RepairReport report;
    if (IsLockedByAnotherProcess(path))
        throw DbError(SQLITE_BUSY, path + QStringLiteral(" is in use by another program"), ErrorKind::LockedOrReadOnly);
    // The busy pointer and, when it takes long, a window; a line in tarvo-cli.
    ProgressScope scope(QStringLiteral("Repairing the ledger"), false);
    const Progress progress = scope.progress();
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
        return report;
    }
    if (tables.empty())
        return report;

    const QString temp = ClaimPath(path + QStringLiteral(".repair"));
    QString kept;
    repairProbes = 0;
    try {
        std::int64_t controlRows = 0;
        {
            auto target = Database::create(temp, source->encrypted() ? password : QString());
            EngineTicks sourceTicks(*source, progress);
            TransactionGuard guard(*target);
            int done = 0;
            for (const auto &[name, sql] : tables) {
                Report(progress, "salvage", 90 * done++ / int(tables.size()),
                       QStringLiteral("Reading what is left of %1").arg(name));
                try {
                    target->exec(sql);
                } catch (const DbError &) {
                    report.unreadable = true;
                    continue;
                }
                const std::int64_t rows = salvageTable(*source, *target, name, report.unreadable);
                if (name.compare(QStringLiteral("Control"), Qt::CaseInsensitive) == 0)
                    controlRows = rows;
            }
            Report(progress, "index", 90, QStringLiteral("Building the indexes"));
            for (const auto &[name, sql] : indexes) {
                try {
                    target->exec(sql);
                } catch (const DbError &) {
                    // A unique index the salvaged rows break is left out.
                }
            }
            salvageSequence(*source, *target);
            if (controlRows > 0 && target->hasTable(QStringLiteral("Transactions")))
                describeLines(*target, report);
            guard.commit();
        }
        Report(progress, "save", 95, QStringLiteral("Saving the repaired ledger"));
        source.reset();
        if (controlRows == 0) {
            RemoveFileIfExists(temp);
            return RepairReport{};
        }
        SyncFile(temp);
        const QString stamp = Clock::Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        kept = ClaimPath(path + QStringLiteral(".damaged-") + stamp);
        CopyFileSynced(path, kept);
        ReplaceFile(temp, path);
    } catch (...) {
        RemoveFileIfExists(temp);
        if (!kept.isEmpty())
            RemoveFileIfExists(kept);
        throw;
    }
    report.repaired = true;
    report.keptAs = kept;
    return report;
}

QStringList RepairReportText(const RepairReport &report, int listed)
{
    QStringList text;
    text << QStringLiteral("The ledger was repaired. Kept: %1 lines in %2 vouchers; the highest line ID seen was %3.")
                .arg(report.lines)
                .arg(report.vouchers)
                .arg(report.highestLineId);
    if (report.unreadable)
        text << QStringLiteral("Parts of the file could not be read: the lines and other rows there are lost.");
    if (report.unbalanced.empty()) {
        text << QStringLiteral("Every voucher kept still balances.");
    } else {
        QStringList numbers;
        const int shown = listed > 0 ? std::min<int>(listed, static_cast<int>(report.unbalanced.size()))
                                     : static_cast<int>(report.unbalanced.size());
        for (int i = 0; i < shown; ++i)
            numbers << QString::number(report.unbalanced[static_cast<std::size_t>(i)]);
        QString line = QStringLiteral("These vouchers no longer balance: ") + numbers.join(QStringLiteral(", "));
        if (shown < static_cast<int>(report.unbalanced.size()))
            line += QStringLiteral(" and %1 more").arg(report.unbalanced.size() - static_cast<std::size_t>(shown));
        text << line + QLatin1Char('.');
    }
    text << QStringLiteral("The damaged file is kept as %1.").arg(report.keptAs);
    return text;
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
    // The copy has no name until it is whole, so a change stopped part way leaves no copy of
    // the books (a plain one, when the password is being removed) beside the ledger. The
    // ledger keeps its lock until the copy has taken its place: nothing written to it
    // meanwhile can be lost.
    const QString ledger = db->path();
    UnnamedFile copy(QFileInfo(ledger).absolutePath(), ledger + LeftoverCopyTag);
    db->exportTo(copy.openPath(), newPassword);
    TestHold("rekey-replace");
    const QString named = copy.name();
    try {
        ReplaceFile(named, ledger);
    } catch (...) {
        RemoveFileIfExists(named);
        throw;
    }
    db->forgetPath();
}

} // namespace tarvo
