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

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

using namespace tarvo;

namespace {

template <typename T = QWidget> T *child(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList selectedTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    }
    return out;
}

// With TARVO_SCREENS=DIR, a picture of the window for looking at.
void keepPicture(QWidget *window, const char *name)
{
    const QString folder = qEnvironmentVariable("TARVO_SCREENS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

void click(QListWidget *list, const QString &text, Qt::KeyboardModifiers modifiers = {})
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.front()).center());
}

// ---------------------------------------------------------------------------------------

class PrinterSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrinterNamesSource() = [] {
            return QStringList{QStringLiteral("Office_Laser"), QStringLiteral("Rendering Subsystem"),
                               QStringLiteral("Shop")};
        };
        Settings::SetPrinterName(QStringLiteral("Shop"));
        Settings::SetFontName(QStringLiteral("DejaVu Sans"));
        options = PrintOptions{QStringLiteral("DejaVu Sans"), 100, QStringLiteral("Shop")};
    }
    void TearDown() override { PrinterNamesSource() = saved; }
    void open()
    {
        window = std::make_unique<GetPrinter>(options);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QListWidget *printers() const { return child<QListWidget>(window.get(), "PrinterList"); }
    QListWidget *fonts() const { return child<QListWidget>(window.get(), "FontList"); }
    QLineEdit *limit() const { return child<QLineEdit>(window.get(), "PageLimitBox"); }
    void typeLimit(const QString &text)
    {
        limit()->clear();
        QTest::keyClicks(limit(), text);
    }

    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    std::function<QStringList()> saved = PrinterNamesSource();
    PrintOptions options;
    std::unique_ptr<GetPrinter> window;
};

TEST_F(PrinterSetup, ListsThePrintersAndThePdfEntryButNeverTheRenderingSubsystem)
{
    open();
    EXPECT_EQ(itemTexts(printers()), QStringList({"Office_Laser", "Shop", "Print to PDF file"}));
    EXPECT_EQ(selectedTexts(printers()), QStringList({"Shop"}));
    EXPECT_EQ(selectedTexts(fonts()), QStringList({"DejaVu Sans"}));
    EXPECT_TRUE(itemTexts(fonts()).contains("DejaVu Serif"));
    EXPECT_EQ(limit()->text(), "100");
    keepPicture(window.get(), "printer-setup");
}

TEST_F(PrinterSetup, OkSavesTheChoicesAndPutsThemInForce)
{
    open();
    click(printers(), QStringLiteral("Print to PDF file"));
    EXPECT_EQ(selectedTexts(fonts()), QStringList({"DejaVu Sans"})); // refilled, choice kept
    click(fonts(), QStringLiteral("DejaVu Serif"));
    typeLimit(QStringLiteral("250"));
    QTest::mouseClick(child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(Settings::PrinterName(), "Print to PDF file");
    EXPECT_EQ(Settings::FontName(), "DejaVu Serif");
    EXPECT_EQ(Settings::Get(Settings::Printer, "PageLimit"), "250");
    EXPECT_EQ(options.printerName, "Print to PDF file");
    EXPECT_EQ(options.fontName, "DejaVu Serif");
    EXPECT_EQ(options.pageLimit, 250);
}

TEST_F(PrinterSetup, EscChangesNothingLikeCancel)
{
    for (const bool escape : {true, false}) {
        open();
        click(printers(), QStringLiteral("Office_Laser"));
        click(fonts(), QStringLiteral("DejaVu Serif"));
        typeLimit(QStringLiteral("400"));
        if (escape)
            QTest::keyClick(fonts(), Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(window.get(), "CancelButton"), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(Settings::PrinterName(), "Shop");
        EXPECT_EQ(Settings::FontName(), "DejaVu Sans");
        EXPECT_FALSE(Settings::Has(Settings::Printer, "PageLimit"));
        EXPECT_EQ(options.printerName, "Shop");
        EXPECT_EQ(options.fontName, "DejaVu Sans");
        EXPECT_EQ(options.pageLimit, 100);
    }
}

TEST_F(PrinterSetup, APageLimitThePageCannotTakeIsRefused)
{
    const int max = GetPrinter::MaxPageLimit(PdfFilePrinter);
    EXPECT_GT(max, 7000); // half of a page of about 15,000 twips
    for (const QString &typed :
         {QStringLiteral("abc"), QStringLiteral("-5"), QStringLiteral("12.5"), QString(), QString::number(max + 1)}) {
        open();
        click(printers(), PdfFilePrinter);
        typeLimit(typed);
        ui.clear();
        QTest::mouseClick(child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
        EXPECT_TRUE(window->isVisible()) << typed.toStdString();
        ASSERT_EQ(ui.messages().size(), 1u) << typed.toStdString();
        EXPECT_EQ(ui.messages()[0].caption, "Sorry");
        EXPECT_EQ(ui.messages()[0].text,
                  QStringLiteral("The page limit must be a whole number of twips from 0 to %1.").arg(max));
        EXPECT_FALSE(Settings::Has(Settings::Printer, "PageLimit"));
        EXPECT_EQ(options.pageLimit, 100);
        window->close();
    }
    open();
    click(printers(), PdfFilePrinter);
    typeLimit(QString::number(max));
    QTest::mouseClick(child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
    EXPECT_EQ(options.pageLimit, max);
}

TEST_F(PrinterSetup, ARememberedPrinterThatIsGoneLeavesTheListUnselected)
{
    Settings::SetPrinterName(QStringLiteral("Warehouse"));
    open();
    EXPECT_EQ(selectedTexts(printers()), QStringList());
    QTest::mouseClick(child<QPushButton>(window.get(), "OKButton"), Qt::LeftButton);
    EXPECT_EQ(Settings::PrinterName(), "");
    EXPECT_EQ(options.printerName, "Shop"); // the printer in use stays
}

TEST_F(PrinterSetup, StartUpRemembersTheDefaultPrinterOnce)
{
    Settings::SetPrinterName(QString());
    PrintOptions loaded = LoadPrintOptions();
    EXPECT_EQ(Settings::PrinterName(), DefaultPrinterName());
    EXPECT_EQ(loaded.fontName, "DejaVu Sans");
    Settings::SetPrinterName(QStringLiteral("Office_Laser"));
    EXPECT_EQ(LoadPrintOptions().printerName, "Office_Laser");
    Settings::SetPrinterName(QStringLiteral("Warehouse")); // not installed: the default stays
    EXPECT_EQ(LoadPrintOptions().printerName, "");
    EXPECT_EQ(Settings::PrinterName(), "Warehouse");
}

// ---------------------------------------------------------------------------------------

class ReportsWindow : public test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        savedDialog = PdfFileDialog();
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
    QListWidget *years() const { return child<QListWidget>(window.get(), "YearList"); }
    QListWidget *months() const { return child<QListWidget>(window.get(), "MonthList"); }
    void choose(int option)
    {
        QTest::mouseClick(child<QRadioButton>(window.get(), optionName(option)), Qt::LeftButton);
    }
    static const char *optionName(int option)
    {
        static const char *names[] = {"ReportOption0", "ReportOption1", "ReportOption2", "ReportOption3",
                                      "ReportOption4"};
        return names[option];
    }
    void print() { QTest::mouseClick(child<QPushButton>(window.get(), "PrintButton"), Qt::LeftButton); }

    PrintOptions options{QStringLiteral("DejaVu Sans"), 100, PdfFilePrinter};
    std::unique_ptr<Reports> window;
    PdfFileDialogFunction savedDialog;
    QString chosenFile;
    QString proposedFile;
};

TEST_F(ReportsWindow, OffersTheOpenYearsAndTodaysMonth)
{
    Build();
    open();
    EXPECT_EQ(itemTexts(years()), QStringList({"2025", "2026"}));
    EXPECT_EQ(selectedTexts(years()), QStringList({"2026"}));
    EXPECT_EQ(itemTexts(months()), QStringList({"2026 - January", "2026 - February", "2026 - March"}));
    EXPECT_EQ(selectedTexts(months()), QStringList({"2026 - March"}));
    keepPicture(window.get(), "reports");
    click(years(), QStringLiteral("2025"));
    EXPECT_EQ(itemTexts(months()).size(), 12);
    EXPECT_EQ(selectedTexts(months()), QStringList());
    EXPECT_FALSE(child<QPushButton>(window.get(), "PreviewButton")->isEnabled());
}

TEST_F(ReportsWindow, ALedgerWithOnlyThisYearsLinesOffersThatYearSelected)
{
    Build();
    RequireLedger()->execute(QStringLiteral("DELETE FROM Transactions WHERE Date < #1/1/2026#"));
    open();
    EXPECT_EQ(itemTexts(years()), QStringList({"2026"}));
    EXPECT_EQ(selectedTexts(years()), QStringList({"2026"}));
}

TEST_F(ReportsWindow, MarchAndJuneMeanARangeForTheIncomeStatementAndJuneForTheBalanceSheet)
{
    Build();
    open();
    click(years(), QStringLiteral("2025"));
    click(months(), QStringLiteral("2025 - March"));
    click(months(), QStringLiteral("2025 - June"), Qt::ControlModifier);
    ASSERT_EQ(selectedTexts(months()), QStringList({"2025 - March", "2025 - June"}));
    choose(2);
    EXPECT_EQ(window->Kind(), ReportKind::IncomeStatement);
    auto dates = window->ReadPeriod();
    ASSERT_TRUE(dates);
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
    EXPECT_TRUE(proposedFile.endsWith("/Income Statement 2025-06-30.pdf")) << proposedFile.toStdString();
    ASSERT_TRUE(QFileInfo::exists(chosenFile));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {chosenFile, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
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
    auto *formal = child<QCheckBox>(window.get(), "FormalCheck");
    auto *fullDate = child<QCheckBox>(window.get(), "FullDateCheck");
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
    window = std::make_unique<Reports>(options);
    EXPECT_FALSE(child<QCheckBox>(window.get(), "FormalCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window.get(), "FullDateCheck")->isHidden());
}

TEST_F(ReportsWindow, RefusesWithoutTheProfitAndLossAccountOrAMonth)
{
    const test::ReportLedger l = Build();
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
    ControlCore().SetIncomeSummaryAccount(0);
    ui.clear();
    open();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "You must define an Income Summary Account");
}

TEST_F(ReportsWindow, WithoutAPrintFontNothingIsPrinted)
{
    Build();
    options.fontName.clear();
    chosenFile = env.file(QStringLiteral("never.pdf"));
    open();
    print();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "You must define a printer and a font.");
    EXPECT_TRUE(proposedFile.isEmpty()); // not even asked for a file
    EXPECT_FALSE(QFileInfo::exists(chosenFile));
}

} // namespace
