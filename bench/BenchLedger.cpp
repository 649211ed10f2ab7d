// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchLedger.h"

#include "ledger/Database.h"
#include "ledger/MonthTotals.h"
#include "ledger/Password.h"
#include "sample/LedgerGenerator.h"
#include "shell/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so posix_spawnp hands the child this process's environment, including any
// TARVO_PASSWORD a caller set with qputenv.
extern char **environ;

namespace tarvo::bench {

namespace {
// The seed goes into both the generator and the file name, so a cached ledger is reused only for
// the same seed.
constexpr std::uint64_t BenchSeed = 1;

// Exact multiples get a suffix: 1000000 gives "1M", 100000 gives "100k", and 1500 stays "1500"
// because 1500 % 1000 is 500.
QString sizeLabel(std::int64_t lines)
{
    if (lines >= 1000000 && lines % 1000000 == 0)
        return QStringLiteral("%1M").arg(lines / 1000000);
    if (lines >= 1000 && lines % 1000 == 0)
        return QStringLiteral("%1k").arg(lines / 1000);
    return QString::number(lines);
}
} // namespace

QString LedgerShape::label() const
{
    return sizeLabel(lines) + (encrypted ? QStringLiteral("/encrypted") : QStringLiteral("/plain"));
}

QString BenchDirectory()
{
    QString dir = qEnvironmentVariable("TARVO_BENCH_DIR");
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.cache/tarvo-bench");
    // Creates the directory on each call, so callers may write into it straight away.
    QDir().mkpath(dir);
    return dir;
}

QString BenchPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("TARVO_BENCH_PASSWORD");
    return fromEnvironment.isEmpty() ? QStringLiteral("synthetic-bench-ledger") : fromEnvironment;
}

QString LedgerPath(const LedgerShape &shape)
{
    // For example, 100000 lines encrypted gives "<dir>/ledger-100000-s1-enc.mdb".
    return BenchDirectory() + QStringLiteral("/ledger-%1-s%2%3.mdb")
                                  .arg(shape.lines)
                                  .arg(BenchSeed)
                                  .arg(shape.encrypted ? QStringLiteral("-enc") : QString());
}

QString EnsureLedger(const LedgerShape &shape)
{
    const QString path = LedgerPath(shape);
    if (QFile::exists(path))
        return path;
    // Generation writes under a side name, removing any leftover from an interrupted run, and only
    // the rename below gives the finished file the name that the exists check looks for.
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    GeneratorOptions options;
    options.lines = shape.lines;
    options.seed = BenchSeed;
    options.key = shape.encrypted ? BenchPassword() : QString();
    // Progress is shown only on a terminal, so redirected logs get no carriage-return lines.
    if (isatty(STDERR_FILENO)) {
        options.progress = [&](std::int64_t done) {
            std::fprintf(stderr, "\rgenerating %s: %lld lines", qPrintable(shape.label()),
                         static_cast<long long>(done));
        };
    }
    QElapsedTimer timer;
    timer.start();
    if (!GenerateLedger(building, options))
        throw std::runtime_error("could not generate " + building.toStdString());
    // The leading "\r" makes the final line overwrite the progress line when one was drawn.
    std::fprintf(stderr, "%sgenerated %s in %.1f s: %s\n", options.progress ? "\r" : "", qPrintable(shape.label()),
                 static_cast<double>(timer.elapsed()) / 1000.0, qPrintable(path));
    if (!QFile::rename(building, path))
        throw std::runtime_error("could not rename " + building.toStdString());
    return path;
}

std::vector<LedgerShape> LedgersFromArguments(int &argc, char **argv)
{
    QStringList sizes = {QStringLiteral("10000"), QStringLiteral("100000"), QStringLiteral("1000000")};
    QStringList kinds = {QStringLiteral("plain"), QStringLiteral("encrypted")};
    // Starts at 1 so argv[0] stays; every argument that is not ours is moved down in order.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--ledgers=")))
            sizes = a.mid(10).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a.startsWith(QLatin1String("--kinds=")))
            kinds = a.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else
            argv[kept++] = argv[i];
    }
    // Shrinking argc hides the consumed --ledgers= and --kinds= arguments from later parsers.
    argc = kept;
    std::vector<LedgerShape> out;
    // The result is the product of sizes and kinds, ordered by size then kind: the defaults give
    // six shapes.
    for (const QString &size : sizes) {
        for (const QString &kind : kinds) {
            LedgerShape shape;
            // A non-numeric size gives 0 lines.
            shape.lines = size.toLongLong();
            // Any kind other than "encrypted", misspellings included, yields a plain ledger.
            shape.encrypted = kind == QLatin1String("encrypted");
            out.push_back(shape);
        }
    }
    return out;
}

BenchSettings::BenchSettings()
{
    // Both QSettings' user INI path and XDG_CONFIG_HOME point at the temporary directory, so
    // settings written during the run land there and vanish with this object.
    const QString config = dir_.path();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
}

void BenchSettings::remember(const LedgerShape &shape)
{
    Settings::SetCurrentDatabase(LedgerPath(shape));
    SetLedgerPassword(shape.encrypted ? BenchPassword() : QString());
}

std::shared_ptr<Database> OpenBenchLedger(const LedgerShape &shape)
{
    // One connection per path for the whole process; operator[] inserts an empty pointer for a new
    // path, which is filled just once below.
    static std::map<QString, std::shared_ptr<Database>> open;
    const QString path = EnsureLedger(shape);
    auto &db = open[path];
    if (!db) {
        db = Database::open(path, shape.encrypted ? BenchPassword() : QString());
        // As the program's open does; ledgers generated before the month totals get them
        // here, once, outside any measurement.
        MonthTotals::Ensure(*db);
        // For trying out a larger page cache than the program's own.
        const int cacheKb = qEnvironmentVariableIntValue("TARVO_BENCH_CACHE_KB");
        // In SQLite a negative cache_size counts kibibytes: TARVO_BENCH_CACHE_KB=8192 gives
        // "-8192", an 8192 KiB cache.
        if (cacheKb > 0)
            db->exec(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKb));
    }
    return db;
}

long MaxResidentKilobytes()
{
    rusage usage;
    // Zeroed so a failing getrusage reports 0.
    std::memset(&usage, 0, sizeof usage);
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int RepeatFromArguments(int argc, char **argv, int fallback)
{
    int repeat = fallback;
    for (int i = 1; i < argc; ++i) {
        // The last --repeat= wins; atoi gives 0 for non-numeric text, which the clamp raises to 1.
        if (qstrncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, atoi(argv[i] + 9));
    }
    return repeat;
}

std::vector<LedgerShape> ProcessLedgersFromArguments(int &argc, char **argv)
{
    // Checked before LedgersFromArguments runs, because that call removes --ledgers= from argv.
    const bool chosen =
        std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrncmp(a, "--ledgers=", 10) == 0; });
    std::vector<LedgerShape> ledgers = LedgersFromArguments(argc, argv);
    if (!chosen)
        ledgers.erase(std::remove_if(ledgers.begin(), ledgers.end(), [](const auto &l) { return l.lines != 1000000; }),
                      ledgers.end());
    return ledgers;
}

ProcessMeasure RunProcess(const QString &program, const QStringList &args)
{
    // words owns the bytes that argv points into, so it must outlive the spawn and not grow after
    // the pointers are taken.
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString &a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is discarded; standard error stays attached to this process's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ProcessMeasure m;
    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        // A failed spawn returns the default measure: zero time and status -1.
        return m;
    }
    int status = 0;
    struct rusage usage {};
    // wait4 also yields the child's own resource usage, so maxRssKb is the child's peak, not this
    // process's.
    wait4(child, &status, 0, &usage);
    m.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    m.maxRssKb = usage.ru_maxrss;
    // A child killed by a signal reports -1, like one that never started.
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

bool MeasureProcessRuns(const QString &label, const char *name, const QString &program, const QStringList &args,
                        int runs)
{
    std::vector<double> times;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        const ProcessMeasure m = RunProcess(program, args);
        // The first failed run ends the series, and no row is printed for it.
        if (m.status != 0) {
            std::fprintf(stderr, "%s failed (%d)\n", name, m.status);
            return false;
        }
        times.push_back(m.seconds);
        rss = std::max(rss, m.maxRssKb);
    }
    // After sorting, index size/2 is the median: run 1 of 0..2 for three runs, or the upper middle
    // (index 2) for four.
    std::sort(times.begin(), times.end());
    std::printf("%s\t%s\t%d\t%.3f\t%.3f\t%ld\n", qPrintable(label), name, runs, times[times.size() / 2], times.front(),
                rss);
    // Flushed so each row appears as soon as it is measured, even when stdout is a pipe.
    std::fflush(stdout);
    return true;
}

QString CopyLedgerInto(const QTemporaryDir &folder, const LedgerShape &shape)
{
    const QString source = EnsureLedger(shape);
    const QString copy = folder.filePath(QFileInfo(source).fileName());
    // Any earlier copy is removed first, since QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    if (!QFile::copy(source, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return QString();
    }
    return copy;
}

} // namespace tarvo::bench
