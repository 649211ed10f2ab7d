// SPDX-License-Identifier: GPL-3.0-or-later
// The journal reports' sources: what they give, that they go on from any position they
// reported, and that a report which cannot finish leaves nothing behind.
#include "ReportFixture.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/SqlValue.h"
#include "reports/JournalReports.h"
#include "reports/JournalSources.h"
#include "reports/PainterSurface.h"
#include "reports/PrintJob.h"
#include "reports/RecordingSurface.h"
#include "reports/ReportRunner.h"
#include "shell/Formats.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

using namespace tarvo;

namespace {

// Exercises the row sources behind the journal reports, PostingSource, TransactionSource and
// RecapSource, on the ledger the ReportTest fixture builds. It also checks how a PrintJob ends
// when a report fails or is cancelled. Each source is pulled with next() until it returns false,
// reports a Position after each row, and can be resumed from one; walkAndResume checks that
// contract for any source. Later tests remove ledger rows or cancel through ReportProgress. They
// then check that the surface got only a discard and that no PDF file of that name, hidden ones
// included, remains.
const QDate Jan1(2026, 1, 1), Mar31(2026, 3, 31);

// Flattens a posting line to text: '*' marks the first line of a voucher, then come the voucher
// number, the account and the signed amount, as in "*3 Cash (1,234.50)".
QString text(const PostingLine &l)
{
    return QStringLiteral("%1%2 %3 %4")
        .arg(l.startsVoucher ? "*" : " ")
        .arg(l.voucher)
        .arg(l.accountName, FormatMoneySigned(l.amount));
}
// Gives one text shape per row kind, so an account header, a line and a totals row can be told
// apart in the expected lists.
QString text(const TransactionRow &r)
{
    switch (r.kind) {
    case TransactionRow::Kind::Account:
        return QStringLiteral("account %1 prior %2 period %3")
            .arg(r.accountName, FormatMoneySigned(r.prior), FormatMoneySigned(r.period));
    case TransactionRow::Kind::Line:
        return QStringLiteral("  %1 %2").arg(r.voucher).arg(FormatMoneySigned(r.amount));
    case TransactionRow::Kind::Totals:
        return QStringLiteral("totals %1 %2").arg(FormatMoneySigned(r.period), FormatMoneySigned(r.current));
    }
    // Reached only for a kind outside the three listed cases; it keeps the function from ending
    // without a return value.
    return {};
}
// '/' marks a row that opens a new month. A prior-balance row shows "prior" where a dated row
// shows its date; both end with the amount and the running balance.
QString text(const RecapRow &r)
{
    return QStringLiteral("%1%2 %3 %4")
        .arg(r.newMonth ? "/" : " ")
        .arg(r.kind == RecapRow::Kind::PriorBalance ? QStringLiteral("prior") : MediumDate(r.date))
        .arg(FormatMoneySigned(r.amount), FormatMoneySigned(r.balance));
}

// Every row; then, from each position reported on the way, a fresh source resumed there
// must give exactly the rows that followed.
template <typename Source, typename Row> QStringList walkAndResume(std::function<Source()> make)
{
    Source whole = make();
    QStringList rows;
    // The first position is taken before any row, so positions[k] is where the walk stood after k
    // rows. n rows give n + 1 positions, and resuming at the last one must yield nothing.
    std::vector<typename Source::Position> positions{whole.position()};
    Row row;
    while (whole.next(row)) {
        rows << text(row);
        positions.push_back(whole.position());
    }
    for (std::size_t k = 0; k < positions.size(); ++k) {
        Source resumed = make();
        resumed.resume(positions[k]);
        QStringList rest;
        while (resumed.next(row))
            rest << text(row);
        // Resuming at positions[k] must give exactly the rows after the first k, neither repeating
        // nor skipping one.
        EXPECT_EQ(rest, rows.mid(static_cast<qsizetype>(k))) << "resumed after row " << k;
    }
    return rows;
}

class ReportSources : public test::ReportTest {};

TEST_F(ReportSources, PostingLinesComeInVoucherOrderAndResumeAnywhere)
{
    Build();
    const auto db = RequireLedger();
    // The first quarter of 2026 holds 20 posting lines in 9 vouchers, and the first block is
    // voucher 3 with its two lines.
    const QStringList rows = walkAndResume<PostingSource, PostingLine>([&] { return PostingSource(db, Jan1, Mar31); });
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows.mid(0, 5), QStringList({"*3 Cash (1,234.50)", " 3 Sales 1,234.50", "*4 Flour (300.00)",
                                           " 4 Sugar (120.00)", " 4 Checking 420.00"}));
    PostingSource source(db, Jan1, Mar31);
    // size() counts both lines and vouchers up front, and lineCount() must agree with the line
    // count.
    EXPECT_EQ(source.size().lines, 20);
    EXPECT_EQ(source.size().vouchers, 9);
    EXPECT_EQ(source.lineCount(), 20);
}

// The range starts in December 2024, so the first line read is voucher 0, the balance forward,
// which must still open its own block.
TEST_F(ReportSources, BalanceForwardVoucherZeroStartsItsOwnBlock)
{
    Build();
    const auto db = RequireLedger();
    PostingSource source(db, QDate(2024, 12, 1), QDate(2025, 6, 30));
    PostingLine line;
    ASSERT_TRUE(source.next(line));
    EXPECT_EQ(line.voucher, 0);
    EXPECT_TRUE(line.startsVoucher);
}

TEST_F(ReportSources, TransactionRowsResumeInsideAndBetweenAccounts)
{
    const test::ReportLedger l = Build();
    const auto db = RequireLedger();
    const QStringList rows = walkAndResume<TransactionSource, TransactionRow>(
        [&] { return TransactionSource(db, QDate(2026, 2, 1), QDate(2026, 2, 28)); });
    // Checking's four February amounts, -2,000 + 900 - 1,000 + 700, give the period (1,400.00).
    // The totals row's last figure is prior plus period: -4,180 - 1,400 = (5,580.00).
    EXPECT_EQ(rows.mid(0, 6),
              QStringList({"account Checking prior (4,180.00) period (1,400.00)", "  6 (2,000.00)", "  7 900.00",
                           "  8 (1,000.00)", "  9 700.00", "totals (1,400.00) (5,580.00)"}));
    // An account without lines in the range gets no block at all, not even its header.
    EXPECT_FALSE(rows.join("|").contains("Cash")); // no lines in February
    TransactionSource source(db, QDate(2026, 2, 1), QDate(2026, 2, 28));
    EXPECT_EQ(source.size().lines, 9);
    EXPECT_EQ(source.size().accounts, 6);
    (void)l;
}

TEST_F(ReportSources, RecapitulationRunsItsBalanceAndMarksNewMonths)
{
    const test::ReportLedger l = Build();
    const auto db = RequireLedger();
    // Cash's prior balance is (1,000.00). The 5 January line of (1,234.50) takes it to (2,234.50),
    // and the 5 March line of (640.25) takes it to (2,874.75). The March row carries '/' because
    // the month changed, which is the one month change that size() counts.
    const QStringList rows =
        walkAndResume<RecapSource, RecapRow>([&] { return RecapSource(db, l.cash, QDate(2025, 1, 1), Mar31); });
    EXPECT_EQ(rows, QStringList(
                        {" prior 0 (1,000.00)", " 05-Jan-26 (1,234.50) (2,234.50)", "/05-Mar-26 (640.25) (2,874.75)"}));
    RecapSource source(db, l.cash, QDate(2025, 1, 1), Mar31);
    EXPECT_EQ(source.size().lines, 2);
    EXPECT_EQ(source.size().monthChanges, 1);
    // Neither lines nor a balance before: nothing at all.
    RecapSource empty(db, l.catering, Jan1, QDate(2026, 1, 31));
    RecapRow row;
    EXPECT_FALSE(empty.next(row));
    // An account id that does not exist is refused when the source is built, before any row is
    // read.
    EXPECT_THROW(RecapSource(db, 9999, Jan1, Mar31), MissingAccount);
}

// A report that cannot finish leaves nothing: the job is discarded before the fatal exit.
TEST_F(ReportSources, ALineOfAMissingAccountDiscardsTheJobBeforeTheFatalExit)
{
    const test::ReportLedger l = Build();
    const auto db = RequireLedger();
    // Deleting the rent account leaves its journal lines pointing at no account, so the report
    // fails partway through.
    db->execute(QStringLiteral("DELETE FROM Accounts WHERE ID = %1").arg(l.rent));

    RecordingSurface recording;
    {
        // The job lives in an inner scope, so it is destroyed before the recorded commands are
        // read and anything it does on destruction is included.
        PrintJob job(recording, test::FixtureOptions(), QString());
        try {
            PrintPostingReport(job, db, Jan1, Mar31);
            FAIL() << "no fatal exit";
        } catch (const test::FatalExit &e) {
            // The fixture turns the program's fatal exit into test::FatalExit, carrying the exit
            // code and the message.
            EXPECT_EQ(e.code, 25);
            EXPECT_EQ(e.text, "Couldn't find an account");
        }
    }
    // The surface received no drawing commands at all, only the discard.
    EXPECT_EQ(recording.commands(), QStringList({"discard"}));

    const QString target = env.file(QStringLiteral("posting.pdf"));
    {
        // The same failure on a real PDF surface must leave neither the target nor any other file
        // with "posting" in its name, hidden files included.
        PdfSurface pdf(target, ReportPageLayout(Paper::Letter), QStringLiteral("Posting Report"));
        PrintJob job(pdf, test::FixtureOptions(), QString());
        EXPECT_THROW(PrintPostingReport(job, db, Jan1, Mar31), test::FatalExit);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(env.path()).entryList(QStringList{QStringLiteral("*posting*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(ReportSources, AStatementWhoseCategoryIsGoneEndsTheProgramWithNothingPrinted)
{
    Build();
    const auto db = RequireLedger();
    // Removing category 2 makes the balance sheet fail with fatal code 27 instead of the
    // missing-account code 25.
    db->execute(QStringLiteral("DELETE FROM Categories WHERE ID = 2"));
    RecordingSurface recording;
    PrintJob job(recording, test::FixtureOptions(), QString());
    try {
        DrawReport(job, db, {ReportKind::BalanceSheet, {Jan1, QDate(2026, 3, 1), Mar31}, false, false});
        FAIL() << "no fatal exit";
    } catch (const test::FatalExit &e) {
        EXPECT_EQ(e.code, 27);
        EXPECT_EQ(e.text, "Couldn't find a category");
    }
    EXPECT_EQ(recording.commands(), QStringList({"discard"}));
}

// A progress receiver that checks the total of 20 posting lines on every update and asks to stop
// once done reaches n.
class CancelAfter : public ReportProgress {
public:
    explicit CancelAfter(int n) : n_(n) {}
    bool Update(long long done, long long total) override
    {
        EXPECT_EQ(total, 20);
        // Returning true lets the report go on; with n = 5 the first update reporting 5 or more
        // lines done returns false.
        return done < n_;
    }

private:
    int n_;
};

TEST_F(ReportSources, ACancelledReportIsDiscarded)
{
    Build();
    const QString target = env.file(QStringLiteral("cancelled.pdf"));
    {
        PdfSurface pdf(target, ReportPageLayout(Paper::A4), QStringLiteral("Posting Report"));
        PrintJob job(pdf, test::FixtureOptions(), QString());
        CancelAfter cancel(5);
        job.SetProgress(&cancel);
        // A cancel surfaces as ReportCancelled, not as a fatal exit, and the job in this scope is
        // destroyed before the files are checked.
        EXPECT_THROW(PrintPostingReport(job, RequireLedger(), Jan1, Mar31), ReportCancelled);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files | QDir::Hidden).filter("cancelled"), QStringList());
}

TEST_F(ReportSources, APdfReplacesItsTargetOnlyWhenWhole)
{
    Build();
    const QString target = env.file(QStringLiteral("trial.pdf"));
    // The target already holds "old", so the test can see when, and whether, the finished PDF
    // replaces it.
    test::WriteBytes(target, "old");
    {
        PdfSurface pdf(target, ReportPageLayout(Paper::A4), QStringLiteral("Trial Balance"));
        // A4 less quarter-inch margins is about 11186 by 16118 twips: drawn smaller to fit the
        // report's width.
        EXPECT_EQ(pdf.ScaleWidth(), ReportWidth);
        // Scaling to ReportWidth keeps the page's proportions, so the height is 16118 ×
        // ReportWidth / 11186, with 20 units allowed for rounding.
        EXPECT_NEAR(pdf.ScaleHeight(), 16118.0 * ReportWidth / 11186, 20);
        PrintJob job(pdf, test::FixtureOptions(), QStringLiteral("Harbour Test Bakery"));
        DrawReport(job, RequireLedger(), {ReportKind::TrialBalance, {Jan1, QDate(2026, 3, 1), Mar31}, false, false});
        EXPECT_EQ(test::FileBytes(target), "old"); // still drawing: the target is untouched
        // Only EndDocument delivers the file. After the scope the target is a PDF and trial.pdf is
        // the only file named with "trial", so no temporary file is left.
        job.EndDocument();
        EXPECT_TRUE(pdf.Delivered());
    }
    EXPECT_TRUE(test::FileBytes(target).startsWith("%PDF"));
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files | QDir::Hidden).filter("trial"), QStringList({"trial.pdf"}));
}

} // namespace
