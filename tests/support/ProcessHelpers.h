// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <map>

namespace tarvo::test {

struct RunResult {
    int exitCode = -1;
    QStringList out; // stdout lines
    QString err;     // stderr as one text
};

// Runs a program to its end with the test's environment plus extra variables (an empty
// value sets the variable to empty), feeding input on stdin.
RunResult Run(const QString &program, const QStringList &args, const std::map<QString, QString> &extra = {},
              const QByteArray &input = QByteArray());
RunResult Cli(const QStringList &args, const std::map<QString, QString> &extra = {},
              const QByteArray &input = QByteArray());

// tarvo-cli stopped at a test hold point (TARVO_TEST_HOLD), for what another process does
// in that moment: reached() waits for it to get there; release() lets it finish, kill()
// ends it there.
class HeldCli {
public:
    HeldCli(const QString &point, const QStringList &args, const std::map<QString, QString> &extra = {});
    ~HeldCli();
    bool reached();
    RunResult release();
    void kill();

private:
    QProcess process_;
    QString point_;
    QString err_;
};

// Whether this machine lets the tests make a private mount namespace (root with unshare).
bool CanUsePrivateMounts();

// A process holding a ledger open until stop().
class LedgerHolder {
public:
    explicit LedgerHolder(const QString &ledger, const QString &password = QString());
    ~LedgerHolder();
    // The first line it printed: "ready" or "refused ...".
    const QString &greeting() const { return greeting_; }
    QString ask(const QString &command);
    int stop();

private:
    QString readLine();
    QProcess process_;
    QString greeting_;
};

} // namespace tarvo::test
