// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvo {
class Database;
}

namespace tarvo::cli {

// A failure a command reports: one line on stderr, exit status 1.
struct CliError : std::runtime_error {
    explicit CliError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct CliArgs {
    QString command;
    QStringList positional;
    QMap<QString, QStringList> options; // "--line a --line b" keeps both, in order

    bool has(const QString &name) const { return options.contains(name); }
    QString value(const QString &name, const QString &fallback = QString()) const;
    QStringList values(const QString &name) const { return options.value(name); }
    // The one positional argument a command needs (FILE), or a usage error.
    QString file() const;
    // FILE as an absolute path, for the commands that open a ledger there. The kept ledger
    // password becomes TARVO_PASSWORD when that is set. The user's settings are only read.
    QString ledgerPath() const;
    // ISO date option, or the fallback when absent; a malformed date is an error.
    QDate date(const QString &name, const QDate &fallback = QDate()) const;
    int integer(const QString &name, int fallback) const;
};

// Dates on the command line are ISO; amounts as an amount box takes them (ReadAmount).
QDate ParseIsoDate(const QString &text, const QString &what);
Currency ParsePlainAmount(const QString &text, const QString &what);

using CliHandler = std::function<int(const CliArgs &)>;

// A command registers itself from its own file:
//   static const CliCommand info{"info", "info FILE", "print the Control row and the categories", {}, &runInfo};
// flags are the options that take no value.
struct CliCommand {
    CliCommand(const char *name, const char *usage, const char *summary, std::initializer_list<const char *> flags,
               CliHandler run);
    QString name;
    QString usage;
    QString summary;
    QStringList flags;
    CliHandler run;
};

const std::vector<const CliCommand *> &Commands();

// The secret in an environment variable, if it is set (it may be set to empty); text that
// is not UTF-8 is refused (CliError).
bool SecretFromEnvironment(const char *name, QString *value);
// Whether the bytes are UTF-8 text throughout.
bool IsUtf8(const QByteArray &bytes);

// Stored text as it may reach a terminal: control characters (tab and newline included) and
// the backslash written as escapes (\t, \n, \r, \\, \xHH), every other character as it is.
QString Printable(const QString &text);

// Opens the ledger at path (OpenLedger: the password, the checks; damage is reported, not
// repaired); nullptr when OpenLedger refused it (it has said why). An older version's ledger
// is refused: upgrade it first. A command that writes sets the Yes/No values an earlier
// version left right first; one that only reads (toWrite false) leaves the file alone, and
// also reads a ledger on a read-only medium.
std::shared_ptr<Database> OpenCurrentLedger(const QString &path, bool toWrite);

// Writes a line to stdout.
void Out(const QString &line);

} // namespace tarvo::cli
