// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarvo {

// One line of a bank or card statement, in the bank's sign: money in (a deposit, a card
// payment) positive, money out negative.
struct StatementLine {
    int Line = 0; // the file's line (a CSV file), or the position in the file (1 = first)
    QDate Date;
    Currency Amount;
    QString Check; // the check number, empty when there is none
    QString Description;
};

// A statement file that can't be read; the text says why.
class StatementError : public std::runtime_error {
public:
    explicit StatementError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

enum class DateOrder { DayMonthYear, MonthDayYear, Iso };
enum class ColumnRole { Skip, Date, Amount, Debit, Credit, Check, Description };

// What the columns of a CSV statement hold and how its dates and amounts are written.
struct StatementColumns {
    QList<ColumnRole> Roles; // one per column, in file order
    DateOrder Dates = DateOrder::Iso;
    bool DecimalComma = false;

    bool operator==(const StatementColumns &) const = default;
    // Each column's role by name, comma-separated: "date,amount,check,description"; an empty
    // name or "skip" passes a column over. Throws StatementError for an unknown name, or when
    // there is no date, no amount (or debit and credit), or a role twice.
    static StatementColumns FromRoles(const QString &roles);
    QString RolesText() const;
    // Roles, date order and decimal mark in one text, as the settings keep them.
    QString ToText() const;
    static std::optional<StatementColumns> FromText(const QString &text);
    // Refuses a mapping without a date or an amount, or with a role twice.
    void Check() const;
};

QString ColumnRoleName(ColumnRole role);
std::optional<DateOrder> DateOrderNamed(const QString &name); // "dmy", "mdy", "iso"
QString DateOrderName(DateOrder order);

// Whether the file holds an OFX or QFX statement (by its content, not its name).
bool IsOfxFile(const QString &path);
// The transactions of an OFX or QFX statement, read with libofx. Throws StatementError.
std::vector<StatementLine> ReadOfxStatement(const QString &path);
// The records of a CSV statement by the mapping; a first row whose date does not read is taken
// for a header. Throws StatementError naming the line of a date or amount that does not read.
std::vector<StatementLine> ReadCsvStatement(const QString &text, const StatementColumns &columns);
// The file's first records, for the column dialog; the separator as ReadCsvStatement finds it.
std::vector<QStringList> PeekCsvStatement(const QString &text, int records);
// A CSV statement whose header row names its columns ("Date", "Amount", "Debit", "Credit",
// "Check", "Description", "Memo", ...) maps itself; nullopt when the header does not say.
std::optional<StatementColumns> ColumnsFromHeader(const QString &text);
// Either kind of statement file, read whole (CSV by the mapping).
std::vector<StatementLine> ReadStatementFile(const QString &path, const std::optional<StatementColumns> &columns);

// The CSV mapping last used for an account of a ledger (the user's settings).
std::optional<StatementColumns> RememberedColumns(const QString &ledgerPath, int account);
void RememberColumns(const QString &ledgerPath, int account, const StatementColumns &columns);

} // namespace tarvo
