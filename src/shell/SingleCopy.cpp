// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleCopy.h"

#include "shell/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <memory>
#include <unistd.h>

namespace tarvo {

// Keyed by the user and by the settings folder, as the settings are: two users, or two runs
// with settings of their own, never share a lock, also when the lock sits in a shared folder.
QString SingleCopyLockPath()
{
    QString folder;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString settingsFolder =
        QFileInfo(
            QSettings(QSettings::IniFormat, QSettings::UserScope, Settings::AppName, Settings::AppName).fileName())
            .absolutePath();
    const QByteArray key =
        QCryptographicHash::hash(settingsFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1/MoravelTarvo-%2-%3.lock").arg(folder).arg(::getuid()).arg(QString::fromLatin1(key));
}

bool ClaimSingleCopy()
{
    static std::unique_ptr<QLockFile> held;
    if (held)
        return true;
    auto lock = std::make_unique<QLockFile>(SingleCopyLockPath());
    // A running copy holds its lock for hours; only a dead owner makes it stale, which
    // QLockFile finds from the process id and name written into the file.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return true;
    }
    // Only a live owner refuses; a folder we cannot write to must not keep the program from starting.
    return lock->error() != QLockFile::LockFailedError;
}

} // namespace tarvo
