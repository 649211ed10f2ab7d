// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/LedgerFile.h"

#include "app/cli/Cli.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/Schema.h"
#include "shell/UserInterface.h"

#include <QFileInfo>

namespace tarvo::cli {

namespace {

const QString InvalidPassword = QStringLiteral("Invalid password");

// Opens with the given password and turns the database's errors into CliErrors. A wrong password
// gives the fixed "Invalid password" text, without the path; any other failure names the path and
// the error's numbered text.
std::shared_ptr<Database> openWith(const QString &path, const QString &password)
{
    try {
        return Database::open(path, password);
    } catch (const DbError &e) {
        if (e.kind() == ErrorKind::WrongPassword)
            throw CliError(InvalidPassword);
        throw CliError(path + QStringLiteral(": ") + e.numbered());
    }
}

} // namespace

std::shared_ptr<Database> OpenLedgerFile(const QString &path)
{
    std::shared_ptr<Database> db;
    // A set TARVO_PASSWORD is the only password tried, even when it is set to empty; a wrong one
    // ends the command with no prompt.
    if (qEnvironmentVariableIsSet("TARVO_PASSWORD")) {
        db = openWith(path, qEnvironmentVariable("TARVO_PASSWORD"));
    } else {
        try {
            // The first try is without a password, so a plain file opens without asking. Only a
            // WrongPassword refusal leads to the masked prompt.
            db = Database::open(path, QString());
        } catch (const DbError &e) {
            if (e.kind() != ErrorKind::WrongPassword)
                throw CliError(path + QStringLiteral(": ") + e.numbered());
            const auto answer = InputBox(QStringLiteral("Opening Tarvo"), QStringLiteral("Password: "), QString(), true);
            // A cancelled prompt gives no answer and counts as an invalid password.
            if (!answer)
                throw CliError(InvalidPassword);
            db = openWith(path, *answer);
        }
    }
    // The file counts as a ledger only when it has a Control table whose first Magic value equals
    // Schema::Magic. A missing table or a null Magic refuses it.
    bool ledger = false;
    if (db->hasTable(QStringLiteral("Control"))) {
        const SqlValue magic = db->queryValue(QStringLiteral("SELECT [Magic] FROM [Control] LIMIT 1"));
        ledger = !magic.isNull() && magic.toText() == Schema::Magic;
    }
    if (!ledger)
        throw CliError(path + QStringLiteral(" is not a valid Tarvo database file"));
    return db;
}

QString NewLedgerKey()
{
    return qEnvironmentVariable("TARVO_NEW_PASSWORD");
}

void RefuseExistingFile(const QString &path, bool force)
{
    if (!force && QFileInfo::exists(path))
        throw CliError(path + QStringLiteral(" already exists (--force replaces it)"));
}

} // namespace tarvo::cli
