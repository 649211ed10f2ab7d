// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Fatal.h"

#include "support/ScriptedUserInterface.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// The window with an end action that records instead of ending the test program.
struct ShownFatal {
    // Counts calls to the end action, so a test can check that the window asks to end the program
    // exactly once, or not at all while it is only being shown.
    int ends = 0;
    // Declared after ends, so the counter is initialised before the window exists and can run the
    // lambda. The number 16 and the message are the values the first test reads back from the two
    // boxes.
    Fatal window{16, "Couldn't find a transaction", [this] { ++ends; }};
    ShownFatal() { window.show(); }
};

} // namespace

// A freshly shown window has its title, the number and message in their boxes, and the fixed
// instruction labels. Showing it sounds one ding and does not end the program.
TEST(Fatal, ShowsCodeTextAndTheMakersInstructions)
{
    // The scripted interface counts dings, so ui.dings() below can confirm that showing the window
    // sounded exactly one.
    test::ScriptedUserInterface ui;
    ShownFatal f;
    EXPECT_EQ(f.window.windowTitle(), "Fatal Error");
    EXPECT_EQ(f.window.findChild<QLineEdit *>("ErrorNumberBox")->text(), "16");
    EXPECT_EQ(f.window.findChild<QLineEdit *>("ErrorMessageBox")->text(), "Couldn't find a transaction");
    // Labels are gathered by their text rather than by name, so the checks hold whatever the
    // labels are called and in whatever order they are found.
    QStringList labels;
    for (QLabel *label : f.window.findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("An unexpected and fatal error has occurred in this software"));
    EXPECT_TRUE(labels.contains("Please write down the following message and error number and report this event "
                                "to Moravel"));
    EXPECT_TRUE(labels.contains("Error Number"));
    EXPECT_TRUE(labels.contains("Press any key to exit the program"));
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_EQ(f.ends, 0);
}

// One way to end the window. target is a child's object name, or "window" for the window itself. A
// click case uses the mouse, and its key is ignored.
struct EndCase {
    const char *target;
    bool click;
    Qt::Key key;
};

class FatalEnds : public ::testing::TestWithParam<EndCase> {};

// Every case sends one click or key and expects the end action to run once and the window to be
// hidden.
TEST_P(FatalEnds, AtOnce)
{
    test::ScriptedUserInterface ui;
    ShownFatal f;
    const QString target = GetParam().target;
    // "window" is checked first because findChild searches only children and never returns the
    // window itself.
    QWidget *widget = target == "window" ? &f.window : f.window.findChild<QWidget *>(target);
    // The streamed target shows which case found no widget.
    ASSERT_TRUE(widget) << GetParam().target;
    if (GetParam().click)
        QTest::mouseClick(widget, Qt::LeftButton);
    else
        QTest::keyClick(widget, GetParam().key);
    EXPECT_EQ(f.ends, 1);
    EXPECT_FALSE(f.window.isVisible());
}

// Cases cover clicks on the window, on each of the four labels and on both boxes, plus Space and
// Escape on the window, a letter in the number box and Return in the message box. Any of them ends
// the program.
INSTANTIATE_TEST_SUITE_P(
    ClicksAndKeys, FatalEnds,
    ::testing::Values(EndCase{"window", true, Qt::Key_unknown}, EndCase{"Label1", true, Qt::Key_unknown},
                      EndCase{"Label2", true, Qt::Key_unknown}, EndCase{"Label3", true, Qt::Key_unknown},
                      EndCase{"Label4", true, Qt::Key_unknown}, EndCase{"ErrorNumberBox", true, Qt::Key_unknown},
                      EndCase{"ErrorMessageBox", true, Qt::Key_unknown}, EndCase{"window", false, Qt::Key_Space},
                      EndCase{"window", false, Qt::Key_Escape}, EndCase{"ErrorNumberBox", false, Qt::Key_A},
                      EndCase{"ErrorMessageBox", false, Qt::Key_Return}));

// Closing through close(), without any click or key, still runs the end action once.
TEST(Fatal, ClosingTheWindowEndsTheProgramToo)
{
    test::ScriptedUserInterface ui;
    ShownFatal f;
    f.window.close();
    EXPECT_EQ(f.ends, 1);
}
