// SPDX-License-Identifier: GPL-3.0-or-later
#include "Version.h"
#include "shell/About.h"
#include "shell/QtUserInterface.h"
#include "shell/SystemSummary.h"
#include "shell/Warning.h"
#include "shell/WidgetUtil.h"
#include "support/ModalHelper.h"
#include "support/ScriptedUserInterface.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Finds the message label by its object name; returns null if the window has no child named
// "Display".
QLabel *display(Warning &w)
{
    return w.findChild<QLabel *>(QStringLiteral("Display"));
}

} // namespace

// The caption follows the header, and an empty header falls back to "Warning".
TEST(Warning, CaptionIsTheHeaderOrWarning)
{
    Warning w;
    EXPECT_EQ(w.windowTitle(), "Warning");
    w.setHeader("Checking");
    EXPECT_EQ(w.windowTitle(), "Checking");
    w.setHeader("");
    EXPECT_EQ(w.windowTitle(), "Warning");
}

// A message that fits leaves both the window and the label at their original sizes.
TEST(Warning, ShortMessageKeepsTheSize)
{
    Warning w;
    const QSize window = w.size();
    const QSize label = display(w)->size();
    w.setMessage("No ledger is attached");
    EXPECT_EQ(w.size(), window);
    EXPECT_EQ(display(w)->size(), label);
    EXPECT_EQ(display(w)->text(), "No ledger is attached");
}

TEST(Warning, LongMessageWidensWindowAndLabelByTheExcessPlus200Twips)
{
    Warning w;
    QLabel *label = display(w);
    const int windowBefore = w.width();
    const int labelBefore = label->width();
    // Repeated three times so the text is sure to be wider than the label.
    const QString message = QString("The balancing entry has already been selected; ").repeated(3);
    const int textTwips = PixelsToTwips(label->fontMetrics().horizontalAdvance(message), &w);
    // How far the text plus a 200-twip margin exceeds the label. For example, with a 4000-twip
    // label and a 4500-twip text: 4500 + 200 - 4000 = 700.
    const int excessTwips = textTwips + 200 - PixelsToTwips(labelBefore, &w);
    // Without a positive excess the message would fit, and the test would only repeat the
    // short-message case.
    ASSERT_GT(excessTwips, 0);

    w.setMessage(message);
    const int grown = label->width() - labelBefore;
    EXPECT_EQ(w.width() - windowBefore, grown);
    // Growth is the excess plus another 200 twips, so 700 becomes about 900. The 30-twip tolerance
    // is two pixels at 96 dpi, where one pixel is 1440 / 96 = 15 twips.
    EXPECT_NEAR(PixelsToTwips(grown, &w), excessTwips + 200, 30); // a pixel or two of rounding
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(message));
}

TEST(Warning, ShowWarningClosesItselfWithoutAClick)
{
    QtUserInterface ui;
    // The real window interface is installed so that ShowWarning opens an actual Warning. It is
    // removed after the call so later tests do not reach it.
    InstallUserInterface(&ui);
    QString seenCaption;
    QString seenText;
    // ShowWarning returns only after its window closes, so the caption and text have to be read by
    // this callback while the window is showing.
    test::WhenModalShows([&](QWidget *window) {
        seenCaption = window->windowTitle();
        seenText = window->findChild<QLabel *>(QStringLiteral("Display"))->text();
    });
    // Nothing closes the window but its own timer; a broken timer fails here rather than hanging.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // The rescue fires after 20 seconds, long after the window's own timer should have closed it.
    rescue.start(20000);

    ShowWarning("Careful now", "");
    InstallUserInterface(nullptr);

    EXPECT_FALSE(rescued);
    // The empty second argument gives the default caption; the first argument is the text.
    EXPECT_EQ(seenCaption, "Warning");
    EXPECT_EQ(seenText, "Careful now");
    // By the time ShowWarning returns, the window must already have been destroyed and not merely
    // hidden.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Warning *>(w)) << "the warning window outlived the call";
}

TEST(About, ShowsTitleVersionAndNotice)
{
    About about;
    EXPECT_EQ(about.windowTitle(), "About Tarvo");
    const auto text = [&](const char *name) { return about.findChild<QLabel *>(name)->text(); };
    EXPECT_EQ(text("lblTitle"), "Moravel Tarvo");
    // The expected version is built from the same build macros, so it matches any release.
    EXPECT_EQ(text("lblVersion"),
              QString("Version %1.%2.%3").arg(TARVO_VERSION_MAJOR).arg(TARVO_VERSION_MINOR).arg(TARVO_VERSION_PATCH));
    EXPECT_TRUE(text("lblDescription").contains("GNU General Public License"));
    EXPECT_TRUE(text("lblDisclaimer").contains("WITHOUT ANY WARRANTY"));
    EXPECT_FALSE(about.findChild<QLabel *>("picIcon")->pixmap().isNull());
    EXPECT_EQ(about.findChild<QPushButton *>("cmdOK")->text(), "OK");
    EXPECT_EQ(about.findChild<QPushButton *>("cmdSysInfo")->text(), "&System Info...");
}

TEST(About, OkCloses)
{
    About about;
    // Clicking OK inside the modal loop makes exec return Accepted.
    test::WhenModalShows([](QWidget *w) { w->findChild<QPushButton *>("cmdOK")->click(); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

TEST(About, SystemInfoShowsOurSummary)
{
    // Any notice that the summary is unavailable would be recorded here; the empty record checked
    // below shows none appeared.
    test::ScriptedUserInterface ui; // the unavailable notice would be recorded here
    About about;
    // The About window is shown without a modal loop, so the System Information window opens as
    // the active modal window above it.
    about.show();
    QString summary;
    test::WhenModalShows([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "System Information");
        summary = w->findChild<QPlainTextEdit *>("SummaryBox")->toPlainText();
        w->close();
    });
    about.findChild<QPushButton *>("cmdSysInfo")->click();
    // The box holds the summary's lines joined with newlines.
    EXPECT_EQ(summary, SystemSummary()->join('\n'));
    EXPECT_TRUE(ui.messages().empty());
}
