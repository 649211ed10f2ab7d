// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Settings.h"

#include <QDir>
#include <QSettings>

namespace tarvo::Settings {

namespace {

// Each call builds a new QSettings on the same user-scope INI file, so no store object is kept
// between calls; Save syncs before its QSettings goes away.
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, AppName, AppName);
}

QString path(const QString &section, const QString &key)
{
    // QSettings reads "section/key" as key under the INI group [section]; for example ("Printer",
    // "FontName") becomes "Printer/FontName".
    return section + QLatin1Char('/') + key;
}

} // namespace

QString Get(const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant value = store().value(path(section, key));
    // Only an absent key gives an invalid QVariant, so the default applies only then; a stored
    // empty text is returned as empty.
    return value.isValid() ? value.toString() : defaultValue;
}

void Save(const QString &section, const QString &key, const QString &value)
{
    QSettings s = store();
    s.setValue(path(section, key), value);
    // sync writes the file at once, so a later store() in this or another process reads the new
    // value.
    s.sync();
}

bool Has(const QString &section, const QString &key)
{
    return store().contains(path(section, key));
}

bool IsTrue(const QString &section, const QString &key)
{
    // The comparison is case-sensitive, so "true" or "TRUE" reads as false.
    return Get(section, key) == QLatin1String("True");
}

QString CurrentDatabase()
{
    return Get(Database, QStringLiteral("CurrentDatabase")).trimmed();
}
void SetCurrentDatabase(const QString &p)
{
    Save(Database, QStringLiteral("CurrentDatabase"), p);
}

namespace {

QString recentKey(int index)
{
    // The index is zero-based but the key is one-based: 0 gives "Recent1" and 3 gives "Recent4".
    return QStringLiteral("Recent%1").arg(index + 1);
}

// A shorter list blanks the keys past its end.
void saveRecent(const QStringList &paths)
{
    // For example, a list of two writes Recent1 and Recent2 and empty texts to Recent3 and
    // Recent4, which RecentDatabases skips as blank.
    for (int i = 0; i < RecentLimit; ++i)
        Save(Database, recentKey(i), i < paths.size() ? paths[i] : QString());
}

} // namespace

QStringList RecentDatabases()
{
    QStringList paths;
    for (int i = 0; i < RecentLimit; ++i) {
        const QString path = Get(Database, recentKey(i)).trimmed();
        // Blank and repeated entries are dropped, so a hand-edited file with gaps or duplicates
        // still gives a compact list in key order.
        if (!path.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}

void RememberRecentDatabase(const QString &path)
{
    if (path.trimmed().isEmpty())
        return;
    QStringList paths = RecentDatabases();
    // Any earlier place of the path is removed so it appears once; for example, with A,B,C,D
    // stored, remembering E gives E,A,B,C and D falls off.
    paths.removeAll(path);
    paths.prepend(path);
    saveRecent(paths.mid(0, RecentLimit));
}

void ForgetRecentDatabase(const QString &path)
{
    QStringList paths = RecentDatabases();
    // The file is written only when something was removed; forgetting a path that is not listed
    // changes nothing.
    if (paths.removeAll(path) > 0)
        saveRecent(paths);
}

QString BackPath()
{
    // The default is built on every call, for example "/home/x" becomes "/home/x/"; a stored value
    // always wins over it.
    QString home = QDir::homePath();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return Get(Database, QStringLiteral("BackPath"), home);
}
void SetBackPath(const QString &p)
{
    Save(Database, QStringLiteral("BackPath"), p);
}

bool BigScreen()
{
    return IsTrue(SettingsSection, QStringLiteral("BigScreen"));
}
bool AltPosting()
{
    return IsTrue(SettingsSection, QStringLiteral("AltPosting"));
}
bool AltTransaction()
{
    return IsTrue(SettingsSection, QStringLiteral("AltTransaction"));
}
bool AltReports()
{
    return IsTrue(SettingsSection, QStringLiteral("AltReports"));
}
bool FormalReports()
{
    return IsTrue(SettingsSection, QStringLiteral("FormalReports"));
}
bool FullDate()
{
    return IsTrue(SettingsSection, QStringLiteral("FullDate"));
}

QString PrinterName()
{
    return Get(Printer, QStringLiteral("PrinterName")).trimmed();
}
void SetPrinterName(const QString &name)
{
    Save(Printer, QStringLiteral("PrinterName"), name);
}
QString FontName()
{
    return Get(Printer, QStringLiteral("FontName")).trimmed();
}
void SetFontName(const QString &name)
{
    Save(Printer, QStringLiteral("FontName"), name);
}

int PageLimit()
{
    bool ok = false;
    // Stored text is trimmed before conversion, so " 120 " gives 120; text that is not a number
    // falls back to 100.
    const int value = Get(Printer, QStringLiteral("PageLimit"), QStringLiteral("100")).trimmed().toInt(&ok);
    return ok ? value : 100;
}
void SetPageLimit(int twips)
{
    Save(Printer, QStringLiteral("PageLimit"), QString::number(twips));
}

bool Toggle(const QString &section, const QString &key)
{
    // A missing key reads as "False" and so turns into "True"; any other text, such as "yes",
    // turns into "False".
    const bool nowTrue = Get(section, key, QStringLiteral("False")) == QLatin1String("False");
    Save(section, key, BoolText(nowTrue));
    return nowTrue;
}

QString FilePath()
{
    // This is the INI path QSettings resolved for the user scope, the same file that store()
    // opens.
    return store().fileName();
}

} // namespace tarvo::Settings
