// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/Cursor.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>

namespace tarvo {

// The one row of Control: the ledger's identity, counters, folios, fiscal year end,
// default accounts and options. Nothing is cached: every read goes to the row (so a value
// written through another object is seen at once) and every write is in the file when it
// returns. Reading a column that holds null throws DbError (InvalidNull), except the five
// folios, which read as empty texts. Engine errors pass to the caller; no messages.
// A Long column is an int here; account columns hold Accounts.ID, 0 for none.
class ControlCore {
public:
    // On the remembered ledger (OpenLedger); throws DbError when there is none.
    ControlCore();
    explicit ControlCore(std::shared_ptr<Database> db);

    QString Magic() const;
    // A name with a control character is refused (Refusal).
    void SetCompanyName(const QString &name);
    QString CompanyName() const;
    int DatabaseVersion() const;
    void SetLastCheckNumber(int number);
    int LastCheckNumber() const;
    void SetLastDepositFolio(const QString &folio);
    QString LastDepositFolio() const;
    void SetLastGeneralFolio(const QString &folio);
    QString LastGeneralFolio() const;
    void SetLastCashFolio(const QString &folio);
    QString LastCashFolio() const;
    void SetLastSalesFolio(const QString &folio);
    QString LastSalesFolio() const;
    void SetLastCreditCardFolio(const QString &folio);
    QString LastCreditCardFolio() const;
    void SetFiscalYearEnds(const QDate &date);
    QDate FiscalYearEnds() const;
    void SetPLAccount(int id);
    int PLAccount() const;
    void SetIncomeSummaryAccount(int id);
    int IncomeSummaryAccount() const;
    void SetCheckRegisterAccount(int id);
    int CheckRegisterAccount() const;
    void SetCashJournalAccount(int id);
    int CashJournalAccount() const;
    void SetCreditCardJournalAccount(int id);
    int CreditCardJournalAccount() const;
    void SetSalesAccount(int id);
    int SalesAccount() const;
    void SetVoucherDifferenceAccount(int id);
    int VoucherDifferenceAccount() const;
    void SetUseTodaysDate(bool on);
    bool UseTodaysDate() const;
    void SetAutoComplete(bool on);
    bool AutoComplete() const;
    void SetEnterDescriptionBox(bool on);
    bool EnterDescriptionBox() const;

    // The counter's value; with increment, the stored counter advances by one (one UPDATE).
    int NextVoucher(bool increment);
    int NextCategoryID(bool increment);
    int NextAccountID(bool increment);

    // First day of the fiscal year labelled year (0: the current one, the year of
    // FiscalYearEnds); its last day goes to fyEnd. A fiscal year is labelled by the calendar
    // year it ends in.
    QDate GetFYStart(QDate &fyEnd, int year) const;
    // The label of the fiscal year that contains the moment (a time after midnight on the
    // last day is later than that day).
    //
    // With FiscalYearEnds on 29 February the years do not tile the calendar: a year labelled
    // by a leap year L ends on 29 February L and the next one starts on 2 March L, so
    // 1 March L lies in no year (as does any moment after midnight on a last day). Such a
    // moment is labelled with the year that follows it: 1 March 2024 belongs to 2025. The
    // search only ever moves one way, so it always ends.
    int GetFiscalYearForDate(const QDateTime &moment) const;
    int GetFiscalYearForDate(const QDate &date) const;

private:
    SqlValue required(const QString &column) const;
    int longValue(const QString &column) const { return static_cast<int>(required(column).toInt64()); }
    QString folio(const QString &column) const;
    void write(const QString &column, const SqlValue &value);
    int counter(const QString &column, bool increment);

    std::shared_ptr<Database> db_;
    TableCursor control_;
};

} // namespace tarvo
