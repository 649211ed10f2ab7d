// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Help.h"

#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <map>

namespace tarvo {

namespace {

// Maps help context numbers to HTML pages compiled into the program and shows them in one shared
// help window. PageFor looks the number up in a static table and falls back to the contents page.
// ShowHelpContext creates the window on first use and keeps it in a guarded pointer that becomes
// null once the window closes and deletes itself; then it points the browser at the page. The
// toolbar drives the browser's history, and the browser in turn enables Back and Forward and puts
// the page's title into the window title.
const std::map<int, QString> &pages()
{
    // Built on the first call. A function-local static does not depend on the order in which
    // globals in other files are initialized.
    static const std::map<int, QString> table{
        {100, QStringLiteral("setup.html")},
        {110, QStringLiteral("defaults.html")},
        {300, QStringLiteral("printer.html")},
        {400, QStringLiteral("new-ledger.html")},
        {500, QStringLiteral("open-ledger.html")},
        {1000, QStringLiteral("main-window.html")},
        {1300, QStringLiteral("edit-voucher.html")},
        {1400, QStringLiteral("journals.html")},
        {1410, QStringLiteral("general-journal.html")},
        {1420, QStringLiteral("check-register.html")},
        {1430, QStringLiteral("cash-journal.html")},
        {1440, QStringLiteral("credit-card-journal.html")},
        {1450, QStringLiteral("sales-journal.html")},
        {2000, QStringLiteral("categories.html")},
        {3000, QStringLiteral("accounts.html")},
        {4000, QStringLiteral("reports.html")},
        {5000, QStringLiteral("close-year.html")},
        {5100, QStringLiteral("merge.html")},
        {6100, QStringLiteral("backup.html")},
        {6200, QStringLiteral("password.html")},
        {6300, QStringLiteral("compact.html")},
        {6410, QStringLiteral("todays-date.html")},
        {6420, QStringLiteral("auto-complete.html")},
        {6430, QStringLiteral("description-box.html")},
        {6500, QStringLiteral("auto-complete-list.html")},
        {7000, QStringLiteral("reconcile.html")},
        {8000, QStringLiteral("readme.html")},
        {8200, QStringLiteral("about-help.html")},
        {9000, QStringLiteral("support.html")},
    };
    return table;
}

QUrl helpUrl(const QString &file)
{
    // Pages are read from the program's Qt resources under the help prefix.
    return QUrl(QStringLiteral("qrc:/help/") + file);
}

// Null until the first request, and null again after the window closes, because WA_DeleteOnClose
// deletes the window and QPointer then clears itself.
QPointer<HelpWindow> openWindow;

} // namespace

namespace Help {

QUrl PageFor(int context)
{
    const auto found = pages().find(context);
    // Context 0 is not in the table, so Contents and any unlisted number both give index.html.
    return helpUrl(found == pages().end() ? QStringLiteral("index.html") : found->second);
}

} // namespace Help

// Qt::Window keeps the help a separate top-level window even when it is given a parent.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(AppTitle + QStringLiteral(" Help"));
    // The help stays open beside the program but never keeps it running.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Links that leave the help open in the system's browser rather than replacing the help page.
    browser_->setOpenExternalLinks(true);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("HelpToolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *contents = bar->addAction(QStringLiteral("&Contents"));
    contents->setObjectName(QStringLiteral("HelpContents"));
    QAction *back = bar->addAction(QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("HelpBack"));
    back->setShortcut(QKeySequence::Back);
    QAction *forward = bar->addAction(QStringLiteral("&Forward"));
    forward->setObjectName(QStringLiteral("HelpForward"));
    forward->setShortcut(QKeySequence::Forward);
    // Both start disabled; the browser enables each one once it has history to go back or forward
    // through.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QAction::triggered, this, [this] { showPage(Help::PageFor(Help::Contents)); });
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Runs after each navigation, Back and Forward included, so the title follows the page shown.
    // A page without a title leaves only the program name and "Help".
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(AppTitle + QStringLiteral(" Help") +
                       (title.isEmpty() ? QString() : QStringLiteral(" - ") + title));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);
    resize(TwipsToPixels(9000, this), TwipsToPixels(8000, this));
}

void HelpWindow::showPage(const QUrl &page)
{
    browser_->setSource(page);
}

HelpWindow *CurrentHelpWindow()
{
    return openWindow.data();
}

void ShowHelpContext(QWidget *parent, int context)
{
    if (!openWindow) {
        openWindow = new HelpWindow;
        openWindow->setAttribute(Qt::WA_DeleteOnClose);
        // The help window borrows the caller's window icon when that window has one.
        if (parent && parent->window() && !parent->window()->windowIcon().isNull())
            openWindow->setWindowIcon(parent->window()->windowIcon());
        openWindow->show();
        CenterForm(openWindow);
    }
    // Runs on every call, so a help window that is already open moves to the new page and comes to
    // the front.
    openWindow->showPage(Help::PageFor(context));
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
}

void ShowHelpContents(QWidget *parent)
{
    ShowHelpContext(parent, Help::Contents);
}

} // namespace tarvo
