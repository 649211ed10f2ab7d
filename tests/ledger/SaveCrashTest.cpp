// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/AccountCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "support/StoreFixture.h"

#include <QProcess>
#include <map>
#include <random>

using namespace tarvo;

namespace {

constexpr int Masters = 40;
constexpr int LinesEach = 400;

struct AccountRow {
    float number;
    bool master;
    int parent;
};

// The ledger as a save leaves it: for every account that carried lines, either the old
// state (ordinary, its own lines, no sub account) or the new one (a master whose one sub
// account holds all its lines); the counter just past the highest ID; nothing else.
// Returns the number of completed saves.
int checkConsistent(const QString &path, const std::vector<int> &originals)
{
    auto db = Database::open(path, QString());
    EXPECT_EQ(db->queryValue(QStringLiteral("PRAGMA integrity_check")).toText(), "ok");
    std::map<int, AccountRow> accounts;
    Statement s = db->prepare(QStringLiteral("SELECT ID, Number, Master, Parent FROM Accounts"));
    while (s.step())
        accounts[static_cast<int>(s.int64(0))] = {static_cast<float>(s.real(1)), s.int64(2) != 0,
                                                  static_cast<int>(s.int64(3))};
    std::map<int, std::int64_t> lines;
    Statement l = db->prepare(QStringLiteral("SELECT Account, COUNT(*) FROM Transactions GROUP BY Account"));
    while (l.step())
        lines[static_cast<int>(l.int64(0))] = l.int64(1);

    int saved = 0;
    for (const int id : originals) {
        const AccountRow &master = accounts.at(id);
        std::vector<int> subs;
        for (const auto &[subID, row] : accounts) {
            if (row.parent == id)
                subs.push_back(subID);
        }
        if (subs.empty()) {
            EXPECT_FALSE(master.master) << master.number;
            EXPECT_EQ(lines[id], LinesEach) << master.number;
            continue;
        }
        ++saved;
        EXPECT_EQ(subs.size(), 1u) << master.number;
        EXPECT_TRUE(master.master) << master.number;
        EXPECT_EQ(accounts.at(subs[0]).number, master.number + 0.1f);
        EXPECT_EQ(lines[id], 0) << master.number;
        EXPECT_EQ(lines[subs[0]], LinesEach) << master.number;
    }
    EXPECT_EQ(accounts.size(), originals.size() + static_cast<std::size_t>(saved));
    std::int64_t total = 0;
    for (const auto &[account, count] : lines) {
        EXPECT_TRUE(accounts.count(account)) << "lines on a missing account " << account;
        total += count;
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(Masters) * LinesEach);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT NextAccountID FROM Control")).toInt64(),
              db->queryValue(QStringLiteral("SELECT MAX(ID) FROM Accounts")).toInt64() + 1);
    return saved;
}

class SaveCrash : public test::StoreTest {};

} // namespace

// A child process saves sub accounts that move their master's lines and is killed with
// SIGKILL at chosen and at random points; after every kill the ledger holds the state before
// or after each save, never a mix.
TEST_F(SaveCrash, AKilledSaveLeavesTheOldOrTheNewState)
{
    std::vector<int> originals;
    for (int i = 0; i < Masters; ++i)
        originals.push_back(addAccount(1000.0f + static_cast<float>(i), QStringLiteral("Account"), test::Assets));
    {
        const auto db = RequireLedger(); // held, so the guard's connection stays open
        TransactionGuard guard(db);
        TransactionCore t(db);
        for (const int id : originals) {
            for (int k = 0; k < LinesEach; ++k) {
                TransactionRecord r;
                r.Voucher = k + 1;
                r.Account = id;
                r.Date = QDate(2026, 1, 1).addDays(k % 300);
                r.Amount = Currency::fromUnits(k % 2 ? 5 : -5);
                ASSERT_TRUE(t.AddTransaction(r));
            }
        }
        guard.commit();
    }

    std::mt19937 random(4242);
    int midTransaction = 0, completed = 0;
    for (int round = 0; round < 30; ++round) {
        QProcess child;
        child.start(QStringLiteral(SAVE_CRASH_CHILD), {path});
        ASSERT_TRUE(child.waitForStarted());
        const auto nextLine = [&child]() -> QByteArray {
            while (!child.canReadLine()) {
                if (!child.waitForReadyRead(60000))
                    return QByteArrayLiteral("(no answer)");
            }
            return child.readLine().trimmed();
        };
        // 0: die while the question waits (master flagged, lines not yet moved);
        // 1: answer and die a random while later; 2: die right after a save committed.
        const unsigned mode = random() % 3;
        bool done = false;
        for (;;) {
            const QByteArray line = nextLine();
            if (line == "done") {
                done = true;
                break;
            }
            ASSERT_TRUE(line == "ready" || line.startsWith("saving") || line == "asked" || line == "saved")
                << line.toStdString() << child.readAllStandardError().toStdString();
            if (line == "asked") {
                if (mode == 0) {
                    ++midTransaction;
                    break;
                }
                child.write("yes\n");
                if (mode == 1) {
                    volatile unsigned spin = random() % 3000000;
                    while (spin > 0)
                        spin = spin - 1;
                    break;
                }
            }
            if (line == "saved" && mode == 2)
                break;
        }
        child.kill();
        child.waitForFinished();
        const int saved = checkConsistent(path, originals);
        EXPECT_GE(saved, completed);
        completed = saved;
        if (done || HasFailure())
            break;
    }
    EXPECT_GT(midTransaction, 0);
    EXPECT_GT(completed, 0);
}
