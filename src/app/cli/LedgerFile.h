// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

namespace tarvo {
class Database;
}

namespace tarvo::cli {

// Opens the ledger file a command names, without touching the remembered ledger. An
// encrypted file takes its password from TARVO_PASSWORD or, when that is not set, from a
// masked prompt. Refuses, with a CliError, a file that does not open or is not a ledger.
std::shared_ptr<Database> OpenLedgerFile(const QString &path);

// The key for a ledger the command creates: TARVO_NEW_PASSWORD, empty for a plain file.
QString NewLedgerKey();

// Refuses (CliError) a path that already holds a file, unless the command was given --force.
void RefuseExistingFile(const QString &path, bool force);

} // namespace tarvo::cli
