// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/LedgerScope.h"

#include "app/cli/Cli.h"
#include "ledger/Password.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tarvo::cli {

LedgerScope::LedgerScope(const QString &file)
{
    // Every other step writes inside this temporary folder, so the command stops here if the
    // folder could not be made.
    if (!dir_.isValid())
        throw CliError(QStringLiteral("cannot make a private settings folder"));
    const QString userStore = Settings::FilePath();
    const QString privateFolder = dir_.filePath(Settings::AppName);
    QDir().mkpath(privateFolder);
    // The user's store is copied, not shared, so settings written during the command land only in
    // the private folder. With no user store, the private store starts empty.
    if (QFileInfo::exists(userStore))
        QFile::copy(userStore, QFileInfo(privateFolder, QFileInfo(userStore).fileName()).filePath());
    // From here on, user-scope QSettings in INI format read and write under the temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    if (!file.isEmpty()) {
        path_ = QFileInfo(file).absoluteFilePath();
        Settings::SetCurrentDatabase(path_);
    }
    QString password;
    // A TARVO_PASSWORD that is set but empty still sets an empty ledger password.
    if (SecretFromEnvironment("TARVO_PASSWORD", &password))
        SetLedgerPassword(password);
}

bool SecretFromEnvironment(const char *name, QString *value)
{
    if (!qEnvironmentVariableIsSet(name))
        return false;
    *value = qEnvironmentVariable(name);
    return true;
}

} // namespace tarvo::cli
