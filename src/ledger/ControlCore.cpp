// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ControlCore.h"

#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "shell/TextUtil.h"

#include <sqlite3.h>

namespace tarvo {

namespace {

// Reads and writes the single Control row through a TableCursor placed on the table's first row at
// construction; every accessor goes through required, folio or write, so a missing row or current
// position surfaces as the cursor's own error. Counters are read through that cursor and advanced
// with a direct UPDATE keyed by the cursor's rowid. GetFYStart derives a fiscal year's first and
// last day from the stored FiscalYearEnds, and GetFiscalYearForDate searches year labels outward
// from the calendar year using it. Both fiscal-year methods compare moments built as UTC
// wall-clock values.
QDateTime midnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

QDateTime asUtc(const QDateTime &moment)
{
    // Keeps the date and clock fields as they are and only relabels them UTC, so a local moment
    // compares by its wall-clock time, without any zone shift.
    return QDateTime(moment.date(), moment.time(), Qt::UTC);
}

} // namespace

ControlCore::ControlCore() : ControlCore(RequireLedger()) {}

ControlCore::ControlCore(std::shared_ptr<Database> db) : db_(db), control_(std::move(db), QStringLiteral("Control"))
{
    // Every later read and write acts on the row this places the cursor on.
    control_.first();
}

SqlValue ControlCore::required(const QString &column) const
{
    SqlValue v = control_.value(column);
    // A null column ends the read here with DbError 94, before any conversion could turn it into 0
    // or an empty text.
    if (v.isNull())
        throw DbError(94, QStringLiteral("Invalid use of Null"), ErrorKind::InvalidNull);
    return v;
}

QString ControlCore::folio(const QString &column) const
{
    // No null check here, unlike required.
    return control_.value(column).toText();
}

void ControlCore::write(const QString &column, const SqlValue &value)
{
    // Cursor::update throws when the cursor has no current row, so writes fail rather than
    // silently doing nothing.
    control_.update({{column, value}});
}

int ControlCore::counter(const QString &column, bool increment)
{
    // The value is read before the UPDATE, so the caller gets the number before the increment: a
    // stored 7 returns 7 and leaves 8.
    const int value = longValue(column);
    if (increment) {
        // The column name is formatted into the SQL text; the callers pass only fixed column
        // names, and the rowid pins the change to the cursor's row.
        db_->execute(QStringLiteral("UPDATE [Control] SET [%1] = [%1] + 1 WHERE rowid = ?").arg(column),
                     {static_cast<long long>(control_.bookmark())});
    }
    return value;
}

QString ControlCore::Magic() const
{
    return required(QStringLiteral("Magic")).toText();
}
void ControlCore::SetCompanyName(const QString &name)
{
    if (HasControlCharacter(name))
        throw Refusal(ControlCharacterText);
    write(QStringLiteral("CompanyName"), name);
}
QString ControlCore::CompanyName() const
{
    return required(QStringLiteral("CompanyName")).toText();
}
int ControlCore::DatabaseVersion() const
{
    return longValue(QStringLiteral("DatabaseVersion"));
}
void ControlCore::SetLastCheckNumber(int number)
{
    write(QStringLiteral("LastCheckNumber"), number);
}
int ControlCore::LastCheckNumber() const
{
    return longValue(QStringLiteral("LastCheckNumber"));
}
void ControlCore::SetLastDepositFolio(const QString &f)
{
    write(QStringLiteral("LastDepositFolio"), f);
}
QString ControlCore::LastDepositFolio() const
{
    return folio(QStringLiteral("LastDepositFolio"));
}
void ControlCore::SetLastGeneralFolio(const QString &f)
{
    write(QStringLiteral("LastGeneralFolio"), f);
}
QString ControlCore::LastGeneralFolio() const
{
    return folio(QStringLiteral("LastGeneralFolio"));
}
void ControlCore::SetLastCashFolio(const QString &f)
{
    write(QStringLiteral("LastCashFolio"), f);
}
QString ControlCore::LastCashFolio() const
{
    return folio(QStringLiteral("LastCashFolio"));
}
void ControlCore::SetLastSalesFolio(const QString &f)
{
    write(QStringLiteral("LastSalesFolio"), f);
}
QString ControlCore::LastSalesFolio() const
{
    return folio(QStringLiteral("LastSalesFolio"));
}
void ControlCore::SetLastCreditCardFolio(const QString &f)
{
    write(QStringLiteral("LastCreditCardFolio"), f);
}
QString ControlCore::LastCreditCardFolio() const
{
    return folio(QStringLiteral("LastCreditCardFolio"));
}
void ControlCore::SetFiscalYearEnds(const QDate &date)
{
    write(QStringLiteral("FiscalYearEnds"), date);
}
QDate ControlCore::FiscalYearEnds() const
{
    // The stored value is read as text and parsed by DateFromText.
    return DateFromText(required(QStringLiteral("FiscalYearEnds")).toText());
}
void ControlCore::SetPLAccount(int id)
{
    write(QStringLiteral("PLAccount"), id);
}
int ControlCore::PLAccount() const
{
    return longValue(QStringLiteral("PLAccount"));
}
void ControlCore::SetIncomeSummaryAccount(int id)
{
    write(QStringLiteral("IncomeSummaryAccount"), id);
}
int ControlCore::IncomeSummaryAccount() const
{
    return longValue(QStringLiteral("IncomeSummaryAccount"));
}
void ControlCore::SetCheckRegisterAccount(int id)
{
    write(QStringLiteral("CheckRegisterAccount"), id);
}
int ControlCore::CheckRegisterAccount() const
{
    return longValue(QStringLiteral("CheckRegisterAccount"));
}
void ControlCore::SetCashJournalAccount(int id)
{
    write(QStringLiteral("CashJournalAccount"), id);
}
int ControlCore::CashJournalAccount() const
{
    return longValue(QStringLiteral("CashJournalAccount"));
}
void ControlCore::SetCreditCardJournalAccount(int id)
{
    write(QStringLiteral("CreditCardJournalAccount"), id);
}
int ControlCore::CreditCardJournalAccount() const
{
    return longValue(QStringLiteral("CreditCardJournalAccount"));
}
void ControlCore::SetSalesAccount(int id)
{
    write(QStringLiteral("SalesAccount"), id);
}
int ControlCore::SalesAccount() const
{
    return longValue(QStringLiteral("SalesAccount"));
}
void ControlCore::SetVoucherDifferenceAccount(int id)
{
    write(QStringLiteral("VoucherDifferenceAccount"), id);
}
int ControlCore::VoucherDifferenceAccount() const
{
    return longValue(QStringLiteral("VoucherDifferenceAccount"));
}
void ControlCore::SetUseTodaysDate(bool on)
{
    write(QStringLiteral("UseTodaysDate"), on);
}
bool ControlCore::UseTodaysDate() const
{
    // Any nonzero stored integer reads as true.
    return required(QStringLiteral("UseTodaysDate")).toInt64() != 0;
}
void ControlCore::SetAutoComplete(bool on)
{
    write(QStringLiteral("AutoComplete"), on);
}
bool ControlCore::AutoComplete() const
{
    return required(QStringLiteral("AutoComplete")).toInt64() != 0;
}
void ControlCore::SetEnterDescriptionBox(bool on)
{
    write(QStringLiteral("EnterDescriptionBox"), on);
}
bool ControlCore::EnterDescriptionBox() const
{
    return required(QStringLiteral("EnterDescriptionBox")).toInt64() != 0;
}

int ControlCore::NextVoucher(bool increment)
{
    return counter(QStringLiteral("NextVoucher"), increment);
}
int ControlCore::NextCategoryID(bool increment)
{
    return counter(QStringLiteral("NextCategoryID"), increment);
}
int ControlCore::NextAccountID(bool increment)
{
    return counter(QStringLiteral("NextAccountID"), increment);
}

QDate ControlCore::GetFYStart(QDate &fyEnd, int year) const
{
    const QDate stored = FiscalYearEnds();
    // Example: FiscalYearEnds 30 June, year 2025: fyEnd is 1 June 2025 plus 29 days, 30 June 2025.
    const int y = year != 0 ? year : stored.year();
    // A day past the month's end rolls over: 29 February of a common year is 1 March.
    fyEnd = QDate(y, stored.month(), 1).addDays(stored.day() - 1);
    // Continuing the example: 30 June 2024 plus one day gives the start, 1 July 2024.
    return fyEnd.addYears(-1).addDays(1);
}

int ControlCore::GetFiscalYearForDate(const QDateTime &moment) const
{
    const QDateTime d = asUtc(moment);
    int n = d.date().year();
    // Example with years ending 30 June: 15 August 2024 is past the end of 2024 (30 June 2024) and
    // not before 2025's start (1 July 2024), so n becomes 2025, whose range contains it.
    for (;;) {
        QDate end;
        const QDate start = GetFYStart(end, n);
        // Comparing against midnight means any time on the last day after 00:00 counts as past the
        // end: 30 June 2024 at 10:00 is past 2024's end and before 2025's start, so it returns
        // 2025.
        if (d < midnight(start)) {
            QDate previousEnd;
            GetFYStart(previousEnd, n - 1);
            // If the moment is past the previous year's end it lies in a gap before year n, which
            // takes it; otherwise the search steps one year back.
            if (d > midnight(previousEnd))
                return n; // between two years: the later one
            --n;
        } else if (d > midnight(end)) {
            QDate nextEnd;
            const QDate nextStart = GetFYStart(nextEnd, n + 1);
            // Before the next year's start it lies in a gap, labelled with the following year;
            // otherwise the search steps one year forward.
            if (d < midnight(nextStart))
                return n + 1; // between two years: the later one
            ++n;
        } else {
            return n;
        }
    }
}

int ControlCore::GetFiscalYearForDate(const QDate &date) const
{
    // The date becomes midnight of that day, so every day, including the last one of a fiscal
    // year, falls inside its own year.
    return GetFiscalYearForDate(midnight(date));
}

} // namespace tarvo
