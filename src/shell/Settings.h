// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The per-user settings store: an INI file under the organisation and application
// "MoravelTarvo" (XDG_CONFIG_HOME/MoravelTarvo/MoravelTarvo.ini). Every value is a text;
// Booleans are the texts "True" and "False".
namespace Settings {

inline const QString AppName = QStringLiteral("MoravelTarvo");
inline const QString Database = QStringLiteral("Database");
inline const QString SettingsSection = QStringLiteral("Settings");
inline const QString Printer = QStringLiteral("Printer");

QString Get(const QString &section, const QString &key, const QString &defaultValue = QString());
void Save(const QString &section, const QString &key, const QString &value);
bool Has(const QString &section, const QString &key);
// True exactly when the stored text is "True"; anything else, or nothing, is false.
bool IsTrue(const QString &section, const QString &key);
inline QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Named keys with their defaults.
QString CurrentDatabase(); // "Database"/"CurrentDatabase", trimmed, empty when missing
void SetCurrentDatabase(const QString &path);
// "Database"/"Recent1" to "Recent4": the ledgers opened last, most recent first.
inline constexpr int RecentLimit = 4;
QStringList RecentDatabases();
// Puts the ledger first in the list (once; the oldest falls off past RecentLimit).
void RememberRecentDatabase(const QString &path);
void ForgetRecentDatabase(const QString &path);
QString BackPath(); // "Database"/"BackPath", default the home folder with a final "/"
void SetBackPath(const QString &path);
bool BigScreen();  // "Settings"/"BigScreen"
bool AltPosting(); // "Settings"/"AltPosting", default "False"
bool AltTransaction();
bool AltReports();
bool FormalReports();  // "Settings"/"FormalReports"
bool FullDate();       // "Settings"/"FullDate"
QString PrinterName(); // "Printer"/"PrinterName", trimmed
void SetPrinterName(const QString &name);
QString FontName(); // "Printer"/"FontName", trimmed, empty when missing
void SetFontName(const QString &name);
int PageLimit(); // "Printer"/"PageLimit", default 100
void SetPageLimit(int twips);

// Flips a "True"/"False" setting the way the Setup menu does: anything but "False"
// becomes "False", "False" (or missing) becomes "True". Returns the new state.
bool Toggle(const QString &section, const QString &key);

// Where the store lives; for the README and the About box.
QString FilePath();

} // namespace Settings
} // namespace tarvo
