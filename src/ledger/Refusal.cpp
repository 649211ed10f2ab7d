// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Refusal.h"

#include "ledger/DbError.h"
#include "shell/UserInterface.h"

namespace tarvo {

// The text is stored twice: as std::string in the base, so what() can read it, and as a QString
// for the message box.
Refusal::Refusal(const QString &text, Box box) : std::runtime_error(text.toStdString()), text_(text), box_(box) {}

void ShowRefusal(const Refusal &refusal)
{
    if (refusal.box() == Refusal::Box::Sorry)
        Apologize(refusal.text());
    else
        Inform(refusal.text());
}

// A refusal or a DbError shows one message and returns false. Any other exception, fatal exits
// included, leaves this function uncaught.
bool RunCommand(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const Refusal &refusal) {
        ShowRefusal(refusal);
    } catch (const DbError &error) {
        ShowCritical(ErrorText(error));
    }
    return false;
}

} // namespace tarvo
