// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterchangeFixture.h"
#include "interchange/BankStatement.h"
#include "interchange/StatementMatch.h"
#include "interchange/StatementPosting.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "periodend/Reconciliation.h"

#include <QFile>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The bank's February as the ledger has it; bank.ofx and bank.csv are its statement.
class StatementTest : public InterchangeTest {
protected:
    // Ledger bank lines store money in as negative and money out as positive, the reverse of the
    // statement's signs, which the matching expects.
    void SetUp() override
    {
        InterchangeTest::SetUp();
        deposit = line(bank, QDate(2026, 2, 2), "-500.00", QStringLiteral("DEPOSIT"));
        // Cleared already, a day closer to the statement's deposit: never matched again.
        line(bank, QDate(2026, 2, 3), "-500.00", QStringLiteral("DEPOSIT"), true);
        check1001 = line(bank, QDate(2026, 2, 5), "120.00", QStringLiteral("1001"));
        check1002 = line(bank, QDate(2026, 2, 6), "120.00", QStringLiteral("1002"));
        takings10 = line(bank, QDate(2026, 2, 10), "-75.00");
        takings20 = line(bank, QDate(2026, 2, 20), "-75.00");
        // The statement's -40.00 is dated 12 February, eleven days after this line, so it stays
        // unmatched.
        line(bank, QDate(2026, 2, 1), "40.00", QStringLiteral("GJ-9")); // eleven days before the statement's
        check1003 = line(bank, QDate(2026, 2, 25), "1234.56", QStringLiteral("1003"));
    }

    // Statement line "date amount" -> the line it ticked, and the lines that matched nothing.
    QStringList tick(const std::vector<StatementLine> &statement, int account)
    {
        // A reconciliation of the given account is ticked from the statement; the matches are
        // listed in result order, then the statement lines that matched nothing.
        Reconciliation reconciliation(RequireLedger());
        reconciliation.SelectAccount(account);
        const MatchResult result = TickStatement(reconciliation, statement);
        QStringList out;
        for (const StatementMatch &m : result.Matches) {
            const StatementLine &l = statement[m.Line];
            out << QStringLiteral("%1 %2 -> %3")
                       .arg(l.Date.toString(Qt::ISODate), QString::fromStdString(l.Amount.toPlain(2)))
                       .arg(m.Row);
            // Every match must also leave its row ticked in the reconciliation itself.
            EXPECT_TRUE(reconciliation.Row(m.Row)->Ticked);
        }
        for (const std::size_t i : result.Unmatched)
            out << QStringLiteral("%1 %2 unmatched")
                       .arg(statement[i].Date.toString(Qt::ISODate),
                            QString::fromStdString(statement[i].Amount.toPlain(2)));
        return out;
    }

    // Both 75.00 takings lines show the pairing: the one dated 19 February takes the line of the
    // 20th, one day away instead of nine, leaving the 10th for the one dated 11 February.
    QStringList expectedBank() const
    {
        return {QStringLiteral("2026-02-03 500.00 -> %1").arg(deposit),     // exact
                QStringLiteral("2026-02-06 -120.00 -> %1").arg(check1002),  // the check number decides
                QStringLiteral("2026-02-10 -120.00 -> %1").arg(check1001),  // 001001 is check 1001
                QStringLiteral("2026-02-19 75.00 -> %1").arg(takings20),    // the closer of two
                QStringLiteral("2026-02-11 75.00 -> %1").arg(takings10),    // and the other one
                QStringLiteral("2026-02-26 -1234.56 -> %1").arg(check1003), // thousands and decimals
                QStringLiteral("2026-02-12 -40.00 unmatched"),              // outside the seven days
                QStringLiteral("2026-02-15 -33.33 unmatched")};             // nothing like it
    }

    int deposit = 0, check1001 = 0, check1002 = 0, takings10 = 0, takings20 = 0, check1003 = 0;
};

// One statement file and how to read it: an OFX file leaves columns and dates null.
struct StatementFile {
    const char *name;
    const char *columns; // CSV only
    // A date order name such as "dmy", read by DateOrderNamed and used only with columns.
    const char *dates;
    bool decimalComma;
};

class StatementFileTest : public StatementTest, public ::testing::WithParamInterface<StatementFile> {};

TEST_P(StatementFileTest, MatchesTheCasesOfTheBanksStatement)
{
    std::optional<StatementColumns> columns;
    // Only CSV files get a column layout; OFX files are read with nullopt.
    if (GetParam().columns) {
        columns = StatementColumns::FromRoles(QString::fromLatin1(GetParam().columns));
        // The date order name must be a known one, since the result is dereferenced without a
        // check.
        columns->Dates = *DateOrderNamed(QString::fromLatin1(GetParam().dates));
        columns->DecimalComma = GetParam().decimalComma;
    }
    const std::vector<StatementLine> statement = ReadStatementFile(DataFile(GetParam().name), columns);
    // Both files must yield the same eight lines and the same ticks, so the OFX and CSV readers
    // agree.
    ASSERT_EQ(statement.size(), 8u);
    EXPECT_TRUE(statement[5].Description.startsWith(QStringLiteral("Standing order")))
        << statement[5].Description.toStdString();
    EXPECT_EQ(statement[1].Check, QStringLiteral("1002"));
    EXPECT_EQ(tick(statement, bank), expectedBank());
}

// The same expectations run once for each file.
INSTANTIATE_TEST_SUITE_P(Files, StatementFileTest,
                         ::testing::Values(StatementFile{"bank.ofx", nullptr, nullptr, false},
                                           StatementFile{"bank.csv", "date,description,check,amount", "dmy", true}));

TEST_F(StatementTest, ACardStatementMatchesChargesAndPayments)
{
    // On the card, a charge is stored positive and shows as -60.00 on the statement; the payment
    // carries check number 1004. Each match is one day from its ledger line.
    const int charge = line(card, QDate(2026, 2, 8), "60.00");
    const int payment = line(card, QDate(2026, 2, 20), "-200.00", QStringLiteral("1004"));
    const auto statement = ReadStatementFile(DataFile("card.qfx"), std::nullopt);
    EXPECT_EQ(tick(statement, card), (QStringList{QStringLiteral("2026-02-09 -60.00 -> %1").arg(charge),
                                                  QStringLiteral("2026-02-21 200.00 -> %1").arg(payment)}));
}

// Rows 7, 5 and 9 lie two days after, two days before and on the statement day. A line a day later
// is one day from both 7 and 9, so the lower ID, 7, wins; 9 then goes to a same-day line and 5 to
// the next, and the fourth finds nothing.
TEST(StatementMatchTest, TiesGoToTheClosestDateThenTheLowestLine)
{
    const QDate day(2026, 2, 10);
    const std::vector<MatchCandidate> rows{
        {7, day.addDays(2), Money("10"), {}}, {5, day.addDays(-2), Money("10"), {}}, {9, day, Money("10"), {}}};
    const auto match = [&](std::vector<StatementLine> lines) {
        QStringList out;
        const MatchResult r = MatchStatement(lines, rows);
        for (const StatementMatch &m : r.Matches)
            out << QStringLiteral("%1->%2").arg(m.Line).arg(m.Row);
        for (const std::size_t u : r.Unmatched)
            out << QStringLiteral("%1->none").arg(u);
        return out;
    };
    // Closest date first; two days either side: the lower ID; each line used once.
    EXPECT_EQ(match({{1, day, Money("-10"), {}, {}}}), QStringList{QStringLiteral("0->9")});
    EXPECT_EQ(match({{1, day.addDays(1), Money("-10"), {}, {}},
                     {2, day, Money("-10"), {}, {}},
                     {3, day, Money("-10"), {}, {}},
                     {4, day, Money("-10"), {}, {}}}),
              (QStringList{QStringLiteral("0->7"), QStringLiteral("1->9"), QStringLiteral("2->5"),
                           QStringLiteral("3->none")}));
    // The sign must be the other one; seven days is the edge.
    EXPECT_EQ(match({{1, day, Money("10"), {}, {}}}), QStringList{QStringLiteral("0->none")});
    // Nine days after the day is seven days from row 7, the last accepted; ten days is eight, too
    // far.
    EXPECT_EQ(match({{1, day.addDays(9), Money("-10"), {}, {}}}), QStringList{QStringLiteral("0->7")});
    EXPECT_EQ(match({{1, day.addDays(10), Money("-10"), {}, {}}}), QStringList{QStringLiteral("0->none")});
}

TEST(CsvStatementTest, ReadsDebitAndCreditColumnsAndNamesTheLinesItCannotRead)
{
    // The debit column gives negative amounts and the credit column positive ones; quoted fields
    // keep their commas, "$" and thousands separators are read, and "26" is taken as 2026.
    StatementColumns columns = StatementColumns::FromRoles(QStringLiteral("date,check,description,debit,credit"));
    columns.Dates = DateOrder::MonthDayYear;
    const QString text = QStringLiteral("Date,Check,Payee,Debit,Credit\r\n"
                                        "2/6/26,1002,\"Mill, the\",\"1,120.00\",\r\n"
                                        "02/07/2026,,Deposit,,$75.5\r\n");
    const auto lines = ReadCsvStatement(text, columns);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Date, QDate(2026, 2, 6));
    EXPECT_EQ(lines[0].Amount, Money("-1120"));
    EXPECT_EQ(lines[0].Description, QStringLiteral("Mill, the"));
    EXPECT_EQ(lines[1].Amount, Money("75.50"));
    EXPECT_EQ(lines[1].Line, 3);

    const auto refusal = [&](const QString &csv) {
        try {
            ReadCsvStatement(csv, columns);
        } catch (const StatementError &e) {
            return e.text();
        }
        return QString();
    };
    // A refusal names the line, the text, and the date order in effect.
    EXPECT_EQ(refusal(text + QStringLiteral("13/13/2026,,x,1,\r\n")),
              QStringLiteral("line 4: \"13/13/2026\" is not a date (mdy)"));
    EXPECT_EQ(refusal(text + QStringLiteral("2/8/2026,,x,1.2.3,\r\n")),
              QStringLiteral("line 4: the debit \"1.2.3\" is not an amount"));
    // A layout is refused if it has no amount column, has both an amount and a debit column, or
    // names an unknown role.
    EXPECT_THROW(StatementColumns::FromRoles(QStringLiteral("date,description")), StatementError);
    EXPECT_THROW(StatementColumns::FromRoles(QStringLiteral("date,amount,debit")), StatementError);
    EXPECT_THROW(StatementColumns::FromRoles(QStringLiteral("date,amount,colour")), StatementError);
}

TEST_F(StatementTest, TheColumnsAreRememberedPerLedgerAndAccount)
{
    // An empty role leaves that column unread.
    StatementColumns columns = StatementColumns::FromRoles(QStringLiteral("date,,amount,description"));
    columns.Dates = DateOrder::DayMonthYear;
    columns.DecimalComma = true;
    // Columns are stored under both the ledger path and the account; another account or another
    // file gets nothing back.
    RememberColumns(path, bank, columns);
    EXPECT_EQ(RememberedColumns(path, bank), columns);
    EXPECT_FALSE(RememberedColumns(path, card));
    EXPECT_FALSE(RememberedColumns(env.file(QStringLiteral("other.mdb")), bank));
}

TEST_F(StatementTest, AnOfxFileThatIsNoneIsSaidSo)
{
    // The file has an OFX header but no statement in it, so reading it throws.
    const QString junk = env.file(QStringLiteral("junk.ofx"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("OFXHEADER:100\n\n<OFX><BANKMSGSRSV1></OFX>\n");
    file.close();
    EXPECT_THROW(ReadStatementFile(junk, std::nullopt), StatementError);
}

TEST_F(StatementTest, AnUnmatchedLineIsPostedAgainstTheAccountChosen)
{
    // The tab in the description is stored as a space. Money out of the bank by 33.33 is stored
    // +33.33 on the bank and -33.33 on supplies, neither cleared nor prior.
    const StatementLine fee{7, QDate(2026, 2, 15), Money("-33.33"), QString(), QStringLiteral("Monthly\tfee")};
    const PostedStatementLine posted = PostStatementLine(RequireLedger(), bank, supplies, fee);
    const QStringList all = lines();
    EXPECT_EQ(
        all.mid(all.size() - 2),
        (QStringList{QStringLiteral("%1 2026-02-15  Monthly fee %2 33.33 0 0").arg(posted.Voucher).arg(bank),
                     QStringLiteral("%1 2026-02-15  Monthly fee %2 -33.33 0 0").arg(posted.Voucher).arg(supplies)}));
    // The returned row is the bank line's ID, the one before the last, so it can be ticked at
    // once.
    EXPECT_EQ(posted.Row, scalar(QStringLiteral("SELECT MAX(ID) - 1 FROM Transactions")));

    // A check number is the folio; the account rule holds.
    const StatementLine check{2, QDate(2026, 2, 6), Money("-120"), QStringLiteral("1009"), QStringLiteral("Check")};
    PostStatementLine(RequireLedger(), bank, supplies, check);
    EXPECT_TRUE(lines().back().contains(QStringLiteral(" 1009 Check ")));
    const QStringList before = lines();
    // Master 5100 has a sub account and bank is the account being posted, so both postings are
    // refused and the ledger's lines stay as they were.
    EXPECT_THROW(PostStatementLine(RequireLedger(), bank, master, check), Refusal);
    EXPECT_THROW(PostStatementLine(RequireLedger(), bank, bank, check), Refusal);
    EXPECT_EQ(lines(), before);
}

} // namespace
