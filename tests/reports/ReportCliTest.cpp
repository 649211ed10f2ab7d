// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli report, run as the built program on the fixture ledger.
#include "ReportFixture.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "shell/Settings.h"
#include "support/ProcessHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <sys/stat.h>

using namespace tarvo;

namespace {

// Golden files are read from the source tree, not the build folder. The trailing slash matters
// because golden() appends the bare file name.
const QString GoldenFolder = QStringLiteral(TARVO_SOURCE_DIR "/tests/reports/golden/");
// The fixture's "today"; the time of day is the run's own.
const std::map<QString, QString> Today{{QStringLiteral("TARVO_TODAY"), QStringLiteral("2026-03-20")}};

// The expected lines of a golden file. If the file cannot be opened, EXPECT_TRUE only records the
// failure, so the list comes back empty and the comparison that follows fails with the file name
// printed. The Text mode turns \r\n into \n before the split.
QStringList golden(const QString &name)
{
    QFile file(GoldenFolder + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeAll(QString()); // blank lines carry no text to compare
    return lines;
}

// The run's own time of day in the page headers, set to the fixture's.
QStringList fixedTime(QStringList lines)
{
    // The pattern is built once for all calls. Every "hh:mm AM/PM" in any line is rewritten, so
    // "09:41 AM" in a header becomes "02:07 PM" (FixtureNow's 14:07). Blank lines are dropped the
    // same way golden() drops them.
    static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d [AP]M"));
    lines.removeAll(QString());
    for (QString &line : lines)
        line.replace(time, QStringLiteral("02:07 PM"));
    return lines;
}

// Runs the built program as "report FILE KIND ..." against the ledger that SetUp made.
class ReportCommand : public test::ReportTest {
protected:
    // The two prepends put "report" first and the ledger path second, so {"trial"} becomes
    // {"report", path, "trial"}. Each run gets TARVO_TODAY from Today and an empty
    // XDG_RUNTIME_DIR.
    test::RunResult report(QStringList args)
    {
        args.prepend(path);
        args.prepend(QStringLiteral("report"));
        std::map<QString, QString> extra = Today;
        extra[QStringLiteral("XDG_RUNTIME_DIR")] = QString(); // as under cron or a bare login
        return test::Cli(args, extra);
    }
};

TEST_F(ReportCommand, PrintsAsTheWindowWouldAsText)
{
    // Build must run before any report, because SetUp only creates the ledger file.
    Build();
    // The command reads FILE alone, whatever ledger the desktop program remembers.
    Settings::SetCurrentDatabase(QString());
    // The latest month offered is the default; on Letter the text is the golden file's.
    for (const QStringList &args :
         {QStringList{"trial", "--paper", "letter"}, QStringList{"trial", "--months", "3", "--paper", "letter"}}) {
        // Both argument sets must give the same text. With no --months the program takes the
        // latest month offered, which --months 3 also names (March 2026).
        const test::RunResult r = report(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(fixedTime(r.out), golden(QStringLiteral("trial.txt")));
        // Checked on every pass, so the toolkit writes nothing to stderr with or without --months.
        EXPECT_EQ(r.err, ""); // nothing from the toolkit either, with no runtime folder set
    }
    // A range of months: the income statement covers it, the balance sheet its last month.
    test::RunResult r = report({"income", "--year", "2025", "--months", "3-6"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.join("\n").contains("INCOME STATEMENT For March through June, 2025"));
    // With --output the report goes to the file alone, and standard output must stay empty.
    r = report({"balance", "--year", "2025", "--months", "3-6", "--output", env.file("balance.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(test::FileBytes(env.file("balance.txt")).contains("BALANCE SHEET For June, 2025"));
}

TEST_F(ReportCommand, WritesAPdfFile)
{
    Build();
    const QString out = env.file(QStringLiteral("formal.pdf"));
    // The umask is process-wide and the child inherits it. Fixing it at 022 makes the expected
    // mode 0644 on any machine, and the old value is restored straight after the run.
    const mode_t umask = ::umask(022);
    const test::RunResult r =
        report({"balance", "--formal", "--full-date", "--format", "pdf", "--output", out, "--paper", "a4"});
    ::umask(umask);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // For a file written with --output, the PDF run prints only the file's absolute path.
    EXPECT_EQ(r.out, QStringList({QFileInfo(out).absoluteFilePath()}));
    ASSERT_TRUE(test::FileBytes(out).startsWith("%PDF"));
    // The mode of any new document (0666 less the umask), not a temporary file's 0600.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    const QString text = test::PdfText(out);
    // The mode and header checks above still run when pdftotext is missing; only the text checks
    // are skipped.
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // 11,244.75 is total assets on 31 March 2026: Cash 2,874.75 + Checking 5,370.00 + Equipment
    // 3,000.00, with Savings at zero.
    for (const char *expected : {"Harbour Test Bakery", "BALANCE SHEET", "MARCH 31, 2026", "TOTAL ASSETS",
                                 "PRIOR YEARS' PROFIT OR (LOSS)", "TOTAL LIABILITIES AND EQUITY", "11,244.75"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(ReportCommand, AReportThatCannotFinishWritesNoFile)
{
    Build();
    // The Income Summary account is pointed at category 99, which the test expects not to exist,
    // so the balance sheet fails partway.
    RequireLedger()->execute(QStringLiteral("UPDATE Accounts SET Category = 99 WHERE Number = 3950"));
    for (const QString &format : {QStringLiteral("text"), QStringLiteral("pdf")}) {
        const QString out = env.file(QStringLiteral("balance.") + format);
        const test::RunResult r = report({"balance", "--format", format, "--output", out});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains("Fatal error 27: Couldn't find a category")) << r.err.toStdString();
        // Hidden entries are listed too. Neither the named output nor any hidden partial file
        // containing "balance" may remain for either format.
        EXPECT_EQ(QDir(env.path()).entryList(QDir::Files | QDir::Hidden).filter("balance"), QStringList());
    }
}

TEST_F(ReportCommand, RefusesWhatItCannotDo)
{
    Build();
    // This file holds text rather than a PDF, so the later checks can tell whether it was
    // replaced.
    const QString existing = env.file(QStringLiteral("kept.pdf"));
    test::WriteBytes(existing, "mine");
    struct Case {
        QStringList args;
        const char *message;
    };
    // Each case must exit with code 1 and have its message somewhere in stderr. The year range
    // 2025 to 2026 and the months January to March follow from the fixture's vouchers.
    const Case cases[] = {
        {{"ledger"}, "KIND is posting, transaction, income, balance, trial, recap, numeric-list or alphabetic-list"},
        {{"trial", "--year", "2024"}, "--year: 2024 is not one of the ledger's fiscal years (2025 to 2026)"},
        {{"trial", "--months", "7"}, "--months: month 7 is not offered for 2026 (2026 - January to 2026 - March)"},
        {{"income", "--months", "3-1"}, "--months: the first month comes after the last"},
        {{"income", "--months", "13"}, "--months: not a month number"},
        {{"trial", "--format", "pdf"}, "--format pdf needs --output FILE"},
        {{"trial", "--format", "html"}, "--format: text, pdf or csv"},
        {{"recap"}, "report recap: --account NUMBER is needed"},
        {{"recap", "--account", "7777"}, "--account: no account numbered 7777"},
        {{"trial", "--paper", "legal"}, "--paper: a4 or letter"},
        {{"trial", "--format", "pdf", "--output", existing}, "already exists (--force replaces it)"},
    };
    for (const Case &c : cases) {
        const test::RunResult r = report(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
    // The refused --output case left the existing file untouched; only --force below may overwrite
    // it.
    EXPECT_EQ(test::FileBytes(existing), "mine");
    EXPECT_EQ(report({"trial", "--format", "pdf", "--output", existing, "--force"}).exitCode, 0);
    EXPECT_TRUE(test::FileBytes(existing).startsWith("%PDF"));

    // Clearing the Profit and Loss account comes last because it changes the ledger for every
    // later run in this test.
    ControlCore().SetPLAccount(0);
    const test::RunResult r = report({"trial"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("You must define a Profit and Loss Account")) << r.err.toStdString();
}

} // namespace

namespace {

// The grid rows as CSV, read back by Python's csv module; the recapitulation and the
// listings by their kinds.
TEST_F(ReportCommand, WritesTheGridAsCsvAndTheAccountKinds)
{
    Build();
    // With no --output, the CSV goes to standard output.
    test::RunResult r = report({"transaction", "--months", "1-3", "--format", "csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString file = env.file(QStringLiteral("transaction.csv"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(r.out.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    QProcess python;
    // The csv module parses the rows back. The script prints the header, the first data row and
    // whether every row has six fields.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                             QStringLiteral("import csv,sys\n"
                                                            "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
                                                            "print('|'.join(rows[0]))\n"
                                                            "print('|'.join(rows[1]))\n"
                                                            "print(all(len(r)==6 for r in rows))\n"),
                                             file});
    // If python3 cannot start or takes longer than 20 seconds, this assertion fails the test.
    ASSERT_TRUE(python.waitForFinished(20000));
    // The first row is Cash's prior balance on 1 January 2026: 1000.00 debit, carried from the
    // 2024 balance-forward voucher.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')),
              QStringList({"Voucher|Date|Folio|Description|Debit|Credit", "Acct: 1000 : Cash|||Prior Balance|1000.00|",
                           "True"}))
        << python.readAllStandardError().toStdString();

    // To a file, made whole or not at all; an existing one is kept without --force.
    r = report({"recap", "--account", "1100.1", "--format", "csv", "--output", env.file("recap.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray recap = test::FileBytes(env.file("recap.csv"));
    // CSV rows end in \r\n. The title row is padded with five empty fields to the header's six
    // columns.
    EXPECT_TRUE(recap.startsWith("Date,Voucher,Folio,Description,Amount,Balance\r\n"
                                 "ACCOUNT RECAPITULATION For Account: 1100.1 : Checking,,,,,\r\n"))
        << recap.toStdString();
    r = report({"recap", "--account", "1100.1", "--format", "csv", "--output", env.file("recap.csv")});
    EXPECT_NE(r.exitCode, 0);
    // A hidden leftover would contain ".recap.csv", with the dot that recap.csv itself lacks.
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".recap.csv")).size(), 0);

    // 1100 is the master account Bank, which the recapitulation refuses.
    r = report({"recap", "--account", "1100"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("master account")) << r.err.toStdString();
    r = report({"recap", "--account", "1100.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.join("\n").contains("RECAPITULATION For Account: 1100.1 : Checking"));

    r = report({"numeric-list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.join("\n").contains("Numeric Account Listing"));
    EXPECT_TRUE(r.out.join("\n").contains("Bank (MASTER)"));
    r = report({"alphabetic-list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.join("\n").contains("Alphabetic Account Listing"));
    // The listings have no CSV form, so this run must fail.
    r = report({"numeric-list", "--format", "csv"});
    EXPECT_NE(r.exitCode, 0);
}

} // namespace
