// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

// What the About box's "System Info" shows: program, Qt, operating system and the
// encrypted database library, one "Name: value" line each. nullopt when the database
// library cannot be asked.
std::optional<QStringList> SystemSummary();

// Versions reported by the linked SQLCipher: the SQLite version, the cipher version,
// and the crypto provider with its version. Empty texts for what it does not report.
struct CipherVersions {
    QString sqlite;
    QString cipher;
    QString provider;
};
std::optional<CipherVersions> ReadCipherVersions();

} // namespace tarvo
