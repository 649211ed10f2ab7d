// SPDX-License-Identifier: GPL-3.0-or-later
#include "interchange/BankStatement.h"

#include "interchange/Csv.h"
#include "shell/Settings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <libofx/libofx.h>

namespace tarvo {

namespace {

// One table serves both directions: ColumnRoleName turns a role into its word, and FromRoles turns
// a word back. These words are also the form RolesText writes into remembered settings.
constexpr std::pair<ColumnRole, const char *> RoleNames[] = {
    {ColumnRole::Skip, "skip"},
    {ColumnRole::Date, "date"},
    {ColumnRole::Amount, "amount"},
    {ColumnRole::Debit, "debit"},
    {ColumnRole::Credit, "credit"},
    {ColumnRole::Check, "check"},
    {ColumnRole::Description, "description"},
};

// Any open failure becomes a StatementError naming the path and Qt's reason. A readable file is
// read whole.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StatementError(QStringLiteral("Can't read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Day, month and year in the order given, separated by anything but digits; ISO also as
// yyyymmdd. Two-digit years are this century's.
QDate readDate(const QString &text, DateOrder order)
{
    // Three groups of digits, each pair split by exactly one non-digit, with blanks allowed only
    // around the whole. The middle group has one or two digits.
    static const QRegularExpression parts(QStringLiteral("^\\s*(\\d{1,4})\\D(\\d{1,2})\\D(\\d{1,4})\\s*$"));
    static const QRegularExpression compact(QStringLiteral("^\\s*(\\d{4})(\\d{2})(\\d{2})\\s*$"));
    int a = 0, b = 0, c = 0;
    if (const auto m = parts.match(text); m.hasMatch()) {
        a = m.captured(1).toInt();
        b = m.captured(2).toInt();
        c = m.captured(3).toInt();
        // A four-digit first group is accepted only under Iso, and Iso accepts only that. So
        // year-first text is refused under the other orders, and day- or month-first text is
        // refused under Iso.
        if ((order == DateOrder::Iso) != (m.captured(1).size() == 4))
            return QDate();
    } else if (const auto m2 = compact.match(text); m2.hasMatch() && order == DateOrder::Iso) {
        a = m2.captured(1).toInt();
        b = m2.captured(2).toInt();
        c = m2.captured(3).toInt();
    } else {
        return QDate();
    }
    // Years below 100 get 2000 added, so 99 reads as 2099. Iso takes its four-digit year as
    // written.
    const auto year = [](int y) { return y < 100 ? 2000 + y : y; };
    // QDate is invalid for an impossible day or month, such as month 13, and the caller reports
    // that as not a date.
    switch (order) {
    case DateOrder::DayMonthYear:
        return QDate(year(c), b, a);
    case DateOrder::MonthDayYear:
        return QDate(year(c), a, b);
    case DateOrder::Iso:
        return QDate(a, b, c);
    }
    return QDate();
}

// A statement figure: an optional sign (or parentheses, or a trailing minus), digits with
// the other mark as thousands separators, the decimal mark; currency signs and blanks aside.
std::optional<Currency> readAmount(const QString &text, bool decimalComma)
{
    // Digits, both marks, signs and parentheses are kept, while blanks and currency symbols are
    // dropped. U+2212 becomes '-'. Any other character makes the whole text not an amount.
    QString t;
    for (const QChar ch : text) {
        if (ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char(',') || ch == QLatin1Char('-') ||
            ch == QLatin1Char('+') || ch == QLatin1Char('(') || ch == QLatin1Char(')'))
            t += ch;
        else if (!ch.isSpace() && ch.category() != QChar::Symbol_Currency && ch != QChar(0x2212))
            return std::nullopt;
        else if (ch == QChar(0x2212))
            t += QLatin1Char('-');
    }
    bool negative = false;
    // Only one sign form is removed: parentheses around everything, a leading sign, or else a
    // trailing minus. So "-(5)" keeps its parentheses and then fails the grouping check.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    } else if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('-'))) {
        negative = true;
        t.chop(1);
    }
    const QChar decimal = decimalComma ? QLatin1Char(',') : QLatin1Char('.');
    const QChar group = decimalComma ? QLatin1Char('.') : QLatin1Char(',');
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}([.,]\\d{3})*$|^\\d+$"));
    // The whole part ends at the first decimal mark. In point mode, "1,234.56" splits into "1,234"
    // and "56", and group marks are stripped before parsing. "12,5" fails the grouping pattern,
    // since a group needs three digits.
    const qsizetype point = t.indexOf(decimal);
    QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    static const QRegularExpression digits(QStringLiteral("^\\d{0,4}$"));
    // A bare sign or empty text has no digits at all. ".5" has an empty whole part and is parsed
    // as "0.5".
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (!whole.isEmpty() && (!grouped.match(whole).hasMatch() || whole.contains(decimal)))
        return std::nullopt;
    // The fraction may hold at most four digits and nothing else, so a second decimal mark or a
    // group mark after the point rejects the text.
    if (!digits.match(fraction).hasMatch())
        return std::nullopt;
    whole.remove(group);
    const auto value =
        Currency::parse((whole.isEmpty() ? QStringLiteral("0") : whole).toStdString() + "." + fraction.toStdString());
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

// The key is the first 16 hex digits of the SHA-1 of the ledger's absolute path, a '-', and the
// account number. Columns are thus remembered per ledger file and account, and a moved ledger
// starts afresh.
QString settingsKey(const QString &ledgerPath, int account)
{
    const QByteArray path = QFileInfo(ledgerPath).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16)) +
           QStringLiteral("-") + QString::number(account);
}

const QString StatementSection = QStringLiteral("StatementColumns");

// Statement text is shown in lists and may become a voucher's description.
QString plainText(const QString &text)
{
    // simplified() trims the ends and turns every run of whitespace, line breaks included, into
    // one space.
    return text.simplified();
}

} // namespace

QString ColumnRoleName(ColumnRole role)
{
    for (const auto &[r, name] : RoleNames) {
        if (r == role)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("skip");
}

// Accepts the three words in any case and with blanks around them. Anything else gives no order.
std::optional<DateOrder> DateOrderNamed(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("dmy"))
        return DateOrder::DayMonthYear;
    if (n == QLatin1String("mdy"))
        return DateOrder::MonthDayYear;
    if (n == QLatin1String("iso"))
        return DateOrder::Iso;
    return std::nullopt;
}

QString DateOrderName(DateOrder order)
{
    switch (order) {
    case DateOrder::DayMonthYear:
        return QStringLiteral("dmy");
    case DateOrder::MonthDayYear:
        return QStringLiteral("mdy");
    case DateOrder::Iso:
        break;
    }
    return QStringLiteral("iso");
}

// Each comma-separated word is one column, in file order. An empty word skips its column, so
// "date,,amount" gives date, skip, amount. An unknown word throws, listing the valid ones, and the
// result must pass Check.
StatementColumns StatementColumns::FromRoles(const QString &roles)
{
    StatementColumns columns;
    for (const QString &word : roles.split(QLatin1Char(','))) {
        const QString name = word.trimmed().toLower();
        std::optional<ColumnRole> role;
        if (name.isEmpty())
            role = ColumnRole::Skip;
        for (const auto &[r, text] : RoleNames) {
            if (name == QLatin1String(text))
                role = r;
        }
        if (!role)
            throw StatementError(QStringLiteral("unknown column \"%1\" (date, amount, debit, credit, check, "
                                                "description or skip)")
                                     .arg(word.trimmed()));
        columns.Roles << *role;
    }
    columns.Check();
    return columns;
}

// Description and skip may repeat; every other role may appear at most once. A date column is
// required, plus exactly one of an amount column or debit/credit columns. "date,amount,debit" and
// "date" alone both throw, while "date,debit" passes.
void StatementColumns::Check() const
{
    for (const ColumnRole role :
         {ColumnRole::Date, ColumnRole::Amount, ColumnRole::Debit, ColumnRole::Credit, ColumnRole::Check}) {
        if (Roles.count(role) > 1)
            throw StatementError(QStringLiteral("the %1 column is named twice").arg(ColumnRoleName(role)));
    }
    if (!Roles.contains(ColumnRole::Date))
        throw StatementError(QStringLiteral("a statement needs a date column"));
    const bool amount = Roles.contains(ColumnRole::Amount);
    const bool sides = Roles.contains(ColumnRole::Debit) || Roles.contains(ColumnRole::Credit);
    if (amount == sides)
        throw StatementError(QStringLiteral("a statement needs either an amount column or debit and credit columns"));
}

QString StatementColumns::RolesText() const
{
    QStringList names;
    for (const ColumnRole role : Roles)
        names << ColumnRoleName(role);
    return names.join(QLatin1Char(','));
}

// Three fields split by ';': the roles, the date order and the decimal mark. FromText reads this
// form back.
QString StatementColumns::ToText() const
{
    return RolesText() + QLatin1Char(';') + DateOrderName(Dates) + QLatin1Char(';') +
           (DecimalComma ? QStringLiteral("comma") : QStringLiteral("point"));
}

// Never throws. A wrong field count, an unknown role or order, or roles failing Check all give no
// columns. Any third field other than "comma" means a decimal point.
std::optional<StatementColumns> StatementColumns::FromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 3)
        return std::nullopt;
    try {
        StatementColumns columns = FromRoles(parts[0]);
        const auto order = DateOrderNamed(parts[1]);
        if (!order)
            return std::nullopt;
        columns.Dates = *order;
        columns.DecimalComma = parts[2] == QLatin1String("comma");
        return columns;
    } catch (const StatementError &) {
        return std::nullopt;
    }
}

// Looks at the upper-cased start of the file for the OFX header word or the opening tag; the
// file's name plays no part. An unreadable file is not OFX.
bool IsOfxFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4096).toUpper();
    return start.contains("OFXHEADER") || start.contains("<OFX>");
}

namespace {

struct OfxRead {
    std::vector<StatementLine> lines;
};

// Transactions missing a valid amount or posting date are dropped. Line counts only the kept ones,
// from 1, and not lines of the file.
int onTransaction(const struct OfxTransactionData data, void *context)
{
    auto &read = *static_cast<OfxRead *>(context);
    if (!data.amount_valid || !data.date_posted_valid)
        return 0;
    StatementLine line;
    line.Line = static_cast<int>(read.lines.size()) + 1;
    // libofx gives a day without a time as that day's late morning in UTC.
    line.Date = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(data.date_posted), Qt::UTC).date();
    // Rounded to the nearest unit rather than truncated. For example, 0.29 scaled by 100 comes out
    // just under 29 in floating point and would otherwise lose one.
    line.Amount = Currency::fromRaw(std::llround(data.amount * static_cast<double>(Currency::Scale)));
    if (data.check_number_valid)
        line.Check = QString::fromUtf8(data.check_number).trimmed();
    // The name comes first, then the memo unless it is empty or the same text as the name.
    QStringList text;
    if (data.name_valid)
        text << plainText(QString::fromUtf8(data.name));
    if (data.memo_valid) {
        const QString memo = plainText(QString::fromUtf8(data.memo));
        if (!memo.isEmpty() && !text.contains(memo))
            text << memo;
    }
    line.Description = text.join(QLatin1Char(' '));
    read.lines.push_back(line);
    return 0;
}

} // namespace

std::vector<StatementLine> ReadOfxStatement(const QString &path)
{
    if (!QFileInfo(path).isReadable())
        throw StatementError(QStringLiteral("Can't read %1").arg(path));
    if (!IsOfxFile(path))
        throw StatementError(QStringLiteral("%1 is not an OFX or QFX statement").arg(path));
    // The parser's own chatter has no place on a user's terminal.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg =
        ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = false;
    // onTransaction writes to read during libofx_proc_file, so read must outlive that call.
    OfxRead read;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, &onTransaction, &read);
    const QByteArray file = QFile::encodeName(path);
    libofx_proc_file(context, file.constData(), OFX);
    libofx_free_context(context);
    // A file yielding no usable transaction is an error, whatever libofx_proc_file made of it.
    if (read.lines.empty())
        throw StatementError(QStringLiteral("%1 holds no statement lines that can be read").arg(path));
    return read.lines;
}

// Records past the requested count are never taken, and a count of 0 or less gives nothing. The
// separator is guessed from the whole text.
std::vector<QStringList> PeekCsvStatement(const QString &text, int records)
{
    std::vector<QStringList> out;
    for (const CsvRecord &r : ReadCsv(text, GuessSeparator(text))) {
        if (static_cast<int>(out.size()) >= records)
            break;
        out.push_back(r.Fields);
    }
    return out;
}

// Reads the first record as a header: known names, trimmed and in any case, get roles, and the
// rest are skipped. "Date,Payee,Withdrawal,Deposit" gives date, description, debit and credit. A
// header failing Check gives no columns.
std::optional<StatementColumns> ColumnsFromHeader(const QString &text)
{
    const auto first = PeekCsvStatement(text, 1);
    if (first.empty())
        return std::nullopt;
    StatementColumns columns;
    for (const QString &field : first.front()) {
        const QString name = field.trimmed().toLower();
        ColumnRole role = ColumnRole::Skip;
        if (name == QLatin1String("date") || name == QLatin1String("posted") || name == QLatin1String("posting date"))
            role = ColumnRole::Date;
        else if (name == QLatin1String("amount"))
            role = ColumnRole::Amount;
        else if (name == QLatin1String("debit") || name == QLatin1String("withdrawal"))
            role = ColumnRole::Debit;
        else if (name == QLatin1String("credit") || name == QLatin1String("deposit"))
            role = ColumnRole::Credit;
        else if (name == QLatin1String("check") || name == QLatin1String("check number") ||
                 name == QLatin1String("cheque") || name == QLatin1String("check no"))
            role = ColumnRole::Check;
        else if (name == QLatin1String("description") || name == QLatin1String("memo") ||
                 name == QLatin1String("payee") || name == QLatin1String("name"))
            role = ColumnRole::Description;
        columns.Roles << role;
    }
    try {
        columns.Check();
    } catch (const StatementError &) {
        return std::nullopt;
    }
    return columns;
}

std::vector<StatementLine> ReadCsvStatement(const QString &text, const StatementColumns &columns)
{
    columns.Check();
    std::vector<StatementLine> lines;
    const std::vector<CsvRecord> records = ReadCsv(text, GuessSeparator(text));
    bool first = true;
    // The date column's position comes from the roles. A record too short to reach it has an
    // empty, and so invalid, date.
    const int dateColumn = static_cast<int>(columns.Roles.indexOf(ColumnRole::Date));
    for (const CsvRecord &record : records) {
        StatementLine line;
        line.Line = record.Line;
        const QString dateText = dateColumn < record.Fields.size() ? record.Fields[dateColumn].trimmed() : QString();
        line.Date = readDate(dateText, columns.Dates);
        // Only the first record may fail its date, since it is taken for a header. Once any record
        // has been read, a bad date throws, naming its line and the expected order.
        if (!line.Date.isValid()) {
            // The first row may name the columns.
            if (first) {
                first = false;
                continue;
            }
            throw StatementError(QStringLiteral("line %1: \"%2\" is not a date (%3)")
                                     .arg(record.Line)
                                     .arg(dateText, DateOrderName(columns.Dates)));
        }
        QStringList description;
        std::optional<Currency> amount, debit, credit;
        for (qsizetype i = 0; i < columns.Roles.size(); ++i) {
            const QString field = i < record.Fields.size() ? record.Fields[i].trimmed() : QString();
            // An empty figure counts as zero. A non-empty one that readAmount refuses throws,
            // naming the line and the column.
            const auto figure = [&](const char *what) -> std::optional<Currency> {
                if (field.isEmpty())
                    return Currency();
                const auto value = readAmount(field, columns.DecimalComma);
                if (!value)
                    throw StatementError(QStringLiteral("line %1: the %2 \"%3\" is not an amount")
                                             .arg(record.Line)
                                             .arg(QLatin1String(what), field));
                return value;
            };
            switch (columns.Roles[i]) {
            case ColumnRole::Skip:
            case ColumnRole::Date:
                break;
            case ColumnRole::Amount:
                amount = figure("amount");
                break;
            case ColumnRole::Debit:
                debit = figure("debit");
                break;
            case ColumnRole::Credit:
                credit = figure("credit");
                break;
            case ColumnRole::Check:
                line.Check = field;
                break;
            case ColumnRole::Description:
                if (!field.isEmpty())
                    description << plainText(field);
                break;
            }
        }
        first = false;
        // An amount column is taken with its sign. Otherwise the result is credit minus debit,
        // each by absolute value. A debit of "40.00" or "-40.00" with an empty credit both give
        // -40, so either sign convention in the file yields an outflow.
        if (amount)
            line.Amount = *amount;
        else
            line.Amount = credit.value_or(Currency()).abs() - debit.value_or(Currency()).abs();
        line.Description = description.join(QLatin1Char(' '));
        lines.push_back(line);
    }
    // A file holding only a header, or nothing at all, is refused.
    if (lines.empty())
        throw StatementError(QStringLiteral("the statement holds no lines"));
    return lines;
}

// OFX is recognised by content; anything else is decoded as CSV text. Columns given by the caller
// win over those guessed from the header.
std::vector<StatementLine> ReadStatementFile(const QString &path, const std::optional<StatementColumns> &columns)
{
    if (IsOfxFile(path))
        return ReadOfxStatement(path);
    const QString text = DecodeText(readFile(path));
    const std::optional<StatementColumns> mapping = columns ? columns : ColumnsFromHeader(text);
    if (!mapping)
        throw StatementError(QStringLiteral("%1: say what its columns hold").arg(QFileInfo(path).fileName()));
    return ReadCsvStatement(text, *mapping);
}

// Columns that are missing or unreadable in the settings give no columns.
std::optional<StatementColumns> RememberedColumns(const QString &ledgerPath, int account)
{
    return StatementColumns::FromText(Settings::Get(StatementSection, settingsKey(ledgerPath, account)));
}

void RememberColumns(const QString &ledgerPath, int account, const StatementColumns &columns)
{
    Settings::Save(StatementSection, settingsKey(ledgerPath, account), columns.ToText());
}

} // namespace tarvo
