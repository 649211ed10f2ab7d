// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Refusal.h"

#include "ledger/DbError.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tarvo;

// A command shows exactly one message for what stopped it, and nothing when it ran through.
TEST(RunCommand, ShowsTheOneMessageOfWhatStoppedTheWork)
{
    // The scripted interface collects each message that the commands show, in order, for the
    // checks below.
    test::ScriptedUserInterface ui;
    int ran = 0;
    // RunCommand gives true when the work returns and false when it throws; ran shows that only
    // the first lambda's body ran.
    EXPECT_TRUE(RunCommand([&] { ++ran; }));
    EXPECT_FALSE(RunCommand([] { throw Refusal(QStringLiteral("Duplicate Account Number")); }));
    EXPECT_FALSE(
        RunCommand([] { throw Refusal(QStringLiteral("Can't delete the last category!"), Refusal::Box::Sorry); }));
    // A DbError is shown as well. With ErrorKind::DiskFull it becomes a critical box, and its
    // details line repeats the SQLITE_FULL code and the message passed here.
    EXPECT_FALSE(RunCommand(
        [] { throw DbError(SQLITE_FULL, QStringLiteral("database or disk is full"), ErrorKind::DiskFull); }));
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[0].kind, "information");
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[0].text, "Duplicate Account Number");
    // Refusal::Box::Sorry changes only the caption; message 0 shows the default, an information
    // box.
    EXPECT_EQ(ui.messages()[1].caption, "Sorry");
    EXPECT_EQ(ui.messages()[2].kind, "critical");
    EXPECT_EQ(ui.messages()[2].text,
              "Not enough space on the destination disk\nDetails: 13 : database or disk is full");
}
