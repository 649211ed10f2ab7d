// SPDX-License-Identifier: GPL-3.0-or-later
// The export read by the two common plain-text accounting tools: both accept the file and
// give every account, and the whole, the figures of the ledger's own sums.
#include "InterchangeFixture.h"
#include "interchange/BooksExport.h"
#include "interchange/Csv.h"
#include "ledger/Database.h"
#include "periodend/CloseYear.h"
#include "sample/LedgerGenerator.h"
#include "support/ProcessHelpers.h"

#include <QStandardPaths>
#include <map>

using namespace tarvo;
using namespace tarvo::test;

namespace {

using Figures = std::map<QString, std::int64_t>; // journal account name -> balance, debit positive

// Parses a tool's printed amount into raw currency units; text that cannot be parsed fails the
// test and counts as 0, so the map comparison also fails.
std::int64_t figure(const QString &text)
{
    const auto value = Currency::parse(text.trimmed().toStdString());
    EXPECT_TRUE(value) << text.toStdString();
    return value ? value->raw() : 0;
}

class PeerCheckTest : public InterchangeTest {
protected:
    // A generated ledger whose earliest year is closed: masters with sub accounts, a balance
    // forward, kept uncleared lines and cleared ones.
    QString closedLedger()
    {
        // A fixed seed and fixed sizes make the generated ledger the same on every run.
        const QString file = env.file(QStringLiteral("peer.mdb"));
        GeneratorOptions options;
        options.lines = 4000;
        options.seed = 11;
        options.accounts = 150;
        EXPECT_TRUE(GenerateLedger(file, options));
        const auto db = Database::open(file, QString());
        // Closes the earliest year, producing the closing lines, the balance forward and the
        // prior-year lines that the checks below require.
        CloseYear(db, QString(), PlanClosing(db), env.file(QStringLiteral("PEER-CLOSED.mdb")));
        const auto count = [&](const char *where) {
            return db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE ") + QLatin1String(where))
                .toInt64();
        };
        // Each count shows that one case the export must carry is present: closing lines, kept
        // uncleared prior lines, cleared current lines and sub accounts.
        EXPECT_GT(count("Prior = 1 AND Folio = 'Closing'"), 0);
        EXPECT_GT(count("Prior = 1 AND Cleared = 0 AND Folio <> 'Closing'"), 0) << "kept uncleared lines";
        EXPECT_GT(count("Prior = 0 AND Cleared = 1"), 0);
        EXPECT_GT(count("Account IN (SELECT ID FROM Accounts WHERE Parent <> 0)"), 0) << "sub accounts";
        return file;
    }

    // What the ledger itself says, by the journal's account names.
    Figures ownSums(const QString &file)
    {
        const auto db = Database::open(file, QString());
        const QHash<int, QString> names = JournalAccountNames(*db);
        Figures sums;
        // Negating the stored sum gives debit-positive figures, as Figures holds them; accounts
        // that net to zero are left out, so only accounts with a balance are compared.
        Statement s = db->prepare(QStringLiteral("SELECT Account, -SUM(Amount) FROM Transactions GROUP BY Account"));
        while (s.step()) {
            if (s.int64(1) != 0)
                sums[names.value(static_cast<int>(s.int64(0)))] = s.int64(1);
        }
        return sums;
    }
};

TEST_F(PeerCheckTest, HledgerAndLedgerAgreeWithTheLedgersSums)
{
    // A missing tool fails the test instead of skipping it, so the check cannot pass without
    // running.
    for (const char *tool : {"hledger", "ledger"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            << tool << " is missing: scripts/setup.sh installs it";
    const QString file = closedLedger();
    const QString journal = env.file(QStringLiteral("peer.journal"));
    const RunResult exported = Cli({QStringLiteral("export"), file, QStringLiteral("--format"),
                                    QStringLiteral("ledger"), QStringLiteral("--output"), journal});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const Figures expected = ownSums(file);
    // More than 50 accounts with a balance make the comparison cover a broad spread of names.
    ASSERT_GT(expected.size(), 50u);

    // hledger, as CSV (names may hold commas).
    RunResult h = tarvo::test::Run(QStringLiteral("hledger"),
                                   {QStringLiteral("-f"), journal, QStringLiteral("balance"), QStringLiteral("--flat"),
                                    QStringLiteral("-O"), QStringLiteral("csv")});
    ASSERT_EQ(h.exitCode, 0) << h.err.toStdString();
    EXPECT_EQ(h.err, QString());
    Figures hledger;
    std::int64_t hledgerTotal = -1;
    // In hledger's CSV the first record is the header; the row named "total" is the grand total,
    // which must be zero for a balanced journal.
    for (const CsvRecord &r : ReadCsv(h.out.join(QLatin1Char('\n')))) {
        if (r.Line == 1)
            continue;
        if (r.Fields[0] == QLatin1String("total"))
            hledgerTotal = figure(r.Fields[1]);
        else
            hledger[r.Fields[0]] = figure(r.Fields[1]);
    }
    EXPECT_EQ(hledger, expected);
    EXPECT_EQ(hledgerTotal, 0);

    // ledger, strictly: every account and tag declared, so not a warning.
    RunResult l = tarvo::test::Run(
        QStringLiteral("ledger"),
        {QStringLiteral("-f"), journal, QStringLiteral("--strict"), QStringLiteral("balance"), QStringLiteral("--flat"),
         QStringLiteral("--balance-format"), QStringLiteral("%(account)\t%(quantity(scrub(display_total)))\n")});
    ASSERT_EQ(l.exitCode, 0) << l.err.toStdString();
    EXPECT_EQ(l.err, QString());
    Figures ledger;
    std::int64_t ledgerTotal = -1;
    for (const QString &row : l.out) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 2) << row.toStdString();
        // The grand total row has an empty account field.
        if (fields[0].isEmpty())
            ledgerTotal = figure(fields[1]);
        else
            ledger[fields[0]] = figure(fields[1]);
    }
    EXPECT_EQ(ledger, expected);
    EXPECT_EQ(ledgerTotal, 0);
}

} // namespace
