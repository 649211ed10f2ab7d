// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/GridReports.h"

#include "ledger/RecordSet.h"
#include "reports/BlockIndex.h"
#include "reports/JournalSources.h"
#include "reports/StatementSources.h"
#include "shell/Formats.h"

namespace tarvo {

namespace {

using L = CellAlign;

// A row with no cells, so GridLine::empty is true for it and WriteGridCsv skips it. The shaded
// flag is carried on the row.
GridLine emptyLine(bool shaded = false)
{
    GridLine r;
    r.shaded = shaded;
    return r;
}

// Strings fill cells 0, 1, 2 and so on in order. Money cells are placed afterwards with setCell.
GridLine textRow(std::initializer_list<QString> texts, bool bold = false, bool shaded = false)
{
    GridLine r;
    for (const QString &t : texts)
        r.cells.push_back(GridCell::Text(t));
    r.bold = bold;
    r.shaded = shaded;
    return r;
}

void setCell(GridLine &row, std::size_t column, const GridCell &cell)
{
    // Grows the row with default cells when the column lies past its end. For example, three text
    // cells and a money cell at column 4 give five cells, with cell 3 left default.
    if (row.cells.size() <= column)
        row.cells.resize(column + 1);
    row.cells[column] = cell;
}

// Below zero in the debit column, above zero in the credit column, without sign; a zero
// amount fills neither.
void lineAmount(GridLine &row, std::size_t debit, Currency amount)
{
    // With debit 3, as in the posting report, -25.00 goes into cell 3 and 25.00 into cell 4, both
    // as unsigned cells. A zero amount leaves the row unchanged.
    if (amount.isNegative())
        setCell(row, debit, GridCell::Unsigned(amount));
    else if (!amount.isZero())
        setCell(row, debit + 1, GridCell::Unsigned(amount));
}

// As the printed statements place a figure: debit when zeroAsDebit says so for zero.
void columnAmount(GridLine &row, std::size_t debit, Currency amount, bool zeroAsDebit)
{
    // Unlike lineAmount, this always fills exactly one column, so a zero amount is printed.
    // zeroAsDebit decides which column that zero lands in.
    const bool inDebit = amount.isNegative() || (amount.isZero() && zeroAsDebit);
    setCell(row, inDebit ? debit : debit + 1, GridCell::Unsigned(amount));
}

QString numberAndName(float number, const QString &name)
{
    return AccountNumberText(number) + QStringLiteral(" : ") + name;
}

// ---- rows read on demand ----------------------------------------------------------------

class GridCursor : public BlockCursor {
public:
    // The rows of the block just read.
    virtual const std::vector<GridLine> &block() const = 0;
};

// One record of a journal source makes a block of rows.
template <typename Source, typename Row> class RowsCursor : public GridCursor {
public:
    using Shape = void (*)(const Row &, std::vector<GridLine> &);

    // The remaining arguments are forwarded to the Source constructor, so a cursor opens its own
    // source over the captured database and dates.
    template <typename... Args>
    explicit RowsCursor(Shape shape, Args &&...args) : shape_(shape), source_(std::forward<Args>(args)...)
    {
    }
    bool next() override
    {
        // Each call reads one source row and replaces block_ with the rows shape_ makes from it.
        // extent then reports that block's row count.
        if (!source_.next(row_))
            return false;
        block_.clear();
        shape_(row_, block_);
        return true;
    }
    std::int64_t extent() const override { return static_cast<std::int64_t>(block_.size()); }
    // The mark holds a Source::Position inside std::any. resume casts it back, so a mark from a
    // different source type makes any_cast throw std::bad_any_cast.
    std::any mark() const override { return source_.position(); }
    void resume(const std::any &mark) override
    {
        source_.resume(std::any_cast<const typename Source::Position &>(mark));
    }
    const std::vector<GridLine> &block() const override { return block_; }

private:
    Shape shape_;
    Source source_;
    Row row_;
    std::vector<GridLine> block_;
};

// A journal report's grid: a few rows before the source's (the recapitulation's title), the
// source's rows, read a page at a time through an index of the source, and the empty row
// every grid ends with.
class LazyGrid : public GridReport {
public:
    using Maker = std::function<std::unique_ptr<GridCursor>()>;

    // index_ is handed a factory that calls make_. The declaration order head_, sourceRows_,
    // make_, index_ guarantees make_ is built before index_.
    LazyGrid(QString caption, std::vector<GridColumn> columns, std::vector<GridLine> head, std::int64_t sourceRows,
             Maker make)
        : GridReport(std::move(caption), std::move(columns)), head_(std::move(head)), sourceRows_(sourceRows),
          make_(std::move(make)), index_([this]() -> std::unique_ptr<BlockCursor> { return make_(); })
    {
    }

    // Counts the head rows, the expected source rows and one closing empty row. For example, a
    // recapitulation with a title and 6 source rows has 1 + 6 + 1 = 8 rows.
    std::int64_t rowCount() override { return static_cast<std::int64_t>(head_.size()) + sourceRows_ + 1; }

    GridLine row(std::int64_t index) override
    {
        const auto heads = static_cast<std::int64_t>(head_.size());
        if (index < 0 || index >= rowCount())
            return {};
        if (index < heads)
            return head_[static_cast<std::size_t>(index)];
        const std::int64_t at = index - heads;
        if (at >= sourceRows_)
            return {}; // the closing empty row
        // On a miss, the page is loaded from the nearest lower multiple of PageRows. For example,
        // row 300 loads the page from 256 and returns page_[44].
        if (page_.empty() || at < pageStart_ || at >= pageStart_ + static_cast<std::int64_t>(page_.size()))
            load(at - at % PageRows);
        const std::int64_t inPage = at - pageStart_;
        // When the source yields fewer rows than sourceRows_ promised, the missing rows come back
        // as empty lines.
        return inPage < static_cast<std::int64_t>(page_.size()) ? page_[static_cast<std::size_t>(inPage)] : GridLine();
    }

    bool indexMore(std::int64_t blocks) override { return index_.Build(blocks); }

    // Walks with a fresh cursor from make_, leaving cursor_ and the cached page untouched. It
    // stops as soon as walk returns false.
    void forEach(const std::function<bool(const GridLine &)> &walk) override
    {
        for (const GridLine &r : head_) {
            if (!walk(r))
                return;
        }
        const std::unique_ptr<GridCursor> cursor = make_();
        while (cursor->next()) {
            for (const GridLine &r : cursor->block()) {
                if (!walk(r))
                    return;
            }
        }
        // The closing empty row is passed last, and walk's answer for it is ignored.
        walk(GridLine());
    }

private:
    static constexpr std::int64_t PageRows = 128;

    void load(std::int64_t start)
    {
        // Seek's result is taken as the first row number of the block the cursor now holds, and a
        // negative result leaves the page empty. Rows of that block before start are skipped. For
        // example, a block at 126 holding three rows gives only row 128 when start is 128.
        page_.clear();
        pageStart_ = start;
        if (!cursor_)
            cursor_ = make_();
        std::int64_t blockStart = index_.Seek(*cursor_, start);
        if (blockStart < 0)
            return;
        do {
            const std::vector<GridLine> &rows = cursor_->block();
            for (std::size_t i = 0; i < rows.size() && static_cast<std::int64_t>(page_.size()) < PageRows; ++i) {
                if (blockStart + static_cast<std::int64_t>(i) >= start)
                    page_.push_back(rows[i]);
            }
            // The start is advanced by the block's extent before next() is called, so it always
            // names the first row of the block read next.
            blockStart += cursor_->extent();
        } while (static_cast<std::int64_t>(page_.size()) < PageRows && cursor_->next());
    }

    std::vector<GridLine> head_;
    std::int64_t sourceRows_;
    Maker make_;
    BlockIndex index_;
    // Created on the first load and reused by every later load, while forEach uses cursors of its
    // own.
    std::unique_ptr<GridCursor> cursor_;
    std::vector<GridLine> page_;
    std::int64_t pageStart_ = 0;
};

// A statement's grid: short, so its rows are kept.
class MemoryGrid : public GridReport {
public:
    MemoryGrid(QString caption, std::vector<GridColumn> columns, std::vector<GridLine> rows)
        : GridReport(std::move(caption), std::move(columns)), rows_(std::move(rows))
    {
        // The closing empty row is appended here, matching LazyGrid, so rowCount and forEach
        // include it.
        rows_.push_back(GridLine());
    }
    std::int64_t rowCount() override { return static_cast<std::int64_t>(rows_.size()); }
    GridLine row(std::int64_t index) override
    {
        return index >= 0 && index < rowCount() ? rows_[static_cast<std::size_t>(index)] : GridLine();
    }
    void forEach(const std::function<bool(const GridLine &)> &walk) override
    {
        for (const GridLine &r : rows_) {
            if (!walk(r))
                return;
        }
    }

private:
    std::vector<GridLine> rows_;
};

// ---- the journal reports --------------------------------------------------------------

void postingRows(const PostingLine &l, std::vector<GridLine> &out)
{
    // A voucher's first line is preceded by an empty row and a bold, shaded header, which makes
    // three rows. This is why the posting count in MakeGridReport is lines plus twice the
    // vouchers.
    if (l.startsVoucher) {
        out.push_back(emptyLine());
        out.push_back(textRow({MediumDate(l.date), QStringLiteral("Voucher: ") + QString::number(l.voucher),
                               QStringLiteral("Folio: ") + l.folio},
                              true, true));
    }
    GridLine r = textRow({AccountNumberText(l.accountNumber), l.accountName, l.description});
    // Columns 3 and 4 are Debit and Credit in postingColumns.
    lineAmount(r, 3, l.amount);
    out.push_back(r);
}

void transactionRows(const TransactionRow &t, std::vector<GridLine> &out)
{
    switch (t.kind) {
    // An account heading is two rows and the totals are two rows, which is where the four rows per
    // account in MakeGridReport come from.
    case TransactionRow::Kind::Account: {
        out.push_back(emptyLine());
        GridLine r = textRow({QStringLiteral("Acct: ") + numberAndName(t.accountNumber, t.accountName), QString(),
                              QString(), QStringLiteral("Prior Balance")},
                             true, true);
        r.span = 3;
        columnAmount(r, 4, t.prior, true); // a zero prior balance under Debit, as printed
        out.push_back(r);
        break;
    }
    case TransactionRow::Kind::Line: {
        GridLine r = textRow({QString::number(t.voucher), MediumDate(t.date), t.folio, t.description});
        lineAmount(r, 4, t.amount);
        out.push_back(r);
        break;
    }
    case TransactionRow::Kind::Totals: {
        GridLine net = textRow({QString(), QString(), QString(), QStringLiteral("Net Change")});
        columnAmount(net, 4, t.period, false);
        out.push_back(net);
        GridLine current = textRow({QString(), QString(), QString(), QStringLiteral("Current Balance")});
        columnAmount(current, 4, t.current, false); // zero under Credit, as printed
        out.push_back(current);
        break;
    }
    }
}

void recapRows(const RecapRow &r, std::vector<GridLine> &out)
{
    // The prior-balance row carries only a signed balance in column 5. Each other row puts its
    // signed amount in column 4 and its running balance in column 5.
    if (r.kind == RecapRow::Kind::PriorBalance) {
        GridLine prior = textRow({QString(), QString(), QString(), QStringLiteral("Prior Balance")});
        setCell(prior, 5, GridCell::Signed(r.balance));
        out.push_back(prior);
        return;
    }
    GridLine line = textRow({MediumDate(r.date), QString::number(r.voucher), r.folio, r.description});
    setCell(line, 4, GridCell::Signed(r.amount));
    setCell(line, 5, GridCell::Signed(r.balance));
    out.push_back(line);
}

std::vector<GridColumn> postingColumns()
{
    // Each entry gives a heading, a normal width, a big width and two alignments, in the order
    // textAndMoneyColumns uses for its parameters.
    return {{QStringLiteral("Acct. No."), 1000, 1000, L::Right, L::Right},
            {QStringLiteral("Account Name"), 2800, 3000, L::Left, L::Left},
            {QStringLiteral("Description"), 3270, 5020, L::Left, L::Left},
            {QStringLiteral("Debit"), 1000, 1260, L::Right, L::Right},
            {QStringLiteral("Credit"), 1000, 1260, L::Right, L::Right}};
}

std::vector<GridColumn> transactionColumns()
{
    return {{QStringLiteral("Voucher"), 791, 990, L::Right, L::Right},
            {QStringLiteral("Date"), 791, 1000, L::Centre, L::Centre},
            {QStringLiteral("Folio"), 1542, 2000, L::Right, L::Left},
            {QStringLiteral("Description"), 3973, 5020, L::Left, L::Left},
            {QStringLiteral("Debit"), 997, 1260, L::Right, L::Right},
            {QStringLiteral("Credit"), 997, 1260, L::Right, L::Right}};
}

std::vector<GridColumn> recapColumns()
{
    return {{QStringLiteral("Date"), 1000, 1100, L::Left, L::Left},
            {QStringLiteral("Voucher"), 800, 1000, L::Right, L::Right},
            {QStringLiteral("Folio"), 1500, 1900, L::Left, L::Left},
            {QStringLiteral("Description"), 3700, 4920, L::Left, L::Left},
            {QStringLiteral("Amount"), 1100, 1400, L::Right, L::Right},
            {QStringLiteral("Balance"), 1100, 1400, L::Right, L::Right}};
}

// ---- the statements ---------------------------------------------------------------------

QString indented(const StatementAccount &a, const QString &text)
{
    // Sub-accounts are indented by four spaces, and other accounts are left as they are.
    return a.sub() ? QStringLiteral("    ") + text : text;
}

QString accountText(const StatementAccount &a)
{
    return indented(a, AccountNumberText(a.number) + QStringLiteral("  ") + a.name);
}

// Gathers rows in the order the builder calls it. Each figure row holds before, within and their
// sum under End Last Period, This Period and Year to Date.
class GridIncomeStatement : public IncomeStatementSink {
public:
    std::vector<GridLine> rows;

    void begin() override {}
    void visit() override {}
    void masterTotal(const QString &masterName, Currency before, Currency within) override
    {
        rows.push_back(figures(textRow({QString(), QStringLiteral("TOTAL ") + masterName}, true), before, within));
    }
    void categoryTotal(const QString &categoryName, Currency before, Currency within) override
    {
        rows.push_back(figures(textRow({QString(), QStringLiteral("TOTAL ") + categoryName}), before, within));
    }
    void grossProfit(Currency before, Currency within) override
    {
        rows.push_back(emptyLine());
        rows.push_back(figures(textRow({QString(), QStringLiteral("GROSS PROFIT")}), before, within));
    }
    void category(const QString &name) override
    {
        rows.push_back(emptyLine());
        rows.push_back(textRow({QString(), name}, true, true));
    }
    void master(const StatementAccount &a) override
    {
        rows.push_back(textRow({AccountNumberText(a.number), a.name}, true));
    }
    void account(const StatementAccount &a) override
    {
        rows.push_back(figures(textRow({AccountNumberText(a.number), indented(a, a.name)}), a.before, a.within));
    }
    void summary(const IncomeTotals &t) override
    {
        rows.push_back(emptyLine());
        // Without cost of goods, the first total is Total Revenue. With it, Gross Profit adds cost
        // to revenue. Net Profit adds revenue, cost and expense in each column. For example,
        // within figures of 1000, -400 and -300 give 600 and 300.
        if (!t.hasCostOfGoods())
            rows.push_back(
                figures(textRow({QString(), QStringLiteral("Total Revenue")}), t.revenueBefore, t.revenueWithin));
        else
            rows.push_back(figures(textRow({QString(), QStringLiteral("Gross Profit")}), t.revenueBefore + t.costBefore,
                                   t.revenueWithin + t.costWithin));
        rows.push_back(
            figures(textRow({QString(), QStringLiteral("Total Expenses")}), t.expenseBefore, t.expenseWithin));
        rows.push_back(figures(textRow({QString(), QStringLiteral("Net Profit")}, true),
                               t.revenueBefore + t.costBefore + t.expenseBefore,
                               t.revenueWithin + t.costWithin + t.expenseWithin));
    }

private:
    static GridLine figures(GridLine row, Currency before, Currency within)
    {
        // For example, before 200 and within 50 fill cells 2, 3 and 4 with 200, 50 and 250.
        setCell(row, 2, GridCell::Signed(before));
        setCell(row, 3, GridCell::Signed(within));
        setCell(row, 4, GridCell::Signed(before + within));
        return row;
    }
};

// Account and master rows go into Debit or Credit by sign through money, with zero under Credit.
// Category totals and both grand totals go unsigned into the third, unheaded money column.
class GridBalanceSheet : public BalanceSheetSink {
public:
    std::vector<GridLine> rows;

    void begin() override {}
    void visit() override {}
    void masterTotal(const QString &masterName, Currency balance) override
    {
        rows.push_back(money(textRow({QStringLiteral("Total ") + masterName}, true), balance));
    }
    void priorYears(Currency prior) override
    {
        rows.push_back(money(textRow({QStringLiteral("Prior Years Profit or Loss")}), prior));
    }
    void categoryTotal(const QString &categoryName, Currency total) override
    {
        GridLine r = textRow({QStringLiteral("TOTAL ") + categoryName});
        setCell(r, 3, GridCell::Unsigned(total));
        rows.push_back(r);
    }
    void totalAssets(Currency total) override
    {
        rows.push_back(emptyLine(true));
        GridLine r = textRow({QStringLiteral("TOTAL ASSETS")}, true);
        setCell(r, 3, GridCell::Unsigned(total));
        rows.push_back(r);
    }
    void category(const QString &name) override
    {
        rows.push_back(emptyLine());
        rows.push_back(textRow({name}, false, true));
    }
    void master(const StatementAccount &a) override
    {
        rows.push_back(textRow({numberAndName(a.number, a.name)}, true));
    }
    void account(const StatementAccount &a, Currency balance) override
    {
        rows.push_back(money(textRow({accountText(a)}), balance));
    }
    void closing() override {}
    // The emphasised flag decides whether the total row is bold.
    void totalLiabilitiesAndEquity(Currency total, bool emphasised) override
    {
        rows.push_back(emptyLine(true));
        GridLine r = textRow({QStringLiteral("TOTAL LIABILITIES AND EQUITY")}, emphasised);
        setCell(r, 3, GridCell::Unsigned(total));
        rows.push_back(r);
    }

private:
    static GridLine money(GridLine row, Currency amount)
    {
        columnAmount(row, 1, amount, false);
        return row;
    }
};

// Uses two money columns, Debit and Credit. masterTotal ignores its bool argument.
class GridTrialBalance : public TrialBalanceSink {
public:
    std::vector<GridLine> rows;

    void begin() override {}
    void masterTotal(const QString &masterName, Currency balance, bool) override
    {
        rows.push_back(money(textRow({QStringLiteral("Total ") + masterName}, true), balance));
    }
    void priorYears(Currency prior) override
    {
        GridLine r = textRow({QStringLiteral("Prior Years Profit or Loss")});
        columnAmount(r, 1, prior, false);
        rows.push_back(r);
    }
    void category(const QString &name) override
    {
        rows.push_back(emptyLine());
        rows.push_back(textRow({name}, true, true));
    }
    void master(const StatementAccount &a) override
    {
        rows.push_back(textRow({numberAndName(a.number, a.name)}, true));
    }
    void account(const StatementAccount &a) override { rows.push_back(money(textRow({accountText(a)}), a.balance())); }
    void balance(Currency total) override
    {
        rows.push_back(emptyLine());
        // The trailing space in "Balance " is kept in the cell text and in the CSV output.
        rows.push_back(money(textRow({QStringLiteral("Balance ")}, true), total));
    }

private:
    // Zero under Debit, as printed.
    static GridLine money(GridLine row, Currency amount)
    {
        columnAmount(row, 1, amount, true);
        return row;
    }
};

// One unheaded text column is followed by money columns headed Debit, Credit and then blank. money
// must be at most three, the size of headings.
std::vector<GridColumn> textAndMoneyColumns(int normalText, int bigText, int normalMoney, int bigMoney, int money)
{
    std::vector<GridColumn> columns{{QString(), normalText, bigText, L::Left, L::Left}};
    const QString headings[] = {QStringLiteral("Debit"), QStringLiteral("Credit"), QString()};
    for (int i = 0; i < money; ++i)
        columns.push_back({headings[i], normalMoney, bigMoney, L::Right, L::Right});
    return columns;
}

} // namespace

GridCell GridCell::Unsigned(Currency amount)
{
    // The value holds the absolute amount beside the formatted text, so a CSV export of an
    // unsigned cell has no sign.
    return {FormatMoney(amount), true, amount.abs()};
}

GridCell GridCell::Signed(Currency amount)
{
    return {FormatMoneySigned(amount), true, amount};
}

QString GridCell::csv() const
{
    // Money cells export value.toPlain(2) instead of the display text. Text cells export their
    // text unchanged.
    return money ? QString::fromStdString(value.toPlain(2)) : text;
}

bool GridLine::empty() const
{
    // A row counts as empty when every cell's text is empty, and a row with no cells counts as
    // empty too.
    for (const GridCell &c : cells) {
        if (!c.text.isEmpty())
            return false;
    }
    return true;
}

GridReport::GridReport(QString caption, std::vector<GridColumn> columns)
    : caption_(std::move(caption)), columns_(std::move(columns))
{
}

GridReport::~GridReport() = default;

bool GridReport::indexMore(std::int64_t)
{
    // Grids that keep their rows in memory have nothing to index, so this default reports true at
    // once.
    return true;
}

// The lambdas capture db and the dates by value, so the returned grid can open new cursors after
// this call returns. Listings and any unhandled kind return null.
std::unique_ptr<GridReport> MakeGridReport(const std::shared_ptr<Database> &db, ReportKind kind,
                                           const ReportDates &dates, int account)
{
    const QDate first = dates.first, last = dates.last;
    switch (kind) {
    case ReportKind::Posting: {
        // Survey runs once, and its range is given to every cursor the grid opens later.
        const auto [range, size] = PostingSource::Survey(db, first, last);
        return std::make_unique<LazyGrid>(QStringLiteral("Posting Report"), postingColumns(), std::vector<GridLine>{},
                                          size.lines + 2 * size.vouchers, [=] {
                                              return std::make_unique<RowsCursor<PostingSource, PostingLine>>(
                                                  &postingRows, db, first, last, range);
                                          });
    }
    case ReportKind::Transaction: {
        const TransactionSource::Size size = TransactionSource(db, first, last).size();
        return std::make_unique<LazyGrid>(QStringLiteral("Transaction Report"), transactionColumns(),
                                          std::vector<GridLine>{}, size.lines + 4 * size.accounts, [=] {
                                              return std::make_unique<RowsCursor<TransactionSource, TransactionRow>>(
                                                  &transactionRows, db, first, last);
                                          });
    }
    case ReportKind::AccountRecapitulation: {
        RecapSource source(db, account, first, last);
        GridLine title = textRow({QStringLiteral("ACCOUNT RECAPITULATION For Account: ") +
                                  numberAndName(source.accountNumber(), source.accountName())},
                                 true, true);
        title.span = 6;
        const bool hasLines = source.hasLines();
        // With lines, there is one prior-balance row plus one row per line. Without lines, there
        // is a single prior-balance row, or none when the prior balance is zero. For example, 5
        // lines give 6 rows.
        const std::int64_t rows = hasLines ? 1 + source.size().lines : (source.prior().isZero() ? 0 : 1);
        return std::make_unique<LazyGrid>(
            QStringLiteral("Transaction Report"), recapColumns(), std::vector<GridLine>{title}, rows,
            [=] { return std::make_unique<RowsCursor<RecapSource, RecapRow>>(&recapRows, db, account, first, last); });
    }
    case ReportKind::IncomeStatement: {
        // Statements are built at once into the sink, and its rows are then moved into a
        // MemoryGrid.
        GridIncomeStatement sink;
        BuildIncomeStatement(db, dates, sink);
        return std::make_unique<MemoryGrid>(
            QStringLiteral("Income Statement"),
            std::vector<GridColumn>{{QStringLiteral("Acct. No."), 1000, 1000, L::Right, L::Right},
                                    {QStringLiteral("Account Name"), 3500, 5000, L::Left, L::Left},
                                    {QStringLiteral("End Last Period"), 1500, 1900, L::Right, L::Right},
                                    {QStringLiteral("This Period"), 1500, 1900, L::Right, L::Right},
                                    {QStringLiteral("Year to Date"), 1500, 1900, L::Right, L::Right}},
            std::move(sink.rows));
    }
    case ReportKind::BalanceSheet: {
        GridBalanceSheet sink;
        BuildBalanceSheet(db, dates, sink);
        return std::make_unique<MemoryGrid>(QStringLiteral("Balance Sheet"),
                                            textAndMoneyColumns(6100, 7760, 997, 1260, 3), std::move(sink.rows));
    }
    case ReportKind::TrialBalance: {
        GridTrialBalance sink;
        BuildTrialBalance(db, dates, sink);
        return std::make_unique<MemoryGrid>(QStringLiteral("Trial Balance"),
                                            textAndMoneyColumns(6080, 7760, 1495, 1890, 2), std::move(sink.rows));
    }
    case ReportKind::NumericListing:
    case ReportKind::AlphabeticListing:
        break;
    }
    return nullptr;
}

namespace {

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // A field is quoted only when it holds a comma, quote, CR or LF, and any inner quotes are
    // doubled. For example, a"b becomes "a""b".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

} // namespace

// Writes the headings, then each non-empty row, ending every line with CRLF. Each row is padded
// with empty fields to the column count, and cells beyond it are dropped. For example, with five
// columns, a row a,b,c becomes a,b,c,,.
void WriteGridCsv(GridReport &grid, const std::function<void(const QByteArray &)> &write)
{
    const std::size_t width = grid.columns().size();
    QByteArray line;
    for (std::size_t c = 0; c < width; ++c) {
        if (c > 0)
            line += ',';
        line += csvField(grid.columns()[c].heading);
    }
    write(line + "\r\n");
    QByteArray chunk;
    grid.forEach([&](const GridLine &row) {
        if (row.empty())
            return true;
        for (std::size_t c = 0; c < width; ++c) {
            if (c > 0)
                chunk += ',';
            if (c < row.cells.size())
                chunk += csvField(row.cells[c].csv());
        }
        chunk += "\r\n";
        // Output is batched and handed to write once a chunk passes 64 KiB, with the remainder
        // flushed after the walk.
        if (chunk.size() > 64 * 1024) {
            write(chunk);
            chunk.clear();
        }
        return true;
    });
    if (!chunk.isEmpty())
        write(chunk);
}

QString GridRowsText(const std::vector<GridLine> &rows, int firstColumn, int lastColumn)
{
    QString text;
    for (const GridLine &row : rows) {
        // Joins columns firstColumn through lastColumn inclusive with tabs and ends each row with
        // a newline. For example, columns 1 to 2 give x, a tab, y, and a newline.
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (c > firstColumn)
                text += QLatin1Char('\t');
            text += row.cell(static_cast<std::size_t>(c));
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace tarvo
