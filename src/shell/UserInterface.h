// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace tarvo {

class ProgressDisplay;

enum class MessageIcon { None, Information, Question, Exclamation, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

inline const QString AppTitle = QStringLiteral("Tarvo");

// Everything core code shows or asks goes through one installed implementation:
// message boxes and windows on the desktop, stderr and stdin in tarvo-cli, a recorded
// script in the tests.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual Answer messageBox(MessageIcon icon, const QString &caption, const QString &text,
                              MessageButtons buttons) = 0;
    // The transient warning window: shows, dings, closes itself; no click needed.
    virtual void showWarning(const QString &message, const QString &header) = 0;
    virtual void ding() = 0;
    // nullopt when cancelled. A masked box never shows what is typed.
    virtual std::optional<QString> inputBox(const QString &title, const QString &prompt, const QString &defaultText,
                                            bool masked) = 0;
    // Ends the program at once; never returns (the scripted interface throws).
    [[noreturn]] virtual void fatal(int code, const QString &text) = 0;
    // The busy (hourglass) pointer for long work; nested calls count.
    virtual void setBusy(bool busy) { (void)busy; }
    // How a long operation's progress shows; nullptr shows nothing.
    virtual std::unique_ptr<ProgressDisplay> beginProgress(const QString &title, bool cancellable);
};

// The interface in force; before any is installed, the terminal one.
UserInterface &CurrentUserInterface();
// Installs an interface the caller keeps alive; nullptr goes back to the terminal one.
void InstallUserInterface(UserInterface *ui);

void Inform(const QString &text);    // information box captioned "Tarvo"
void Apologize(const QString &text); // information box captioned "Sorry"
// "Are you sure?", Yes/No; true for Yes. A subject (what the question is about) is its second line.
bool Confirm(const QString &caption, const QString &subject = QString());
void ShowWarning(const QString &message, const QString &header = QString());
void Ding();
Answer MessageBox(MessageIcon icon, const QString &caption, const QString &text,
                  MessageButtons buttons = MessageButtons::Ok);
// Critical box with the application's title, as the stores and posting use.
void ShowCritical(const QString &text, const QString &caption = AppTitle);
// Exclamation box, as "No ledger is attached" uses.
void ShowExclamation(const QString &text, const QString &caption = AppTitle);
std::optional<QString> InputBox(const QString &title, const QString &prompt, const QString &defaultText = QString(),
                                bool masked = false);

[[noreturn]] void FatalError(int code, const QString &text);
[[noreturn]] void AccountNotFound(int code);     // "Couldn't find an account"
[[noreturn]] void CategoryNotFound(int code);    // "Couldn't find a category"
[[noreturn]] void TransactionNotFound(int code); // "Couldn't find a transaction"

// The busy pointer for the lifetime of the object.
class BusyCursor {
public:
    BusyCursor() { CurrentUserInterface().setBusy(true); }
    ~BusyCursor() { CurrentUserInterface().setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace tarvo
