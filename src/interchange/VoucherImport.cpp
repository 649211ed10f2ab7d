// SPDX-License-Identifier: GPL-3.0-or-later
#include "interchange/VoucherImport.h"

#include "interchange/BooksExport.h"
#include "interchange/Csv.h"
#include "journal/AccountRule.h"
#include "journal/Journal.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/Refusal.h"
#include "shell/TextUtil.h"

#include <QHash>
#include <QRegularExpression>
#include <map>
#include <vector>

namespace tarvo {

// The message is built once for what(), and the line and reason are also kept apart so that line()
// and reason() can return them.
ImportRefused::ImportRefused(int line, const QString &reason)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(reason).toStdString()), line_(line),
      reason_(reason)
{
}

// Rebuilds the same text from the stored parts as a QString, without going through what().
QString ImportRefused::text() const
{
    return QStringLiteral("line %1: %2").arg(line_).arg(reason_);
}

namespace {

// Each value is an index both into CsvHeader and into the reader's column positions; ColumnCount
// gives the size of both.
enum Column {
    VoucherColumn,
    DateColumn,
    FolioColumn,
    DescriptionColumn,
    NumberColumn,
    NameColumn,
    DebitColumn,
    CreditColumn,
    ClearedColumn,
    PriorColumn,
    ColumnCount
};

struct ImportRow {
    int Line = 0;
    QDate Date;
    QString Folio;
    QString Description;
    int Account = 0;
    Currency Amount;
    bool Cleared = false;
};

struct ImportVoucher {
    QString Key;
    std::vector<ImportRow> Rows;
};

// Case is ignored and spaces are trimmed. Empty text means no, so an optional column that is
// absent, which reads as empty, counts as no; any other word gives nullopt.
std::optional<bool> yesNo(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == QLatin1String("no") || t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    if (t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    return std::nullopt;
}

// A debit or credit figure: digits with at most one decimal point, no sign (the column is the sign).
Currency figure(const QString &text, int line, const char *column)
{
    // Accepts 1 to 15 digits, then a point with any number of digits after it. "12." passes; ".5",
    // "-3" and "1,000" are refused.
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,15}(\\.[0-9]*)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Currency();
    if (!plain.match(t).hasMatch())
        throw ImportRefused(line, QStringLiteral("%1 is not an amount: \"%2\"").arg(QLatin1String(column), t));
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    // The count of digits after the point: "1.234" has 3 and is refused, while "1.5" and "1.50"
    // pass.
    if (point >= 0 && t.size() - point - 1 > 2)
        throw ImportRefused(
            line,
            QStringLiteral("%1 %2 is finer than a cent: amounts are in whole cents").arg(QLatin1String(column), t));
    // Only reached with text that matched the pattern and has at most two decimals; parse's result
    // is used without a check.
    return *Currency::parse(t.toStdString());
}

class Reader {
public:
    // Every account is loaded once per import and keyed by its number as a float; the third value
    // of the query is true when the account has a nonzero Master.
    Reader(Database &db, ControlCore &control) : db_(db), plAccount_(control.PLAccount())
    {
        Statement s = db_.prepare(QStringLiteral("SELECT ID, Number, COALESCE(Master, 0) <> 0 FROM Accounts"));
        while (s.step()) {
            const float number = static_cast<float>(s.real(1));
            // The first of two accounts with one number, as the picker finds it.
            if (!accounts_.contains(number))
                accounts_.insert(number, {static_cast<int>(s.int64(0)), s.int64(2) != 0});
        }
    }

    std::vector<ImportVoucher> read(const QString &text)
    {
        // The separator is ReadCsv's default, a comma.
        const std::vector<CsvRecord> records = ReadCsv(text);
        if (records.empty())
            throw ImportRefused(1, QStringLiteral("the file is empty; it needs a header row"));
        // The first record is the header and sets the column positions and the width; the data
        // rows start at index 1.
        header(records.front());
        std::vector<ImportVoucher> vouchers;
        QHash<QString, std::size_t> index;
        for (std::size_t i = 1; i < records.size(); ++i) {
            const CsvRecord &record = records[i];
            // Every data row must have exactly as many fields as the header, so a row with one
            // extra trailing comma is refused.
            if (record.Fields.size() != width_)
                throw ImportRefused(
                    record.Line,
                    QStringLiteral("%1 fields where the header has %2").arg(record.Fields.size()).arg(width_));
            // The trimmed key only groups the rows. Rows of one voucher need not be next to each
            // other; the hash maps each key to its place in vouchers, so the vouchers stay in the
            // order their keys first appear.
            const QString key = field(record, VoucherColumn).trimmed();
            if (key.isEmpty())
                throw ImportRefused(record.Line, QStringLiteral("the voucher column is empty"));
            // The row is checked on its own before it is grouped, so a fault in the row itself is
            // reported before any date or folio mismatch with its voucher.
            ImportRow row = this->row(record);
            auto found = index.constFind(key);
            if (found == index.constEnd()) {
                found = index.insert(key, vouchers.size());
                vouchers.push_back({key, {}});
            }
            ImportVoucher &voucher = vouchers[*found];
            // Every later row is compared only with the voucher's first row for date and folio;
            // the descriptions may differ from row to row.
            if (!voucher.Rows.empty()) {
                const ImportRow &first = voucher.Rows.front();
                if (row.Date != first.Date)
                    throw ImportRefused(row.Line, QStringLiteral("voucher %1 is dated %2 on line %3: a voucher has "
                                                                 "one date")
                                                      .arg(key, first.Date.toString(Qt::ISODate))
                                                      .arg(first.Line));
                if (row.Folio != first.Folio)
                    throw ImportRefused(row.Line, QStringLiteral("voucher %1 has the folio \"%2\" on line %3: a "
                                                                 "voucher has one folio")
                                                      .arg(key, first.Folio)
                                                      .arg(first.Line));
            }
            voucher.Rows.push_back(std::move(row));
        }
        return vouchers;
    }

private:
    void header(const CsvRecord &record)
    {
        // -1 marks a column that the header doesn't have.
        columns_.fill(-1);
        for (qsizetype i = 0; i < record.Fields.size(); ++i) {
            const QString name = record.Fields[i].trimmed().toLower();
            int column = -1;
            // Header names are trimmed and compared in lower case with the names in CsvHeader.
            for (int c = 0; c < ColumnCount; ++c) {
                if (name == QLatin1String(CsvHeader[c]))
                    column = c;
            }
            if (column < 0)
                throw ImportRefused(record.Line, QStringLiteral("unknown column \"%1\"").arg(record.Fields[i]));
            if (columns_[static_cast<std::size_t>(column)] >= 0)
                throw ImportRefused(record.Line, QStringLiteral("the column \"%1\" is there twice").arg(name));
            columns_[static_cast<std::size_t>(column)] = static_cast<int>(i);
        }
        // Only these five columns must be present; a missing optional column reads as empty text.
        for (const int required : {VoucherColumn, DateColumn, NumberColumn, DebitColumn, CreditColumn}) {
            if (columns_[static_cast<std::size_t>(required)] < 0)
                throw ImportRefused(
                    record.Line,
                    QStringLiteral("the column \"%1\" is missing").arg(QLatin1String(CsvHeader[required])));
        }
        // Every data row is checked against this width in read().
        width_ = record.Fields.size();
    }

    QString field(const CsvRecord &record, int column) const
    {
        const int at = columns_[static_cast<std::size_t>(column)];
        // A column the header lacks reads as empty text.
        return at < 0 ? QString() : record.Fields[at];
    }

    ImportRow row(const CsvRecord &record)
    {
        ImportRow row;
        row.Line = record.Line;
        const int line = record.Line;
        // A missing prior column reads as empty and so counts as no.
        const auto prior = yesNo(field(record, PriorColumn));
        if (!prior)
            throw ImportRefused(line, QStringLiteral("prior is yes or no, not \"%1\"").arg(field(record, PriorColumn)));
        if (*prior)
            throw ImportRefused(line, QStringLiteral("a line brought forward by a closing (prior) can't be "
                                                     "imported"));

        const QString date = field(record, DateColumn).trimmed();
        // Only the exact yyyy-MM-dd form is accepted; any other text gives an invalid date and is
        // refused.
        row.Date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!row.Date.isValid())
            throw ImportRefused(line, QStringLiteral("not a date (YYYY-MM-DD): \"%1\"").arg(date));

        row.Folio = field(record, FolioColumn);
        row.Description = field(record, DescriptionColumn);
        // The folio and the description are kept and measured as written, without trimming.
        if (row.Folio.size() > MaxFolioLength)
            throw ImportRefused(line, FolioTooLongText);
        if (row.Description.size() > MaxDescriptionLength)
            throw ImportRefused(line, DescriptionTooLongText);
        if (HasControlCharacter(row.Folio) || HasControlCharacter(row.Description))
            throw ImportRefused(line, ControlCharacterText);

        const QString numberText = field(record, NumberColumn).trimmed();
        bool ok = false;
        // The number is read as a float to match the float keys, so "1010" and "1010.0" find the
        // same account.
        const float number = numberText.toFloat(&ok);
        const auto account = ok ? accounts_.constFind(number) : accounts_.constEnd();
        if (account == accounts_.constEnd())
            throw ImportRefused(line, QStringLiteral("no account numbered \"%1\"").arg(numberText));
        // Whether the account can take a posted line is decided by PostingAccountFault, from its
        // master flag, its ID and the P&L account read from the control record.
        const AccountFault fault = PostingAccountFault(true, account->second, account->first, plAccount_);
        if (fault != AccountFault::None)
            throw ImportRefused(line, AccountFaultText(fault, number));
        row.Account = account->first;

        const Currency debit = figure(field(record, DebitColumn), line, "debit");
        const Currency credit = figure(field(record, CreditColumn), line, "credit");
        if (!debit.isZero() && !credit.isZero())
            throw ImportRefused(line, QStringLiteral("a line is either a debit or a credit, not both"));
        // A debit is stored as a negative amount and a credit as a positive one: a debit of 50.00
        // becomes -50.00. When both cells are empty, the amount is zero.
        row.Amount = debit.isZero() ? credit : -debit;

        const auto cleared = yesNo(field(record, ClearedColumn));
        if (!cleared)
            throw ImportRefused(line,
                                QStringLiteral("cleared is yes or no, not \"%1\"").arg(field(record, ClearedColumn)));
        row.Cleared = *cleared;
        return row;
    }

    Database &db_;
    int plAccount_;
    // Filled in the constructor and only read afterwards; when two accounts share a number, the
    // entry is the first one the query returned.
    QHash<float, std::pair<int, bool>> accounts_; // number -> ID, master
    std::array<int, ColumnCount> columns_{};
    qsizetype width_ = 0;
};

QString sumText(Currency amount)
{
    // Sums are shown without a sign, with two decimals.
    return QString::fromStdString(amount.abs().toPlain(2));
}

} // namespace

ImportSummary ImportVouchers(const std::shared_ptr<Database> &db, const QString &text, bool dryRun,
                             const Progress &progress)
{
    Journal journal(db);
    Report(progress, "read", 0, QStringLiteral("Reading the file"));
    // The whole file is read and checked row by row before the transaction opens, so a fault in
    // the file throws before anything is posted.
    const std::vector<ImportVoucher> vouchers = Reader(*db, journal.Control()).read(text);

    ImportSummary summary;
    TransactionGuard guard(*db);
    // The loop body runs only when there is at least one voucher, so total is never zero where it
    // divides.
    const auto total = static_cast<std::int64_t>(vouchers.size());
    for (const ImportVoucher &v : vouchers) {
        // A figure every hundred vouchers; between them only a chance to stop.
        if (summary.Vouchers % 100 == 0)
            Checkpoint(progress, "post", static_cast<int>(summary.Vouchers * 100 / total),
                       QStringLiteral("Posting voucher %1 of %2").arg(summary.Vouchers + 1).arg(total));
        else
            Tick(progress, true);
        // Every voucher has at least one row, because a voucher is only created when its first row
        // is added.
        const ImportRow &first = v.Rows.front();
        std::vector<VoucherLine> lines;
        Currency debits, credits;
        for (const ImportRow &r : v.Rows) {
            VoucherLine line;
            line.Account = r.Account;
            line.Description = r.Description;
            line.Amount = r.Amount;
            line.Cleared = r.Cleared;
            lines.push_back(line);
            // Debits and credits are each summed as amounts without sign; checkedAdd gives nullopt
            // when the sum would overflow.
            const auto sum = Currency::checkedAdd(r.Amount.isNegative() ? debits : credits, r.Amount.abs());
            if (!sum)
                throw ImportRefused(r.Line, QStringLiteral("the voucher's amounts are too large"));
            (r.Amount.isNegative() ? debits : credits) = *sum;
        }
        // A debit of 100.00 against credits of 60.00 and 40.00 balances; any difference names the
        // voucher by its key and shows both sums.
        if (debits != credits)
            throw ImportRefused(first.Line, QStringLiteral("voucher %1 does not balance: debits %2, credits %3")
                                                .arg(v.Key, sumText(debits), sumText(credits)));
        Voucher voucher;
        voucher.Load(std::move(lines));
        PostRequest request;
        request.Journal = JournalMode::General;
        // The voucher header takes its date, folio and description from the first row.
        request.Header = {first.Date, first.Folio, first.Description};
        int number = 0;
        try {
            number = journal.Write(voucher, request);
        } catch (const AccountRefused &refused) {
            int line = first.Line;
            for (const ImportRow &r : v.Rows) {
                if (r.Account == refused.account()) {
                    line = r.Line;
                    break;
                }
            }
            throw ImportRefused(line, refused.text());
        } catch (const Refusal &refusal) {
            throw ImportRefused(first.Line, QStringLiteral("voucher %1: %2").arg(v.Key, refusal.text()));
        }
        // FirstVoucher is taken from the first voucher posted; later vouchers only move
        // LastVoucher.
        if (summary.FirstVoucher == 0)
            summary.FirstVoucher = number;
        summary.LastVoucher = number;
        ++summary.Vouchers;
        summary.Lines += static_cast<int>(v.Rows.size());
    }
    Checkpoint(progress, "commit", 100, dryRun ? QStringLiteral("Checked") : QStringLiteral("Saving"));
    // Without commit the guard keeps nothing, so a dry run has run every posting check and then
    // leaves the books as they were.
    if (!dryRun)
        guard.commit();
    return summary;
}

} // namespace tarvo
