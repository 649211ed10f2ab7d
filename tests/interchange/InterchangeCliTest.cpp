// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterchangeFixture.h"
#include "ledger/IO.h"
#include "support/ProcessHelpers.h"

#include <QFile>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Every test here starts from vouchers 1 and 2 laid down by depositAndCheck, four stored lines in
// two transactions, so export counts, import voucher numbers and reconcile matches below all
// follow from those four lines.
class InterchangeCliTest : public InterchangeTest {
protected:
    void SetUp() override
    {
        InterchangeTest::SetUp();
        // Runs after the base SetUp because the bank, sales and supplies accounts it posts to are
        // created there.
        depositAndCheck();
    }

    // Puts UTF-8 text into a file in the test environment's directory and returns its path; a
    // failed open is recorded as a test failure, but the path is still returned.
    QString write(const char *name, const QString &text)
    {
        const QString file = env.file(QLatin1String(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return file;
    }
};

TEST_F(InterchangeCliTest, ExportsToAFileItMakesAndImportsAllOrNothing)
{
    const QString csv = env.file(QStringLiteral("books.csv"));
    // Export reports its count on standard error, not standard output, so the CSV path can also be
    // given as a plain result.
    RunResult r = Cli({QStringLiteral("export"), path, QStringLiteral("--format"), QStringLiteral("csv"),
                       QStringLiteral("--output"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("4 lines in 2 transactions written to %1\n").arg(csv));
    // A second export to the same path is refused with exit code 1 instead of overwriting the
    // file; only --force would replace it.
    r = Cli({QStringLiteral("export"), path, QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("--output"), csv});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, csv + QStringLiteral(" already exists (--force replaces it)\n"));
    // An unknown --format is refused, and the message names the two formats that are accepted.
    r = Cli({QStringLiteral("export"), path, QStringLiteral("--format"), QStringLiteral("xml")});
    EXPECT_EQ(r.err, QStringLiteral("--format: ledger or csv, not xml\n"));

    // The file's own rows again, and one that breaks the rules: nothing is written.
    QString text = QString::fromUtf8(FileBytes(csv));
    const QByteArray before = FileBytes(path);
    const QString bad = write("bad.csv", text + QStringLiteral("9,2026-02-07,,Odd,1000,Bank,,1.001,no,no\r\n"));
    r = Cli({QStringLiteral("import"), path, bad});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, bad + QStringLiteral(": line 6: credit 1.001 is finer than a cent: amounts are in whole cents; "
                                          "nothing was written\n"));
    // The ledger file keeps the same bytes, so the valid rows before the bad one were not posted
    // either.
    EXPECT_EQ(FileBytes(path), before);

    // Vouchers 1 and 2 already exist and line() keeps the ledger's counter above them, so the two
    // imported transactions would take numbers 3 and 4.
    r = Cli({QStringLiteral("import"), path, csv, QStringLiteral("--dry-run")});
    EXPECT_EQ(r.out, QStringList{QStringLiteral("checked; nothing written: 2 vouchers (4 lines), numbered 3 to 4")});
    EXPECT_EQ(FileBytes(path), before);
    r = Cli({QStringLiteral("import"), path, csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{QStringLiteral("posted 2 vouchers (4 lines), numbered 3 to 4")});
    // Imported rows keep their dates and folios, so check 1002 on 6 February now appears twice
    // (voucher 2 and its copy), while both deposits on 2 February fall before --from.
    r = Cli({QStringLiteral("export"), path, QStringLiteral("--format"), QStringLiteral("ledger"),
             QStringLiteral("--from"), QStringLiteral("2026-02-03")});
    EXPECT_EQ(r.out.count(QStringLiteral("2026-02-06 (1002) Check")), 2) << r.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("2026-02-02 (DEPOSIT) Deposit")));
}

TEST_F(InterchangeCliTest, ReconcilesAgainstAStatementAndAppliesTheMatches)
{
    // Semicolon-separated, with day/month/year dates and comma decimals; amounts are from the
    // bank's side, so the deposit is +500,00 and the check and fee are negative.
    const QString statement = write("statement.csv", QStringLiteral("03/02/2026;Deposit;;500,00\n"
                                                                    "06/02/2026;Check;1002;-120,00\n"
                                                                    "15/02/2026;Fee;;-3,50\n"));
    // Kept as one list so that the --apply run below repeats exactly these options.
    const QStringList args{QStringLiteral("reconcile"),      path,
                           QStringLiteral("--account"),      QStringLiteral("1000"),
                           QStringLiteral("--statement"),    statement,
                           QStringLiteral("--columns"),      QStringLiteral("date,description,check,amount"),
                           QStringLiteral("--date-format"),  QStringLiteral("dmy"),
                           QStringLiteral("--decimal-comma")};
    RunResult r = Cli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each statement line is reported with its number, date, amount, check and description; a
    // matched line adds the ledger line, its date, folio and voucher. The deposit dated 3 February
    // matches the ledger line of 2 February.
    EXPECT_EQ(r.out,
              (QStringList{QStringLiteral("matched\t1\t2026-02-03\t500.00\t\tDeposit\tline 1\t2026-02-02\tDEPOSIT\t"
                                          "voucher 1"),
                           QStringLiteral("matched\t2\t2026-02-06\t-120.00\t1002\tCheck\tline 3\t2026-02-06\t1002\t"
                                          "voucher 2"),
                           QStringLiteral("unmatched\t3\t2026-02-15\t-3.50\t\tFee"),
                           QStringLiteral("2 of 3 statement lines matched"),
                           QStringLiteral("Statement Balance\t380.00"), QStringLiteral("Account Balance\t380.00")}));
    // A run without --apply only reports: nothing is marked cleared.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), 0);

    // With --apply, exactly the two matched lines, the deposit and check 1002, become cleared; the
    // unmatched fee changes nothing.
    r = Cli(QStringList(args) << QStringLiteral("--apply"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("the matched lines are marked cleared")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), 2);

    // A CSV statement has no column layout of its own, so without --columns it is refused with
    // exit code 1.
    r = Cli({QStringLiteral("reconcile"), path, QStringLiteral("--account"), QStringLiteral("1000"),
             QStringLiteral("--statement"), statement});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("--statement: give --columns"))) << r.err.toStdString();
    // An OFX-family file is read without --columns; its two card lines find nothing on the bank
    // account, yet the run still succeeds.
    r = Cli({QStringLiteral("reconcile"), path, QStringLiteral("--account"), QStringLiteral("1000"),
             QStringLiteral("--statement"), DataFile("card.qfx")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("0 of 2 statement lines matched")));
}

} // namespace
