// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Password.h"

namespace tarvo {

namespace {
// A function-local static holds the password. It starts empty, lives until the program ends, and
// is shared by every function below.
QString &password()
{
    static QString kept;
    return kept;
}
} // namespace

void SetLedgerPassword(const QString &text)
{
    password() = text;
}

bool IsLedgerPassword(const QString &text)
{
    return password() == text;
}

const QString &LedgerPassword()
{
    return password();
}

} // namespace tarvo
