// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper for the period-end crash test: closes the earliest open year of a ledger into a
// file, or merges a file back, and says on stdout how far it has come ("step NAME" at each
// step of the command, "done" at the end), so that the test can kill it there. At the step
// named STOP it waits until it is killed. The ledger password comes from TARVO_PASSWORD;
// messages go to stderr.
//
//   periodend_crash_child close|merge LEDGER FILE STOP
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "periodend/CloseYear.h"
#include "periodend/MergeLedger.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace tarvo;

namespace {

void say(const char *text, const char *more = "")
{
    std::printf("%s%s\n", text, more);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString key = qEnvironmentVariable("TARVO_PASSWORD");
    const QString file = QString::fromLocal8Bit(argv[3]);
    const char *stop = argv[4];
    try {
        auto db = Database::open(QString::fromLocal8Bit(argv[2]), key);
        const Progress progress = [stop](const ProgressStep &step) {
            if (step.tick)
                return;
            say("step ", step.name);
            if (std::strcmp(step.name, stop) == 0) {
                say("waiting");
                for (;;)
                    ::pause();
            }
        };
        if (std::strcmp(argv[1], "close") == 0) {
            CloseYear(db, key, PlanClosing(db), file, progress);
        } else if (MergeLedger(db, file, key, progress).Outcome != MergeOutcome::Merged) {
            return 1;
        }
        say("done");
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numbered()));
        return 1;
    }
}
