// SPDX-License-Identifier: GPL-3.0-or-later
// The previews of a whole fiscal year's posting report: the time until the first screen is
// drawn, scrolling to the end, the background index, and the memory they take. Each run
// works on a private copy of the bench ledger. Needs a display (xvfb-run, or
// QT_QPA_PLATFORM=offscreen).
//   bench_preview [--ledgers=1000000] [--kinds=plain,encrypted]
#include "BenchLedger.h"
#include "ledger/ControlCore.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "reports/AlternatePreview.h"
#include "reports/JournalSources.h"
#include "reports/Preview.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::bench;

namespace {

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long peakKb()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double seconds(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void row(const QString &ledger, const char *what, double s, long rss)
{
    std::printf("%s\t%s\t%.3f\t%ld\t%ld\n", qPrintable(ledger), what, s, rss, peakKb());
    std::fflush(stdout);
}

// Paints the window as the screen would show it.
void paint(QWidget &window)
{
    QApplication::processEvents();
    (void)window.grab();
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<LedgerShape> ledgers = LedgersFromArguments(argc, argv);
    if (std::none_of(argv + 1, argv + argc, [](const char *a) { return qstrncmp(a, "--ledgers=", 10) == 0; }))
        ledgers.erase(std::remove_if(ledgers.begin(), ledgers.end(), [](const auto &l) { return l.lines != 1000000; }),
                      ledgers.end());
    QApplication app(argc, argv);
    BenchSettings settings;
    QTemporaryDir work(BenchDirectory() + QStringLiteral("/preview-bench-XXXXXX"));
    PrintSettings options;
    options.FontName = QStringLiteral("DejaVu Sans");

    std::printf("ledger\tstep\tseconds\trss_kb\tpeak_kb\n");
    for (const LedgerShape &shape : ledgers) {
        const QString copy = CopyLedgerInto(work, shape);
        if (copy.isEmpty())
            return 1;
        Settings::SetCurrentDatabase(copy);
        SetLedgerPassword(shape.encrypted ? BenchPassword() : QString());
        RequireLedger(); // opening, with its key derivation, is not measured
        QDate last;
        const QDate first = ControlCore().GetFYStart(last, 0);
        const ReportChoice year{ReportKind::Posting, {first, first, last}};
        const QString label = shape.label();
        row(label, "ledger open", 0, residentKb());

        {
            // What the first view waits for: the period's vouchers and its size.
            QElapsedTimer clock;
            clock.start();
            PostingSource::Survey(RequireLedger(), first, last);
            row(label, "posting source: the period surveyed", seconds(clock), residentKb());
        }
        {
            // The sheet: the first screen, then straight to the end (indexed on the way).
            QElapsedTimer clock;
            clock.start();
            Preview window(options, year);
            window.Load();
            window.show();
            paint(window);
            row(label, "sheet: first view", seconds(clock), residentKb());
            clock.restart();
            window.ScrollBar()->setValue(window.ScrollBar()->maximum());
            paint(window);
            row(label, "sheet: scrolled to the end at once", seconds(clock), residentKb());
            clock.restart();
            window.ScrollBar()->setValue(window.ScrollBar()->maximum() / 2);
            paint(window);
            row(label, "sheet: then to the middle", seconds(clock), residentKb());
        }
        {
            // The sheet again, indexed in the background steps before the user scrolls.
            Preview window(options, year);
            window.Load();
            window.show();
            paint(window);
            QElapsedTimer clock;
            clock.start();
            double longest = 0;
            for (bool done = false; !done;) {
                QElapsedTimer step;
                step.start();
                done = window.Sheet()->indexMore(4096);
                longest = std::max(longest, seconds(step));
            }
            row(label, "sheet: background index, whole", seconds(clock), residentKb());
            row(label, "sheet: background index, longest step", longest, residentKb());
            clock.restart();
            window.ScrollBar()->setValue(window.ScrollBar()->maximum());
            paint(window);
            row(label, "sheet: scrolled to the end once indexed", seconds(clock), residentKb());
        }
        {
            QElapsedTimer clock;
            clock.start();
            AlternatePreview window(options, year);
            window.Load();
            window.show();
            paint(window);
            row(label, "grid: first view", seconds(clock), residentKb());
            std::printf("%s\tgrid rows\t%d\n", qPrintable(label), window.Model()->rowCount());
            clock.restart();
            window.View()->scrollToBottom();
            paint(window);
            row(label, "grid: scrolled to the end at once", seconds(clock), residentKb());
            clock.restart();
            window.View()->scrollTo(window.Model()->index(window.Model()->rowCount() / 2, 0));
            paint(window);
            row(label, "grid: then to the middle", seconds(clock), residentKb());
        }
        QFile::remove(copy);
    }
    return 0;
}
