// SPDX-License-Identifier: GPL-3.0-or-later
// The preview sheet and the grid preview: what they show against the printed report, the
// index that lets them show any part of a long report, and their windows.
#include "reports/Preview.h"

#include "ReportFixture.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/TransactionCore.h"
#include "reports/AlternatePreview.h"
#include "reports/BlockIndex.h"
#include "reports/GridReports.h"
#include "reports/PreviewSheets.h"
#include "reports/PrintJob.h"
#include "reports/RecordingSurface.h"
#include "reports/ReportRunner.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"
#include "support/FatalChild.h"
#include "support/WidgetProbe.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>

using namespace tarvo;

namespace {

// Tests the two previews of a report against the printed one. The sheet preview is a SheetReport
// from MakeSheetReport; its texts, drawn onto a very tall RecordingSurface and read in page, line
// and left-to-right order, are compared with the same choice printed through a PrintJob. Its
// height is known before drawing, and drawing a band between two offsets gives what the whole
// sheet shows there, which rests on BlockIndex finding the block that holds any offset. The grid
// preview is a GridReport whose rows read by index match a forEach walk and export as CSV. The
// window tests open Preview and AlternatePreview, adding ledger lines through TransactionCore when
// a case needs them.
const QString Font = QStringLiteral("DejaVu Sans");

ReportDates firstQuarter()
{
    return {QDate(2026, 1, 1), QDate(2026, 1, 1), QDate(2026, 3, 31)};
}

// With TARVO_SCREENS=DIR, a picture of the window for looking at.
void keepPicture(QWidget *window, const QString &name)
{
    // Unset or empty leaves no picture, so ordinary runs write nothing.
    const QString folder = qEnvironmentVariable("TARVO_SCREENS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The texts of a recording in reading order: page, line, then left to right.
QStringList readingOrder(std::vector<RecordingSurface::TextRun> runs)
{
    // Runs whose heights differ by 1 twip or less count as one line and are then ordered by x; the
    // stable sort keeps recording order for runs that tie.
    std::stable_sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.y - b.y) > 1)
            return a.y < b.y;
        return a.x < b.x;
    });
    QStringList texts;
    for (const auto &r : runs) {
        // Blank runs are dropped and the rest trimmed, so padding differences between sheet and
        // print do not count.
        if (!r.text.trimmed().isEmpty())
            texts << r.text.trimmed();
    }
    return texts;
}

QStringList sheetTexts(SheetReport &sheet)
{
    // A height of 1e12 puts the whole sheet on one page, so no page break splits its texts.
    RecordingSurface surface(ReportWidth, 1e12);
    sheet.draw(surface, 0, sheet.height());
    return readingOrder(surface.texts());
}

QStringList printedTexts(const ReportChoice &choice)
{
    RecordingSurface surface;
    PrintJob job(surface, test::FixtureOptions(), QStringLiteral("Harbour Bakery"));
    DrawReport(job, RequireLedger(), choice);
    job.EndDocument();
    return readingOrder(surface.texts());
}

// Adds a line to the ledger (credit positive).
void addLine(int voucher, const QDate &date, int account, const char *amount, const QString &description)
{
    TransactionRecord r;
    r.Voucher = voucher;
    r.Account = account;
    r.Date = date;
    r.Folio = QStringLiteral("F");
    r.Description = description;
    r.Amount = *Currency::parse(amount);
    // A failed ASSERT here returns only from addLine; the test goes on and reports the failure at
    // the end.
    ASSERT_TRUE(TransactionCore().AddTransaction(r));
}

bool isMoney(const QString &text)
{
    // Matches figures such as "1,234.00" and "(5.00)": digits and commas, exactly two decimals,
    // optional parentheses or minus. "0" and "33.3" do not match.
    static const QRegularExpression money(QStringLiteral("^\\(?-?[0-9,]+\\.[0-9]{2}\\)?$"));
    return money.match(text).hasMatch();
}

// The texts that are also among allowed; without figures, when asked.
QStringList keepOnly(const QStringList &texts, const QStringList &allowed, bool withoutFigures = false)
{
    QStringList kept;
    for (const QString &t : texts) {
        if (allowed.contains(t) && !(withoutFigures && isMoney(t)))
            kept << t;
    }
    return kept;
}

class PreviewTest : public test::ReportTest {
protected:
    void SetUp() override
    {
        test::ReportTest::SetUp();
        ledger = Build();
    }
    std::unique_ptr<SheetReport> sheet(ReportKind kind, const ReportDates &dates, int account = 0, bool big = false)
    {
        // Account 0 is passed for reports that do not name an account.
        return MakeSheetReport(RequireLedger(), kind, dates, account, Font, big);
    }
    test::ReportLedger ledger{};
};

// ---- the sheet against the printed report ---------------------------------------------------

TEST_F(PreviewTest, SheetCarriesThePrintedTextsAndFiguresInTheirOrder)
{
    struct Case {
        ReportKind kind;
        ReportDates dates;
        bool account;
    };
    const Case cases[] = {
        {ReportKind::Posting, firstQuarter(), false},
        {ReportKind::Transaction, firstQuarter(), false},
        {ReportKind::IncomeStatement, firstQuarter(), false},
        {ReportKind::BalanceSheet, {QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31)}, false},
        {ReportKind::TrialBalance, {QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31)}, false},
        {ReportKind::AccountRecapitulation, firstQuarter(), true},
    };
    for (const Case &c : cases) {
        for (const bool big : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << (big ? " big" : ""));
            const int account = c.account ? ledger.checking : 0;
            const auto s = sheet(c.kind, c.dates, account, big);
            const QStringList onSheet = sheetTexts(*s);
            // Passes the account as the fifth field of ReportChoice; 0 for every kind except the
            // recapitulation.
            const QStringList printed = printedTexts({c.kind, c.dates, false, false, account});
            ASSERT_FALSE(onSheet.isEmpty());
            // Page headers, column headings on the window and the sheet's own summary line
            // aside, both carry the same texts in the same order.
            // The transaction report's figures before and after each account's lines went
            // into its heading line, so there only the texts keep their order.
            const bool summarised = c.kind == ReportKind::Transaction;
            const QStringList shared = keepOnly(onSheet, printed, summarised);
            // Texts found on both sides must appear in the same order; the transaction report
            // drops figures from this check.
            EXPECT_EQ(shared.join(QLatin1Char('|')), keepOnly(printed, onSheet, summarised).join(QLatin1Char('|')));
            // At least three quarters of the sheet's texts must also be printed: 40 sheet texts
            // need 30 shared ones.
            EXPECT_GE(shared.size(), onSheet.size() * 3 / 4) << onSheet.join(" | ").toStdString();
            // Every figure printed is on the sheet: as a text of its own, or (the transaction
            // report's account summaries) inside the account's heading line.
            const QString sheetText = onSheet.join(QLatin1Char('|'));
            for (const QString &t : printed) {
                if (isMoney(t)) {
                    // The joined sheet text lets a figure embedded in a heading line be found as a
                    // substring.
                    EXPECT_TRUE(onSheet.contains(t) || sheetText.contains(t)) << t.toStdString();
                }
            }
        }
    }
}

TEST_F(PreviewTest, TransactionSheetSummarisesEachAccountOnItsHeadingLine)
{
    const auto s = sheet(ReportKind::Transaction, firstQuarter());
    const QStringList texts = sheetTexts(*s);
    const auto heading = std::find_if(texts.begin(), texts.end(), [](const QString &t) {
        return t.contains(QStringLiteral(" : Net Change: ")) && t.contains(QStringLiteral(" : Current Balance: "));
    });
    ASSERT_NE(heading, texts.end());
    EXPECT_FALSE(texts.contains(QStringLiteral("Net Change")));
}

TEST_F(PreviewTest, CaptionsNameTheMonthOrTheRange)
{
    EXPECT_EQ(sheet(ReportKind::Posting, {QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31)})->caption(),
              "POSTING REPORT For March, 2026");
    EXPECT_EQ(sheet(ReportKind::Transaction, firstQuarter())->caption(),
              "TRANSACTION REPORT For January through March, 2026");
    EXPECT_EQ(sheet(ReportKind::IncomeStatement, firstQuarter())->caption(),
              "INCOME STATEMENT For January through March, 2026");
    EXPECT_EQ(sheet(ReportKind::BalanceSheet, firstQuarter())->caption(), "BALANCE SHEET For March, 2026");
    EXPECT_EQ(sheet(ReportKind::TrialBalance, firstQuarter())->caption(), "TRIAL BALANCE For March, 2026");
    EXPECT_EQ(sheet(ReportKind::AccountRecapitulation, firstQuarter(), ledger.checking)->caption(),
              "ACCOUNT RECAPITULATION For Account: 1100.1 : Checking");
}

TEST_F(PreviewTest, EmptyPeriodHasNoSheetAndNoGridRows)
{
    // No fixture line falls in June.
    const ReportDates june{QDate(2026, 1, 1), QDate(2026, 6, 1), QDate(2026, 6, 30)};
    for (const ReportKind kind : {ReportKind::Posting, ReportKind::Transaction}) {
        EXPECT_EQ(sheet(kind, june)->height(), 0);
        const auto grid = MakeGridReport(RequireLedger(), kind, june);
        EXPECT_EQ(grid->rowCount(), 1); // the closing empty row
    }
}

// The sheet's height is known before drawing and is exactly what the drawing takes.
TEST_F(PreviewTest, SheetHeightIsExact)
{
    for (const ReportKind kind : {ReportKind::Posting, ReportKind::Transaction, ReportKind::AccountRecapitulation}) {
        const auto s = sheet(kind, firstQuarter(), ledger.checking);
        RecordingSurface surface(ReportWidth, 1e12);
        s->draw(surface, 0, s->height());
        double bottom = 0;
        for (const auto &t : surface.texts())
            bottom = std::max(bottom, t.y + s->lineHeight());
        // The last line, then one blank line.
        EXPECT_NEAR(static_cast<double>(s->height()), bottom + s->lineHeight(), 1) << static_cast<int>(kind);
    }
}

// ---- drawing a band: the index ---------------------------------------------------------------

// Blocks of 1, 2 or 0 rows, resumable anywhere.
class CountingCursor : public BlockCursor {
public:
    // Block k (1-based) has (k - 1) % 3 rows: 0, 1, 2, 0, 1, 2, and so on. mark() is the block
    // number, and resume sets it back.
    explicit CountingCursor(int blocks) : blocks_(blocks) {}
    bool next() override
    {
        if (at_ >= blocks_)
            return false;
        ++at_;
        return true;
    }
    // The extent of the block just reached; it is only valid after next() has returned true.
    std::int64_t extent() const override { return (at_ - 1) % 3; }
    std::any mark() const override { return at_; }
    void resume(const std::any &mark) override { at_ = std::any_cast<int>(mark); }
    int at() const { return at_; }

private:
    int blocks_;
    int at_ = 0;
};

TEST(BlockIndex, SeeksEveryOffsetWhetherIndexedAheadOrOnDemand)
{
    constexpr int Blocks = 40;
    std::vector<std::int64_t> start;
    std::int64_t offset = 0;
    // Block start offsets: block 1 at 0 (0 rows), block 2 at 0, block 3 at 1, block 4 at 3 (0
    // rows), block 5 at 3. The 40 blocks add up to 39 rows, so offset ends at 39.
    for (int b = 1; b <= Blocks; ++b) {
        start.push_back(offset);
        offset += (b - 1) % 3;
    }
    // Indexes no blocks ahead, some, or all of them; Seek must give the same answers either way.
    for (const int ahead : {0, 7, 1000}) {
        BlockIndex index([]() -> std::unique_ptr<BlockCursor> { return std::make_unique<CountingCursor>(40); }, 4);
        index.Build(ahead);
        for (std::int64_t o = 0; o < offset; ++o) {
            CountingCursor cursor(Blocks);
            // Seek leaves the cursor on the non-empty block that holds o and returns its start.
            // For o = 3 that is block 5 starting at 3, not the empty block 4 that also starts
            // there.
            const std::int64_t at = index.Seek(cursor, o);
            const int block = cursor.at(); // 1-based
            ASSERT_GT(cursor.extent(), 0);
            EXPECT_EQ(at, start[block - 1]);
            EXPECT_TRUE(at <= o && o < at + cursor.extent()) << o;
        }
        CountingCursor past(Blocks);
        // Offset 39 is past the last row, so the result is -1; by then the whole report is
        // indexed, 39 rows.
        EXPECT_EQ(index.Seek(past, offset), -1);
        EXPECT_TRUE(index.Complete());
        EXPECT_EQ(index.Indexed(), offset);
    }
}

TEST_F(PreviewTest, BandDrawsWhatTheWholeSheetShowsThere)
{
    const auto whole = sheet(ReportKind::Posting, firstQuarter());
    RecordingSurface all(ReportWidth, 1e12);
    whole->draw(all, 0, whole->height());
    const auto banded = sheet(ReportKind::Posting, firstQuarter());
    // The middle third of the sheet; only runs that overlap the band are compared, so extra lines
    // drawn outside it do not matter.
    const std::int64_t top = whole->height() / 3, bottom = whole->height() * 2 / 3;
    RecordingSurface band(ReportWidth, 1e12);
    banded->draw(band, top, bottom);
    QStringList expected, got;
    for (const auto &t : all.texts()) {
        if (t.y + whole->lineHeight() > top && t.y < bottom)
            expected << QStringLiteral("%1@%2,%3").arg(t.text).arg(t.x).arg(t.y);
    }
    for (const auto &t : band.texts()) {
        if (t.y + whole->lineHeight() > top && t.y < bottom)
            got << QStringLiteral("%1@%2,%3").arg(t.text).arg(t.x).arg(t.y);
    }
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(got, expected);
}

// ---- the grid --------------------------------------------------------------------------------

std::vector<GridLine> allRows(GridReport &grid)
{
    std::vector<GridLine> rows;
    for (std::int64_t i = 0; i < grid.rowCount(); ++i)
        rows.push_back(grid.row(i));
    return rows;
}

TEST_F(PreviewTest, GridRowsReadOnDemandMatchTheWalkAndEndEmpty)
{
    for (const ReportKind kind :
         {ReportKind::Posting, ReportKind::Transaction, ReportKind::IncomeStatement, ReportKind::BalanceSheet,
          ReportKind::TrialBalance, ReportKind::AccountRecapitulation}) {
        const auto grid = MakeGridReport(RequireLedger(), kind, firstQuarter(), ledger.checking);
        std::vector<GridLine> walked;
        // Returning true keeps the walk going through every row.
        grid->forEach([&](const GridLine &r) {
            walked.push_back(r);
            return true;
        });
        const std::vector<GridLine> read = allRows(*grid);
        ASSERT_EQ(read.size(), walked.size()) << static_cast<int>(kind);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(GridRowsText({read[i]}, 0, 5), GridRowsText({walked[i]}, 0, 5));
        // Both ways end with the closing empty row.
        EXPECT_TRUE(read.back().empty());
    }
}

TEST_F(PreviewTest, GridPostingRowsLeaveAZeroAmountOutOfBothMoneyCells)
{
    // A line of zero: the printed report shows 0.00 under Credit.
    addLine(9001, QDate(2026, 3, 10), ledger.cash, "0", QStringLiteral("Nothing"));
    const auto grid = MakeGridReport(RequireLedger(), ReportKind::Posting, firstQuarter());
    EXPECT_EQ(grid->caption(), "Posting Report");
    int zeros = 0;
    for (const GridLine &row : allRows(*grid)) {
        // Heading and empty rows are skipped; every other row must fill exactly one of Debit (3)
        // and Credit (4), except the zero line, which fills neither.
        if (row.bold || row.empty())
            continue;
        if (row.cell(3).isEmpty() && row.cell(4).isEmpty())
            ++zeros;
        else
            EXPECT_NE(row.cell(3).isEmpty(), row.cell(4).isEmpty());
    }
    EXPECT_EQ(zeros, 1);
}

TEST_F(PreviewTest, GridOfTheRecapitulationIsCaptionedTransactionReport)
{
    const auto grid =
        MakeGridReport(RequireLedger(), ReportKind::AccountRecapitulation, firstQuarter(), ledger.checking);
    EXPECT_EQ(grid->caption(), "Transaction Report");
    // Row 0 holds the report's title in its first cell, and row 1 the prior balance label under
    // column 3.
    EXPECT_EQ(grid->row(0).cell(0), "ACCOUNT RECAPITULATION For Account: 1100.1 : Checking");
    EXPECT_EQ(grid->row(1).cell(3), "Prior Balance");
}

// The export read back by Python's csv module: headings, then the rows with plain amounts.
TEST_F(PreviewTest, CsvExportReadsBackWithPythonsCsvModule)
{
    // The comma and quotes in the description make the CSV writer quote and escape the field.
    addLine(9001, QDate(2026, 3, 10), ledger.flour, "-5", QStringLiteral("Flour, \"extra\" fine"));
    addLine(9001, QDate(2026, 3, 10), ledger.cash, "5", QStringLiteral("Flour"));
    const auto grid = MakeGridReport(RequireLedger(), ReportKind::Posting, firstQuarter());
    const QString file = env.file(QStringLiteral("posting.csv"));
    SaveGridCsv(*grid, file);
    QProcess python;
    // The script prints five lines: the heading check, that every row has five fields, that the
    // quoted description reads back, that money cells are non-negative without thousands
    // separators, and the row count.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                                 "print(rows[0]==['Acct. No.','Account Name','Description','Debit','Credit'])\n"
                                 "print(all(len(r)==5 for r in rows))\n"
                                 "print(any(r[2]=='Flour, \"extra\" fine' for r in rows))\n"
                                 "money=[r[3] or r[4] for r in rows[1:] if r[3] or r[4]]\n"
                                 "print(all(float(m)>=0 and ',' not in m for m in money))\n"
                                 "print(len(rows))"),
                  file});
    ASSERT_TRUE(python.waitForFinished(20000));
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(out.size(), 5) << python.readAllStandardError().toStdString();
    EXPECT_EQ(out.mid(0, 4), QStringList({"True", "True", "True", "True"}));
    int nonEmpty = 0;
    grid->forEach([&](const GridLine &r) {
        nonEmpty += r.empty() ? 0 : 1;
        return true;
    });
    // The file holds one row per non-empty grid row plus the heading row; empty grid rows are not
    // exported.
    EXPECT_EQ(out[4].toInt(), nonEmpty + 1);
}

// ---- the windows -----------------------------------------------------------------------------

class PreviewWindow : public PreviewTest {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        options = test::FixtureOptions();
    }
    PrintSettings options;
};

// One more line of voucher 9000, alone in May.
void postLines(int n, const test::ReportLedger &l)
{
    for (int i = 0; i < n; ++i)
        addLine(9000, QDate(2026, 5, 5), l.cash, i % 2 == 0 ? "10" : "-10", QStringLiteral("Line"));
}

TEST_F(PreviewWindow, ScrollBarOnlyWhenTheSheetIsTallerThanTheFrame)
{
    const ReportDates may{QDate(2026, 1, 1), QDate(2026, 5, 1), QDate(2026, 5, 31)};
    const SheetFrame frame = PreviewFrame(false);
    // A voucher of n lines is n + 4 lines and a rule's gap tall: as many as fit, then one more.
    const auto probe = sheet(ReportKind::Posting, firstQuarter());
    const int line = probe->lineHeight();
    int fits = 1;
    postLines(1, ledger);
    // Adds lines while one more line would still fit. The sheet ends at most frame-high, so the
    // first window needs no scroll bar and one added line needs one.
    while (sheet(ReportKind::Posting, may)->height() + line <= frame.frameHeight) {
        postLines(1, ledger);
        ++fits;
    }
    ASSERT_LE(sheet(ReportKind::Posting, may)->height(), frame.frameHeight);
    for (const bool more : {false, true}) {
        if (more)
            postLines(1, ledger);
        Preview window(options, {ReportKind::Posting, may});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.ScrollBar()->isVisible(), more) << fits;
        EXPECT_EQ(window.windowTitle(), "POSTING REPORT For May, 2026");
    }
}

TEST_F(PreviewWindow, EmptyPeriodShowsTheHeadingsOnAnEmptySheet)
{
    Preview window(options, {ReportKind::Posting, {QDate(2026, 1, 1), QDate(2026, 6, 1), QDate(2026, 6, 30)}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(window.Sheet(), nullptr);
    EXPECT_FALSE(window.ScrollBar()->isVisible());
    // The posting sheet keeps its four column headings even when there are no lines.
    EXPECT_EQ(window.Sheet()->headings().size(), 4u);
}

TEST_F(PreviewWindow, GridWindowShowsTheRowsAndExportsThem)
{
    // With AltReports set to True, UsesGridPreview reports the grid preview for the trial balance.
    Settings::Save(Settings::SettingsSection, QStringLiteral("AltReports"), QStringLiteral("True"));
    EXPECT_TRUE(UsesGridPreview(ReportKind::TrialBalance));
    AlternatePreview window(options, {ReportKind::Transaction, firstQuarter()});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Transaction Report");
    GridModel *model = window.Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Voucher");
    EXPECT_EQ(model->rowCount(), model->grid().rowCount());
    // Row 1 is an account heading row, drawn bold on a light cyan background.
    EXPECT_EQ(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xFF, 0xFF));
    EXPECT_TRUE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().bold());

    window.View()->clearSelection();
    // Selects rows 1 and 2 across columns 0 to 5; the copied text has one tab-separated line per
    // row.
    window.View()->selectionModel()->select(QItemSelection(model->index(1, 0), model->index(2, 5)),
                                            QItemSelectionModel::Select);
    const QStringList copied = window.SelectionText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 2);
    EXPECT_TRUE(copied[0].startsWith(QStringLiteral("Acct: 1000 : Cash\t")));

    const QString file = env.file(QStringLiteral("grid.csv"));
    const FileDialogFunction saved = SaveFileDialog();
    // The hook is restored right after the click; the export writes its heading row first, with
    // CRLF line ends.
    SaveFileDialog() = [&](QWidget *, const QString &, const QString &) { return file; };
    test::Child<QPushButton>(&window, "ExportButton")->click();
    SaveFileDialog() = saved;
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readLine().startsWith("Voucher,Date,Folio,Description,Debit,Credit\r\n"));
}

// A line whose account is gone ends the program from either preview, as the printed report does.
TEST_F(PreviewWindow, ALineWithoutItsAccountTakesTheFatalExit)
{
    // Removing the cash account row directly leaves its lines pointing at no account.
    RequireLedger()->execute(QStringLiteral("DELETE FROM Accounts WHERE ID = %1").arg(ledger.cash));
    const ReportChoice posting{ReportKind::Posting, firstQuarter()};
    // Runs in a child process and expects exit code 25 together with the message.
    test::ExpectFatalExitInChild(
        ui,
        [&] {
            Preview window(options, posting);
            window.Load();
            window.show();
            (void)window.grab(); // paints the first screen
        },
        25, QStringLiteral("Couldn't find an account"));
    test::ExpectFatalExitInChild(
        ui,
        [&] {
            AlternatePreview window(options, posting);
            window.Load();
        },
        25, QStringLiteral("Couldn't find an account"));
}

// Pictures of both previews of each report in both layouts (TARVO_SCREENS=DIR).
TEST_F(PreviewWindow, Pictures)
{
    if (qEnvironmentVariableIsEmpty("TARVO_SCREENS"))
        GTEST_SKIP() << "TARVO_SCREENS not set";
    const char *names[] = {"posting", "transaction", "income", "balance", "trial", "recap"};
    for (const bool big : {false, true}) {
        Settings::Save(Settings::SettingsSection, QStringLiteral("BigScreen"), Settings::BoolText(big));
        for (int k = 1; k <= 6; ++k) {
            // The cast relies on kinds 1 to 6 following the order of names, which labels each
            // picture.
            const ReportChoice choice{static_cast<ReportKind>(k), firstQuarter(), false, false, ledger.checking};
            const QString suffix = QLatin1String(names[k - 1]) + (big ? QStringLiteral("-big") : QString());
            {
                Preview window(options, choice);
                ASSERT_TRUE(window.Load());
                window.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                QTest::qWait(50);
                keepPicture(&window, QStringLiteral("preview-") + suffix);
            }
            AlternatePreview grid(options, choice);
            ASSERT_TRUE(grid.Load()); // as the windows that open it do
            grid.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
            QTest::qWait(50);
            keepPicture(&grid, QStringLiteral("grid-") + suffix);
        }
    }
}

} // namespace
