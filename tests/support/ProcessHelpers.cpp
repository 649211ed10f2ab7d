// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessHelpers.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tarvo::test {

namespace {
// Generous: the machine is shared; the wait ends as soon as the process answers.
constexpr int Patience = 60000;
} // namespace

namespace {

// Starts from the runner's environment and removes the password and hold variables, so values set
// in the shell running the tests cannot reach the program. TARVO_TODAY is fixed so dates match on
// every run. The extra entries are inserted last, so they override anything, TARVO_TODAY included.
QProcessEnvironment testEnvironment(const std::map<QString, QString> &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVO_PASSWORD"));
    env.remove(QStringLiteral("TARVO_NEW_PASSWORD"));
    env.remove(QStringLiteral("TARVO_TEST_HOLD"));
    env.insert(QStringLiteral("TARVO_TODAY"), QStringLiteral("2026-05-01"));
    for (const auto &[name, value] : extra)
        env.insert(name, value);
    return env;
}

// Waits for the end of a started process and collects what it wrote after `err`.
RunResult finish(QProcess &p, const QString &program, QString err = QString())
{
    // On a timeout r is returned as it is: exitCode -1, empty out and empty err.
    RunResult r;
    if (!p.waitForFinished(Patience)) {
        // After the kill, the second wait uses QProcess's default limit.
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return r;
    }
    // A crash is reported as -1, so it cannot pass for a normal exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Splitting "a\nb\n" gives "a", "b", "" and the trailing empty entry is dropped, leaving {"a",
    // "b"}. Empty output gives {""}, which becomes an empty list.
    r.out = out.split(QLatin1Char('\n'));
    if (!r.out.isEmpty() && r.out.last().isEmpty())
        r.out.removeLast();
    // err is placed in front, so HeldCli's stderr read during reached() is not lost from the
    // result.
    r.err = err + QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

RunResult Run(const QString &program, const QStringList &args, const std::map<QString, QString> &extra,
              const QByteArray &input)
{
    QProcess p;
    p.setProcessEnvironment(testEnvironment(extra));
    p.start(program, args);
    if (!p.waitForStarted(Patience)) {
        ADD_FAILURE() << "could not start " << program.toStdString();
        return RunResult{};
    }
    // Closing stdin after the input lets a program that reads to the end of stdin stop waiting.
    p.write(input);
    p.closeWriteChannel();
    return finish(p, program);
}

// Reading from stderr makes waitForReadyRead in reached() wake for stderr output.
HeldCli::HeldCli(const QString &point, const QStringList &args, const std::map<QString, QString> &extra) : point_(point)
{
    QProcessEnvironment env = testEnvironment(extra);
    env.insert(QStringLiteral("TARVO_TEST_HOLD"), point);
    process_.setProcessEnvironment(env);
    // The hold is announced on stderr.
    process_.setReadChannel(QProcess::StandardError);
    process_.start(ProgramPath(QStringLiteral("tarvo-cli")), args);
    if (!process_.waitForStarted(Patience))
        ADD_FAILURE() << "could not start tarvo-cli";
}

HeldCli::~HeldCli()
{
    // A process still running, for example one never released, is killed so it does not outlive
    // the test.
    if (process_.state() != QProcess::NotRunning)
        kill();
}

// Adds stderr to err_ until the line "hold " + point + newline appears; for point "commit" that is
// "hold commit\n". When the process has ended or nothing arrives within Patience, the rest of
// stderr is read once more, since the mark may be in those last bytes, before the test fails.
bool HeldCli::reached()
{
    const QString mark = QStringLiteral("hold ") + point_ + QLatin1Char('\n');
    while (!err_.contains(mark)) {
        if (process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(Patience)) {
            err_ += QString::fromUtf8(process_.readAllStandardError());
            if (err_.contains(mark))
                break;
            ADD_FAILURE() << "tarvo-cli did not stop at " << point_.toStdString()
                          << "; it said: " << err_.toStdString();
            return false;
        }
        err_ += QString::fromUtf8(process_.readAllStandardError());
    }
    return true;
}

RunResult HeldCli::release()
{
    // Sends a newline and closes stdin, then waits for the end like Run does.
    process_.write("\n");
    process_.closeWriteChannel();
    return finish(process_, QStringLiteral("tarvo-cli"), err_);
}

void HeldCli::kill()
{
    process_.kill();
    // Waiting after the kill makes sure the process has ended before kill() returns.
    process_.waitForFinished(Patience);
}

RunResult Cli(const QStringList &args, const std::map<QString, QString> &extra, const QByteArray &input)
{
    return Run(ProgramPath(QStringLiteral("tarvo-cli")), args, extra, input);
}

bool CanUsePrivateMounts()
{
    // Exit code 0 only when unshare could make a new mount namespace; if unshare cannot start at
    // all, Run gives -1 and this returns false.
    return Run(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}).exitCode == 0;
}

LedgerHolder::LedgerHolder(const QString &ledger, const QString &password)
{
    // Uses the plain system environment rather than testEnvironment, so TARVO_TODAY is not fixed
    // here and TARVO_PASSWORD is always set, even to an empty value.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_PASSWORD"), password);
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(TARVO_LEDGER_HOLDER), {ledger});
    if (!process_.waitForStarted(Patience))
        ADD_FAILURE() << "could not start the ledger holder";
    // The constructor blocks until the holder prints its first line or Patience runs out.
    greeting_ = readLine();
}

LedgerHolder::~LedgerHolder()
{
    if (process_.state() != QProcess::NotRunning)
        stop();
}

QString LedgerHolder::readLine()
{
    // Waits for a whole line, so a reply arriving in pieces is never split; on a timeout it
    // returns an empty string after recording the failure.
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
    // One command per line, and the reply is taken as the next whole line the holder prints.
    process_.write(command.toUtf8() + '\n');
    return readLine();
}

int LedgerHolder::stop()
{
    // Closing stdin comes before the wait. If the holder has not ended within Patience, it is
    // killed and -1 is returned in place of an exit code.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(Patience)) {
        process_.kill();
        process_.waitForFinished();
        return -1;
    }
    return process_.exitCode();
}

} // namespace tarvo::test
