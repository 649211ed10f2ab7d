// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodEndFixture.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "periodend/MergeLedger.h"
#include "sample/LedgerGenerator.h"
#include "shell/Clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <random>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A copy into a new file at to (CopyFileSynced writes only into a file already made).
void CopyInto(const QString &from, const QString &to)
{
    ClaimPath(to);
    CopyFileSynced(from, to);
}

constexpr int Patience = 60000;

// How a round ends the child: waiting at a step of the command, on a line it prints (it goes
// on meanwhile), at a share of the command's usual run time, or not at all.
struct Kill {
    QString at;        // a step name
    bool wait = true;  // the child waits there; otherwise it goes on as it says it
    int perMille = -1; // without a line: killed after this share of a run; -1: let it finish
};

// A generated ledger of three years with its first year already closed (the state S1), the
// same ledger with its second year closed as well (S2) and before any close (S0).
class PeriodEndCrash : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        Clock::Set(QDateTime(QDate(2026, 12, 20), QTime(12, 0)));
        key = QString::fromLatin1(GetParam());
        GeneratorOptions options;
        options.lines = 30000;
        options.years = 3;
        options.seed = 21;
        options.key = key;
        ASSERT_TRUE(GenerateLedger(ledger, options));
        s0 = books(ledger);
        closeIn(ledger, firstYear);
        s1 = books(ledger);
        CopyInto(ledger, start);
        const QString reference = env.file(QStringLiteral("Reference.mdb"));
        CopyInto(start, reference);
        secondLines = closeIn(reference, env.file(QStringLiteral("Reference-2025.mdb")));
        s2 = books(reference);
    }

    Books books(const QString &path) { return BooksOf(*Database::open(path, key)); }
    std::int64_t closeIn(const QString &path, const QString &target)
    {
        const auto db = Database::open(path, key);
        return CloseYear(db, key, PlanClosing(db), target).Copied;
    }
    // Merges file into a copy of the ledger as it is now, leaving the ledger alone.
    MergeOutcome mergeIntoCopy(const QString &file)
    {
        const QString copy = env.file(QStringLiteral("Scratch.mdb"));
        RemoveFileIfExists(copy);
        CopyInto(ledger, copy);
        try {
            return MergeLedger(Database::open(copy, key), file, key).Outcome;
        } catch (const DbError &) {
            return MergeOutcome::Refused;
        }
    }
    void restart()
    {
        for (const QString &leftover :
             {second, second + QStringLiteral("-journal"), second + QStringLiteral(".closing"),
              second + QStringLiteral(".closing-journal")})
            RemoveFileIfExists(leftover);
        RemoveFileIfExists(ledger);
        CopyInto(start, ledger);
    }

    // Runs the child until the kill; returns what it printed last.
    QString run(const char *action, const QString &file, const Kill &kill, int afterMs)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVO_PASSWORD"), key);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(PERIODEND_CRASH_CHILD),
                    {QString::fromLatin1(action), ledger, file, kill.wait ? kill.at : QStringLiteral("-")});
        EXPECT_TRUE(child.waitForStarted(Patience));
        QString last;
        if (kill.at.isEmpty()) {
            child.waitForFinished(kill.perMille < 0 ? Patience : afterMs);
        } else {
            const QString until = kill.wait ? QStringLiteral("waiting") : QStringLiteral("step ") + kill.at;
            while (last != until && last != QStringLiteral("done")) {
                if (!child.canReadLine() && !child.waitForReadyRead(Patience)) {
                    ADD_FAILURE() << "the child stopped: " << child.readAllStandardError().toStdString();
                    break;
                }
                last = QString::fromUtf8(child.readLine()).trimmed();
            }
        }
        child.kill();
        child.waitForFinished(Patience);
        while (child.canReadLine())
            last = QString::fromUtf8(child.readLine()).trimmed();
        return last;
    }

    // The ledger opens, whole, with its month totals, in one of the two states.
    Books checkLedger(const Books &before, const Books &after)
    {
        const auto db = Database::open(ledger, key);
        EXPECT_EQ(db->queryValue(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
        EXPECT_EQ(MonthTotalsMismatch(*db), QString());
        const Books now = BooksOf(*db);
        EXPECT_TRUE(now == before || now == after) << "neither before nor after";
        return now;
    }

    // Each step, the commit again without waiting there, a whole run (which times the command)
    // and random moments.
    std::vector<Kill> kills(const QStringList &steps, int randomKills)
    {
        std::vector<Kill> out;
        for (const QString &step : steps)
            out.push_back({step, true});
        out.push_back({QStringLiteral("commit"), false});
        out.push_back({});
        std::mt19937 random(seed);
        for (int i = 0; i < randomKills; ++i)
            out.push_back({QString(), false, static_cast<int>(random() % 1000)});
        return out;
    }

    // Kills the child as asked and checks the ledger after each kill with check.
    template <typename Check> void rounds(const char *action, const QString &file, std::vector<Kill> all, Check check)
    {
        SCOPED_TRACE(testing::Message() << "random kills with seed " << seed);
        qint64 runMs = 1000;
        for (const Kill &kill : all) {
            QElapsedTimer clock;
            clock.start();
            const QString last = run(action, file, kill, static_cast<int>(runMs * kill.perMille / 1000));
            if (kill.at.isEmpty() && kill.perMille < 0)
                runMs = clock.elapsed();
            SCOPED_TRACE(testing::Message() << "killed at " << kill.at.toStdString() << " / " << kill.perMille
                                            << " per mille, last said " << last.toStdString());
            check();
            if (HasFailure())
                break;
        }
    }

    TestEnvironment env;
    ScriptedUserInterface ui;
    QString key;
    QString ledger = env.file(QStringLiteral("Generated.mdb"));
    QString start = env.file(QStringLiteral("Start.mdb"));
    QString firstYear = env.file(QStringLiteral("GENERATED-2024.mdb"));
    QString second = env.file(QStringLiteral("GENERATED-2025.mdb"));
    Books s0, s1, s2;
    std::int64_t secondLines = 0;
    unsigned seed = std::random_device()();
};

// A child closes the second year and is killed at each step and at random moments. After every
// kill the ledger is as it was or the year is closed; a closed year always has its finished
// file at the chosen name (which merges back); anything else left there is refused by merge
// and replaced by the next close.
TEST_P(PeriodEndCrash, AKilledCloseLeavesTheYearOpenOrClosedWithItsFile)
{
    int before = 0, after = 0;
    const auto steps = {QStringLiteral("prepare"), QStringLiteral("copy"),   QStringLiteral("built"),
                        QStringLiteral("placed"),  QStringLiteral("commit"), QStringLiteral("done")};
    rounds("close", second, kills(steps, 16), [&] {
        if (checkLedger(s1, s2) == s2) {
            ++after;
            ASSERT_TRUE(QFileInfo::exists(second));
            EXPECT_EQ(mergeIntoCopy(second), MergeOutcome::Merged);
            EXPECT_EQ(books(env.file(QStringLiteral("Scratch.mdb"))), s1);
            const auto closed = Database::open(second, key);
            EXPECT_EQ(ControlCore(closed).Magic(), Schema::Magic);
            EXPECT_EQ(closed->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt64(), secondLines);
            restart();
            return;
        }
        ++before;
        for (const QString &left : {second, second + QStringLiteral(".closing")}) {
            if (!QFileInfo::exists(left))
                continue;
            EXPECT_NE(mergeIntoCopy(left), MergeOutcome::Merged) << left.toStdString();
            EXPECT_TRUE(IsUnfinishedClosedYearFile(left, key)) << left.toStdString();
        }
    });
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

// A child merges the first year back and is killed likewise: the ledger is closed as it was
// or merged, and the closed-year file is never written.
TEST_P(PeriodEndCrash, AKilledMergeLeavesTheLedgerAsItWasOrMerged)
{
    const QByteArray fileBytes = FileBytes(firstYear);
    int before = 0, after = 0;
    const auto steps = {QStringLiteral("check"), QStringLiteral("copy"), QStringLiteral("commit"),
                        QStringLiteral("done")};
    rounds("merge", firstYear, kills(steps, 10), [&] {
        if (checkLedger(s1, s0) == s0) {
            ++after;
            restart();
        } else {
            ++before;
        }
        EXPECT_EQ(FileBytes(firstYear), fileBytes);
    });
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

INSTANTIATE_TEST_SUITE_P(Ledgers, PeriodEndCrash, ::testing::Values("", "crash pass"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(*info.param ? "encrypted" : "plain");
                         });

} // namespace
