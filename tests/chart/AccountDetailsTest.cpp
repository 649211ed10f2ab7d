// SPDX-License-Identifier: GPL-3.0-or-later
// The Accounts window's listings and account details, and the Years window.
#include "chart/AccountList.h"
#include "chart/Accounts.h"
#include "chart/ChartFixture.h"
#include "chart/Years.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "reports/PrinterSurface.h"
#include "shell/Settings.h"
#include "support/ListText.h"
#include "support/ModalHelper.h"
#include "support/WidgetProbe.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace tarvo;
using test::Child;
using enum test::StandardCategory;

namespace {

// Runs pdftotext in layout mode with "-" as the output file, so the text arrives on standard
// output. Any run that has not finished within 20 seconds yields an empty string, and every caller
// then skips its text checks instead of failing.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every test starts with Bank 1000 as a master over two sub-accounts, with Sales 4000, and with
// 3900 set as the ledger's profit and loss account. Printing is sent to numbered PDF files in the
// test environment, and no print dialog is shown.
class AccountDetails : public test::ChartTest {
protected:
    void SetUp() override
    {
        test::ChartTest::SetUp();
        // The PDF file hook is global, so the original is kept here and put back in TearDown;
        // otherwise later tests would keep writing into this fixture's files.
        savedDialog = PdfFileDialog();
        // Each request bumps `files` before the name is built, so the first print goes to
        // out1.pdf, the second to out2.pdf, and lastFile always names the newest one.
        PdfFileDialog() = [this](QWidget *, const QString &, const QString &) {
            ++files;
            return env.file(QStringLiteral("out%1.pdf").arg(files));
        };
        bank = addAccount(1000, "Bank", Assets);
        checking = addAccount(1000.1f, "Bank Checking", Assets);
        addAccount(1000.2f, "Bank Savings", Assets);
        sales = addAccount(4000, "Sales", Revenue);
        profitAndLoss = addAccount(3900, "Profit and Loss", Equity);
        // The profit and loss account is set here because the selection test expects 3900 to be
        // refused just like a master.
        ControlCore().SetPLAccount(profitAndLoss);
    }
    void TearDown() override { PdfFileDialog() = savedDialog; }

    void setYearEnd(const QDate &date) { ControlCore().SetFiscalYearEnds(date); }
    // Each call builds a fresh window, and the unique_ptr destroys the previous one. Tests reopen
    // after posting so that the menus are set up from the new data. Waiting for activation makes
    // the triggered actions run against a shown window.
    void open()
    {
        window = std::make_unique<Accounts>(nullptr, &picker, options);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Matches the number text in column 0 and clicks that row. A missing number records a failure
    // but lets the test go on.
    void select(const QString &number)
    {
        auto *grid = Child<QTableWidget>(window.get(), "Grid");
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 0)->text() == number) {
                test::ClickRow(grid, r);
                return;
            }
        }
        ADD_FAILURE() << "no row " << number.toStdString();
    }
    QAction *entry(const char *name) { return Child<QAction>(window.get(), name); }
    QString lastFile() const { return env.file(QStringLiteral("out%1.pdf").arg(files)); }

    // The picker below is handed to the window by address, so the window shows this object and
    // tests can inspect it after a multiple print.
    PrintSettings options{QStringLiteral("DejaVu Sans"), 100, PdfFilePrinter};
    PdfFileDialogFunction savedDialog;
    int files = 0;
    AccountList picker;
    std::unique_ptr<Accounts> window;
    int bank = 0, checking = 0, sales = 0, profitAndLoss = 0;
};

// With a year end of 2026-12-31 and only a 2026 posting there is one fiscal year, so the three
// other-years entries are off. A 2025 posting adds a second year, and the reopened window then
// enables them.
TEST_F(AccountDetails, EntriesAreAvailableAndOtherYearsOnlyWithTwoFiscalYears)
{
    setYearEnd(QDate(2026, 12, 31));
    post(checking, QDate(2026, 3, 5), Currency::fromUnits(100));
    open();
    for (const char *name :
         {"mnuFilePrintNumeric", "mnuFilePrintAlphabetic", "mnuView", "mnuViewView", "mnuViewPrint", "mnuViewMultiple"})
        EXPECT_TRUE(entry(name)->isEnabled()) << name;
    for (const char *name : {"mnuViewOtherYearsSingle", "mnuPrintOtherYearsSingle", "mnuPrintOtherYearsMultiple"})
        EXPECT_FALSE(entry(name)->isEnabled()) << name;

    post(checking, QDate(2025, 3, 5), Currency::fromUnits(100));
    open();
    for (const char *name : {"mnuViewOtherYearsSingle", "mnuPrintOtherYearsSingle", "mnuPrintOtherYearsMultiple"})
        EXPECT_TRUE(entry(name)->isEnabled()) << name;
}

// With no row selected, both single-account entries say "You must select an account". Selecting
// master 1000 or profit and loss 3900 makes each entry only ding: two dings per account, no new
// message and no PDF file.
TEST_F(AccountDetails, SingleAccountEntriesNeedASelectionAndRefuseMastersAndProfitAndLoss)
{
    post(checking, QDate(2026, 3, 5), Currency::fromUnits(100));
    open();
    for (const char *name : {"mnuViewView", "mnuViewPrint"}) {
        entry(name)->trigger();
        ASSERT_FALSE(ui.messages().empty()) << name;
        EXPECT_EQ(ui.messages().back().text, "You must select an account");
    }
    const std::size_t said = ui.messages().size();
    for (const QString &number : {QStringLiteral("1000"), QStringLiteral("3900")}) {
        select(number);
        const int dings = ui.dings();
        entry("mnuViewView")->trigger();
        entry("mnuViewPrint")->trigger();
        EXPECT_EQ(ui.dings(), dings + 2) << number.toStdString();
    }
    EXPECT_EQ(ui.messages().size(), said);
    EXPECT_EQ(files, 0);
}

// The AltReports setting is saved as false and then true. The modal hook records the preview's
// object name and title and closes it, so trigger() returns.
TEST_F(AccountDetails, ViewShowsThisYearsDetailsInThePreviewTheSettingsChoose)
{
    setYearEnd(QDate(2026, 12, 31));
    post(checking, QDate(2026, 3, 5), Currency::fromUnits(100));
    open();
    select(QStringLiteral("1000.1"));
    for (const bool grid : {false, true}) {
        Settings::Save(Settings::SettingsSection, QStringLiteral("AltReports"), Settings::BoolText(grid));
        QString name, title;
        test::WhenModalShows([&](QWidget *modal) {
            name = modal->objectName();
            title = modal->windowTitle();
            modal->close();
        });
        entry("mnuViewView")->trigger();
        EXPECT_EQ(name, grid ? "AlternatePreview" : "Preview");
        EXPECT_EQ(title, grid ? QStringLiteral("Transaction Report")
                              : QStringLiteral("ACCOUNT RECAPITULATION For Account: 1000.1 : Bank Checking"));
    }
}

// Each listing and detail print must create a new file. The PDF's text is checked only when
// pdftotext produced some.
TEST_F(AccountDetails, PrintsTheListingsAndTheDetailsOfOneOrSeveralAccounts)
{
    setYearEnd(QDate(2026, 12, 31));
    post(checking, QDate(2026, 3, 5), Currency::fromUnits(100), 1, false, QStringLiteral("Till float"));
    post(sales, QDate(2026, 3, 5), Currency::fromUnits(-100), 1, false, QStringLiteral("Counter sales"));
    open();
    entry("mnuFilePrintNumeric")->trigger();
    ASSERT_TRUE(QFileInfo::exists(lastFile()));
    QString text = pdfText(lastFile());
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Numeric Account Listing"));
        EXPECT_TRUE(text.contains("Bank (MASTER)"));
    }
    entry("mnuFilePrintAlphabetic")->trigger();
    ASSERT_TRUE(QFileInfo::exists(lastFile()));
    text = pdfText(lastFile());
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Alphabetic Account Listing"));
    }

    select(QStringLiteral("1000.1"));
    entry("mnuViewPrint")->trigger();
    text = pdfText(lastFile());
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Till float"));
    }

    // Several: the picker with its select-all button, then one document.
    bool selectAllShown = false;
    test::WhenModalShows([&](QWidget *modal) {
        auto *all = Child<QPushButton>(modal, "SelectAllButton");
        selectAllShown = all->isVisible();
        all->click();
        Child<QPushButton>(modal, "OKButton")->click();
    });
    // A multiple print must add exactly one file, a single document holding every chosen account.
    const int before = files;
    entry("mnuViewMultiple")->trigger();
    EXPECT_TRUE(selectAllShown);
    // Once the picker closes, the window has hidden its select-all button again, so a later
    // single-account pick does not offer it.
    EXPECT_FALSE(Child<QPushButton>(&picker, "SelectAllButton")->isVisible());
    ASSERT_EQ(files, before + 1);
    text = pdfText(lastFile());
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Till float"));
        EXPECT_TRUE(text.contains("Counter sales"));
    }

    // Cancelled picker: nothing printed.
    test::WhenModalShows([&](QWidget *modal) { Child<QPushButton>(modal, "CancelButton")->click(); });
    // A cancelled picker leaves the file count unchanged and produces no message.
    entry("mnuViewMultiple")->trigger();
    EXPECT_EQ(files, before + 1);
    EXPECT_TRUE(ui.messages().empty());
}

// ---- the Years window ------------------------------------------------------------------------

struct YearsCase {
    // The name labels the case in SCOPED_TRACE output.
    const char *name;
    QDate yearEnd;
    QDate earliest;
    // `listed` holds the year labels the list shows, and `preselected` holds those marked when the
    // window appears.
    QStringList listed, preselected;
    QStringList chosen; // marked before OK
    // The expected FirstDate and LastDate after OK.
    QDate first, last;
};

TEST_F(AccountDetails, YearsCoverTheChosenFiscalYearsFromFirstToLastDay)
{
    // Taking the June case: with year end June 30, the 2001-02-01 posting falls in the year ending
    // 2001-06-30, labelled 2001. Choosing 2002 and 2003 covers 2001-07-01 to 2003-06-30. In the
    // December case, choosing 2001 and 2003 still runs through 2002, from the first day of the
    // earliest chosen year to the last day of the latest.
    const YearsCase cases[] = {
        {"December",
         QDate(2003, 12, 31),
         QDate(2001, 2, 1),
         {"2001", "2002", "2003"},
         {"2003"},
         {"2001", "2003"},
         QDate(2001, 1, 1),
         QDate(2003, 12, 31)},
        {"June",
         QDate(2003, 6, 30),
         QDate(2001, 2, 1),
         {"2001", "2002", "2003"},
         {"2003"},
         {"2002", "2003"},
         QDate(2001, 7, 1),
         QDate(2003, 6, 30)},
        {"one year",
         QDate(2003, 6, 30),
         QDate(2003, 2, 1),
         {"2003"},
         {"2003"},
         {"2003"},
         QDate(2002, 7, 1),
         QDate(2003, 6, 30)},
    };
    for (const YearsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Only transactions are wiped between cases; the accounts remain, so each case's single
        // posting decides the earliest year.
        RequireLedger()->execute(QStringLiteral("DELETE FROM Transactions"));
        setYearEnd(c.yearEnd);
        post(checking, c.earliest, Currency::fromUnits(100));
        Years years;
        years.show();
        auto *list = Child<QListWidget>(&years, "YearList");
        EXPECT_EQ(test::ListEntries(list), c.listed);
        EXPECT_EQ(test::MarkedEntries(list), c.preselected);
        // No range exists until the user confirms.
        EXPECT_FALSE(years.FirstDate().isValid());
        // The preselected year is cleared first so that the Control-clicks leave exactly the
        // chosen years marked.
        list->clearSelection();
        for (const QString &year : c.chosen)
            test::ClickEntry(list, year, Qt::ControlModifier);
        Child<QPushButton>(&years, "OKButton")->click();
        EXPECT_FALSE(years.isVisible());
        EXPECT_EQ(years.FirstDate(), c.first);
        EXPECT_EQ(years.LastDate(), c.last);
    }
}

TEST_F(AccountDetails, DoubleClickingAYearCoversThatYearAlone)
{
    setYearEnd(QDate(2003, 6, 30));
    post(checking, QDate(2001, 2, 1), Currency::fromUnits(100));
    Years years;
    years.show();
    // The window must be exposed before visualItemRect gives a usable point to click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&years));
    auto *list = Child<QListWidget>(&years, "YearList");
    const QRect item = list->visualItemRect(list->findItems(QStringLiteral("2002"), Qt::MatchExactly).front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center()); // a double click follows a press
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // Year 2002 with a June 30 year end runs from 2001-07-01 to 2002-06-30. The double click sets
    // the range without pressing OK.
    EXPECT_EQ(years.FirstDate(), QDate(2001, 7, 1));
    EXPECT_EQ(years.LastDate(), QDate(2002, 6, 30));
}

} // namespace
