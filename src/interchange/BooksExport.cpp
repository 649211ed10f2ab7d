// SPDX-License-Identifier: GPL-3.0-or-later
#include "interchange/BooksExport.h"

#include "interchange/Csv.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/EngineProgress.h"
#include "ledger/RecordSet.h"
#include "ledger/SqlValue.h"
#include "shell/Currency.h"

#include <QIODevice>
#include <QSet>
#include <stdexcept>

namespace tarvo {

namespace {

// Maps the stored account Type to the journal's top level. Any value outside 1 to 6 falls under
// "Other", so an unexpected type still yields a name.
QString typeName(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Assets");
    case 2:
        return QStringLiteral("Liabilities");
    case 3:
        return QStringLiteral("Equity");
    case 4:
        return QStringLiteral("Revenue");
    case 5:
        return QStringLiteral("Cost of Goods Sold");
    case 6:
        return QStringLiteral("Expenses");
    default:
        return QStringLiteral("Other");
    }
}

// Blanks of any kind become one space: two spaces or a tab end an account name in the journal.
QString oneSpaced(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    // Runs of spaces, tabs, line breaks and control characters become one space. Leading and
    // trailing runs vanish because the space is written only before the next visible character,
    // and only once the output is non-empty. For example, "  A\t\n B " gives "A B".
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

// ':' separates the levels of an account name and ';' starts a comment.
QString segment(const QString &text)
{
    QString s = oneSpaced(text);
    s.replace(QLatin1Char(':'), QLatin1Char('-'));
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s;
}

// A transaction's description ends at ';'; its code at ')'.
QString headerText(const QString &text)
{
    QString s = oneSpaced(text);
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s;
}

// Brackets in a comment would be read as a date.
QString commentText(const QString &text)
{
    QString s = oneSpaced(text);
    s.replace(QLatin1Char('['), QLatin1Char('('));
    s.replace(QLatin1Char(']'), QLatin1Char(')'));
    return s;
}

QString accountSegment(float number, const QString &name)
{
    // The number always leads. The name follows after one space only when something is left of it
    // after cleaning, so a blank name gives the number alone.
    const QString n = segment(name);
    return n.isEmpty() ? AccountNumberText(number) : AccountNumberText(number) + QLatin1Char(' ') + n;
}

// Amounts as stored: cents, or four decimals for the finer amounts of older ledgers (never
// three, which a reader could take for a thousands group).
QString amountText(Currency amount)
{
    // A raw value divisible by 100 is written with two decimals and any other with four. For
    // example, raw 12300 takes two decimals and raw 12345 takes four.
    return QString::fromStdString(amount.toPlain(amount.raw() % 100 == 0 ? 2 : 4));
}

QString dateText(const QString &stored)
{
    // Keeps the first ten characters, the date part of a stored value that may carry a time after
    // it.
    return stored.left(10);
}

// One Accounts row as JournalAccountNames reads it. A Parent of 0, or one naming no account, adds
// no master segment.
struct ChartAccount {
    int ID = 0;
    float Number = 0;
    QString Name;
    int Category = 0;
    int Type = 0;
    int Parent = 0;
};

// Gathers text and writes it to the device as UTF-8 whenever more than 256K characters are
// waiting, and again on flush(). The caller must flush at the end or the tail stays unwritten. A
// short write throws, and the buffer is already cleared by then.
class Sink {
public:
    explicit Sink(QIODevice &out) : out_(out) {}
    void add(const QString &text)
    {
        buffer_ += text;
        if (buffer_.size() > 256 * 1024)
            flush();
    }
    void flush()
    {
        const QByteArray bytes = buffer_.toUtf8();
        buffer_.clear();
        if (out_.write(bytes) != bytes.size())
            throw std::runtime_error(("can't write the export: " + out_.errorString()).toStdString());
    }

private:
    QIODevice &out_;
    QString buffer_;
};

// The date condition on [Date] for the period; dates may carry a time.
QString periodCondition(const ExportOptions &options, std::vector<SqlValue> &params)
{
    // Placeholders are numbered from params.size() + 1, so the condition can follow parameters
    // already bound. To is inclusive: the bound is the day after To with a strict "<", so a line
    // dated To that carries a time still counts.
    QString where;
    if (options.From.isValid()) {
        where += QStringLiteral(" AND Date >= ?%1").arg(params.size() + 1);
        params.emplace_back(DateText(options.From));
    }
    if (options.To.isValid()) {
        where += QStringLiteral(" AND Date < ?%1").arg(params.size() + 1);
        params.emplace_back(DateText(options.To.addDays(1)));
    }
    return where;
}

struct Row {
    std::int64_t Voucher = 0;
    QString Date;
    QString Folio;
    QString Description;
    int Account = 0;
    Currency Amount;
    bool Cleared = false;
};

// Reads the first seven columns in RowColumns order. Column 7 (prior) is read separately by
// exportCsv.
Row readRow(const Statement &s)
{
    return {
        s.int64(0),     s.text(1), s.text(2), s.text(3), static_cast<int>(s.int64(4)), Currency::fromRaw(s.int64(5)),
        s.int64(6) != 0};
}

// A NULL Cleared or Prior counts as false. readRow and exportCsv's s.int64(7) depend on this
// column order.
constexpr const char *RowColumns = "SELECT Voucher, Date, Folio, Description, Account, Amount, "
                                   "COALESCE(Cleared, 0) <> 0, COALESCE(Prior, 0) <> 0 FROM Transactions";

// Formats transactions into the sink using the names from JournalAccountNames.
class LedgerWriter {
public:
    LedgerWriter(Database &db, Sink &sink) : names_(JournalAccountNames(db)), sink_(sink) {}

    QString account(int id)
    {
        const auto found = names_.constFind(id);
        if (found != names_.constEnd())
            return *found;
        // A line whose account is gone keeps its figure under a name of its own.
        return *names_.insert(id, QStringLiteral("Unknown:Account ID %1").arg(id));
    }

    // One transaction: every line cleared marks the whole, otherwise each cleared line.
    void transaction(const std::vector<Row> &rows, const QString &code, const QString &description,
                     std::optional<std::int64_t> voucher)
    {
        // rows must not be empty, since the date and header come from the front. When every line
        // is cleared, the header gets " *" and no line is marked. Otherwise only the cleared lines
        // get "* ".
        bool allCleared = true;
        for (const Row &r : rows)
            allCleared = allCleared && r.Cleared;
        QString text = dateText(rows.front().Date);
        if (allCleared)
            text += QStringLiteral(" *");
        QString folio = headerText(code);
        // A ')' would end the code early, so it becomes ']'.
        folio.replace(QLatin1Char(')'), QLatin1Char(']'));
        if (!folio.isEmpty())
            text += QStringLiteral(" (") + folio + QLatin1Char(')');
        const QString payee = headerText(description);
        if (!payee.isEmpty())
            text += QLatin1Char(' ') + payee;
        text += QLatin1Char('\n');
        // Only vouchers carry the tag line. The opening transaction passes nullopt.
        if (voucher)
            text += QStringLiteral("    ; voucher: %1\n").arg(*voucher);
        for (const Row &r : rows) {
            text += QStringLiteral("    ");
            if (r.Cleared && !allCleared)
                text += QStringLiteral("* ");
            // The amount's sign is turned round so a debit comes out positive. Two spaces end the
            // account name.
            text += account(r.Account) + QStringLiteral("  ") + amountText(-r.Amount);
            const QString comment = commentText(r.Description);
            if (!comment.isEmpty())
                text += QStringLiteral("  ; ") + comment;
            text += QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
        sink_.add(text);
    }

    const QHash<int, QString> &names() const { return names_; }

private:
    QHash<int, QString> names_;
    Sink &sink_;
};

// Writes in this order: the company comment, the tag declaration, every account declaration, the
// opening transaction, then each voucher in Voucher order.
ExportSummary exportLedger(Database &db, const ExportOptions &options, Sink &sink)
{
    ExportSummary summary;
    LedgerWriter writer(db, sink);
    const QString company = headerText(ControlCore(db.shared_from_this()).CompanyName());
    if (!company.isEmpty())
        sink.add(QStringLiteral("; ") + company + QStringLiteral("\n\n"));
    sink.add(QStringLiteral("tag voucher\n\n"));
    // Every account of the chart is declared, in number order, so strict readers know them all.
    {
        Statement s = db.prepare(QStringLiteral("SELECT ID FROM Accounts ORDER BY Number, ID"));
        QString text;
        while (s.step())
            text += QStringLiteral("account ") + writer.account(static_cast<int>(s.int64(0))) + QLatin1Char('\n');
        sink.add(text + QLatin1Char('\n'));
    }

    // The lines a closing brought forward: one opening transaction on the latest of their dates.
    {
        std::vector<SqlValue> none;
        // Brought-forward lines are read regardless of the period. The block as a whole goes in or
        // stays out by its latest date, because the lines balance only together.
        Statement s = db.prepare(QString::fromLatin1(RowColumns) +
                                 QStringLiteral(" WHERE COALESCE(Prior, 0) <> 0 ORDER BY Voucher, ID"));
        std::vector<Row> rows;
        QString latest;
        while (s.step()) {
            rows.push_back(readRow(s));
            // The latest date is chosen by text comparison of the dateText values.
            latest = std::max(latest, dateText(rows.back().Date));
        }
        const QDate opening = DateFromText(latest);
        // With no brought-forward lines, latest stays empty, and the rows.empty() test keeps the
        // opening transaction out.
        const bool inPeriod = !rows.empty() && (!options.From.isValid() || opening >= options.From) &&
                              (!options.To.isValid() || opening <= options.To);
        if (inPeriod) {
            for (Row &r : rows)
                r.Date = latest;
            writer.transaction(rows, QStringLiteral("Closing"), QStringLiteral("Balance Forward"), std::nullopt);
            summary.Lines += static_cast<std::int64_t>(rows.size());
            ++summary.Transactions;
        }
    }

    std::vector<SqlValue> params;
    const QString where = periodCondition(options, params);
    // Brought-forward lines are left out here because the opening transaction already holds them.
    // Ordering by Voucher then ID keeps each voucher's lines together, so a change of Voucher ends
    // a group. The header takes the first line's Folio and Description; each line's own
    // Description becomes its comment.
    Statement s = db.prepare(QString::fromLatin1(RowColumns) + QStringLiteral(" WHERE COALESCE(Prior, 0) = 0") + where +
                             QStringLiteral(" ORDER BY Voucher, ID"));
    s.bindAll(params);
    std::vector<Row> voucher;
    const auto finish = [&] {
        if (voucher.empty())
            return;
        writer.transaction(voucher, voucher.front().Folio, voucher.front().Description, voucher.front().Voucher);
        summary.Lines += static_cast<std::int64_t>(voucher.size());
        ++summary.Transactions;
        voucher.clear();
    };
    while (s.step()) {
        Row r = readRow(s);
        if (!voucher.empty() && voucher.front().Voucher != r.Voucher)
            finish();
        voucher.push_back(std::move(r));
    }
    // Emits the last group, which no change of Voucher closed.
    finish();
    return summary;
}

// Unlike the ledger format, brought-forward lines stay in as ordinary rows, filtered by their own
// dates and flagged in the prior column. A negative amount fills the debit column and any other
// amount, zero included, fills the credit column. An account missing from Accounts gives an empty
// number and name.
ExportSummary exportCsv(Database &db, const ExportOptions &options, Sink &sink)
{
    ExportSummary summary;
    QStringList header;
    for (const char *name : CsvHeader)
        header << QString::fromLatin1(name);
    sink.add(CsvLine(header));

    QHash<int, std::pair<QString, QString>> accounts; // number text, name
    {
        Statement s = db.prepare(QStringLiteral("SELECT ID, Number, Name FROM Accounts"));
        while (s.step())
            accounts.insert(static_cast<int>(s.int64(0)),
                            {AccountNumberText(static_cast<float>(s.real(1))), s.text(2)});
    }
    std::vector<SqlValue> params;
    const QString where = periodCondition(options, params);
    Statement s = db.prepare(QString::fromLatin1(RowColumns) + QStringLiteral(" WHERE 1") + where +
                             QStringLiteral(" ORDER BY Voucher, ID"));
    s.bindAll(params);
    std::int64_t last = 0;
    bool first = true;
    const QString yes = QStringLiteral("yes"), no = QStringLiteral("no");
    while (s.step()) {
        const Row r = readRow(s);
        const bool prior = s.int64(7) != 0;
        const auto account = accounts.value(r.Account);
        const QString figure = amountText(r.Amount.abs());
        sink.add(CsvLine({QString::number(r.Voucher), dateText(r.Date), r.Folio, r.Description, account.first,
                          account.second, r.Amount.isNegative() ? figure : QString(),
                          r.Amount.isNegative() ? QString() : figure, r.Cleared ? yes : no, prior ? yes : no}));
        ++summary.Lines;
        // first makes the opening row count even when its Voucher equals last's initial 0.
        if (first || r.Voucher != last)
            ++summary.Transactions;
        first = false;
        last = r.Voucher;
    }
    return summary;
}

} // namespace

// Accounts are taken in ID order, so when two names collide, the lower ID keeps the plain name and
// the later one gets " (ID n)". Only the direct master is added, never the master's own master. A
// missing category gives "Uncategorised", and a blank category name gives "Category n".
QHash<int, QString> JournalAccountNames(Database &db)
{
    QHash<int, QString> categories;
    {
        Statement s = db.prepare(QStringLiteral("SELECT ID, Name FROM Categories"));
        while (s.step()) {
            const QString name = segment(s.text(1));
            categories.insert(static_cast<int>(s.int64(0)),
                              name.isEmpty() ? QStringLiteral("Category %1").arg(s.int64(0)) : name);
        }
    }
    std::vector<ChartAccount> chart;
    QHash<int, std::size_t> byId;
    {
        Statement s = db.prepare(QStringLiteral("SELECT ID, Number, Name, Category, Type, Parent FROM Accounts "
                                                "ORDER BY ID"));
        while (s.step()) {
            chart.push_back({static_cast<int>(s.int64(0)), static_cast<float>(s.real(1)), s.text(2),
                             static_cast<int>(s.int64(3)), static_cast<int>(s.int64(4)), static_cast<int>(s.int64(5))});
            byId.insert(chart.back().ID, chart.size() - 1);
        }
    }
    QHash<int, QString> names;
    QSet<QString> taken;
    for (const ChartAccount &a : chart) {
        QStringList parts{typeName(a.Type), categories.value(a.Category, QStringLiteral("Uncategorised"))};
        if (a.Parent != 0 && byId.contains(a.Parent)) {
            const ChartAccount &master = chart[byId.value(a.Parent)];
            parts << accountSegment(master.Number, master.Name);
        }
        parts << accountSegment(a.Number, a.Name);
        QString name = parts.join(QLatin1Char(':'));
        // Lower-case alike names are one account to a reader that ignores case.
        if (taken.contains(name.toCaseFolded()))
            name += QStringLiteral(" (ID %1)").arg(a.ID);
        // The suffixed name is recorded too, so a later account is checked against it as well.
        taken.insert(name.toCaseFolded());
        names.insert(a.ID, name);
    }
    return names;
}

ExportSummary ExportBooks(Database &db, const ExportOptions &options, QIODevice &out, const Progress &progress)
{
    Sink sink(out);
    ExportSummary summary;
    Report(progress, "export", -1, QStringLiteral("Writing the lines"));
    // If the export throws, flush() is never reached and the buffered tail is not written.
    WithEngineTicks(db, progress, [&] {
        summary =
            options.Format == ExportFormat::Ledger ? exportLedger(db, options, sink) : exportCsv(db, options, sink);
    });
    sink.flush();
    Report(progress, "done", 100, QStringLiteral("%1 lines written").arg(summary.Lines));
    return summary;
}

} // namespace tarvo
