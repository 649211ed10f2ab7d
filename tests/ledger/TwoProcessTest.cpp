// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/ProcessHelpers.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace tarvo;

TEST(TwoProcesses, LedgerHeldElsewhereIsRefusedAndLeftAlone)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    const QString path = test::MakeLedger(env);
    test::LedgerHolder holder(path);
    ASSERT_EQ(holder.greeting(), "ready");
    const QByteArray before = test::FileBytes(path);

    EXPECT_FALSE(OpenLedger());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, "critical");
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[0].text, "5 : " + path + " is in use by another program");
    EXPECT_EQ(Settings::CurrentDatabase(), "");

    const auto info = test::Cli({"info", path});
    EXPECT_NE(info.exitCode, 0);
    EXPECT_EQ(info.err, "5 : " + path + " is in use by another program\n");
    const auto replace = test::Cli({"new", "--force", path});
    EXPECT_NE(replace.exitCode, 0);
    EXPECT_EQ(replace.err, "File is locked or write protected\n");
    EXPECT_NE(test::Cli({"password", path}, {{"TARVO_NEW_PASSWORD", "x"}}).exitCode, 0);
    EXPECT_NE(test::Cli({"upgrade", path}).exitCode, 0);
    EXPECT_EQ(test::FileBytes(path), before);

    // The holder's connection works as before, and its write is what the file keeps.
    EXPECT_EQ(holder.ask("count"), "6");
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
    auto mine = Database::open(path, QString());
    test::LedgerHolder other(path);
    EXPECT_TRUE(other.greeting().startsWith("refused 5 : ")) << other.greeting().toStdString();
    EXPECT_EQ(other.stop(), 1);
    mine->execute(QStringLiteral("UPDATE Control SET CompanyName = 'Still mine'"));
    EXPECT_EQ(mine->queryValue(QStringLiteral("SELECT CompanyName FROM Control")).toText(), "Still mine");
}

TEST(TwoProcesses, EncryptedLedgerHeldElsewhereIsRefusedBeforeAnyPassword)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    const QString path = test::MakeLedger(env);
    ChangeFilePassword(path, QString(), QStringLiteral("pw"));
    test::LedgerHolder holder(path, QStringLiteral("pw"));
    ASSERT_EQ(holder.greeting(), "ready");
    SetLedgerPassword(QStringLiteral("pw"));
    EXPECT_FALSE(OpenLedger());
    EXPECT_EQ(ui.texts(), QStringList{"5 : " + path + " is in use by another program"});
    SetLedgerPassword(QString());
    EXPECT_EQ(holder.ask("count"), "6");
}
