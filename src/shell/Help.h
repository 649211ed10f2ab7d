// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace tarvo {

// Our own help, compiled into the program: HTML pages under qrc:/help, one per
// context number, and a contents page.
namespace Help {
constexpr int Contents = 0;
// The page for a context number; the contents page for 0 or an unknown number.
QUrl PageFor(int context);
} // namespace Help

// Opens the help window at the page for a context number (0: the contents).
void ShowHelpContext(QWidget *parent, int context);
void ShowHelpContents(QWidget *parent);

// The help window: one for the program, reused by every call.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    void showPage(const QUrl &page);
    QTextBrowser *browser() const { return browser_; }

private:
    QTextBrowser *browser_;
};

// The open help window, if any.
HelpWindow *CurrentHelpWindow();

} // namespace tarvo
