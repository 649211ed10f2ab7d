// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/Journal.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "support/JournalFixture.h"
#include "support/LedgerFixture.h"
#include "support/ProcessHelpers.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A ledger with Cash 1010, a master Bank 1020 with the sub account 1020.1, Sales 4000, Profit
// and loss 3900 and Voucher difference 6999, released so that tarvo-cli can open it.
class VoucherCliTest : public ::testing::Test {
protected:
    // The ScriptedUserInterface gathers any message raised while the accounts and control settings
    // are saved; the assertion at the end requires that there was none.
    void SetUp() override
    {
        path = MakeLedger(env, QStringLiteral("Books.mdb"), false);
        ScriptedUserInterface ui;
        Journal journal(Database::open(path, QString()));
        // Returns the ID SaveTestAccount gives the new account; only the IDs of 3900 and 6999 are
        // kept, for the control settings below.
        const auto add = [&](float number, const char *name, int category) {
            return SaveTestAccount(journal.Accounts(), number, QString::fromUtf8(name), category);
        };
        add(1010, "Cash", 1);
        add(1020, "Bank", 1);
        // The sub number 1020.1 under 1020 makes 1020 a master account, which the MasterAccount
        // refusal relies on.
        add(1020.1f, "Bank current", 1);
        const int pl = add(3900, "Profit and loss", 3);
        add(4000, "Sales", 4);
        const int difference = add(6999, "Voucher difference", 6);
        journal.Control().SetPLAccount(pl);
        journal.Control().SetVoucherDifferenceAccount(difference);
        // This year end sets the latest date a voucher may have: the AThousandYearsOn refusal
        // names 12/31/2027, one year after it.
        journal.Control().SetFiscalYearEnds(QDate(2026, 12, 31));
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(ui.messages().empty());
    }

    RunResult post(QStringList args) const
    {
        args.prepend(path);
        args.prepend(QStringLiteral("post"));
        return Cli(args);
    }
    // A nonzero exit is recorded as a failure with its stderr, but the output lines are still
    // returned, so the caller's comparison also runs.
    QStringList vouchers(const QStringList &more = {}) const
    {
        const RunResult r = Cli(QStringList{QStringLiteral("vouchers"), path} + more);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out;
    }
    // Opens the ledger afresh and calls the given reader with false, which the tests use to read
    // the next voucher number without taking it.
    int control(int (ControlCore::*read)(bool)) const
    {
        ControlCore c(Database::open(path, QString()));
        return (c.*read)(false);
    }

    TestEnvironment env;
    QString path;
};

} // namespace

TEST_F(VoucherCliTest, PostWritesTheVoucherAndVouchersListsIt)
{
    // The three amounts, -100 + 99.87 + 0.13, sum to zero, so the voucher posts as is. Only the
    // first two colons of a line split it, so "Sales: counter" stays whole as its description.
    // Stdout gives the new voucher's number, 1.
    const RunResult first =
        post({QStringLiteral("--date"), QStringLiteral("2026-03-05"), QStringLiteral("--folio"), QStringLiteral("GJ-7"),
              QStringLiteral("--description"), QStringLiteral("Till"), QStringLiteral("--line"),
              QStringLiteral("1010:-100"), QStringLiteral("--line"), QStringLiteral("4000:99.87:Sales: counter"),
              QStringLiteral("--line"), QStringLiteral("1020.1:0.13")});
    // On failure the message includes stderr, to show why the command refused.
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringList{QStringLiteral("1")});
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();

    // A balancing entry takes the difference without further ado.
    const RunResult second =
        post({QStringLiteral("--date=2026-04-01"), QStringLiteral("--line"), QStringLiteral("1010:-20"),
              QStringLiteral("--line"), QStringLiteral("4000:0:rest")});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, QStringList{QStringLiteral("2")});

    // Each listed line reads: voucher, date, folio, account, amount with two decimals,
    // description, tab-separated. Lines without their own description take the voucher's
    // --description, "Till" on voucher 1; voucher 2 has none.
    EXPECT_EQ(vouchers(), (QStringList{QStringLiteral("1\t2026-03-05\tGJ-7\t1010\t-100.00\tTill"),
                                       QStringLiteral("1\t2026-03-05\tGJ-7\t4000\t99.87\tSales: counter"),
                                       QStringLiteral("1\t2026-03-05\tGJ-7\t1020.1\t0.13\tTill"),
                                       QStringLiteral("2\t2026-04-01\t\t1010\t-20.00\t"),
                                       QStringLiteral("2\t2026-04-01\t\t4000\t20.00\trest")}));
    // Only voucher 2's two lines are dated after 2026-03-06.
    EXPECT_EQ(vouchers({QStringLiteral("--from"), QStringLiteral("2026-03-06")}).size(), 2);
    // The --to bound takes lines on that very date: voucher 1's three lines are dated 2026-03-05.
    EXPECT_EQ(vouchers({QStringLiteral("--to"), QStringLiteral("2026-03-05")}).size(), 3);
    // Two vouchers were posted, so the next number is 3.
    EXPECT_EQ(control(&ControlCore::NextVoucher), 3);
}

TEST_F(VoucherCliTest, AnUnbalancedVoucherNeedsTheFlag)
{
    // Negative amounts are debits: -100 against a credit of 60 leaves the debits 40 higher.
    const QStringList lines = {QStringLiteral("--line"), QStringLiteral("1010:-100"), QStringLiteral("--line"),
                               QStringLiteral("4000:60")};
    const RunResult refused = post(lines);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.trimmed(),
              QStringLiteral("the voucher does not balance: the debits exceed the credits by 40.00 "
                             "(--balance-to-difference puts the difference on the voucher difference account)"));
    EXPECT_TRUE(vouchers().isEmpty());

    const RunResult posted = post(lines + QStringList{QStringLiteral("--balance-to-difference"),
                                                      QStringLiteral("--date"), QStringLiteral("2026-01-02")});
    ASSERT_EQ(posted.exitCode, 0) << posted.err.toStdString();
    // The difference line comes last: 40.00 on account 6999, so -100 + 60 + 40 = 0.
    EXPECT_EQ(vouchers().last(), QStringLiteral("1\t2026-01-02\t\t6999\t40.00\t"));
}

TEST_F(VoucherCliTest, TheCheckRegisterAdvancesTheCheckNumber)
{
    // In the checks journal the folio is the check number.
    const RunResult r = post({QStringLiteral("--journal"), QStringLiteral("checks"), QStringLiteral("--folio"),
                              QStringLiteral("1005"), QStringLiteral("--line"), QStringLiteral("1010:-5"),
                              QStringLiteral("--line"), QStringLiteral("1020.1:5")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ControlCore c(Database::open(path, QString()));
    // The folio 1005 became the last check number, and one voucher was used.
    EXPECT_EQ(c.LastCheckNumber(), 1005);
    EXPECT_EQ(c.NextVoucher(false), 2);
}

// Lines whatever their dates hold, and text that would reach the terminal as commands,
// escaped in the listing.
TEST_F(VoucherCliTest, VouchersListsEveryLineWithItsTextEscaped)
{
    {
        // Rows are written with SQL, past every check of posting, so that a date before 1900 and
        // control characters can reach the listing.
        auto db = Database::open(path, QString());
        const QString insert =
            QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount) "
                           "VALUES (?, (SELECT ID FROM Accounts WHERE Number = ?), ?, ?, ?, ?)");
        // The folio holds an escape character and the description a bell, a line break and a
        // backslash; the listing shows them as \x1b, \x07, \n and a doubled backslash, so a listed
        // line can't drive the terminal and can't be split.
        db->execute(insert, {1, 1010, QStringLiteral("1800-01-01"), QStringLiteral("A\x1b[31m"),
                             QStringLiteral("Bell\a and\nline \\ end"), Currency::fromUnits(-5)});
        // A tab inside the folio is shown as \t, so the only raw tabs left are the field
        // separators; a C1 control character shows as \x9b.
        db->execute(insert, {1, 4000, QStringLiteral("2026-03-05"), QStringLiteral("tab\there"),
                             QStringLiteral("C1 \u009b control"), Currency::fromUnits(5)});
    }
    const QStringList listed = vouchers();
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("1\t1800-01-01\tA\\x1b[31m\t1010\t-5.00\tBell\\x07 and\\nline \\\\ end"),
                           QStringLiteral("1\t2026-03-05\ttab\\there\t4000\t5.00\tC1 \\x9b control")}));
    // The 1800 line lies before the bound and the 2026 line after it; each filter leaves exactly
    // one of the two lines listed above.
    EXPECT_EQ(vouchers({QStringLiteral("--to"), QStringLiteral("2026-01-01")}), QStringList{listed[0]});
    EXPECT_EQ(vouchers({QStringLiteral("--from"), QStringLiteral("2026-01-01")}), QStringList{listed[1]});
}

// Texts are as long as the ledger counts them: a character outside the basic plane is one.
TEST_F(VoucherCliTest, ADescriptionOfFortyCharactersFitsWhateverTheirKind)
{
    // Each of these characters is two UTF-16 units, so the QString holds 80 units but 40
    // characters, the limit.
    QString forty;
    for (int i = 0; i < 40; ++i)
        forty += QString::fromUcs4(U"\U0001F950", 1);
    const RunResult posted =
        post({QStringLiteral("--description"), forty, QStringLiteral("--folio"), QString(15, QChar(0x00e9)),
              QStringLiteral("--line"), QStringLiteral("1010:-5"), QStringLiteral("--line"), QStringLiteral("4000:5")});
    ASSERT_EQ(posted.exitCode, 0) << posted.err.toStdString();
    // The first listed line is the 1010 line, which takes the voucher description.
    EXPECT_TRUE(vouchers().value(0).endsWith(forty));
    // One more character, 41 in all, is refused with the single message.
    const RunResult longer =
        post({QStringLiteral("--description"), forty + QStringLiteral("x"), QStringLiteral("--line"),
              QStringLiteral("1010:-5"), QStringLiteral("--line"), QStringLiteral("4000:5")});
    EXPECT_EQ(longer.exitCode, 1);
    EXPECT_EQ(longer.err, QStringLiteral("A description can't be longer than 40 characters.\n"));
}

// Bytes that are no UTF-8 are refused before anything is read or written.
TEST_F(VoucherCliTest, ArgumentsThatAreNoUtf8AreRefused)
{
    // Run through sh so that printf can hand the program a byte that is not valid UTF-8. Counting
    // the program as argument 0, post is 1, the path 2, --description 3 and the bad text 4, the
    // number the message names.
    const RunResult r = test::Run(
        QStringLiteral("sh"), {QStringLiteral("-c"),
                               QStringLiteral("exec \"$0\" post \"$1\" --description \"$(printf 'caf\\351')\" --line "
                                              "1010:-5 --line 4000:5"),
                               ProgramPath(QStringLiteral("tarvo-cli")), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("argument 4 is not UTF-8 text; nothing was done\n"));
    EXPECT_TRUE(vouchers().isEmpty());
}

// One refusal case: name becomes the test's name, args are passed to post, and message is the
// expected stderr without its newline, which the test appends.
struct CliRefusal {
    const char *name;
    QStringList args;
    const char *message;
};

class VoucherCliRefusalTest : public VoucherCliTest, public ::testing::WithParamInterface<CliRefusal> {};

TEST_P(VoucherCliRefusalTest, ABadVoucherIsRefusedWithOneLineAndNothingWritten)
{
    const RunResult r = post(GetParam().args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringList());
    EXPECT_EQ(r.err, QString::fromUtf8(GetParam().message) + QLatin1Char('\n'));
    EXPECT_TRUE(vouchers().isEmpty());
    EXPECT_EQ(control(&ControlCore::NextVoucher), 1);
}

// Some cases add a balancing or second line so that the refusal under test is the one reached; in
// TooLarge each amount is below the limit alone, but -922,337,203,685,477 plus -1 makes
// -922,337,203,685,478, past it.
INSTANTIATE_TEST_SUITE_P(
    Refusals, VoucherCliRefusalTest,
    ::testing::Values(
        CliRefusal{"NoLines", {}, "post: give at least one --line ACCOUNT:AMOUNT[:DESCRIPTION]"},
        CliRefusal{"NoAmount", {"--line", "1010"}, "--line: expected ACCOUNT:AMOUNT[:DESCRIPTION]: 1010"},
        CliRefusal{"UnknownAccount", {"--line", "1011:5"}, "--line: no account numbered 1011"},
        CliRefusal{"MasterAccount",
                   {"--line", "1020:5"},
                   "--line: account 1020 is a master account; post to its sub accounts"},
        CliRefusal{"ProfitAndLoss", {"--line", "3900:5"}, "--line: account 3900 is the profit and loss account"},
        CliRefusal{"AmountWithComma",
                   {"--line", "1010:1,5"},
                   "--line: That is not an amount. Type digits with at most one decimal point, for example 1,234.56 "
                   "or (25.00). (1,5)"},
        CliRefusal{"Exponent",
                   {"--line", "1010:1e20", "--line", "4000:0"},
                   "--line: That is not an amount. Type digits with at most one decimal point, for example 1,234.56 "
                   "or (25.00). (1e20)"},
        // Money is entered in cents, in the window and here alike.
        CliRefusal{"FourDecimals",
                   {"--line", "1010:-12.3456", "--line", "4000:12.3456"},
                   "--line: Amounts are entered in whole cents: no more than two decimals. (-12.3456)"},
        CliRefusal{"BelowACent",
                   {"--line", "1010:-5", "--line", "4000:0.00004", "--line", "4000:0"},
                   "--line: Amounts are entered in whole cents: no more than two decimals. (0.00004)"},
        CliRefusal{"ControlCharacterInALine",
                   {"--line", "1010:-5:Rent\x1b[2J", "--line", "4000:5"},
                   "Descriptions, folios and names can't hold tabs, line breaks or other control characters."},
        CliRefusal{"NewlineInTheFolio",
                   {"--folio", "A\nB", "--line", "1010:-5", "--line", "4000:5"},
                   "Descriptions, folios and names can't hold tabs, line breaks or other control characters."},
        CliRefusal{"AThousandYearsOn",
                   {"--date", "3020-02-03", "--line", "1010:-5", "--line", "4000:5"},
                   "A voucher can't be dated after 12/31/2027, one year after the fiscal year end (12/31/2026)."},
        CliRefusal{"BeforeNineteenHundred",
                   {"--date", "1899-12-31", "--line", "1010:-5", "--line", "4000:5"},
                   "A voucher can't be dated before 1/1/1900."},
        CliRefusal{"BadDate", {"--date", "5/3/2026", "--line", "1010:5"}, "--date: not a date (YYYY-MM-DD): 5/3/2026"},
        CliRefusal{"DateAndMore",
                   {"--date", "2026-08-03 junk", "--line", "1010:5"},
                   "--date: not a date (YYYY-MM-DD): 2026-08-03 junk"},
        CliRefusal{"DateAndTime",
                   {"--date", "2026-08-03T10:00", "--line", "1010:5"},
                   "--date: not a date (YYYY-MM-DD): 2026-08-03T10:00"},
        CliRefusal{"ImpossibleDate",
                   {"--date", "2026-02-30", "--line", "1010:5"},
                   "--date: not a date (YYYY-MM-DD): 2026-02-30"},
        CliRefusal{"BadJournal",
                   {"--journal", "petty", "--line", "1010:5"},
                   "--journal: not a journal (general, checks, cash, credit, sales): petty"},
        CliRefusal{"OnlyZero", {"--line", "1010:0"}, "nothing to post: no line has an amount"},
        CliRefusal{"LongDescription",
                   {"--line", "1010:-5:12345678901234567890123456789012345678901", "--line", "4000:5"},
                   "A description can't be longer than 40 characters."},
        CliRefusal{"LongFolio",
                   {"--folio", "1234567890123456", "--line", "1010:-5", "--line", "4000:5"},
                   "A folio can't be longer than 15 characters."},
        CliRefusal{"TooLarge",
                   {"--line", "1010:-922337203685477", "--line", "1010:-1"},
                   "That amount is too large. Amounts must be less than 922,337,203,685,477.58."}),
    [](const auto &info) { return std::string(info.param.name); });
