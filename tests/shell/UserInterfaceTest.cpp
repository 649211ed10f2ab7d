// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/UserInterface.h"

#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::test::FatalExit;
using tarvo::test::ScriptedUserInterface;

TEST(UserInterface, MessageHelpersUseTheirCaptions)
{
    ScriptedUserInterface ui;
    Inform("Saved");
    Apologize("Can't delete the last category!");
    ui.answer(Answer::Yes);
    EXPECT_TRUE(Confirm("Checking"));
    ui.answer(Answer::No);
    EXPECT_FALSE(Confirm("Checking"));
    ShowWarning("Careful", "");
    ShowCritical("3022 duplicate");
    ASSERT_EQ(ui.messages().size(), 6u);
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[0].kind, "information");
    EXPECT_EQ(ui.messages()[1].caption, "Sorry");
    EXPECT_EQ(ui.messages()[2].caption, "Checking");
    EXPECT_EQ(ui.messages()[2].text, "Are you sure?");
    EXPECT_EQ(ui.messages()[2].kind, "question");
    EXPECT_EQ(ui.messages()[4].caption, "Warning");
    EXPECT_EQ(ui.messages()[5].kind, "critical");
    EXPECT_EQ(ui.dings(), 1); // the warning window dings
}

struct FatalCase {
    void (*exit)(int);
    int code;
    const char *text;
};

class FatalExits : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalExits, ThrowWithCodeAndText)
{
    ScriptedUserInterface ui;
    try {
        GetParam().exit(GetParam().code);
        FAIL() << "a fatal exit returned";
    } catch (const FatalExit &e) {
        EXPECT_EQ(e.code, GetParam().code);
        EXPECT_EQ(e.text, GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, FatalExits,
                         ::testing::Values(FatalCase{AccountNotFound, 7, "Couldn't find an account"},
                                           FatalCase{CategoryNotFound, 12, "Couldn't find a category"},
                                           FatalCase{TransactionNotFound, 16, "Couldn't find a transaction"},
                                           FatalCase{[](int code) { FatalError(code, "Couldn't open the new ledger"); },
                                                     101, "Couldn't open the new ledger"}));
