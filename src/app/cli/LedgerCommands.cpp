// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli new, info, upgrade and password: the ledger file itself.
#include "app/cli/Cli.h"
#include "ledger/ControlCore.h"
#include "ledger/Cursor.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/NewLedger.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "ledger/Schema.h"
#include "ledger/Update.h"
#include "shell/TerminalUserInterface.h"
#include "shell/UserInterface.h"

#include <QFile>
#include <QFileInfo>

namespace tarvo::cli {

namespace {

// OpenLedger has already said why on stderr.
constexpr int NotOpened = 1;

// The path is made absolute before the check, so both the existence test and the printed line use
// the full path.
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
        // CreateLedgerFailureText may return empty, and ErrorText then supplies the message.
        const QString text = CreateLedgerFailureText(e);
        throw CliError(text.isEmpty() ? ErrorText(e) : text);
    }
    Out(path);
    return 0;
}

// YesNo columns print True or False, where 0 is False and any other integer is True. Null values
// and every other column go through Printable.
QString shown(const ColumnDef *column, const SqlValue &value)
{
    if (column && column->type == ColumnType::YesNo && !value.isNull())
        return value.toInt64() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    return Printable(value.toText());
}

int runInfo(const CliArgs &args)
{
    // The ledger is opened read-only with no version check, so info also reads an older version's
    // ledger.
    auto db = OpenLedger(args.ledgerPath(), OnDamage::Report, Access::ReadIfProtected);
    if (!db)
        return NotOpened;
    TableCursor control(db, QStringLiteral("Control"));
    // Only the first Control row is printed.
    control.first();
    const TableDef *def = Schema::Table(QStringLiteral("Control"));
    // Column names come from the cursor. shown accepts a null ColumnDef and then prints the value
    // as text.
    for (const QString &column : control.columnNames())
        Out(column + QStringLiteral(": ") + shown(def->column(column), control.value(column)));
    TableCursor categories(db, QStringLiteral("Categories"));
    // The Sequence index orders the category lines.
    categories.setIndex(QStringLiteral("Sequence"));
    for (bool ok = categories.first(); ok; ok = categories.next()) {
        Out(QStringLiteral("%1 %2 %3")
                .arg(categories.integer(QStringLiteral("Sequence")))
                .arg(categories.integer(QStringLiteral("Type")))
                .arg(Printable(categories.text(QStringLiteral("Name")))));
    }
    return 0;
}

int runUpgrade(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    // The version is read inside a scope, so this Database is released before UpgradeLedger works
    // on the file.
    int before = 0;
    {
        auto db = OpenLedger(path, OnDamage::Report);
        if (!db)
            return NotOpened;
        before = ControlCore(db).DatabaseVersion();
    }
    UpgradeLedger(path);
    // The ledger is reopened to read the version the upgrade left. The line then reads, for
    // example, "books.db: version 3 -> 5".
    auto db = OpenLedger(path, OnDamage::Report);
    if (!db)
        return NotOpened;
    Out(QStringLiteral("%1: version %2 -> %3").arg(path).arg(before).arg(ControlCore(db).DatabaseVersion()));
    return 0;
}

QString newPassword()
{
    QString value;
    // TARVO_NEW_PASSWORD takes precedence. Without it the password is asked twice, and a missing
    // entry ends the command.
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
    // The environment value is trimmed too, so one that is set but blank removes the password.
    return value.trimmed();
}

int runPassword(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    bool wasEncrypted = false;
    {
        // The open checks the current password. Its scope ends before ChangeFilePassword works on
        // the file.
        auto db = OpenLedger(path, OnDamage::Report);
        if (!db)
            return NotOpened;
        wasEncrypted = db->encrypted();
    }
    const QString password = newPassword();
    try {
        // The current password is LedgerPassword(), as TARVO_PASSWORD or the open left it.
        ChangeFilePassword(path, LedgerPassword(), password);
    } catch (const DbError &e) {
        throw CliError(ErrorText(e));
    }
    // The kept password is updated so that later opens in this process use the new one.
    SetLedgerPassword(password);
    // The message depends on whether the file was encrypted before and whether the new password is
    // empty. That gives four cases: removed, none, changed or set.
    Out(password.isEmpty() ? (wasEncrypted ? QStringLiteral("password removed") : QStringLiteral("no password"))
                           : (wasEncrypted ? QStringLiteral("password changed") : QStringLiteral("password set")));
    return 0;
}

// Exit status of a repair that kept the file but not all of the books.
constexpr int RepairedWithLosses = 2;

// A file of at least one page without the plain header may be an encrypted ledger.
bool mayBeEncrypted(const QString &path)
{
    QFile file(path);
    // The test needs a readable file of at least CipherPageSize bytes whose first 16 bytes differ
    // from the plain SQLite header. The explicit length keeps the header's trailing NUL in the
    // comparison.
    return file.open(QIODevice::ReadOnly) && file.size() >= CipherPageSize &&
           file.read(16) != QByteArray("SQLite format 3\0", 16);
}

int runRepair(const CliArgs &args)
{
    const QString path = args.ledgerPath();
    // A cancelled InputBox sets an empty password.
    const auto askPassword = [] {
        SetLedgerPassword(InputBox(QStringLiteral("Opening Tarvo"), QStringLiteral("Password: "), QString(), true)
                              .value_or(QString()));
    };
    // A file that opens needs no repair; a wrong password is asked for once, as on every open.
    for (bool asked = false;; asked = true) {
        try {
            // A file that opens is left unchanged, and the command exits 0.
            OpenLedgerFile(path, LedgerPassword());
            Out(path + QStringLiteral(" opens as it is; nothing was changed"));
            return 0;
        } catch (const Refusal &refusal) {
            throw CliError(refusal.text());
        } catch (const DbError &e) {
            // The first wrong password asks once and retries. The loop's increment then sets asked
            // to true.
            if (e.kind() == ErrorKind::WrongPassword && !asked) {
                askPassword();
                continue;
            }
            // A second wrong password ends the command.
            if (e.kind() == ErrorKind::WrongPassword)
                throw CliError(QStringLiteral("Invalid password"));
            // Only a Damaged error goes on to the repair, and every other kind is reported.
            if (e.kind() != ErrorKind::Damaged)
                throw CliError(ErrorText(e));
            // An encrypted file too damaged to test a password on is read with the one asked for.
            if (!asked && LedgerPassword().isEmpty() && mayBeEncrypted(path))
                askPassword();
            // break leaves the loop for the repair with whatever password is now kept.
            break;
        }
    }
    RepairReport report;
    try {
        report = RepairLedgerFile(path, LedgerPassword());
    } catch (const DbError &e) {
        throw CliError(ErrorText(e));
    }
    // An unrepaired file ends with exit status 1 through CliError.
    if (!report.repaired)
        throw CliError(QStringLiteral("The database was corrupt. Can't repair. Bring forward your backup."));
    for (const QString &line : RepairReportText(report))
        Out(line);
    // Losses give RepairedWithLosses (2), and a full repair gives 0.
    return report.lost() ? RepairedWithLosses : 0;
}

// Registers the ledger commands. Only new takes the --force flag, and the rest take no flags.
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
const CliCommand repairCommand{
    "repair",
    "repair FILE",
    "salvage what can still be read of a damaged ledger into a new file that takes its place; the damaged file is "
    "kept as FILE.damaged-DATE-TIME. Prints what was kept, whether parts could not be read, and the vouchers that no "
    "longer balance; exit status 2 when the books lost anything, 1 when nothing could be repaired",
    {},
    &runRepair};

} // namespace
} // namespace tarvo::cli
