// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/UserInterface.h"

#include "shell/Progress.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::test::FatalExit;
using tarvo::test::ScriptedUserInterface;

TEST(UserInterface, MessageHelpersUseTheirCaptions)
{
    // The helpers below are not handed ui, yet its record holds their messages, so it has to be
    // constructed before the first helper call and must outlive the last.
    ScriptedUserInterface ui;
    Inform("Saved");
    Apologize("Can't delete the last category!");
    // The queued answer is consumed by the next Confirm: Yes makes it return true, No makes it
    // return false.
    ui.answer(Answer::Yes);
    EXPECT_TRUE(Confirm("Checking"));
    ui.answer(Answer::No);
    EXPECT_FALSE(Confirm("Checking"));
    // An empty second argument leaves the caption at "Warning", as record 4 shows below.
    ShowWarning("Careful", "");
    ShowCritical("3022 duplicate");
    // Six records in call order: Inform, Apologize, the two Confirms, the warning and the critical
    // message. So index 2 is the first Confirm, whose argument became the caption while its text
    // is the fixed question.
    ASSERT_EQ(ui.messages().size(), 6u);
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[0].kind, "information");
    EXPECT_EQ(ui.messages()[1].caption, "Sorry");
    EXPECT_EQ(ui.messages()[2].caption, "Checking");
    EXPECT_EQ(ui.messages()[2].text, "Are you sure?");
    EXPECT_EQ(ui.messages()[2].kind, "question");
    EXPECT_EQ(ui.messages()[4].caption, "Warning");
    EXPECT_EQ(ui.messages()[5].kind, "critical");
    // Only the warning rings; the information, apology, questions and critical message add nothing
    // to the count.
    EXPECT_EQ(ui.dings(), 1); // the warning window dings
}

// One row of the parameterised test: the exit function to call, the code to pass it, and the text
// the resulting FatalExit must carry.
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
        // Under the scripted interface a fatal exit throws FatalExit instead of ending the
        // process, so control reaches the catch; a call that returns normally hits the FAIL
        // instead.
        GetParam().exit(GetParam().code);
        FAIL() << "a fatal exit returned";
    } catch (const FatalExit &e) {
        EXPECT_EQ(e.code, GetParam().code);
        EXPECT_EQ(e.text, GetParam().text);
    }
}

// The three not-found helpers take only a code and supply their own text. FatalError also needs
// its text, so it is wrapped in a captureless lambda, which converts to the void(*)(int) the row
// holds.
INSTANTIATE_TEST_SUITE_P(Codes, FatalExits,
                         ::testing::Values(FatalCase{AccountNotFound, 7, "Couldn't find an account"},
                                           FatalCase{CategoryNotFound, 12, "Couldn't find a category"},
                                           FatalCase{TransactionNotFound, 16, "Couldn't find a transaction"},
                                           FatalCase{[](int code) { FatalError(code, "Couldn't open the new ledger"); },
                                                     101, "Couldn't open the new ledger"}));

// What a long operation's steps come to: the outermost scope's display shows every step
// (a step without text keeps the text before it), and a request to stop ends the work only
// at a safe step of a scope that may stop.
TEST(Progress, ScopesShowTheStepsAndStopOnlyWhereSafe)
{
    ScriptedUserInterface ui;
    // The stop request arrives when step "two" is reported. That step belongs to the inner scope,
    // which may not stop, so nothing throws there; the request is only honoured later by the outer
    // scope.
    ui.cancelAtStep(QStringLiteral("two"));
    {
        ProgressScope outer(QStringLiteral("Merging"), true);
        Report(outer.progress(), "one", 10, QStringLiteral("First"));
        {
            // Work inside that can't stop (the month totals of an opened file).
            ProgressScope inner(QStringLiteral("Opening"), false);
            // An empty text keeps the previous one, which is why "First" appears twice in the
            // texts checked below.
            Report(inner.progress(), "two", 50, QString());
            // A checkpoint inside a scope that may not stop passes even though a stop has been
            // requested.
            EXPECT_NO_THROW(Checkpoint(inner.progress(), "three", 60, QStringLiteral("Third")));
        }
        EXPECT_TRUE(outer.cancelled());
        // The stop throws only from a Tick whose flag is true; the second scope below shows that
        // Tick with false still passes.
        EXPECT_THROW(Tick(outer.progress(), true), OperationCancelled);
    }
    // Only one display exists: the inner scope adds its steps to the outer display rather than
    // opening its own.
    ASSERT_EQ(ui.progresses().size(), 1u);
    EXPECT_EQ(ui.progresses()[0].title, "Merging");
    EXPECT_TRUE(ui.progresses()[0].cancellable);
    EXPECT_EQ(ui.progresses()[0].steps, QStringList({"one", "two", "three"}));
    EXPECT_EQ(ui.progresses()[0].texts, QStringList({"First", "First", "Third"}));

    // The first scope has closed, so this scope opens a second display, at index 1.
    ui.cancelAtStep(QStringLiteral("copy"));
    ProgressScope scope(QStringLiteral("Back Up Ledger"), true);
    const Progress progress = scope.progress();
    // No stop has been requested yet, so this checkpoint passes; the request comes with "copy".
    Checkpoint(progress, "check", 0, QStringLiteral("Checking"));
    Report(progress, "copy", 40, QStringLiteral("Copying"));
    EXPECT_TRUE(scope.cancelled());
    EXPECT_NO_THROW(Tick(progress, false));
    EXPECT_THROW(Tick(progress, true), OperationCancelled);
    // The step is recorded before the throw: "rename" still appears in the step list checked
    // below.
    EXPECT_THROW(Checkpoint(progress, "rename", 100, QString()), OperationCancelled);
    // Scaled into a part of a larger whole, names kept.
    const Progress half = PartOf(progress, 50, 100);
    // Reporting through the scaled part does not throw despite the pending stop, and the part's
    // step name is recorded unchanged on the same display.
    EXPECT_NO_THROW(Report(half, "part", 50, QString()));
    EXPECT_EQ(ui.progresses()[1].steps, QStringList({"check", "copy", "rename", "part"}));
}
