// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodEndFixture.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/LookupCore.h"
#include "ledger/Password.h"
#include "ledger/Schema.h"
#include "shell/Clock.h"
#include "shell/Progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// books() lays down a known set of lines and forwardLines() reads back what a close wrote, so
// every expected figure below can be traced back to the vouchers.
class CloseYearTest : public PeriodEndTest {
protected:
    // 2025: capital paid into the bank, sales and supplies for cash, a payable settled from
    // the bank (cleared lines of the bank: 1200 and -200) and a cheque not yet cleared (-50).
    // 2026: two vouchers.
    void books()
    {
        // The third item, true, marks a line as cleared. Only the bank lines of vouchers 1 and 2
        // have it, so the bank's cleared total is 1200 - 200 = 1000.
        voucher(1, QDate(2025, 1, 10), {{bank, "1200", true}, {capital, "-1200"}});
        voucher(2, QDate(2025, 2, 1), {{bank, "-200", true}, {payable, "200"}});
        voucher(3, QDate(2025, 3, 5), {{sales, "500"}, {cash, "-500"}});
        voucher(4, QDate(2025, 6, 30), {{supplies, "-300"}, {cash, "300"}});
        // This cheque is dated inside 2025 but is not cleared, so a close keeps it in the ledger
        // instead of folding it into the bank's balance forward.
        voucher(5, QDate(2025, 12, 20), {{bank, "-50"}, {payable, "50"}});
        // Vouchers 6 and 7 fall after 2025, so a close of 2025 leaves them alone, and 6 is the
        // lowest voucher number above the closed year.
        voucher(6, QDate(2026, 1, 15), {{sales, "100"}, {cash, "-100"}});
        voucher(7, QDate(2026, 2, 10), {{bank, "-20"}, {cash, "20"}});
    }

    // Lists the balance-forward lines a close inserted, in insertion order. Each is given as
    // voucher, account, date, amount to two decimals, cleared flag and prior flag.
    QStringList forwardLines()
    {
        QStringList out;
        Statement s = ledger()->prepare(QStringLiteral(
            "SELECT Voucher, Account, Date, Amount, Cleared, Prior FROM Transactions WHERE Folio = 'Closing' AND "
            "Description = 'Balance Forward' ORDER BY ID"));
        // The two-argument arg fills %3 and %4 in one call; Amount is read raw and turned back
        // into a Currency to print.
        while (s.step())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(s.int64(0))
                       .arg(s.int64(1))
                       .arg(s.text(2), QString::fromStdString(Currency::fromRaw(s.int64(3)).toPlain(2)))
                       .arg(s.int64(4))
                       .arg(s.int64(5));
        return out;
    }
};

TEST_F(CloseYearTest, PlansTheYearOfTheEarliestActiveLineAndProposesItsFile)
{
    EXPECT_FALSE(PlanClosing(ledger()).HasLines);
    books();
    // With the year ending on 30 June, the earliest line (2025-01-10) falls in the fiscal year
    // ending 2025-06-30, so that year is planned and the next one starts the day after.
    ControlCore().SetFiscalYearEnds(QDate(2026, 6, 30));
    const ClosingPlan plan = PlanClosing(ledger());
    EXPECT_TRUE(plan.HasLines);
    EXPECT_EQ(plan.Year, 2025);
    EXPECT_EQ(plan.CloseDate, QDate(2025, 6, 30));
    EXPECT_EQ(plan.NextYearStart, QDate(2025, 7, 1));

    // The proposal trims surrounding spaces and keeps the folder and its separators. It
    // upper-cases the name before its last suffix, appends a hyphen and the year, and ends in .mdb
    // even when the source had no suffix.
    EXPECT_EQ(ProposedClosedYearPath(QStringLiteral(" C:\\Books\\acme.mdb "), 2001),
              QStringLiteral("C:\\Books\\ACME-2001.mdb"));
    EXPECT_EQ(ProposedClosedYearPath(QStringLiteral("/home/me/shop.v2.mdb"), 2025),
              QStringLiteral("/home/me/SHOP.V2-2025.mdb"));
    EXPECT_EQ(ProposedClosedYearPath(QStringLiteral("/home/me/books"), 2025),
              QStringLiteral("/home/me/BOOKS-2025.mdb"));
}

// The year's income and expenses go to the income summary, every balance-sheet account
// carries its balance (the bank only its cleared total, its uncleared cheque staying behind),
// the next year is untouched, and the closed-year file holds the whole year.
TEST_F(CloseYearTest, ReplacesTheYearByOneBalanceForwardVoucher)
{
    books();
    {
        // The LookupCore lives only inside this block, so it is gone before the close; the
        // closed-year file is later expected to hold this entry.
        LookupCore lookup;
        lookup.Add(QStringLiteral("Flour"));
    }
    ControlCore().SetCompanyName(QStringLiteral("Acme"));

    const ClosingResult result = close();
    const QString file = env.file(QStringLiteral("BOOKS-2025.mdb"));
    EXPECT_EQ(result.Path, file);
    // The balance-forward voucher takes the number one below the first voucher of the next year: 6
    // - 1 = 5.
    EXPECT_EQ(result.BalanceForwardVoucher, 5);
    // The ten 2025 lines (five vouchers of two lines each) are copied to the file. Of these, the
    // uncleared cheque is kept and the other nine are removed.
    EXPECT_EQ(result.Copied, 10);
    EXPECT_EQ(result.Kept, 1);
    EXPECT_EQ(result.Removed, 9);

    // Worked from books(): income summary 500 - 300 = 200; bank only its cleared 1200 - 200 =
    // 1000; cash -500 + 300 = -200; payable 200 + 50 = 250; capital -1200. These sum to 50, and
    // the kept -50 cheque brings the total back to zero. Only the bank line is cleared, and all
    // carry Prior 1.
    EXPECT_EQ(forwardLines(), (QStringList{
                                  QStringLiteral("5 %1 2025-12-31 200.00 0 1").arg(incomeSummary),
                                  QStringLiteral("5 %1 2025-12-31 1000.00 1 1").arg(bank),
                                  QStringLiteral("5 %1 2025-12-31 -200.00 0 1").arg(cash),
                                  QStringLiteral("5 %1 2025-12-31 250.00 0 1").arg(payable),
                                  QStringLiteral("5 %1 2025-12-31 -1200.00 0 1").arg(capital),
                              }));
    // linesOf gives date, amount, cleared and prior. The kept cheque now has its prior flag set,
    // and the forward line, inserted last, comes last.
    EXPECT_EQ(linesOf(bank),
              (QStringList{QStringLiteral("2025-12-20 -50.00 0 1"), QStringLiteral("2026-02-10 -20.00 0 0"),
                           QStringLiteral("2025-12-31 1000.00 1 1")}));
    EXPECT_EQ(linesOf(sales), QStringList{QStringLiteral("2026-01-15 100.00 0 0")});
    EXPECT_EQ(linesOf(supplies), QStringList{});
    EXPECT_EQ(linesOf(cash),
              (QStringList{QStringLiteral("2026-01-15 -100.00 0 0"), QStringLiteral("2026-02-10 20.00 0 0"),
                           QStringLiteral("2025-12-31 -200.00 0 1")}));
    EXPECT_EQ(BalanceBreaks(*ledger()), QString());
    EXPECT_EQ(MonthTotalsMismatch(*ledger()), QString());
    // The kept cheque carries Prior 1, so the earliest active line is now in 2026 and the next
    // plan moves on a year.
    EXPECT_EQ(PlanClosing(ledger()).Year, 2026);

    // The closed-year file is an ordinary ledger holding the year.
    const auto closed = Database::open(file, QString());
    ControlCore control(closed);
    EXPECT_EQ(control.Magic(), QStringLiteral("Moravel Tarvo"));
    EXPECT_EQ(control.CompanyName(), QStringLiteral("Acme"));
    // The closed-year file continues its numbering after its highest voucher, 5.
    EXPECT_EQ(control.NextVoucher(false), 6);
    EXPECT_EQ(control.FiscalYearEnds(), QDate(2027, 12, 31));
    EXPECT_EQ(control.PLAccount(), pl);
    EXPECT_EQ(control.IncomeSummaryAccount(), incomeSummary);
    EXPECT_EQ(closed->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt64(), 10);
    // The uncleared cheque is in the closed-year file as well as staying in the ledger.
    EXPECT_EQ(closed
                  ->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Account = ?1 AND ID IN "
                                              "(SELECT ID FROM Transactions WHERE Cleared = 0)"),
                               {bank})
                  .toInt64(),
              1);
    EXPECT_EQ(closed->queryValue(QStringLiteral("SELECT COUNT(*) FROM Accounts")).toInt64(), 8);
    EXPECT_EQ(closed->queryValue(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt64(), 6);
    EXPECT_EQ(closed->queryValue(QStringLiteral("SELECT Name FROM Lookup")).toText(), QStringLiteral("Flour"));
    EXPECT_EQ(closed->queryValue(QStringLiteral("SELECT SUM(YTDBalance) FROM Accounts")).toInt64(), 0);
    EXPECT_EQ(MonthTotalsMismatch(*closed), QString());
    // The building name ending in .closing is gone once the close finishes.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".closing")));
}

// Without a later line the voucher is -1; an account whose balance is zero gets no line,
// the income summary gets its line even at zero.
TEST_F(CloseYearTest, NumbersTheVoucherBelowTheNextYearAndSkipsZeroBalances)
{
    // Cash and capital each net to zero across vouchers 10 and 11, so neither gets a forward line.
    // Sales and supplies net 40 - 40 = 0 into the income summary, which still gets its line.
    voucher(10, QDate(2025, 4, 1), {{cash, "-75"}, {capital, "75"}});
    voucher(11, QDate(2025, 5, 1), {{cash, "75"}, {capital, "-75"}});
    voucher(12, QDate(2025, 5, 2), {{sales, "40"}, {supplies, "-40"}});
    // No voucher follows 2025 here, so there is no next-year number to go below.
    EXPECT_EQ(close().BalanceForwardVoucher, -1);
    EXPECT_EQ(forwardLines(), QStringList{QStringLiteral("-1 %1 2025-12-31 0.00 0 1").arg(incomeSummary)});
    // All six original lines are removed, leaving only the zero income-summary line.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions")), 1);
}

TEST_F(CloseYearTest, CarriesEarlierBalanceForwardLinesIntoTheNextClosedYear)
{
    books();
    close();
    // A 2026 payment that clears, so the second close has a new cleared amount to carry besides
    // the first forward line.
    voucher(8, QDate(2026, 3, 1), {{bank, "-30", true}, {cash, "30"}});
    // The cheque kept from 2025 clears in 2026.
    ledger()->execute(QStringLiteral("UPDATE Transactions SET Cleared = 1 WHERE Account = ?1 AND Amount = ?2"),
                      {bank, Money("-50")});
    std::vector<Currency> before;
    for (const int account : {bank, cash, payable, capital})
        before.push_back(balance(account));
    // The income summary plus both profit-and-loss accounts; after the second close this whole
    // amount is expected in the income summary alone.
    const Currency result = balance(incomeSummary) + balance(sales) + balance(supplies);
    const ClosingResult second = close();
    EXPECT_EQ(second.Year, 2026);
    // Vouchers 6 to 8 are all in 2026 and nothing follows them, hence -1.
    EXPECT_EQ(second.BalanceForwardVoucher, -1);
    // The bank carries everything now cleared: 1000 - 50 - 30; the -20 of 2026 stays behind.
    EXPECT_EQ(forwardLines().filter(QStringLiteral(" %1 2026-12-31").arg(bank)),
              QStringList{QStringLiteral("-1 %1 2026-12-31 920.00 1 1").arg(bank)});
    // The uncleared -20 now stays behind with its prior flag set, as the 2025 cheque did.
    EXPECT_EQ(linesOf(bank).first(), QStringLiteral("2026-02-10 -20.00 0 1"));
    // Balance-sheet accounts keep their balances; the year's result moved to the income summary.
    std::vector<Currency> after;
    for (const int account : {bank, cash, payable, capital})
        after.push_back(balance(account));
    EXPECT_EQ(after, before);
    EXPECT_EQ(balance(incomeSummary), result);
    EXPECT_EQ(BalanceBreaks(*ledger()), QString());
    // The 2026 file has the 2025 balance forward and the 2025 cheque in it.
    const auto closed = Database::open(env.file(QStringLiteral("BOOKS-2026.mdb")), QString());
    // The five forward lines of the first close and the cheque dated 2025-12-20 count as part of
    // 2026, so the second file holds them too.
    EXPECT_EQ(
        closed->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Date = '2025-12-31'")).toInt64(), 5);
    EXPECT_EQ(closed->queryValue(QStringLiteral("SELECT MIN(Date) FROM Transactions")).toText(),
              QStringLiteral("2025-12-20"));
}

TEST_F(CloseYearTest, TheClosedYearOfAnEncryptedLedgerOpensOnlyWithItsPassword)
{
    books();
    // Encrypts the ledger file and gives the fixture the password so ledger() can still open it.
    ChangeFilePassword(path, QString(), QStringLiteral("s3cret"));
    SetLedgerPassword(QStringLiteral("s3cret"));
    const auto db = ledger();
    ASSERT_TRUE(db->encrypted());
    const ClosingPlan plan = PlanClosing(db);
    const QString file = ProposedClosedYearPath(path, plan.Year);
    // Without the ledger's password the close throws, and no file is left at the target.
    EXPECT_THROW(CloseYear(db, QString(), plan, file), DbError);
    EXPECT_FALSE(QFileInfo::exists(file));
    CloseYear(db, QStringLiteral("s3cret"), plan, file);

    // An empty password, one differing only in case and an unrelated one must all fail with
    // WrongPassword.
    for (const char *wrong : {"", "S3cret", "other"}) {
        try {
            Database::open(file, QString::fromLatin1(wrong));
            ADD_FAILURE() << "opened with " << wrong;
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::WrongPassword) << wrong;
        }
    }
    // The file does not begin with the plain SQLite header, so its contents are stored encrypted.
    EXPECT_FALSE(FileBytes(file).startsWith("SQLite format 3"));
    EXPECT_EQ(Database::open(file, QStringLiteral("s3cret"))
                  ->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions"))
                  .toInt64(),
              10);
}

// The checks of OK, in their order, each with its message; nothing is written.
TEST_F(CloseYearTest, OkRefusesWithoutIncomeSummaryEarlyUnlessConfirmedAndOnAnExistingFile)
{
    books();
    const auto db = ledger();
    const ClosingPlan plan = PlanClosing(db);
    const QString file = ProposedClosedYearPath(path, plan.Year);

    // The first check: an income summary account of zero refuses with its own text.
    ControlCore().SetIncomeSummaryAccount(0);
    EXPECT_FALSE(ConfirmClosing(db, QString(), plan, file));
    EXPECT_EQ(ui.texts(), QStringList{NoIncomeSummaryText});
    ControlCore().SetIncomeSummaryAccount(incomeSummary);

    // A fiscal year ending 30 June 2026, closed in October 2025: asked, although the calendar
    // year differs.
    ControlCore().SetFiscalYearEnds(QDate(2026, 6, 30));
    // Moving the first-half lines to 2025-08-01 makes the earliest active line fall in the year
    // ending 2026-06-30. That date is after the clock's 2025-10-01, so the close counts as early.
    ledger()->execute(QStringLiteral("UPDATE Transactions SET Date = '2025-08-01' WHERE Date < '2025-07-01'"));
    Clock::Set(QDateTime(QDate(2025, 10, 1), QTime(9, 0)));
    const ClosingPlan early = PlanClosing(db);
    ASSERT_EQ(early.CloseDate, QDate(2026, 6, 30));
    ui.clear();
    ui.answer(Answer::No);
    // The early close is asked as a critical question with one ding; No refuses, and the later Yes
    // accepts.
    EXPECT_FALSE(ConfirmClosing(db, QString(), early, file));
    EXPECT_EQ(ui.texts(), QStringList{EarlyCloseText});
    EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("critical"));
    EXPECT_EQ(ui.dings(), 1);
    ui.answer(Answer::Yes);
    EXPECT_TRUE(ConfirmClosing(db, QString(), early, file));
    Clock::Set(QDateTime(QDate(2026, 6, 30), QTime(9, 0)));
    ui.clear();
    // Once the clock reaches the close date the close is no longer early, and nothing is asked.
    EXPECT_TRUE(ConfirmClosing(db, QString(), early, file));
    EXPECT_TRUE(ui.texts().isEmpty());

    QFile other(file);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("someone's notes");
    other.close();
    const QByteArray ledgerBytes = FileBytes(path);
    EXPECT_FALSE(ConfirmClosing(db, QString(), early, file));
    EXPECT_EQ(ui.texts(), QStringList{file + QStringLiteral(" already exists! Please use a different name.")});
    // CloseYear itself refuses the existing file too, not just the confirmation step.
    EXPECT_THROW(CloseYear(db, QString(), early, file), DbError);
    EXPECT_EQ(FileBytes(file), QByteArray("someone's notes"));
    EXPECT_EQ(FileBytes(path), ledgerBytes);

    // The ledger itself, under its name or another.
    const QString link = env.file(QStringLiteral("Link.mdb"));
    // A hard link gives the ledger a second name for the same file; both names must be refused as
    // already existing.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    for (const QString &self : {path, link}) {
        ui.clear();
        EXPECT_FALSE(ConfirmClosing(db, QString(), early, self));
        EXPECT_EQ(ui.texts(), QStringList{AlreadyExistsText(self)});
        EXPECT_THROW(CloseYear(db, QString(), early, self), DbError);
    }
    EXPECT_EQ(FileBytes(path), ledgerBytes);
    // All seven vouchers of two lines each are still in the ledger.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions")), 14);
}

// What an interrupted close leaves (an empty file, or the unfinished file under its final
// name or its building name) is replaced by the next close of the year.
TEST_F(CloseYearTest, TheNextCloseReplacesWhatAnInterruptedOneLeft)
{
    books();
    const QString file = env.file(QStringLiteral("BOOKS-2025.mdb"));
    {
        // Builds what an interrupted close may leave under the final name: a schema whose Magic is
        // the unfinished marker. The block closes that database before the test goes on.
        auto unfinished = Database::create(file);
        Schema::Create(*unfinished);
        unfinished->execute(QStringLiteral("INSERT INTO Control (Magic) VALUES (?1)"), {UnfinishedMagic});
    }
    QFile(file + QStringLiteral(".closing")).open(QIODevice::WriteOnly);
    // Both leftovers count as unfinished while the real ledger does not, which is why the
    // confirmation below accepts a target that already exists.
    EXPECT_TRUE(IsUnfinishedClosedYearFile(file, QString()));
    EXPECT_TRUE(IsUnfinishedClosedYearFile(file + QStringLiteral(".closing"), QString()));
    EXPECT_FALSE(IsUnfinishedClosedYearFile(path, QString()));

    EXPECT_TRUE(ConfirmClosing(ledger(), QString(), PlanClosing(ledger()), file));
    close();
    EXPECT_EQ(ControlCore(Database::open(file, QString())).Magic(), QStringLiteral("Moravel Tarvo"));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".closing")));
}

TEST_F(CloseYearTest, AFailedCloseLeavesTheLedgerAndNoFile)
{
    books();
    const Books before = BooksOf(*ledger());
    // A trigger that refuses the balance forward stands in for a write the disk refuses.
    ledger()->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Transactions WHEN NEW.Folio = 'Closing' "
                                  "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    // The trigger aborts any insert of a Closing line, so the close fails while writing the
    // balance forward.
    try {
        close();
        ADD_FAILURE() << "closed";
    } catch (const DbError &e) {
        EXPECT_TRUE(ClosingFailureText(e).endsWith(QStringLiteral("Nothing was changed in the ledger.")));
    }
    EXPECT_EQ(BooksOf(*ledger()), before);
    // No line was left with its prior flag set, so the marking of kept lines was undone as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Prior = 1")), 0);
    EXPECT_EQ(MonthTotalsMismatch(*ledger()), QString());
    EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("BOOKS-2025.mdb"))));
    EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("BOOKS-2025.mdb.closing"))));
}

// Stopped at either step where it can stop, a close leaves the ledger and no file; let run,
// it shows every step in order.
TEST_F(CloseYearTest, AStoppedCloseLeavesTheLedgerAndNoFile)
{
    books();
    const Books before = BooksOf(*ledger());
    const auto db = ledger();
    const ClosingPlan plan = PlanClosing(db);
    const QString file = ProposedClosedYearPath(path, plan.Year);
    // Cancelling at built or at commit throws OperationCancelled, and each time the books, month
    // totals and folder must be as they were.
    for (const char *step : {"built", "commit"}) {
        ui.cancelAtStep(QString::fromLatin1(step));
        ProgressScope scope(QStringLiteral("Close Fiscal Year"), true);
        EXPECT_THROW(CloseYear(db, QString(), plan, file, scope.progress()), OperationCancelled) << step;
        EXPECT_EQ(BooksOf(*db), before) << step;
        EXPECT_EQ(MonthTotalsMismatch(*db), QString()) << step;
        EXPECT_EQ(QDir(env.path()).entryList({QStringLiteral("BOOKS-2025*")}, QDir::Files), QStringList()) << step;
    }
    // An empty step cancels nothing, so this run goes through.
    ui.cancelAtStep(QString());
    {
        ProgressScope scope(QStringLiteral("Close Fiscal Year"), true);
        EXPECT_EQ(CloseYear(db, QString(), plan, file, scope.progress()).Year, 2025);
    }
    QStringList steps = ui.progresses().back().steps;
    // Repeated reports of the same step are dropped so that only the order of the steps is
    // compared.
    steps.removeDuplicates();
    EXPECT_EQ(steps, QStringList({"prepare", "copy", "built", "placed", "commit", "done"}));
}

} // namespace
