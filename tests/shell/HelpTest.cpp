// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Help.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Every context number the main window's commands use.
const std::vector<int> MenuContexts{500,  6100, 3000, 4000, 7000, 100,  400,  6300, 5100, 5000,
                                    6500, 6200, 300,  2000, 110,  6410, 6420, 6430, 1000, 1400,
                                    1410, 1420, 1430, 1440, 1450, 1300, 8200, 9000, 8000};

// Help pages are Qt resources, so a URL path becomes a ':'-prefixed resource path. For example, a
// URL with the path "/help/a.html" gives ":/help/a.html".
QString resourcePath(const QUrl &url)
{
    return QLatin1Char(':') + url.path();
}

// Reads a page as UTF-8. A failed open is recorded as a test failure naming the path, and the test
// goes on with the empty text that is read.
QString pageText(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Lists the files directly under :/help. The iterator is given no flags, so subfolders are not
// searched.
QStringList helpPages()
{
    QStringList out;
    QDirIterator it(QStringLiteral(":/help"));
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

// Every menu context must map to an existing page other than the contents page, with a title and
// more than 200 characters of text. An unknown context such as 12345 falls back to the contents
// page.
TEST(Help, EveryContextHasItsOwnPageWithRealText)
{
    const QUrl contents = Help::PageFor(Help::Contents);
    ASSERT_TRUE(QFile::exists(resourcePath(contents)));
    for (int context : MenuContexts) {
        const QUrl page = Help::PageFor(context);
        EXPECT_NE(page, contents) << context;
        ASSERT_TRUE(QFile::exists(resourcePath(page))) << context;
        QTextDocument doc;
        doc.setHtml(pageText(resourcePath(page)));
        EXPECT_FALSE(doc.metaInformation(QTextDocument::DocumentTitle).isEmpty()) << context;
        // simplified() collapses runs of whitespace, so indentation and line breaks in the markup
        // do not count toward the 200 characters.
        EXPECT_GT(doc.toPlainText().simplified().size(), 200) << context << " has hardly any text";
    }
    EXPECT_EQ(Help::PageFor(12345), contents);
}

TEST(Help, EveryLinkResolvesAndEveryPageIsReachableFromTheContents)
{
    const QStringList pages = helpPages();
    ASSERT_GE(pages.size(), 20);
    // Captures a link target up to its closing quote or '#'. So "page.html#part" checks page.html,
    // and a bare "#part" yields an empty target.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)"));
    QSet<QString> linked;
    for (const QString &page : pages) {
        auto it = href.globalMatch(pageText(page));
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            // External http(s) links and in-page anchors are not resolved against the resources.
            if (target.startsWith(QLatin1String("http")) || target.isEmpty())
                continue;
            const QString path = QStringLiteral(":/help/") + target;
            EXPECT_TRUE(QFile::exists(path)) << page.toStdString() << " links to missing " << target.toStdString();
            linked.insert(path);
        }
    }
    for (const QString &page : pages) {
        // index.html is the entry page, so it is the only page exempt from needing an incoming
        // link.
        if (!page.endsWith(QLatin1String("index.html"))) {
            EXPECT_TRUE(linked.contains(page)) << page.toStdString() << " is not linked from anywhere";
        }
    }
}

// Opens help at context 1420 with no parent, moves to the contents, goes back and then forward,
// and finally checks that a second request reuses the same window.
TEST(Help, WindowOpensAtTheContextAndGoesBackAndForward)
{
    ShowHelpContext(nullptr, 1420);
    HelpWindow *window = CurrentHelpWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    QTextBrowser *browser = window->browser();
    EXPECT_EQ(browser->source(), Help::PageFor(1420));
    EXPECT_TRUE(window->windowTitle().contains("Check Register"));

    window->findChild<QAction *>("HelpContents")->trigger();
    EXPECT_EQ(browser->source(), Help::PageFor(Help::Contents));
    QAction *back = window->findChild<QAction *>("HelpBack");
    QAction *forward = window->findChild<QAction *>("HelpForward");
    // Asserted rather than expected: if back were disabled, trigger would do nothing and the next
    // check would fail for an unrelated reason.
    ASSERT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(browser->source(), Help::PageFor(1420));
    ASSERT_TRUE(forward->isEnabled());
    forward->trigger();
    EXPECT_EQ(browser->source(), Help::PageFor(Help::Contents));

    // A second request reuses the open window.
    ShowHelpContext(nullptr, 8000);
    EXPECT_EQ(CurrentHelpWindow(), window);
    EXPECT_EQ(browser->source(), Help::PageFor(8000));
    window->close();
}
