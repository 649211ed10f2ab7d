// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli generate, demo and balances, run as the built program.
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/NewLedger.h"
#include "ledger/TransactionCore.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::TestEnvironment;

// Outcome of one program run; exit stays -1 when the program timed out or did not exit normally,
// so a test expecting 0 fails in both cases.
struct CliRun {
    int exit = -1;
    QStringList out; // stdout, one entry per line
    QString err;
};

class CliTest : public testing::Test {
protected:
    // Runs the built tarvo-cli with a controlled environment and waits up to 120000 ms (two
    // minutes) for it, then splits its output. Entries in extra are inserted last, so they
    // override anything set above, including the two password variables removed here.
    CliRun run(const QStringList &args, const QMap<QString, QString> &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the configuration directory into the per-test environment, so settings outside
        // the test cannot change the program's behaviour.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), env_.file(QStringLiteral("config")));
        // Fixes the program's idea of today at 2026-03-10, which the expected demo and generator
        // dates below depend on.
        environment.insert(QStringLiteral("TARVO_TODAY"), QStringLiteral("2026-03-10"));
        // With both password variables gone, a password can only come from extra; the refusal case
        // in the generate test relies on this.
        environment.remove(QStringLiteral("TARVO_PASSWORD"));
        environment.remove(QStringLiteral("TARVO_NEW_PASSWORD"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            environment.insert(it.key(), it.value());
        QProcess p;
        p.setProcessEnvironment(environment);
        // Standard input reads from the null device, so anything the program tries to read gets
        // end of input at once instead of waiting on the terminal.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(test::ProgramPath(QStringLiteral("tarvo-cli")), args);
        CliRun r;
        // On timeout the returned run keeps exit -1 and empty output, and the test is already
        // marked failed.
        if (!p.waitForFinished(120000)) {
            ADD_FAILURE() << "tarvo-cli did not finish";
            return r;
        }
        // A crash reports -1 rather than whatever exit code Qt holds for an abnormal exit.
        r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // SkipEmptyParts drops the empty entry after the final newline and any blank lines, so out
        // holds only lines with content and an empty output gives an empty list.
        r.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Returns the rest of the first stdout line that starts with key and a tab, e.g. "lines\t300"
    // gives "300" for key "lines". The tab keeps "first" from matching "first-date". When no line
    // matches it returns an empty QString, which fails the equality checks below.
    static QString field(const CliRun &r, const QString &key)
    {
        for (const QString &line : r.out) {
            if (line.startsWith(key + QLatin1Char('\t')))
                return line.mid(key.size() + 1);
        }
        return QString();
    }

    // Each test gets its own environment, so files such as Demo.mdb never survive from an earlier
    // test.
    TestEnvironment env_;
};

// The first run creates the demo and prints its summary; the second must fail because the file now
// exists; with --force the same file is rebuilt.
TEST_F(CliTest, DemoRefusesAnExistingFileUnlessForced)
{
    const QString file = env_.file(QStringLiteral("Demo.mdb"));
    const CliRun first = run({QStringLiteral("demo"), file});
    ASSERT_EQ(first.exit, 0) << first.err.toStdString();
    EXPECT_EQ(field(first, QStringLiteral("company")), QStringLiteral("Harbour Lane Bakery"));
    // One day after the same date a year before the fixed today of 2026-03-10.
    EXPECT_EQ(field(first, QStringLiteral("first-date")), QStringLiteral("2025-03-11"));

    const CliRun again = run({QStringLiteral("demo"), file});
    EXPECT_NE(again.exit, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists"))) << again.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("demo"), file, QStringLiteral("--force")}).exit, 0);
}

TEST_F(CliTest, DemoBalancesCarryTheYearsProfitOnTheProfitAndLossAccount)
{
    const QString file = env_.file(QStringLiteral("Demo.mdb"));
    ASSERT_EQ(run({QStringLiteral("demo"), file}).exit, 0);
    // Balances for the whole fiscal year 2026, starting the year on 2026-01-01.
    const CliRun r = run({QStringLiteral("balances"), file, QStringLiteral("--start"), QStringLiteral("2026-01-01"),
                          QStringLiteral("--from"), QStringLiteral("2026-01-01"), QStringLiteral("--to"),
                          QStringLiteral("2026-12-31")});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    ASSERT_FALSE(r.out.isEmpty());
    // Lines come in account-number order, so the lowest-numbered demo account comes first.
    EXPECT_TRUE(r.out.front().startsWith(QStringLiteral("1000\tPetty Cash\t"))) << r.out.front().toStdString();
    // A sub account appears exactly once, under its dotted number.
    EXPECT_EQ(r.out.filter(QStringLiteral("1010.1\tOperating Account\t")).size(), 1);

    // The income accounts' period sums add up to what the profit and loss account shows.
    float previous = 0;
    Currency income, shown;
    for (const QString &line : r.out) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Each line is number, name, the amount before the period and the period's amount,
        // separated by tabs.
        ASSERT_EQ(f.size(), 4) << line.toStdString();
        const float number = f[0].toFloat();
        EXPECT_GT(number, previous);
        previous = number;
        // Parsing must succeed; a malformed amount would dereference an empty optional.
        const Currency month = *Currency::parse(f[3].toStdString());
        if (f[1] == QLatin1String("Profit and Loss"))
            shown = month;
        else if (number >= 4000 && !f[0].contains(QLatin1Char('.')))
            income += month; // whole numbers only: a master holds its sub accounts' sums
    }
    // Guards against the check passing only because both sides are zero.
    EXPECT_FALSE(shown.isZero());
    EXPECT_EQ(shown, income);
}

TEST_F(CliTest, GenerateReportsWhatItBuiltAndEncryptsOnRequest)
{
    const QString file = env_.file(QStringLiteral("Big.mdb"));
    const QStringList args = {QStringLiteral("generate"),   file,
                              QStringLiteral("--lines"),    QStringLiteral("300"),
                              QStringLiteral("--accounts"), QStringLiteral("90"),
                              QStringLiteral("--years"),    QStringLiteral("2"),
                              QStringLiteral("--seed"),     QStringLiteral("4")};
    // Setting TARVO_NEW_PASSWORD is what makes generate encrypt the new file, which the summary
    // reports as "encrypted yes".
    const CliRun r = run(args, {{QStringLiteral("TARVO_NEW_PASSWORD"), QStringLiteral("pw 1")}});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(field(r, QStringLiteral("lines")), QStringLiteral("300"));
    EXPECT_EQ(field(r, QStringLiteral("accounts")), QStringLiteral("90"));
    // Two years ending with the fiscal year of today, 2026, begin on 2025-01-01.
    EXPECT_EQ(field(r, QStringLiteral("first-date")), QStringLiteral("2025-01-01"));
    EXPECT_EQ(field(r, QStringLiteral("fiscal-year-ends")), QStringLiteral("2026-12-31"));
    EXPECT_EQ(field(r, QStringLiteral("encrypted")), QStringLiteral("yes"));

    const QStringList balances = {QStringLiteral("balances"), file,
                                  QStringLiteral("--from"),   QStringLiteral("2026-01-01"),
                                  QStringLiteral("--to"),     QStringLiteral("2026-12-31")};
    // With the right password, balances prints one line per account: 90 lines for 90 accounts.
    const CliRun opened = run(balances, {{QStringLiteral("TARVO_PASSWORD"), QStringLiteral("pw 1")}});
    EXPECT_EQ(opened.exit, 0) << opened.err.toStdString();
    EXPECT_EQ(opened.out.size(), 90);
    // No password is in the environment and standard input is empty, so opening the encrypted file
    // must fail before anything reaches stdout.
    const CliRun refused = run(balances);
    EXPECT_NE(refused.exit, 0);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Invalid password"))) << refused.err.toStdString();
}

// One refusal case: name becomes the test-name suffix, FILE in args is replaced by a path, and
// message is a fragment that standard error must contain.
struct BadArguments {
    const char *name;
    QStringList args;
    const char *message;
};

class CliRefusalTest : public CliTest, public testing::WithParamInterface<BadArguments> {};

TEST_P(CliRefusalTest, FailsWithAOneLineMessage)
{
    QStringList args = GetParam().args;
    // Replaces the placeholder inside every argument. x.mdb is never created, so the NoFile case
    // fails on opening and its message names the path.
    args.replaceInStrings(QStringLiteral("FILE"), env_.file(QStringLiteral("x.mdb")));
    const CliRun r = run(args);
    EXPECT_NE(r.exit, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(GetParam().message))) << r.err.toStdString();
    // After trimming the final newline, no newline may remain, so the error is exactly one line.
    EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
}

// The name generator uses each case's name, which gtest requires to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusalTest,
    testing::Values(
        BadArguments{"OneLine", {"generate", "FILE", "--lines", "1"}, "at least two lines"},
        BadArguments{"NoLines", {"generate", "FILE"}, "--lines N is required"},
        BadArguments{"TooFewAccounts", {"generate", "FILE", "--lines", "10", "--accounts", "5"}, "--accounts"},
        BadArguments{"NoPeriod", {"balances", "FILE", "--from", "2026-01-01"}, "--to are required"},
        BadArguments{"NoFile", {"balances", "FILE", "--from", "2026-01-01", "--to", "2026-01-31"}, "x.mdb"}),
    [](const testing::TestParamInfo<BadArguments> &info) { return std::string(info.param.name); });

// A small ledger with known sums: two bank sub accounts under a master, sales, rent, and a
// sale from the year before.
class BalancesTest : public CliTest, public testing::WithParamInterface<std::pair<QStringList, QStringList>> {
protected:
    // Builds an unencrypted ledger (empty key) with default settings, saves the chart below and
    // posts four two-line vouchers, each summing to zero.
    QString makeLedger()
    {
        const QString path = env_.file(QStringLiteral("Small.mdb"));
        EXPECT_TRUE(CreateLedgerFile(path));
        WriteLedgerDefaults(path);
        const auto db = Database::open(path, QString());
        AccountCore accounts(db);
        std::map<QString, int> ids;
        // Each entry is account number, name and category. 1010.1 and 1010.2 are the dotted subs
        // whose sums appear on 1010 in the expected output.
        const std::tuple<float, const char *, int> chart[] = {{1000.0f, "Cash", 1},
                                                              {1010.0f, "Bank", 1},
                                                              {1010.1f, "Bank - Main", 1},
                                                              {1010.2f, "Bank - Reserve", 1},
                                                              {3900.0f, "Profit and Loss", 3},
                                                              {4000.0f, "Sales", 4},
                                                              {6000.0f, "Rent", 6}};
        for (const auto &[number, name, category] : chart) {
            AccountRecord record;
            record.Number = number;
            record.Name = QString::fromLatin1(name);
            record.Category = category;
            // The returned ID is kept by name so the transaction lines can refer to accounts by
            // name; 0 would mean the save failed.
            ids[record.Name] = accounts.SaveAccount(record, false);
            EXPECT_NE(ids[record.Name], 0) << name;
        }
        // Makes 3900 the profit and loss account, whose columns the expected output shows as the
        // sum of Sales and Rent.
        ControlCore(db).SetPLAccount(ids[QStringLiteral("Profit and Loss")]);
        TransactionCore transactions(db);
        // Voucher 4 is dated 2025-12-20, before the 2026 start, so it shows up only in runs that
        // count everything before the period.
        const std::tuple<int, QDate, const char *, const char *> lines[] = {
            {1, QDate(2026, 1, 15), "Bank - Main", "-500.00"},   {1, QDate(2026, 1, 15), "Sales", "500.00"},
            {2, QDate(2026, 3, 5), "Rent", "-120.50"},           {2, QDate(2026, 3, 5), "Bank - Main", "120.50"},
            {3, QDate(2026, 3, 20), "Bank - Reserve", "-80.25"}, {3, QDate(2026, 3, 20), "Sales", "80.25"},
            {4, QDate(2025, 12, 20), "Cash", "-40.00"},          {4, QDate(2025, 12, 20), "Sales", "40.00"},
        };
        for (const auto &[voucher, date, account, amount] : lines) {
            TransactionRecord record;
            record.Voucher = voucher;
            record.Account = ids[QString::fromLatin1(account)];
            record.Date = date;
            record.Amount = *Currency::parse(amount);
            EXPECT_TRUE(transactions.AddTransaction(record));
        }
        return path;
    }
};

TEST_P(BalancesTest, PrintsEveryAccountInNumberOrder)
{
    const QString path = makeLedger();
    // The case's options follow the command and file path.
    const CliRun r = run(QStringList{QStringLiteral("balances"), path} + GetParam().first);
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, GetParam().second);
}

// Worked March figures: Bank 1010 shows Main's January -500.00 before the period and 120.50 -
// 80.25 = 40.25 within it. With a start date, Cash's 2025 -40.00 counts only in the balance-sheet
// case, while Sales still shows 500.00. Without a start, Sales and Profit and Loss show 500 + 40 =
// 540.00 before the period.
INSTANTIATE_TEST_SUITE_P(
    Periods, BalancesTest,
    testing::Values(
        // March of the fiscal year 2026: before the period counts from the year's start.
        std::pair{QStringList{"--start", "2026-01-01", "--from", "2026-03-01", "--to", "2026-03-31"},
                  QStringList{"1000\tCash\t0.00\t0.00", "1010\tBank\t-500.00\t40.25",
                              "1010.1\tBank - Main\t-500.00\t120.50", "1010.2\tBank - Reserve\t0.00\t-80.25",
                              "3900\tProfit and Loss\t500.00\t-40.25", "4000\tSales\t500.00\t80.25",
                              "6000\tRent\t0.00\t-120.50"}},
        // The balance sheet: balance-sheet accounts count everything before the period.
        std::pair{QStringList{"--start", "2026-01-01", "--from", "2026-03-01", "--to", "2026-03-31", "--balance-sheet"},
                  QStringList{"1000\tCash\t-40.00\t0.00", "1010\tBank\t-500.00\t40.25",
                              "1010.1\tBank - Main\t-500.00\t120.50", "1010.2\tBank - Reserve\t0.00\t-80.25",
                              "3900\tProfit and Loss\t500.00\t-40.25", "4000\tSales\t500.00\t80.25",
                              "6000\tRent\t0.00\t-120.50"}},
        // Without a start everything before the period counts, last year's sale included.
        std::pair{QStringList{"--from", "2026-03-01", "--to", "2026-03-31"},
                  QStringList{"1000\tCash\t-40.00\t0.00", "1010\tBank\t-500.00\t40.25",
                              "1010.1\tBank - Main\t-500.00\t120.50", "1010.2\tBank - Reserve\t0.00\t-80.25",
                              "3900\tProfit and Loss\t540.00\t-40.25", "4000\tSales\t540.00\t80.25",
                              "6000\tRent\t0.00\t-120.50"}}));

} // namespace
} // namespace tarvo
