// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/LegacyLedger.h"
#include "support/ProcessHelpers.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Expected refusal text, holding the ledger path twice; the user interface message has it as is,
// and the command line adds a newline.
QString InUse(const QString &path)
{
    return "The ledger is in use by another program\nDetails: 5 : " + path + " is in use by another program";
}

} // namespace

TEST(TwoProcesses, LedgerHeldElsewhereIsRefusedAndLeftAlone)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    const QString path = test::MakeLedger(env);
    // Another process opens the ledger and keeps it open; its greeting ready means it holds the
    // file.
    test::LedgerHolder holder(path);
    ASSERT_EQ(holder.greeting(), "ready");
    // The held file's bytes, to show below that no refused command changed it.
    const QByteArray before = test::FileBytes(path);

    // Refused with one critical message, and no current ledger is recorded in the settings.
    EXPECT_FALSE(OpenLedger());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, "critical");
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[0].text, InUse(path));
    EXPECT_EQ(Settings::CurrentDatabase(), "");

    const auto info = test::Cli({"info", path});
    EXPECT_NE(info.exitCode, 0);
    EXPECT_EQ(info.err, InUse(path) + "\n");
    // Replacing the file with new is refused with a text different from the in-use one.
    const auto replace = test::Cli({"new", "--force", path});
    EXPECT_NE(replace.exitCode, 0);
    EXPECT_EQ(replace.err, "File is locked or write protected\n");
    EXPECT_NE(test::Cli({"password", path}, {{"TARVO_NEW_PASSWORD", "x"}}).exitCode, 0);
    EXPECT_NE(test::Cli({"upgrade", path}).exitCode, 0);
    // After info, new, password and upgrade were all refused, the file is byte for byte the same.
    EXPECT_EQ(test::FileBytes(path), before);

    // The holder's connection works as before, and its write is what the file keeps.
    EXPECT_EQ(holder.ask("count"), "6");
    // The holder can still write; after it stops, this process opens the ledger and reads that
    // write.
    EXPECT_EQ(holder.ask("write"), "written");
    EXPECT_EQ(holder.stop(), 0);
    Settings::SetCurrentDatabase(path);
    auto db = OpenLedger();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT CompanyName FROM Control")).toText(), "Written by the holder");
}

TEST(TwoProcesses, OtherProcessCannotOpenWhatThisOneHolds)
{
    test::TestEnvironment env;
    const QString path = test::MakeLedger(env);
    // This process holds the ledger first; the other process tries afterwards.
    auto mine = Database::open(path, QString());
    test::LedgerHolder other(path);
    // The other process reports the refusal in its greeting and exits with 1.
    EXPECT_TRUE(other.greeting().startsWith("refused 5 : ")) << other.greeting().toStdString();
    EXPECT_EQ(other.stop(), 1);
    // The refusal left this process's connection able to write.
    mine->execute(QStringLiteral("UPDATE Control SET CompanyName = 'Still mine'"));
    EXPECT_EQ(mine->queryValue(QStringLiteral("SELECT CompanyName FROM Control")).toText(), "Still mine");
}

TEST(TwoProcesses, EncryptedLedgerHeldElsewhereIsRefusedBeforeAnyPassword)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    const QString path = test::MakeLedger(env);
    // Encrypts the ledger, so the holder and this process need the password pw.
    ChangeFilePassword(path, QString(), QStringLiteral("pw"));
    test::LedgerHolder holder(path, QStringLiteral("pw"));
    ASSERT_EQ(holder.greeting(), "ready");
    SetLedgerPassword(QStringLiteral("pw"));
    // Refused with only the in-use text, although the right password is set.
    EXPECT_FALSE(OpenLedger());
    EXPECT_EQ(ui.texts(), QStringList{InUse(path)});
    // The password is global state, so it is cleared before the test ends.
    SetLedgerPassword(QString());
    EXPECT_EQ(holder.ask("count"), "6");
}

// Two version 3 ledgers of one folder upgraded at once: each rebuilds in a file of its own,
// and the ledger stays locked until its rebuilt file has taken its place.
TEST(TwoProcesses, UpgradesSideBySideKeepTheirOwnBooks)
{
    test::TestEnvironment env;
    const QString first = env.file(QStringLiteral("First.mdb")), second = env.file(QStringLiteral("Second.mdb"));
    // Each legacy ledger carries its file's base name in its company name, so the checks below
    // show which books each file holds.
    for (const QString &path : {first, second}) {
        test::LegacyLedger legacy;
        legacy.version = 3;
        legacy.companyName = QFileInfo(path).baseName() + QStringLiteral(" Ltd");
        legacy.build(path);
    }

    // Runs an upgrade of the first ledger that stops at the point named upgrade-replace until
    // released.
    test::HeldCli held(QStringLiteral("upgrade-replace"), {"upgrade", first});
    ASSERT_TRUE(held.reached());
    // While held, the rebuild file lies beside the ledger, and the ledger refuses other commands.
    EXPECT_TRUE(QFileInfo::exists(env.file(QStringLiteral("TarvoTmp.mdb"))));
    const auto info = test::Cli({"info", first});
    EXPECT_NE(info.exitCode, 0);
    EXPECT_TRUE(info.err.contains("in use by another program")) << info.err.toStdString();
    // The second ledger in the same folder upgrades fully while the first is held.
    const auto other = test::Cli({"upgrade", second});
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
    const auto upgraded = held.release();
    EXPECT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();

    EXPECT_EQ(ControlCore(Database::open(first, QString())).CompanyName(), "First Ltd");
    EXPECT_EQ(ControlCore(Database::open(second, QString())).CompanyName(), "Second Ltd");
    // Both backups of each ledger are kept under its upper-case base name, and no rebuild file
    // remains.
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"FIRST.bak", "FIRST.bak41", "First.mdb", "SECOND.bak", "SECOND.bak41", "Second.mdb"}));
}

// A voucher posted while the password is being changed is refused, not written into the
// file about to be replaced.
TEST(TwoProcesses, PasswordChangeKeepsTheLedgerUntilTheNewFileIsInPlace)
{
    test::TestEnvironment env;
    const QString path = env.file(QStringLiteral("Books.mdb"));
    // Builds a demo ledger through the command line.
    ASSERT_EQ(test::Cli({"demo", path}).exitCode, 0);
    const QStringList before = test::Cli({"vouchers", path}).out;

    // A password change held at rekey-replace, just before its new file would take the ledger's
    // place.
    test::HeldCli held(QStringLiteral("rekey-replace"), {"password", path}, {{"TARVO_NEW_PASSWORD", "new"}});
    ASSERT_TRUE(held.reached());
    // Posting a two-line voucher while the change is held is refused.
    const auto post = test::Cli({"post", path, "--line", "1000:-1", "--line", "4000:1"});
    EXPECT_NE(post.exitCode, 0);
    EXPECT_TRUE(post.err.contains("in use by another program")) << post.err.toStdString();
    const auto changed = held.release();
    EXPECT_EQ(changed.out, QStringList{"password set"}) << changed.err.toStdString();

    // Under the new password the vouchers are those listed before, so the refused post wrote
    // nothing.
    EXPECT_EQ(test::Cli({"vouchers", path}, {{"TARVO_PASSWORD", "new"}}).out, before);
    // No backup or copy is left in the folder.
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files), QStringList{"Books.mdb"});
}

// Stopped just before its copy would take the ledger's place, a removal of the password
// leaves no copy of the books (a plain one) beside the still encrypted ledger.
TEST(TwoProcesses, StoppedPasswordChangeLeavesNoCopyBehind)
{
    test::TestEnvironment env;
    const QString path = test::MakeLedger(env);
    // Encrypts the ledger with old, keeping its bytes for the check below.
    ChangeFilePassword(path, QString(), QStringLiteral("old"));
    const QByteArray encrypted = test::FileBytes(path);

    // An empty new password takes the password off.
    test::HeldCli held(QStringLiteral("rekey-replace"), {"password", path},
                       {{"TARVO_PASSWORD", "old"}, {"TARVO_NEW_PASSWORD", ""}});
    ASSERT_TRUE(held.reached());
    // Killed while held, so no step after that point runs.
    held.kill();

    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files), QStringList{"Books.mdb"});
    // The ledger keeps its encrypted bytes.
    EXPECT_EQ(test::FileBytes(path), encrypted);
}
