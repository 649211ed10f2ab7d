// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/MonthTotals.h"
#include "ledger/Statement.h"
#include "shell/Currency.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarvo {

class Database;

// A line refers to an account the chart no longer holds. The command that draws the report
// takes the fatal exit with its own code.
struct MissingAccount : std::runtime_error {
    explicit MissingAccount(int id) : std::runtime_error("account not found"), account(id) {}
    int account;
};

// The chart as the journal reports name accounts: number and name by ID, read once (the
// chart is small; the reports are not).
class AccountDirectory {
public:
    struct Entry {
        int id = 0;
        float number = 0;
        QString name;
        bool master = false;
    };

    explicit AccountDirectory(const std::shared_ptr<Database> &db);
    // Throws MissingAccount when there is no such account.
    const Entry &at(int id) const;
    // The accounts that are not masters, in number order.
    const std::vector<Entry> &nonMasters() const { return nonMasters_; }

private:
    QHash<int, Entry> byId_;
    std::vector<Entry> nonMasters_;
};

// The journal reports read their lines through these sources, one row at a time, straight
// from a cursor of the engine: nothing is held per line, so memory does not grow with the
// length of the report. Each source can say where it stands (position(), a few numbers
// including its running totals) and go on from such a place later (resume()), which lets a
// screen draw any part of a long report without drawing what comes before it.
//
// Dates compare as the stored texts do, so the period is from the first day through the
// last day as the ledger's SQL criteria bound it.

// One stored voucher line as the journal reports read it.
struct JournalLine {
    std::int64_t id = 0;
    int voucher = 0;
    int account = 0; // Accounts.ID
    QDate date;
    QString folio;
    QString description;
    Currency amount;
};

// Posting report: the period's lines in voucher order, a voucher's lines in the order they
// were stored.
struct PostingLine : JournalLine {
    float accountNumber = 0;
    QString accountName;
    bool startsVoucher = false; // the first line of its voucher
};

class PostingSource {
public:
    struct Position {
        bool started = false; // false: before the first line
        int voucher = 0;      // of the last line given
        std::int64_t id = 0;
    };
    struct Size {
        std::int64_t lines = 0;
        std::int64_t vouchers = 0;
    };

    // The period's vouchers, as a source finds them when it is made; a source made with
    // another's range saves asking again (a screen makes many sources of one period).
    struct Range {
        bool empty = true;
        int low = 0, high = 0;
    };

    PostingSource(std::shared_ptr<Database> db, const QDate &first, const QDate &last);
    PostingSource(std::shared_ptr<Database> db, const QDate &first, const QDate &last, const Range &range);
    Range range() const { return {empty_, lowVoucher_, highVoucher_}; }
    // The range and the size of the period in one reading of its lines.
    static std::pair<Range, Size> Survey(const std::shared_ptr<Database> &db, const QDate &first, const QDate &last);

    // The next line; false at the end. Throws MissingAccount.
    bool next(PostingLine &line);
    Position position() const { return position_; }
    void resume(const Position &position);
    // How many lines and vouchers the period holds.
    Size size();
    // How many lines (cheaper than size()).
    std::int64_t lineCount();

private:
    void open();

    std::shared_ptr<Database> db_;
    AccountDirectory accounts_;
    QString first_, last_;
    bool empty_ = true;
    int lowVoucher_ = 0, highVoucher_ = 0;
    std::optional<Statement> lines_;
    Position position_;
};

// Transaction report: every account that is not a master, in number order, with its lines of
// the period in date and voucher order; accounts without lines in the period are left out.
// A Line row carries the line; Account and Totals rows the account (and JournalLine::account).
struct TransactionRow : JournalLine {
    enum class Kind { Account, Line, Totals };
    Kind kind = Kind::Account;
    float accountNumber = 0;
    QString accountName;
    Currency prior;   // Account: the balance before the period
    Currency period;  // Account: the net of the period's lines; Totals: the same, summed line by line
    Currency current; // Totals: prior + period
};

class TransactionSource {
public:
    struct Position {
        int accountIndex = 0; // into the non-master accounts
        bool inAccount = false;
        // inside an account: the last line given (none yet: id 0) and the net so far
        QString date;
        int voucher = 0;
        std::int64_t id = 0;
        Currency net;
        Currency prior;
    };
    struct Size {
        std::int64_t lines = 0;
        std::int64_t accounts = 0; // accounts with lines in the period
    };

    TransactionSource(std::shared_ptr<Database> db, const QDate &first, const QDate &last);

    // Whether the chart has any account that is not a master.
    bool hasAccounts() const { return !accounts_.nonMasters().empty(); }
    bool next(TransactionRow &row);
    Position position() const { return position_; }
    void resume(const Position &position);
    Size size();

private:
    void openLines(const AccountDirectory::Entry &account, bool afterLast);
    bool readLine(TransactionRow &row);
    void fillAccount(TransactionRow &row, const AccountDirectory::Entry &account) const;

    std::shared_ptr<Database> db_;
    AccountDirectory accounts_;
    QDate firstDate_, lastDate_;
    QString first_, last_;
    std::optional<Statement> lines_;
    std::optional<PeriodSum> before_, within_;
    Position position_;
};

// Account recapitulation: one account's lines of the period in date order with a running
// balance that starts from the balance before the period.
struct RecapRow : JournalLine {
    enum class Kind { PriorBalance, Line };
    Kind kind = Kind::PriorBalance;
    Currency balance;      // after this row
    bool newMonth = false; // a line in another month than the line before it
};

class RecapSource {
public:
    struct Position {
        bool priorGiven = false;
        QString date; // of the last line given
        std::int64_t id = 0;
        Currency balance;
        int month = 0; // year * 100 + month of the last line given
    };
    struct Size {
        std::int64_t lines = 0;
        std::int64_t monthChanges = 0; // lines that start a new month after the first
    };

    // Throws MissingAccount when the account does not exist.
    RecapSource(std::shared_ptr<Database> db, int account, const QDate &first, const QDate &last);

    float accountNumber() const { return number_; }
    const QString &accountName() const { return name_; }
    Currency prior() const { return prior_; }
    bool hasLines();
    // The prior balance row (when there are lines, or the prior balance is not zero), then
    // the lines.
    bool next(RecapRow &row);
    Position position() const { return position_; }
    void resume(const Position &position);
    Size size();

private:
    void openLines();

    std::shared_ptr<Database> db_;
    int account_;
    float number_ = 0;
    QString name_;
    QString first_, last_;
    Currency prior_;
    std::optional<bool> hasLines_;
    std::optional<Statement> lines_;
    Position position_;
};

} // namespace tarvo
