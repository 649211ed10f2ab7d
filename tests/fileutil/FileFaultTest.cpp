// SPDX-License-Identifier: GPL-3.0-or-later
// Backup and compaction against real file system refusals (in a private mount namespace) and
// against a compaction killed part way.
#include "fileutil/Integrity.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "support/LedgerFixture.h"
#include "support/ProcessHelpers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

namespace tarvo::test {

namespace {

constexpr int SkipCode = 77;
const QString Password = QStringLiteral("kept secret");

// A demo ledger with a password.
class FileFaults : public ::testing::Test {
protected:
    TestEnvironment env;
    const QString cli = ProgramPath(QStringLiteral("tarvo-cli"));
    QString path = env.file(QStringLiteral("Shop.mdb"));
    std::int64_t lines = 0;
    std::int64_t vouchers = 0;

    void SetUp() override
    {
        ASSERT_EQ(Cli({"demo", path}).exitCode, 0);
        ASSERT_EQ(Cli({"password", path}, {{"TARVO_NEW_PASSWORD", Password}}).exitCode, 0);
        lines = sound(path);
        vouchers = CheckLedgerIntegrity(*OpenLedgerFile(path, Password)).vouchers;
    }
    QString folder(const QString &name) const
    {
        const QString made = env.file(name);
        EXPECT_TRUE(QDir().mkpath(made));
        return made;
    }
    // Runs the shell commands in script after the mounts of setup, in a namespace of their own.
    static RunResult inPrivateMounts(const QString &setup, const QString &script)
    {
        return test::Run(QStringLiteral(TARVO_SOURCE_DIR "/tests/fileutil/in_private_mounts.sh"),
                         {setup, QStringLiteral("sh"), QStringLiteral("-c"), script}, {{"TARVO_PASSWORD", Password}});
    }
    // The ledger opens with its password and its books are sound; its line count.
    static std::int64_t sound(const QString &ledger)
    {
        auto db = OpenLedgerFile(ledger, Password);
        const IntegrityReport report = CheckLedgerIntegrity(*db);
        EXPECT_TRUE(report.sound()) << report.text().join('\n').toStdString();
        return report.lines;
    }
};

} // namespace

// A full or read-only target says so in the Part's words, leaves no partial file and keeps the
// earlier backup of that name.
TEST_F(FileFaults, BackUpToAFullOrReadOnlyDisk)
{
    const QString disk = folder("disk");
    const RunResult full = inPrivateMounts(
        QStringLiteral("mount -t tmpfs -o size=64k tmpfs '%1' && echo earlier > '%1/SHOP.MDB'").arg(disk),
        QStringLiteral("'%1' backup '%2' '%3/SHOP.MDB' --force; echo \"backup $?\"; cat '%3/SHOP.MDB'; ls -A '%3'")
            .arg(cli, path, disk));
    if (full.exitCode == SkipCode)
        GTEST_SKIP() << full.err.toStdString();
    EXPECT_EQ(full.out, (QStringList{"backup 1", "earlier", "SHOP.MDB"}));
    EXPECT_EQ(full.err, "Not enough space on the destination disk\n");

    const QString readOnly = folder("readonly");
    WriteBytes(readOnly + "/SHOP.MDB", "earlier\n");
    const RunResult refused = inPrivateMounts(
        QStringLiteral("mount --bind '%1' '%1' && mount -o remount,bind,ro '%1'").arg(readOnly),
        QStringLiteral("'%1' backup '%2' '%3/SHOP.MDB' --force; echo \"backup $?\"").arg(cli, path, readOnly));
    EXPECT_EQ(refused.out, QStringList{"backup 1"});
    EXPECT_EQ(refused.err, "File is locked or write protected\n");
    EXPECT_EQ(QDir(readOnly).entryList(QDir::Files | QDir::Hidden), QStringList{"SHOP.MDB"});
    EXPECT_EQ(FileBytes(readOnly + "/SHOP.MDB"), "earlier\n");
    EXPECT_EQ(sound(path), lines);
}

// No room for the compacted copy: the ledger stays as it was, with nothing beside it.
TEST_F(FileFaults, CompactOnAFullDisk)
{
    const QString disk = folder("disk");
    const qint64 room = (QFileInfo(path).size() * 3 / 2 / 4096 + 4) * 4096;
    const RunResult r =
        inPrivateMounts(QStringLiteral("mount -t tmpfs -o size=%1 tmpfs '%2' && cp '%3' '%2/Shop.mdb' && "
                                       "(dd if=/dev/zero of='%2/fill' bs=4k 2>/dev/null; true)")
                            .arg(room)
                            .arg(disk, path),
                        QStringLiteral("'%1' compact '%2/Shop.mdb'; echo \"compact $?\"; '%1' check '%2/Shop.mdb'; "
                                       "echo \"check $?\"; ls -A '%2'")
                            .arg(cli, disk));
    if (r.exitCode == SkipCode)
        GTEST_SKIP() << r.err.toStdString();
    EXPECT_EQ(r.out, (QStringList{"compact 1",
                                  QStringLiteral("The ledger is sound: %1 lines in %2 vouchers, and the books balance.")
                                      .arg(lines)
                                      .arg(vouchers),
                                  "check 0", "Shop.mdb", "fill"}));
    EXPECT_EQ(r.err, "Disk is full. Can't compact\n");
}

// Killed at any moment, a compaction leaves a ledger at its path that opens with its password
// and holds every line.
TEST_F(FileFaults, ACompactionKilledAtAnyMomentLeavesTheLedger)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(Cli({"compact", path}, {{"TARVO_PASSWORD", Password}}).exitCode, 0);
    const qint64 span = std::max<qint64>(clock.elapsed(), 50);
    QRandomGenerator random(17);
    int killedPartWay = 0;
    for (int run = 0; run < 60; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TARVO_PASSWORD", Password);
        child.setProcessEnvironment(environment);
        child.start(cli, {"compact", path});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(random.bounded(static_cast<quint32>(span)));
        if (child.state() != QProcess::NotRunning)
            ++killedPartWay;
        child.kill();
        child.waitForFinished();
        ASSERT_TRUE(QFileInfo::exists(path)) << "run " << run;
        ASSERT_EQ(sound(path), lines) << "run " << run;
    }
    // The moments are spread over the whole compaction, most of them inside it.
    EXPECT_GE(killedPartWay, 30);
    // The compacted copy has a name only for the moment of its rename.
    QStringList left = QDir(env.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("Shop.BAK");
    EXPECT_EQ(left, QStringList{"Shop.mdb"});
    // Whatever a kill left (a second name of the old file), the next compaction goes through.
    const RunResult last = Cli({"compact", path}, {{"TARVO_PASSWORD", Password}});
    EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();
    EXPECT_EQ(sound(path), lines);
}

} // namespace tarvo::test
