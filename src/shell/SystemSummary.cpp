// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SystemSummary.h"

#include "Version.h"
#include "shell/Settings.h"

#include <QSysInfo>
#include <QtGlobal>
#include <sqlite3.h>

namespace tarvo {

namespace {

// Returns the first column of the first row as text, and an empty text when preparing fails or no
// row comes back; SQLite documents finalize on a null statement as a no-op.
QString pragmaText(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return value;
}

} // namespace

std::optional<CipherVersions> ReadCipherVersions()
{
    sqlite3 *db = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed on that
    // path too.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    CipherVersions v;
    v.sqlite = QString::fromLatin1(sqlite3_libversion());
    v.cipher = pragmaText(db, "PRAGMA cipher_version");
    // The provider answers only once a key is set; a throw-away key on a memory database.
    sqlite3_exec(db, "PRAGMA key = 'summary'", nullptr, nullptr, nullptr);
    v.provider = pragmaText(db, "PRAGMA cipher_provider_version");
    if (v.provider.isEmpty())
        v.provider = pragmaText(db, "PRAGMA cipher_provider");
    sqlite3_close(db);
    return v;
}

std::optional<QStringList> SystemSummary()
{
    const auto cipher = ReadCipherVersions();
    // When the memory database cannot be opened, no summary is made at all.
    if (!cipher)
        return std::nullopt;
    const auto orNone = [](const QString &text) { return text.isEmpty() ? QStringLiteral("(not reported)") : text; };
    QStringList lines;
    // qVersion is the Qt loaded at run time and QT_VERSION_STR the one compiled against; they
    // differ when the program runs on another Qt.
    lines
        << QStringLiteral("Program: Moravel Tarvo %1").arg(QStringLiteral(TARVO_VERSION_TEXT))
        << QStringLiteral("Qt: %1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR))
        << QStringLiteral("Operating system: %1").arg(QSysInfo::prettyProductName())
        << QStringLiteral("Kernel: %1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion())
        << QStringLiteral("Processor: %1").arg(QSysInfo::currentCpuArchitecture())
        << QStringLiteral("SQLite: %1").arg(cipher->sqlite)
        << QStringLiteral("SQLCipher: %1").arg(orNone(cipher->cipher))
        << QStringLiteral("Crypto provider: %1").arg(orNone(cipher->provider))
        << QStringLiteral("Settings file: %1").arg(Settings::FilePath());
    return lines;
}

} // namespace tarvo
