// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {

// The password the ledger was opened with, kept in memory for the whole run (empty at
// start) and passed on every open. It is never written anywhere.
void SetLedgerPassword(const QString &text);
// Exact, case-sensitive comparison with the kept password.
bool IsLedgerPassword(const QString &text);
const QString &LedgerPassword();

} // namespace tarvo
