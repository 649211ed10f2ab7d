// SPDX-License-Identifier: GPL-3.0-or-later
// Printer Setup and the Reports window opened from the main window's menus and toolbar.
#include "ReportFixture.h"
#include "app/Tarvo.h"
#include "ledger/IO.h"
#include "reports/PrinterSurface.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"
#include "support/ModalHelper.h"
#include "support/WidgetProbe.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tarvo;

namespace {

// The Reports entry and its toolbar button, which must always agree.
class ReportsEntry : public test::LedgerWindow {
protected:
    // Drives the main window through its Reports and Printer Setup entries. ReportsEntry checks
    // that the Reports menu entry and toolbar button are enabled together, and only while a ledger
    // with stored transactions is open and no voucher is being edited. It posts, edits and deletes
    // through the window and switches ledgers through a replaced open-file dialog.
    // ReportsFromMainWindow swaps the printer-name source and the PDF file dialog for fakes in
    // SetUp and restores them in TearDown after the window is gone. It then checks that Printer
    // Setup changes the run's print settings and that the toolbar opens Reports, which prints to
    // the chosen PDF.
    void open()
    {
        start();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    bool offered() const
    {
        // Every call also checks the toolbar button against the menu entry, so each offered() test
        // covers both.
        const bool menu = entry("mnuFileReports")->isEnabled();
        EXPECT_EQ(child<QWidget>("Toolbar1_Reports")->isEnabled(), menu);
        return menu;
    }
    void fill(const QString &text) const
    {
        // Types into whichever line edit has focus; selectAll replaces existing text, and the
        // second call of a pair relies on the first Return having left focus in a line edit.
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // A two-line voucher typed and finished as a user would.
    void postThroughTheWindow()
    {
        child<QLineEdit>("AccountBox")->setFocus();
        fill(QStringLiteral("1010"));
        fill(QStringLiteral("100"));
        child<QLineEdit>("AccountBox")->setFocus();
        fill(QStringLiteral("4000"));
        fill(QStringLiteral("100"));
        QTest::mouseClick(child<QPushButton>("FinishButton"), Qt::LeftButton);
    }
};

TEST_F(ReportsEntry, IsOfferedWhileALedgerWithTransactionsIsOpenAndNoVoucherIsEdited)
{
    // An empty current-database setting makes the window start with no ledger.
    Settings::SetCurrentDatabase(QString());
    open();
    EXPECT_FALSE(offered()); // no ledger
    // The first window is destroyed so open() can create a new one that loads the ledger set next.
    window.reset();

    Settings::SetCurrentDatabase(ledger.path());
    chart();
    open();
    EXPECT_FALSE(offered()); // a chart but no transaction yet

    postThroughTheWindow();
    // On failure, prints every text the scripted interface recorded, so a rejected voucher shows
    // its message.
    ASSERT_EQ(test::StoredRows(*RequireLedger()).size(), 2u) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(offered());

    // mnuJournalEdit toggles voucher editing: the first trigger enters it and the next one leaves
    // it.
    entry("mnuJournalEdit")->trigger();
    ASSERT_TRUE(session().Editing());
    EXPECT_FALSE(offered());
    entry("mnuJournalEdit")->trigger();
    EXPECT_TRUE(offered());

    // The only voucher deleted: nothing left to report on.
    entry("mnuJournalEdit")->trigger();
    // The Yes is queued before Delete, which answers the confirmation it asks.
    ui.answer(Answer::Yes);
    entry("mnuJournalDelete")->trigger();
    ASSERT_TRUE(test::StoredRows(*RequireLedger()).empty()) << ui.texts().join('|').toStdString();
    // Leaves editing after the delete; Reports stays off because no stored rows remain.
    entry("mnuJournalEdit")->trigger();
    EXPECT_FALSE(offered());
}

TEST_F(ReportsEntry, FollowsTheLedgerOpened)
{
    chart();
    // A second ledger whose only voucher is in May, while the current ledger holds just a chart,
    // so offering depends on which file is open.
    test::JournalLedger other(env, "Other.mdb");
    const int cash = other.account(1010, "Cash", test::Assets);
    const int sales = other.account(4000, "Sales", test::Revenue);
    other.post(QDate(2026, 5, 2), {{cash, test::Money(-10)}, {sales, test::Money(10)}});
    Settings::SetCurrentDatabase(ledger.path());
    open();
    EXPECT_FALSE(offered());

    const FileDialogFunction saved = OpenFileDialog();
    OpenFileDialog() = [&](QWidget *, const QString &, const QString &) { return other.path(); };
    entry("mnuFileOpen")->trigger();
    EXPECT_TRUE(offered());
    OpenFileDialog() = [&](QWidget *, const QString &, const QString &) { return ledger.path(); };
    entry("mnuFileOpen")->trigger();
    EXPECT_FALSE(offered());
    OpenFileDialog() = saved;
}

// ---------------------------------------------------------------------------------------

class ReportsFromMainWindow : public test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        savedNames = PrinterNamesSource();
        savedDialog = PdfFileDialog();
        PrinterNamesSource() = [] { return QStringList{QStringLiteral("Office_Laser")}; };
        // The fake reads chosenFile when it is called, not when it is created, so a test may set
        // the file after SetUp.
        PdfFileDialog() = [this](QWidget *, const QString &, const QString &) { return chosenFile; };
    }
    void TearDown() override
    {
        // The window goes first, so it never outlives the fake hooks it may call.
        window.reset();
        PdfFileDialog() = savedDialog;
        PrinterNamesSource() = savedNames;
        ReportTest::TearDown();
    }
    void start()
    {
        window = std::make_unique<Tarvo>();
        ASSERT_TRUE(window->load());
    }
    QAction *entry(const char *name) const { return test::Child<QAction>(window.get(), name); }

    std::unique_ptr<Tarvo> window;
    std::function<QStringList()> savedNames;
    PdfFileDialogFunction savedDialog;
    QString chosenFile;
};

TEST_F(ReportsFromMainWindow, PrinterSetupChangesTheChoicesOfTheRun)
{
    Settings::SetCurrentDatabase(QString());
    Settings::SetPrinterName(QStringLiteral("Office_Laser"));
    start();
    EXPECT_EQ(window->printSettings().Printer, "Office_Laser"); // start-up took the remembered printer
    ASSERT_TRUE(entry("mnuFileSetupPrinter")->isEnabled());     // without a ledger too

    QString title;
    test::WhenModalShows([&](QWidget *setup) {
        title = setup->windowTitle();
        test::ClickEntry(test::Child<QListWidget>(setup, "PrinterList"), PdfFilePrinter);
        test::ClickEntry(test::Child<QListWidget>(setup, "FontList"), QStringLiteral("DejaVu Serif"));
        test::Child<QLineEdit>(setup, "PageLimitBox")->setText(QStringLiteral("250"));
        QTest::mouseClick(test::Child<QPushButton>(setup, "OKButton"), Qt::LeftButton);
    });
    entry("mnuFileSetupPrinter")->trigger();
    EXPECT_EQ(title, "Printer Setup");
    EXPECT_EQ(window->printSettings().Printer, PdfFilePrinter);
    EXPECT_EQ(window->printSettings().FontName, "DejaVu Serif");
    EXPECT_EQ(window->printSettings().PageLimit, 250);
    // Besides the run's settings, the printer choice is also stored in Settings.
    EXPECT_EQ(Settings::PrinterName(), PdfFilePrinter);

    // Esc leaves them as they are.
    test::WhenModalShows([&](QWidget *setup) {
        test::ClickEntry(test::Child<QListWidget>(setup, "PrinterList"), QStringLiteral("Office_Laser"));
        QTest::keyClick(setup, Qt::Key_Escape);
    });
    entry("mnuFileSetupPrinter")->trigger();
    EXPECT_EQ(window->printSettings().Printer, PdfFilePrinter);
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
}

TEST_F(ReportsFromMainWindow, TheToolbarButtonOpensReportsWhichPrintsWithTheRunsChoices)
{
    Build();
    Settings::SetPrinterName(PdfFilePrinter);
    Settings::SetFontName(QStringLiteral("DejaVu Sans"));
    start();
    ASSERT_TRUE(entry("mnuFileReports")->isEnabled());
    // The fake PDF dialog returns this path when Print asks where to write.
    chosenFile = env.file(QStringLiteral("trial.pdf"));

    QString title;
    test::WhenModalShows([&](QWidget *reports) {
        title = reports->windowTitle();
        QTest::mouseClick(test::Child<QRadioButton>(reports, "ReportOption4"), Qt::LeftButton);
        QTest::mouseClick(test::Child<QPushButton>(reports, "PrintButton"), Qt::LeftButton);
        QTest::mouseClick(test::Child<QPushButton>(reports, "QuitButton"), Qt::LeftButton);
    });
    QTest::mouseClick(test::Child<QWidget>(window.get(), "Toolbar1_Reports"), Qt::LeftButton);
    EXPECT_EQ(title, "Reports");
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(chosenFile));
    // If no text can be read from the PDF, only its existence is checked.
    if (const QString text = test::PdfText(chosenFile); !text.isEmpty()) {
        EXPECT_TRUE(text.contains("TRIAL BALANCE For March, 2026")) << text.toStdString();
    }
}

} // namespace
