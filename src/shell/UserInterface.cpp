// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/UserInterface.h"

#include "shell/Progress.h"
#include "shell/TerminalUserInterface.h"

#include <cstdlib>

namespace tarvo {

namespace {
// The interface set by InstallUserInterface, not owned here; while it is nullptr,
// CurrentUserInterface falls back to the terminal interface.
UserInterface *installed = nullptr;
} // namespace

UserInterface &CurrentUserInterface()
{
    if (installed)
        return *installed;
    // A function-local static is built on first use and lives until the program ends, so a
    // reference handed out earlier stays valid after another interface is installed.
    static TerminalUserInterface fallback;
    return fallback;
}

// The default shows no progress: every interface that does not override this returns nullptr, and
// callers then show nothing.
std::unique_ptr<ProgressDisplay> UserInterface::beginProgress(const QString &, bool)
{
    return nullptr;
}

void InstallUserInterface(UserInterface *ui)
{
    installed = ui;
}

void Inform(const QString &text)
{
    CurrentUserInterface().messageBox(MessageIcon::Information, AppTitle, text, MessageButtons::Ok);
}

void Apologize(const QString &text)
{
    CurrentUserInterface().messageBox(MessageIcon::Information, QStringLiteral("Sorry"), text, MessageButtons::Ok);
}

bool Confirm(const QString &caption, const QString &subject)
{
    // With subject "Voucher 12" the text reads "Are you sure?\nVoucher 12"; with no subject, only
    // the question is shown.
    const QString text =
        QStringLiteral("Are you sure?") + (subject.isEmpty() ? QString() : QLatin1Char('\n') + subject);
    // Only Yes counts as consent; No, and any other answer an interface might return, give false.
    return CurrentUserInterface().messageBox(MessageIcon::Question, caption, text, MessageButtons::YesNo) ==
           Answer::Yes;
}

void ShowWarning(const QString &message, const QString &header)
{
    CurrentUserInterface().showWarning(message, header);
}

void Ding()
{
    CurrentUserInterface().ding();
}

Answer MessageBox(MessageIcon icon, const QString &caption, const QString &text, MessageButtons buttons)
{
    return CurrentUserInterface().messageBox(icon, caption, text, buttons);
}

void ShowCritical(const QString &text, const QString &caption)
{
    CurrentUserInterface().messageBox(MessageIcon::Critical, caption, text, MessageButtons::Ok);
}

void ShowExclamation(const QString &text, const QString &caption)
{
    CurrentUserInterface().messageBox(MessageIcon::Exclamation, caption, text, MessageButtons::Ok);
}

std::optional<QString> InputBox(const QString &title, const QString &prompt, const QString &defaultText, bool masked)
{
    return CurrentUserInterface().inputBox(title, prompt, defaultText, masked);
}

void FatalError(int code, const QString &text)
{
    CurrentUserInterface().fatal(code, text);
    std::abort(); // an interface whose fatal exit returned must not let the caller go on
}
// Each of the three not-found exits passes its code through unchanged with a fixed text, so the
// code alone tells the callers apart.
void AccountNotFound(int code)
{
    FatalError(code, QStringLiteral("Couldn't find an account"));
}
void CategoryNotFound(int code)
{
    FatalError(code, QStringLiteral("Couldn't find a category"));
}
void TransactionNotFound(int code)
{
    FatalError(code, QStringLiteral("Couldn't find a transaction"));
}

} // namespace tarvo
