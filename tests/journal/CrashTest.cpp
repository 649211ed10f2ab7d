// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/Journal.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "support/JournalFixture.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedUserInterface.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Timeout for each QProcess wait, in milliseconds (60 seconds).
constexpr int Patience = 60000;

// What a ledger must show after any kill: whole vouchers only (every line of each, summing
// to zero), a counter above every voucher, the folio of the last voucher posted, exactly the
// remembered descriptions of the rows that exist, and every voucher the poster saw commit.
void expectConsistent(const QString &path, const std::set<int> &committed)
{
    // Reads the ledger afresh through a new connection after each killed run.
    const auto db = Database::open(path, QString());
    struct Seen {
        int lines = 0;
        int expected = 0;
        Currency sum;
        std::set<int> indexes;
    };
    std::map<int, Seen> vouchers;
    QSet<QString> descriptions;
    static const QRegularExpression pattern(QStringLiteral("^v(\\d+) (\\d+)/(\\d+)$"));
    Statement rows = db->prepare(QStringLiteral("SELECT Voucher, Description, Amount FROM Transactions"));
    while (rows.step()) {
        const int voucher = static_cast<int>(rows.int64(0));
        const QString description = rows.text(1);
        const QRegularExpressionMatch m = pattern.match(description);
        ASSERT_TRUE(m.hasMatch()) << description.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), voucher) << "a row under another voucher's number";
        Seen &seen = vouchers[voucher];
        ++seen.lines;
        // Every row of a voucher is expected to give the same count, so the last one read stands
        // for all of them.
        seen.expected = m.captured(3).toInt();
        seen.indexes.insert(m.captured(2).toInt());
        seen.sum += Currency::fromRaw(rows.int64(2));
        descriptions.insert(description);
    }
    for (const auto &[voucher, seen] : vouchers) {
        // A whole voucher has as many rows as its count, no repeated index, and a zero sum.
        EXPECT_EQ(seen.lines, seen.expected) << "voucher " << voucher << " is partly written";
        EXPECT_EQ(static_cast<int>(seen.indexes.size()), seen.expected) << "voucher " << voucher;
        EXPECT_TRUE(seen.sum.isZero()) << "voucher " << voucher << " sums to " << seen.sum.toPlain();
    }
    for (const int voucher : committed)
        EXPECT_TRUE(vouchers.count(voucher)) << "committed voucher " << voucher << " is gone";

    ControlCore control(db);
    // std::map keeps its keys ordered, so rbegin gives the highest voucher number present, or 0
    // when there is none.
    const int highest = vouchers.empty() ? 0 : vouchers.rbegin()->first;
    EXPECT_GT(control.NextVoucher(false), highest);
    // The last general folio must be "GJ-" plus the highest voucher, or empty when no voucher
    // survived.
    EXPECT_EQ(control.LastGeneralFolio(), highest ? QStringLiteral("GJ-%1").arg(highest) : QString());

    QSet<QString> remembered;
    Statement names = db->prepare(QStringLiteral("SELECT Name FROM Lookup"));
    while (names.step())
        remembered.insert(names.text(0));
    // The Lookup names must equal the set of descriptions exactly: no name without a row, and no
    // row without a name.
    EXPECT_EQ(remembered, descriptions);
}

} // namespace

TEST(CrashTest, AKillAtAnyMomentLeavesWholeVouchersOnly)
{
    TestEnvironment env;
    const QString path = MakeLedger(env, QStringLiteral("Books.mdb"), false);
    {
        ScriptedUserInterface ui;
        Journal journal(Database::open(path, QString()));
        const std::vector<std::pair<float, const char *>> chart = {
            {1010, "Cash"}, {1020, "Bank"}, {4000, "Sales"}, {5000, "Purchases"}, {6000, "Rent"}};
        // The five accounts get categories 1 to 5 in chart order.
        int category = 1;
        for (const auto &[number, name] : chart)
            SaveTestAccount(journal.Accounts(), number, QString::fromUtf8(name), category++);
        // Autocomplete is switched on so that postings also write to Lookup, which
        // expectConsistent compares with the rows.
        journal.Control().SetAutoComplete(true);
    }

    const unsigned seed = std::random_device()();
    // The seed is attached to every failure message, so a failing run's random choices can be
    // identified.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::set<int> committed;
    int midPosting = 0;
    for (int round = 0; round < 40; ++round) {
        QProcess poster;
        // Each poster gets the ledger path and its own seed, drawn from the same generator.
        poster.start(QStringLiteral(TARVO_VOUCHER_POSTER), {path, QString::number(random())});
        ASSERT_TRUE(poster.waitForStarted(Patience));
        // Kill on the n-th line it prints: as a posting begins, as a row is written, as the
        // commit starts or once it is done.
        const int events = 1 + static_cast<int>(random() % 120);
        QString last;
        for (int seen = 0; seen < events;) {
            // Waits only when no whole line is buffered. If the poster ends before printing enough
            // lines, the wait fails and so does the test.
            if (!poster.canReadLine()) {
                ASSERT_TRUE(poster.waitForReadyRead(Patience))
                    << "the poster stopped: " << poster.readAllStandardError().toStdString();
                continue;
            }
            last = QString::fromUtf8(poster.readLine()).trimmed();
            // Every "done N" line means voucher N committed, so it must survive every later kill.
            if (last.startsWith(QStringLiteral("done ")))
                committed.insert(last.mid(5).toInt());
            ++seen;
        }
        poster.kill();
        poster.waitForFinished(Patience);
        // Counts the rounds whose kill did not come straight after a commit.
        midPosting += !last.startsWith(QStringLiteral("done "));
        expectConsistent(path, committed);
        // Stops at the first round that fails, naming the round and the last line read.
        if (HasFatalFailure() || HasFailure())
            FAIL() << "after round " << round << ", killed after \"" << last.toStdString() << "\"";
    }
    // Without at least one mid-posting kill and one commit, the test would have proved nothing.
    EXPECT_GT(midPosting, 0);
    EXPECT_FALSE(committed.empty());
}
