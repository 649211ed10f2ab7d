// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleCopy.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace tarvo {

QString SingleCopyLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/MoravelTarvo.lock");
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
