// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of a process that holds the main window's four record objects and has summed
// every account: the figure goes to stdout as "max_rss_kb".
#include "BenchLedger.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/LookupCore.h"
#include "ledger/TransactionCore.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::bench;

int main(int argc, char **argv)
{
    std::vector<LedgerShape> ledgers = LedgersFromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    BenchSettings settings;
    for (const LedgerShape &shape : ledgers) {
        // A missing ledger is generated in a child, so its memory does not count here.
        if (!QFile::exists(LedgerPath(shape))) {
            const pid_t child = fork();
            if (child == 0) {
                EnsureLedger(shape);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                return 1;
        }
    }
    std::printf("ledger\tmax_rss_kb\n");
    std::printf("(none)\t%ld\n", MaxResidentKilobytes());
    // Each ledger in turn; max RSS only grows, so list the largest last to read its own peak.
    for (const LedgerShape &shape : ledgers) {
        const auto db = OpenBenchLedger(shape);
        ControlCore control(db);
        AccountCore accounts(db);
        TransactionCore transactions(db);
        LookupCore lookup(db);
        QDate yearEnd;
        const QDate yearStart = control.GetFYStart(yearEnd, 0);
        accounts.SumAllAccounts(yearStart, yearStart, yearEnd, false);
        accounts.SumAllAccounts(QDate(), transactions.EarliestActiveDate(), yearEnd, true);
        std::printf("%s\t%ld\n", qPrintable(shape.label()), MaxResidentKilobytes());
    }
    return 0;
}
