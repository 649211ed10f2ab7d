// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/Cli.h"

#include "ledger/ControlCore.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "ledger/Schema.h"
#include "ledger/Update.h"
#include "shell/TextUtil.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstdio>

namespace tarvo::cli {

namespace {
// The vector is a function-local static, so it is built on first use. This lets a CliCommand
// defined at namespace scope in any file register into it, whatever order the files are
// initialised in.
std::vector<const CliCommand *> &registry()
{
    static std::vector<const CliCommand *> commands;
    return commands;
}
} // namespace

// Each CliCommand at namespace scope adds its own address during static initialisation, so the
// registry holds pointers and never copies. The flags list names the options that take no value.
CliCommand::CliCommand(const char *n, const char *u, const char *s, std::initializer_list<const char *> f, CliHandler r)
    : name(QString::fromLatin1(n)), usage(QString::fromLatin1(u)), summary(QString::fromLatin1(s)), run(std::move(r))
{
    for (const char *flag : f)
        flags << QString::fromLatin1(flag);
    registry().push_back(this);
}

// Commands come back in registration order, which across files follows static-initialisation
// order.
const std::vector<const CliCommand *> &Commands()
{
    return registry();
}

// A repeated option keeps every value, and the last one wins here. For example, "--to 2024-01-01
// --to 2024-02-01" reads 2024-02-01. An absent option gives the fallback.
QString CliArgs::value(const QString &name, const QString &fallback) const
{
    const QStringList v = options.value(name);
    return v.isEmpty() ? fallback : v.last();
}

QString CliArgs::file() const
{
    // Zero positional arguments and two both raise the usage error.
    if (positional.size() != 1)
        throw CliError(QStringLiteral("%1: expected one FILE argument").arg(command));
    return positional.front();
}

QString CliArgs::ledgerPath() const
{
    const QString path = QFileInfo(file()).absoluteFilePath();
    QString password;
    // An unset TARVO_PASSWORD leaves the kept password as it was. One that is set but empty
    // replaces it with the empty string.
    if (SecretFromEnvironment("TARVO_PASSWORD", &password))
        SetLedgerPassword(password);
    return path;
}

QDate CliArgs::date(const QString &name, const QDate &fallback) const
{
    if (!has(name))
        return fallback;
    return ParseIsoDate(value(name), QStringLiteral("--") + name);
}

int CliArgs::integer(const QString &name, int fallback) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    // toInt fails on empty text, on fractions and on values outside int. For example, "12.5" and
    // "3000000000" both raise the error.
    const int v = value(name).toInt(&ok);
    if (!ok)
        throw CliError(QStringLiteral("--%1: not a whole number: %2").arg(name, value(name)));
    return v;
}

QDate ParseIsoDate(const QString &text, const QString &what)
{
    // The whole text is the date: nothing may follow it.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The pattern checks only the shape. fromString then refuses impossible days, so "2023-02-30"
    // passes the pattern but yields an invalid date and the error.
    const QDate d = whole.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw CliError(QStringLiteral("%1: not a date (YYYY-MM-DD): %2").arg(what, Printable(text)));
    return d;
}

Currency ParsePlainAmount(const QString &text, const QString &what)
{
    // The amount boxes' reading and refusals, so the window and the command line agree.
    const TypedAmount amount = ReadAmount(text);
    // Blank text gets its own message and is checked before any fault that ReadAmount reported.
    if (text.trimmed().isEmpty())
        throw CliError(QStringLiteral("%1: not an amount: %2").arg(what, text));
    if (amount.Fault != AmountFault::None)
        throw CliError(QStringLiteral("%1: %2 (%3)").arg(what, AmountFaultText(amount.Fault), text));
    return amount.Value;
}

bool SecretFromEnvironment(const char *name, QString *value)
{
    // An unset variable returns false. One that is set to empty returns true with an empty value.
    if (!qEnvironmentVariableIsSet(name))
        return false;
    const QByteArray bytes = qgetenv(name);
    if (!IsUtf8(bytes))
        throw CliError(QStringLiteral("%1 is not UTF-8 text").arg(QLatin1String(name)));
    *value = QString::fromUtf8(bytes);
    return true;
}

bool IsUtf8(const QByteArray &bytes)
{
    // The decoder is stateless, so a sequence cut off at the end of the bytes counts as an error
    // rather than being held back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

QString Printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The loop walks code points through toUcs4, so a character outside the BMP is copied whole
    // rather than as two surrogates.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'\\':
            out += QStringLiteral("\\\\");
            break;
        case U'\t':
            out += QStringLiteral("\\t");
            break;
        case U'\n':
            out += QStringLiteral("\\n");
            break;
        case U'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            // C0, DEL and C1 controls move the cursor, ring, or start terminal commands.
            if (c < 0x20 || (c >= 0x7f && c < 0xa0))
                out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
            else
                out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

std::shared_ptr<Database> OpenCurrentLedger(const QString &path, bool toWrite)
{
    auto db = OpenLedger(path, OnDamage::Report, toWrite ? Access::ReadWrite : Access::ReadIfProtected);
    // The version is checked only when the open succeeded. A null result goes back to the caller,
    // which returns 1.
    if (db && ControlCore(db).DatabaseVersion() != Schema::CurrentVersion)
        throw CliError(QStringLiteral("%1 is an older version's ledger; run tarvo-cli upgrade on it first").arg(path));
    // NormaliseYesNo runs only for a write open, so a read leaves the file unchanged.
    if (db && toWrite)
        NormaliseYesNo(*db);
    return db;
}

void Out(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    // The line is written with fwrite of its UTF-8 bytes and its length, so a NUL or a % inside
    // the line is written as it is.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

} // namespace tarvo::cli
