// SPDX-License-Identifier: GPL-3.0-or-later
// A statement printed through a real CUPS queue (CUPS-PDF), chosen in Printer Setup and
// printed from the Reports window, both opened from the main window's menu.
// cups_print_test.sh provides the queue.
#include "ReportFixture.h"
#include "app/Tarvo.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "reports/PrintCommand.h"
#include "reports/ReportRunner.h"
#include "support/ModalHelper.h"
#include "support/WidgetProbe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tarvo;

namespace {

// Jobs go through filters and ghostscript; on a busy machine that takes a while.
constexpr int PdfPatienceMs = 180000;

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// The PDFs the queue has written so far, once each is whole (the job is complete).
QStringList finishedPdfs(const QString &folder, const QString &queue)
{
    const QString pending = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    if (!pending.trimmed().isEmpty())
        return {};
    QStringList files;
    for (const QString &f : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files))
        files << QDir(folder).filePath(f);
    return files;
}

class CupsPrinting : public test::ReportTest {
protected:
    void SetUp() override
    {
        queue = qEnvironmentVariable("TARVO_CUPS_QUEUE");
        out = qEnvironmentVariable("TARVO_CUPS_OUT");
        if (queue.isEmpty() || out.isEmpty())
            GTEST_SKIP() << "no CUPS queue (run through cups_print_test.sh)";
        ReportTest::SetUp();
    }

    QString queue, out;
};

TEST_F(CupsPrinting, AStatementPrintedThroughTheChosenQueueArrivesWhole)
{
    Build();
    Tarvo window;
    ASSERT_TRUE(window.load());

    // Printer Setup from the menu: the queue and a font.
    test::WhenModalShows([&](QWidget *setup) {
        test::ClickEntry(test::Child<QListWidget>(setup, "PrinterList"), queue);
        test::ClickEntry(test::Child<QListWidget>(setup, "FontList"), QStringLiteral("DejaVu Sans"));
        QTest::mouseClick(test::Child<QPushButton>(setup, "OKButton"), Qt::LeftButton);
    });
    test::Child<QAction>(&window, "mnuFileSetupPrinter")->trigger();
    const PrintSettings &options = window.printSettings();
    ASSERT_EQ(options.Printer, queue);
    ASSERT_EQ(options.FontName, "DejaVu Sans");

    // A report that fails part way reaches no queue.
    const auto db = RequireLedger();
    db->execute(QStringLiteral("UPDATE Accounts SET Category = 99 WHERE Number = 3950"));
    EXPECT_THROW(PrintDocument(nullptr, options, QStringLiteral("Broken"), QStringLiteral("Broken.pdf"),
                               [&](PrintJob &job) {
                                   DrawReport(job, db,
                                              {ReportKind::BalanceSheet,
                                               {QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                               false,
                                               false});
                               }),
                 test::FatalExit);
    db->execute(QStringLiteral("UPDATE Accounts SET Category = 3 WHERE Number = 3950"));
    ui.clear();

    // The Reports window from the menu: the balance sheet of March (the month preselected today).
    test::WhenModalShows([&](QWidget *reports) {
        QTest::mouseClick(test::Child<QRadioButton>(reports, "ReportOption3"), Qt::LeftButton);
        QTest::mouseClick(test::Child<QPushButton>(reports, "PrintButton"), Qt::LeftButton);
        QTest::mouseClick(test::Child<QPushButton>(reports, "QuitButton"), Qt::LeftButton);
    });
    test::Child<QAction>(&window, "mnuFileReports")->trigger();
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(" | ").toStdString();

    QElapsedTimer waited;
    waited.start();
    QStringList pdfs;
    while ((pdfs = finishedPdfs(out, queue)).isEmpty() && waited.elapsed() < PdfPatienceMs)
        QTest::qWait(200);
    ASSERT_EQ(pdfs.size(), 1) << "after " << waited.elapsed() << " ms: "
                              << run(QStringLiteral("lpstat"),
                                     {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue})
                                     .toStdString();
    const QString text = test::PdfText(pdfs.front());
    for (const char *expected :
         {"Harbour Test Bakery", "BALANCE SHEET For March, 2026", "Current Assets", "TOTAL ASSETS",
          "Prior Years Profit or Loss", "TOTAL LIABILITIES AND EQUITY", "11,244.75"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // One job in all: the failed report never went out.
    const QString jobs =
        run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
    EXPECT_EQ(jobs.trimmed().split(QLatin1Char('\n')).size(), 1) << jobs.toStdString();
}

} // namespace
