// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarvo::cli {

// For one command's run, the program's settings live in a private copy of the user's
// store, in which the remembered ledger is the command's FILE: OpenLedger and the upgrade
// work on FILE, and the user's own store is never written. With file empty, only the
// private copy is made. The ledger password comes from TARVO_PASSWORD when it is set.
class LedgerScope {
public:
    explicit LedgerScope(const QString &file = QString());
    LedgerScope(const LedgerScope &) = delete;
    LedgerScope &operator=(const LedgerScope &) = delete;

    // FILE as an absolute path.
    const QString &path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The secret in an environment variable, if it is set (it may be set to empty).
bool SecretFromEnvironment(const char *name, QString *value);

} // namespace tarvo::cli
