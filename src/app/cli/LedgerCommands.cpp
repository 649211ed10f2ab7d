// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli new, info, upgrade and password: the ledger file itself.
#include "app/cli/Cli.h"
#include "ledger/ControlCore.h"
#include "ledger/Cursor.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/NewLedger.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "ledger/Schema.h"
#include "ledger/Update.h"
#include "shell/TerminalUserInterface.h"

#include <QFileInfo>

namespace tarvo::cli {

namespace {

// OpenLedger has already said why on stderr.
constexpr int NotOpened = 1;

int runNew(const CliArgs &args)
{
    const QString path = QFileInfo(args.file()).absoluteFilePath();
    if (QFileInfo::exists(path) && !args.has(QStringLiteral("force")))
        throw CliError(path + QStringLiteral(" already exists (--force replaces it)"));
    try {
        CreateLedger(path);
    } catch (const Refusal &refusal) {
        throw CliError(refusal.text());
    } catch (const DbError &e) {
        const QString text = CreateLedgerFailureText(e);
        throw CliError(text.isEmpty() ? e.numbered() : text);
    }
    Out(path);
    return 0;
}

QString shown(const ColumnDef *column, const SqlValue &value)
{
    if (column && column->type == ColumnType::YesNo && !value.isNull())
        return value.toInt64() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    return value.toText();
}

int runInfo(const CliArgs &args)
{
    auto db = OpenLedger(args.ledgerPath());
    if (!db)
        return NotOpened;
    TableCursor control(db, QStringLiteral("Control"));
    control.first();
    const TableDef *def = Schema::Table(QStringLiteral("Control"));
    for (const QString &column : control.columnNames())
        Out(column + QStringLiteral(": ") + shown(def->column(column), control.value(column)));
    TableCursor categories(db, QStringLiteral("Categories"));
    categories.setIndex(QStringLiteral("Sequence"));
    for (bool ok = categories.first(); ok; ok = categories.next()) {
        Out(QStringLiteral("%1 %2 %3")
                .arg(categories.integer(QStringLiteral("Sequence")))
                .arg(categories.integer(QStringLiteral("Type")))
                .arg(categories.text(QStringLiteral("Name"))));
    }
    return 0;
}

int runUpgrade(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    int before = 0;
    {
        auto db = OpenLedger(path);
        if (!db)
            return NotOpened;
        before = ControlCore(db).DatabaseVersion();
    }
    UpgradeLedger(path);
    auto db = OpenLedger(path);
    if (!db)
        return NotOpened;
    Out(QStringLiteral("%1: version %2 -> %3").arg(path).arg(before).arg(ControlCore(db).DatabaseVersion()));
    return 0;
}

QString newPassword()
{
    QString value;
    if (!SecretFromEnvironment("TARVO_NEW_PASSWORD", &value)) {
        const auto first = ReadSecretLine(QStringLiteral("New password (empty removes it): "));
        const auto second = ReadSecretLine(QStringLiteral("New password again: "));
        if (!first || !second)
            throw CliError(QStringLiteral("no new password given"));
        // Blanks around an entry do not count, as in the password window.
        if (first->trimmed() != second->trimmed())
            throw CliError(QStringLiteral("Your entries do not agree. Please try again"));
        value = *first;
    }
    return value.trimmed();
}

int runPassword(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    bool wasEncrypted = false;
    {
        auto db = OpenLedger(path);
        if (!db)
            return NotOpened;
        wasEncrypted = db->encrypted();
    }
    const QString password = newPassword();
    try {
        ChangeFilePassword(path, LedgerPassword(), password);
    } catch (const DbError &e) {
        throw CliError(e.numbered());
    }
    SetLedgerPassword(password);
    Out(password.isEmpty() ? (wasEncrypted ? QStringLiteral("password removed") : QStringLiteral("no password"))
                           : (wasEncrypted ? QStringLiteral("password changed") : QStringLiteral("password set")));
    return 0;
}

const CliCommand newCommand{
    "new", "new FILE [--force]", "create a new ledger (refuses an existing file unless --force)", {"force"}, &runNew};
const CliCommand infoCommand{
    "info", "info FILE", "print the Control row (Column: value) and the categories (Sequence Type Name)", {}, &runInfo};
const CliCommand upgradeCommand{
    "upgrade", "upgrade FILE", "bring a ledger of an earlier version up to version 5", {}, &runUpgrade};
const CliCommand passwordCommand{"password",
                                 "password FILE",
                                 "set, change or (with an empty new password) remove the ledger password; the "
                                 "current one from TARVO_PASSWORD, the new one from TARVO_NEW_PASSWORD or asked twice",
                                 {},
                                 &runPassword};

} // namespace
} // namespace tarvo::cli
