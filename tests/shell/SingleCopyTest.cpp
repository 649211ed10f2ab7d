// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleCopy.h"

#include "support/LedgerFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvo;

namespace {

constexpr int Patience = 30000;

// A copy of the desktop program, offscreen, with its message boxes answered and
// written to stderr. Killed when the test is done with it.
struct Copy {
    QProcess process;
    explicit Copy(const QString &workingFolder, const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TARVO_AUTOANSWER", "1");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingFolder);
        process.start(test::ProgramPath("tarvo"), arguments);
        EXPECT_TRUE(process.waitForStarted(Patience));
    }
    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Patience);
        }
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
};

// The process id the lock file names, 0 when there is none.
qint64 lockOwner()
{
    QFile file(SingleCopyLockPath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

QString storedLedger(const test::TestEnvironment &env)
{
    QFile file(env.file("config/MoravelTarvo/MoravelTarvo.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("CurrentDatabase="))
            return QString::fromUtf8(line.mid(16)).trimmed();
    }
    return QString();
}

} // namespace

TEST(SingleCopy, SecondCopyShowsTheMessageAndEnds)
{
    test::TestEnvironment env;
    QDir(env.path()).mkpath("books");
    // A real ledger, which the first copy opens and keeps as its remembered one.
    test::MakeLedger(env, "books/shop.mdb", false);
    Copy first(env.path(), {"books/shop.mdb"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lockOwner() == first.process.processId(); }, Patience));
    // The command-line ledger is remembered with its full path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedLedger(env).isEmpty(); }, Patience));
    EXPECT_EQ(storedLedger(env), QDir(env.path()).filePath("books/shop.mdb"));

    Copy second(env.path(), {"other.mdb"});
    ASSERT_TRUE(second.process.waitForFinished(Patience));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 1);
    EXPECT_TRUE(second.errors().contains("Tarvo: Tarvo is already running.\n"));
    // The refused copy leaves the running copy's ledger setting alone.
    EXPECT_EQ(storedLedger(env), QDir(env.path()).filePath("books/shop.mdb"));
    EXPECT_EQ(first.process.state(), QProcess::Running);
    EXPECT_EQ(lockOwner(), first.process.processId());
}

TEST(SingleCopy, LockOfACrashedCopyIsTakenOver)
{
    test::TestEnvironment env;
    {
        Copy crashed(env.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return lockOwner() == crashed.process.processId(); }, Patience));
        crashed.process.kill(); // no chance to remove its lock
        ASSERT_TRUE(crashed.process.waitForFinished(Patience));
    }
    ASSERT_TRUE(QFile::exists(SingleCopyLockPath()));

    Copy next(env.path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockOwner() == next.process.processId(); }, Patience));
    EXPECT_EQ(next.process.state(), QProcess::Running);
    EXPECT_FALSE(next.errors().contains("already running"));
}

// Without a runtime folder the lock falls back to a shared folder; runs with settings of
// their own (as two users have) still do not see each other as "already running".
TEST(SingleCopy, WithoutARuntimeFolderCopiesWithTheirOwnSettingsRunSideBySide)
{
    test::TestEnvironment env;
    qunsetenv("XDG_RUNTIME_DIR");
    Copy first(env.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lockOwner() == first.process.processId(); }, Patience));
    const QString firstLock = SingleCopyLockPath();

    const QString other = env.file("other");
    QDir().mkpath(other);
    qputenv("XDG_CONFIG_HOME", other.toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, other);
    Copy second(env.path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockOwner() == second.process.processId(); }, Patience));
    EXPECT_NE(SingleCopyLockPath(), firstLock);
    EXPECT_EQ(first.process.state(), QProcess::Running);
    EXPECT_EQ(second.process.state(), QProcess::Running);
    EXPECT_FALSE(second.errors().contains("already running"));

    // The copies are killed; their locks in the shared folder go with the test.
    first.process.kill();
    second.process.kill();
    first.process.waitForFinished(Patience);
    second.process.waitForFinished(Patience);
    QFile::remove(firstLock);
    QFile::remove(SingleCopyLockPath());
}
