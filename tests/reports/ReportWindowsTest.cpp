// SPDX-License-Identifier: GPL-3.0-or-later
// The Printer Setup and Reports windows, driven through their controls.
#include "ReportFixture.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "reports/GetPrinter.h"
#include "reports/PrinterSurface.h"
#include "reports/Reports.h"
#include "shell/Settings.h"
#include "support/ListText.h"
#include "support/ModalHelper.h"
#include "support/WidgetProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tarvo;

namespace {

// ---------------------------------------------------------------------------------------

class PrinterSetup : public ::testing::Test {
protected:
    // Drives the GetPrinter and Reports windows through child widgets found by object name, using
    // QTest clicks and typing. PrinterSetup swaps the printer list source for three fixed names
    // and restores it in TearDown. Each of its tests opens a fresh GetPrinter over a PrintSettings
    // the window may change, then checks both Settings and that struct after OK, Cancel or Esc.
    // ReportsWindow builds the fixture ledger and replaces the PDF file dialog with one that
    // records the proposed name and returns chosenFile. It then checks what the window offers,
    // which preview opens, what a selection means and what it refuses.
    void SetUp() override
    {
        PrinterNamesSource() = [] {
            return QStringList{QStringLiteral("Office_Laser"), QStringLiteral("Rendering Subsystem"),
                               QStringLiteral("Shop")};
        };
        Settings::SetPrinterName(QStringLiteral("Shop"));
        Settings::SetFontName(QStringLiteral("DejaVu Sans"));
        options = PrintSettings{QStringLiteral("DejaVu Sans"), 100, QStringLiteral("Shop")};
    }
    // saved is initialised when the fixture is constructed, which happens before SetUp, so it
    // holds the source in use before the fixed list and not the fixed list itself.
    void TearDown() override { PrinterNamesSource() = saved; }
    // Each call builds a new window and replaces any earlier one. It waits until the window is
    // active so keys and clicks reach it; a failed ASSERT here only leaves open(), not the test.
    void open()
    {
        window = std::make_unique<GetPrinter>(options);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QListWidget *printers() const { return test::Child<QListWidget>(window.get(), "PrinterList"); }
    QListWidget *fonts() const { return test::Child<QListWidget>(window.get(), "FontList"); }
    QLineEdit *limit() const { return test::Child<QLineEdit>(window.get(), "PageLimitBox"); }
    // Clearing first keeps earlier text from being joined to the typed text.
    void typeLimit(const QString &text)
    {
        limit()->clear();
        QTest::keyClicks(limit(), text);
    }

    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    std::function<QStringList()> saved = PrinterNamesSource();
    PrintSettings options;
    std::unique_ptr<GetPrinter> window;
};

// "Rendering Subsystem" from the source is left out and the PDF entry is added last. The marked
// printer and font are the ones SetUp stored in Settings, and the limit box shows options' 100.
TEST_F(PrinterSetup, ListsThePrintersAndThePdfEntryButNeverTheRenderingSubsystem)
{
    open();
    EXPECT_EQ(test::ListEntries(printers()), QStringList({"Office_Laser", "Shop", "Print to PDF file"}));
    EXPECT_EQ(test::MarkedEntries(printers()), QStringList({"Shop"}));
    EXPECT_EQ(test::MarkedEntries(fonts()), QStringList({"DejaVu Sans"}));
    EXPECT_TRUE(test::ListEntries(fonts()).contains("DejaVu Serif"));
    EXPECT_EQ(limit()->text(), "100");
    tarvo::test::KeepPicture(window.get(), "printer-setup");
}

// Picking the PDF entry refills the font list but keeps the chosen font. OK then writes all three
// choices to Settings and into options.
TEST_F(PrinterSetup, OkSavesTheChoicesAndPutsThemInForce)
{
    open();
    test::ClickEntry(printers(), QStringLiteral("Print to PDF file"));
    EXPECT_EQ(test::MarkedEntries(fonts()), QStringList({"DejaVu Sans"})); // refilled, choice kept
    test::ClickEntry(fonts(), QStringLiteral("DejaVu Serif"));
    typeLimit(QStringLiteral("250"));
    QTest::mouseClick(test::Child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(Settings::PrinterName(), "Print to PDF file");
    EXPECT_EQ(Settings::FontName(), "DejaVu Serif");
    EXPECT_EQ(Settings::Get(Settings::Printer, "PageLimit"), "250");
    EXPECT_EQ(options.Printer, "Print to PDF file");
    EXPECT_EQ(options.FontName, "DejaVu Serif");
    EXPECT_EQ(options.PageLimit, 250);
}

TEST_F(PrinterSetup, EscChangesNothingLikeCancel)
{
    // The same changes are made twice, once ending with Esc on the font list and once with Cancel.
    // Both must leave Settings and options as SetUp left them, with no page limit stored at all.
    for (const bool escape : {true, false}) {
        open();
        test::ClickEntry(printers(), QStringLiteral("Office_Laser"));
        test::ClickEntry(fonts(), QStringLiteral("DejaVu Serif"));
        typeLimit(QStringLiteral("400"));
        if (escape)
            QTest::keyClick(fonts(), Qt::Key_Escape);
        else
            QTest::mouseClick(test::Child<QPushButton>(window.get(), "CancelButton"), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(Settings::PrinterName(), "Shop");
        EXPECT_EQ(Settings::FontName(), "DejaVu Sans");
        EXPECT_FALSE(Settings::Has(Settings::Printer, "PageLimit"));
        EXPECT_EQ(options.Printer, "Shop");
        EXPECT_EQ(options.FontName, "DejaVu Sans");
        EXPECT_EQ(options.PageLimit, 100);
    }
}

TEST_F(PrinterSetup, APageLimitThePageCannotTakeIsRefused)
{
    // The largest limit is asked of the PDF entry. The rejected inputs cover letters, a negative,
    // a fraction, an empty box and one past the maximum.
    const int max = GetPrinter::MaxPageLimit(PdfFilePrinter);
    EXPECT_GT(max, 7000); // half of a page of about 15,000 twips
    for (const QString &typed :
         {QStringLiteral("abc"), QStringLiteral("-5"), QStringLiteral("12.5"), QString(), QString::number(max + 1)}) {
        open();
        test::ClickEntry(printers(), PdfFilePrinter);
        typeLimit(typed);
        // Cleared each round, so exactly one message per rejected input can be counted.
        ui.clear();
        QTest::mouseClick(test::Child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
        // A refused OK leaves the window open.
        EXPECT_TRUE(window->isVisible()) << typed.toStdString();
        ASSERT_EQ(ui.messages().size(), 1u) << typed.toStdString();
        EXPECT_EQ(ui.messages()[0].caption, "Sorry");
        EXPECT_EQ(ui.messages()[0].text,
                  QStringLiteral("The page limit must be a whole number of twips from 0 to %1.").arg(max));
        EXPECT_FALSE(Settings::Has(Settings::Printer, "PageLimit"));
        EXPECT_EQ(options.PageLimit, 100);
        // Closed before the next open() replaces the window.
        window->close();
    }
    // The maximum itself is accepted, so the accepted range includes both ends.
    open();
    test::ClickEntry(printers(), PdfFilePrinter);
    typeLimit(QString::number(max));
    QTest::mouseClick(test::Child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
    EXPECT_EQ(options.PageLimit, max);
}

// A remembered printer that is not in the list leaves nothing marked. OK then stores an empty
// printer name, but the printer already in options stays in use.
TEST_F(PrinterSetup, ARememberedPrinterThatIsGoneLeavesTheListUnselected)
{
    Settings::SetPrinterName(QStringLiteral("Warehouse"));
    open();
    EXPECT_EQ(test::MarkedEntries(printers()), QStringList());
    QTest::mouseClick(test::Child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
    EXPECT_EQ(Settings::PrinterName(), "");
    EXPECT_EQ(options.Printer, "Shop"); // the printer in use stays
}

TEST_F(PrinterSetup, StartUpTakesTheRememberedPrinterWhenItIsThere)
{
    Settings::SetPrinterName(QString());
    const QString fallback = DefaultPrinterName();
    // Only a real default printer is remembered; the PDF entry is what a machine without one uses.
    EXPECT_EQ(SelectStartupPrinter(), fallback == PdfFilePrinter ? QString() : fallback);
    // The default is written to Settings only when it is a real printer, not the PDF entry.
    EXPECT_EQ(Settings::PrinterName(), fallback == PdfFilePrinter ? QString() : fallback);
    // An installed printer or the PDF entry is chosen. The filtered-out and the unknown names give
    // an empty choice, and in every case the remembered setting is left as it was.
    for (const auto &[remembered, chosen] : {std::pair{"Office_Laser", "Office_Laser"},
                                             {"Print to PDF file", "Print to PDF file"},
                                             {"Rendering Subsystem", ""},
                                             {"Warehouse", ""}}) { // not installed: the default stays
        Settings::SetPrinterName(QLatin1String(remembered));
        EXPECT_EQ(SelectStartupPrinter(), chosen) << remembered;
        EXPECT_EQ(Settings::PrinterName(), remembered);
    }
}

// ---------------------------------------------------------------------------------------

class ReportsWindow : public test::ReportTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the dialog is swapped, and TearDown undoes the steps
        // in reverse order.
        ReportTest::SetUp();
        savedDialog = PdfFileDialog();
        // The replacement reads chosenFile when it is called, not when it is installed, so a test
        // can set chosenFile any time before printing.
        PdfFileDialog() = [this](QWidget *, const QString &, const QString &proposed) {
            proposedFile = proposed;
            return chosenFile;
        };
    }
    void TearDown() override
    {
        PdfFileDialog() = savedDialog;
        ReportTest::TearDown();
    }
    void open()
    {
        window = std::make_unique<Reports>(options);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QListWidget *years() const { return test::Child<QListWidget>(window.get(), "YearList"); }
    QListWidget *months() const { return test::Child<QListWidget>(window.get(), "MonthList"); }
    void choose(int option)
    {
        QTest::mouseClick(test::Child<QRadioButton>(window.get(), optionName(option)), Qt::LeftButton);
    }
    // Maps option indexes 0 to 4 to the radio buttons. The tests use 0 for posting, 1 for
    // transaction, 2 for the income statement, 3 for the balance sheet and 4 for the trial
    // balance.
    static const char *optionName(int option)
    {
        static const char *names[] = {"ReportOption0", "ReportOption1", "ReportOption2", "ReportOption3",
                                      "ReportOption4"};
        return names[option];
    }
    void print() { QTest::mouseClick(test::Child<QPushButton>(window.get(), "PrintButton"), Qt::LeftButton); }

    // The PDF entry as the printer makes Print go through the replaced file dialog.
    PrintSettings options{QStringLiteral("DejaVu Sans"), 100, PdfFilePrinter};
    std::unique_ptr<Reports> window;
    PdfFileDialogFunction savedDialog;
    QString chosenFile;
    QString proposedFile;
};

TEST_F(ReportsWindow, OffersTheOpenYearsAndTodaysMonth)
{
    Build();
    open();
    // The fixture ledger opens 2025 and 2026 with 2026 selected and lists its months through
    // March. Choosing 2025 lists all twelve months with none marked.
    EXPECT_EQ(test::ListEntries(years()), QStringList({"2025", "2026"}));
    EXPECT_EQ(test::MarkedEntries(years()), QStringList({"2026"}));
    EXPECT_EQ(test::ListEntries(months()), QStringList({"2026 - January", "2026 - February", "2026 - March"}));
    EXPECT_EQ(test::MarkedEntries(months()), QStringList({"2026 - March"}));
    tarvo::test::KeepPicture(window.get(), "reports");
    test::ClickEntry(years(), QStringLiteral("2025"));
    EXPECT_EQ(test::ListEntries(months()).size(), 12);
    EXPECT_EQ(test::MarkedEntries(months()), QStringList());
}

TEST_F(ReportsWindow, PreviewOpensTheSheetOrTheGridAsTheSettingsSay)
{
    Build();
    open();
    struct Case {
        int option;
        const char *setting;
        const char *window;
        const char *title;
    };
    const Case cases[] = {
        {0, nullptr, "Preview", "POSTING REPORT For March, 2026"},
        {0, "AltPosting", "AlternatePreview", "Posting Report"},
        {1, "AltPosting", "Preview", "TRANSACTION REPORT For March, 2026"},
        {1, "AltTransaction", "AlternatePreview", "Transaction Report"},
        {4, "AltTransaction", "Preview", "TRIAL BALANCE For March, 2026"},
        {4, "AltReports", "AlternatePreview", "Trial Balance"},
    };
    // Each case sets only its named setting to True and the other two to False; nullptr turns all
    // three off. The alternate window opens only when the setting matches the report's group:
    // AltPosting for posting, AltTransaction for transaction, AltReports for the trial balance.
    for (const Case &c : cases) {
        for (const char *key : {"AltPosting", "AltTransaction", "AltReports"})
            Settings::Save(Settings::SettingsSection, key,
                           Settings::BoolText(c.setting && qstrcmp(key, c.setting) == 0));
        choose(c.option);
        QString name, title;
        // The handler is registered before the click because the modal dialog runs inside the
        // click. It closes the dialog so the click can return.
        test::WhenModalShows([&](QWidget *modal) {
            name = modal->objectName();
            title = modal->windowTitle();
            modal->close();
        });
        QTest::mouseClick(test::Child<QPushButton>(window.get(), "PreviewButton"), Qt::LeftButton);
        EXPECT_EQ(name, c.window) << c.title;
        EXPECT_EQ(title, c.title);
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ReportsWindow, ALedgerWithOnlyThisYearsLinesOffersThatYearSelected)
{
    Build();
    // With no lines before 2026, only 2026 is offered, and it is selected.
    RequireLedger()->execute(QStringLiteral("DELETE FROM Transactions WHERE Date < #1/1/2026#"));
    open();
    EXPECT_EQ(test::ListEntries(years()), QStringList({"2026"}));
    EXPECT_EQ(test::MarkedEntries(years()), QStringList({"2026"}));
}

TEST_F(ReportsWindow, MarchAndJuneMeanARangeForTheIncomeStatementAndJuneForTheBalanceSheet)
{
    Build();
    open();
    test::ClickEntry(years(), QStringLiteral("2025"));
    test::ClickEntry(months(), QStringLiteral("2025 - March"));
    // Ctrl-click adds June to the marked March instead of replacing it.
    test::ClickEntry(months(), QStringLiteral("2025 - June"), Qt::ControlModifier);
    ASSERT_EQ(test::MarkedEntries(months()), QStringList({"2025 - March", "2025 - June"}));
    choose(2);
    EXPECT_EQ(window->Kind(), ReportKind::IncomeStatement);
    auto dates = window->ReadPeriod();
    ASSERT_TRUE(dates);
    // For the income statement, March and June mean 1 March to 30 June, inside the fiscal year
    // that starts 1 January 2025. The balance sheet takes June alone.
    EXPECT_EQ(dates->fyStart, QDate(2025, 1, 1));
    EXPECT_EQ(dates->first, QDate(2025, 3, 1));
    EXPECT_EQ(dates->last, QDate(2025, 6, 30));
    choose(3);
    dates = window->ReadPeriod();
    EXPECT_EQ(dates->first, QDate(2025, 6, 1));
    EXPECT_EQ(dates->last, QDate(2025, 6, 30));

    // Printed through the PDF entry: the file the user names, with the report's title.
    choose(2);
    chosenFile = env.file(QStringLiteral("statement.pdf"));
    print();
    // The proposed file name is the report's title followed by the last day of the period.
    EXPECT_TRUE(proposedFile.endsWith("/Income Statement 2025-06-30.pdf")) << proposedFile.toStdString();
    ASSERT_TRUE(QFileInfo::exists(chosenFile));
    // The PDF's contents are checked only when PdfText returns text.
    if (const QString text = test::PdfText(chosenFile); !text.isEmpty()) {
        EXPECT_TRUE(text.contains("INCOME STATEMENT For March through June, 2025")) << text.toStdString();
        EXPECT_TRUE(text.contains("Summer market") || text.contains("Sales"));
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ReportsWindow, TheFormalBoxesFollowTheirSettings)
{
    Build();
    Settings::Save(Settings::SettingsSection, "FormalReports", "True");
    Settings::Save(Settings::SettingsSection, "FullDate", "True");
    open();
    auto *formal = test::Child<QCheckBox>(window.get(), "FormalCheck");
    auto *fullDate = test::Child<QCheckBox>(window.get(), "FullDateCheck");
    // The full-date box is shown only while the formal box is checked. Clicking the formal box
    // writes its setting at once.
    EXPECT_TRUE(formal->isChecked());
    EXPECT_TRUE(fullDate->isVisible());
    EXPECT_TRUE(fullDate->isChecked());
    QTest::mouseClick(formal, Qt::LeftButton);
    EXPECT_FALSE(fullDate->isVisible());
    EXPECT_EQ(Settings::Get(Settings::SettingsSection, "FormalReports"), "False");
    QTest::mouseClick(formal, Qt::LeftButton);
    EXPECT_TRUE(fullDate->isVisible());
    fullDate->click(); // shown again a moment ago: not laid out for a mouse click yet
    EXPECT_EQ(Settings::Get(Settings::SettingsSection, "FullDate"), "False");

    window = std::make_unique<Reports>(options);
    Settings::Save(Settings::SettingsSection, "FormalReports", "False");
    // The new window reads FormalReports as False, so it starts unchecked with the full-date box
    // hidden.
    window = std::make_unique<Reports>(options);
    EXPECT_FALSE(test::Child<QCheckBox>(window.get(), "FormalCheck")->isChecked());
    EXPECT_TRUE(test::Child<QCheckBox>(window.get(), "FullDateCheck")->isHidden());
}

TEST_F(ReportsWindow, RefusesWithoutTheProfitAndLossAccountOrAMonth)
{
    const test::ReportLedger l = Build();
    // Without a profit and loss account, opening shows one "Sorry" message and offers no years.
    // Print then refuses because no month can be selected.
    ControlCore().SetPLAccount(0);
    open();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Sorry");
    EXPECT_EQ(ui.messages()[0].text, "You must define a Profit and Loss Account");
    EXPECT_EQ(years()->count(), 0);
    ui.clear();
    print();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[0].text, "You must select a month or range of months.");

    ControlCore().SetPLAccount(l.profitAndLoss);
    // With the profit and loss account back but no income summary account, opening gives the
    // income summary message instead.
    ControlCore().SetIncomeSummaryAccount(0);
    ui.clear();
    open();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "You must define an Income Summary Account");
}

TEST_F(ReportsWindow, WithoutAPrintFontNothingIsPrinted)
{
    Build();
    // With no font, Print refuses before the file dialog is called, so no name is proposed and no
    // file is written.
    options.FontName.clear();
    chosenFile = env.file(QStringLiteral("never.pdf"));
    open();
    print();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "You must define a printer and a font.");
    EXPECT_TRUE(proposedFile.isEmpty()); // not even asked for a file
    EXPECT_FALSE(QFileInfo::exists(chosenFile));
}

} // namespace
