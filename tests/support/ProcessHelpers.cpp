// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessHelpers.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tarvo::test {

namespace {
// Generous: the machine is shared; the wait ends as soon as the process answers.
constexpr int Patience = 60000;
} // namespace

RunResult Run(const QString &program, const QStringList &args, const std::map<QString, QString> &extra,
              const QByteArray &input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVO_PASSWORD"));
    env.remove(QStringLiteral("TARVO_NEW_PASSWORD"));
    env.insert(QStringLiteral("TARVO_TODAY"), QStringLiteral("2026-05-01"));
    for (const auto &[name, value] : extra)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(Patience)) {
        ADD_FAILURE() << "could not start " << program.toStdString();
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(Patience)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    r.out = out.split(QLatin1Char('\n'));
    if (!r.out.isEmpty() && r.out.last().isEmpty())
        r.out.removeLast();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

RunResult Cli(const QStringList &args, const std::map<QString, QString> &extra, const QByteArray &input)
{
    return Run(ProgramPath(QStringLiteral("tarvo-cli")), args, extra, input);
}

bool CanUsePrivateMounts()
{
    return Run(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}).exitCode == 0;
}

LedgerHolder::LedgerHolder(const QString &ledger, const QString &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_PASSWORD"), password);
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(TARVO_LEDGER_HOLDER), {ledger});
    if (!process_.waitForStarted(Patience))
        ADD_FAILURE() << "could not start the ledger holder";
    greeting_ = readLine();
}

LedgerHolder::~LedgerHolder()
{
    if (process_.state() != QProcess::NotRunning)
        stop();
}

QString LedgerHolder::readLine()
{
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(Patience)) {
            ADD_FAILURE() << "the ledger holder did not answer";
            return QString();
        }
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

QString LedgerHolder::ask(const QString &command)
{
    process_.write(command.toUtf8() + '\n');
    return readLine();
}

int LedgerHolder::stop()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(Patience)) {
        process_.kill();
        process_.waitForFinished();
        return -1;
    }
    return process_.exitCode();
}

} // namespace tarvo::test
