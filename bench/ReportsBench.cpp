// SPDX-License-Identifier: GPL-3.0-or-later
// Reports as a user gets them from tarvo-cli: each run is a whole process (start, opening
// the ledger with its key, the report, writing it), timed by the wall clock, with the
// process's peak memory. The runs work on a private copy of each bench ledger (a statement
// rewrites the working balance columns).
//   bench_reports [--ledgers=1000000] [--kinds=plain,encrypted] [--repeat=N]
#include "BenchLedger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace tarvo;
using namespace tarvo::bench;

namespace {

struct Measure {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

// Runs tarvo-cli with the arguments, its output thrown away.
Measure runCli(const QStringList &args)
{
    std::vector<QByteArray> words{QByteArray(TARVO_CLI)};
    for (const QString &a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    Measure m;
    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return m;
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    m.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    m.maxRssKb = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

struct Case {
    const char *name;
    QStringList args; // after FILE
    int runs;
};

} // namespace

int main(int argc, char **argv)
{
    std::vector<LedgerShape> ledgers = LedgersFromArguments(argc, argv);
    int repeat = 5;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, atoi(argv[i] + 9));
    }
    if (std::none_of(argv + 1, argv + argc, [](const char *a) { return qstrncmp(a, "--ledgers=", 10) == 0; }))
        ledgers.erase(std::remove_if(ledgers.begin(), ledgers.end(), [](const auto &l) { return l.lines != 1000000; }),
                      ledgers.end());
    QCoreApplication app(argc, argv);
    QTemporaryDir work(BenchDirectory() + QStringLiteral("/reports-bench-XXXXXX"));
    const QString out = work.filePath(QStringLiteral("out"));

    const std::vector<Case> cases = {
        {"trial balance, text", {"trial"}, repeat},
        {"posting report, December, PDF",
         {"posting", "--months", "12", "--format", "pdf", "--output", out, "--force"},
         repeat},
        {"posting report, October to December, PDF",
         {"posting", "--months", "10-12", "--format", "pdf", "--output", out, "--force"},
         1},
        {"posting report, July to December, PDF",
         {"posting", "--months", "7-12", "--format", "pdf", "--output", out, "--force"},
         1},
        {"posting report, whole year, PDF",
         {"posting", "--months", "1-12", "--format", "pdf", "--output", out, "--force"},
         1},
        {"posting report, whole year, text", {"posting", "--months", "1-12"}, 1},
    };

    std::printf("ledger\treport\truns\tmedian_s\tmin_s\tmax_rss_kb\n");
    for (const LedgerShape &shape : ledgers) {
        const QString source = EnsureLedger(shape);
        const QString copy = work.filePath(QFileInfo(source).fileName());
        QFile::remove(copy);
        if (!QFile::copy(source, copy)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
            return 1;
        }
        if (shape.encrypted)
            qputenv("TARVO_PASSWORD", BenchPassword().toUtf8());
        else
            qunsetenv("TARVO_PASSWORD");
        runCli({QStringLiteral("report"), copy, QStringLiteral("trial")}); // warms the file cache
        for (const Case &c : cases) {
            std::vector<double> times;
            long rss = 0;
            for (int i = 0; i < c.runs; ++i) {
                const Measure m = runCli(QStringList{QStringLiteral("report"), copy} + c.args);
                if (m.status != 0) {
                    std::fprintf(stderr, "%s failed (%d)\n", c.name, m.status);
                    return 1;
                }
                times.push_back(m.seconds);
                rss = std::max(rss, m.maxRssKb);
            }
            std::sort(times.begin(), times.end());
            std::printf("%s\t%s\t%d\t%.3f\t%.3f\t%ld\n", qPrintable(shape.label()), c.name, c.runs,
                        times[times.size() / 2], times.front(), rss);
            std::fflush(stdout);
        }
        QFile::remove(copy);
    }
    return 0;
}
