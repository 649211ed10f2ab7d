// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/PreviewSheets.h"

#include "ledger/RecordSet.h"
#include "reports/BlockIndex.h"
#include "reports/JournalSources.h"
#include "reports/PrintJob.h"
#include "reports/RecordingSurface.h"
#include "reports/StatementSources.h"
#include "shell/Formats.h"

#include <cmath>
#include <functional>

namespace tarvo {

namespace {

// The sheet's type: a screen's width holds the printed columns without their texts running
// into each other.
constexpr double BodySize = 8;
// The line width that rule() sets. It stays set on the surface afterwards, so later lines drawn on
// that surface keep it unless they set their own.
constexpr int HeavyRule = 5;
// Subtracted from the room given to a fitted text. For example, the transaction folio on normal
// screens gets 4000 - 2500 - 100 = 1400.
constexpr double ColumnGap = 100; // between a cut text and the next column

// A column's position on normal screens and on big ones.
struct Col {
    double normal, big;
    // True picks the large-screen position and false the normal one; every column below is read
    // through this with the sheet's big flag.
    double at(bool b) const { return b ? big : normal; }
};

// The money columns every report shares: below zero, and zero or above.
constexpr Col Debit{8100, 10187};
// Credit's position is also where the section titles end and, with a small margin, where the
// sheet's width ends (see PreviewFrame).
constexpr Col Credit{9100, 11445};

// Right-aligns the amount at the Debit column when it is negative, otherwise at Credit. A zero
// goes under Credit unless zeroAsDebit is set, and no caller here sets it.
void moneyColumn(Surface &s, bool big, Currency amount, bool zeroAsDebit = false)
{
    const bool debit = amount.isNegative() || (amount.isZero() && zeroAsDebit);
    s.PrintRight((debit ? Debit : Credit).at(big), FormatMoney(amount));
}

// A heavy rule across the line at y, the position left where it was.
void rule(Surface &s, double x1, double x2, double y)
{
    s.SetLineWidth(HeavyRule);
    s.Line(x1, y, x2, y);
}

// Joins the formatted number and the name with " : ", the form used in the recapitulation caption
// and in the statements' group lines.
QString numberAndName(float number, const QString &name)
{
    return AccountNumberText(number) + QStringLiteral(" : ") + name;
}

// ---- the journal reports: blocks read and drawn on demand --------------------------------

class SheetCursor : public BlockCursor {
public:
    // Draws the block just read with its top at y.
    virtual void draw(Surface &s, double y) const = 0;
};

// Adapts a Source that reads Rows one at a time to BlockCursor. Each next() reads one row and
// stores its extent from the supplied function. The index marks positions through mark() and
// returns them to resume(), and draw() paints the row last read.
template <typename Source, typename Row> class SourceSheetCursor : public SheetCursor {
public:
    using Extent = std::function<std::int64_t(const Row &)>;
    using Draw = std::function<void(const Row &, Surface &, double)>;

    // The extent and draw functions come first; every remaining argument is forwarded to the
    // Source's constructor.
    template <typename... Args>
    SourceSheetCursor(Extent extent, Draw draw, Args &&...args)
        : extentOf_(std::move(extent)), draw_(std::move(draw)), source_(std::forward<Args>(args)...)
    {
    }
    bool next() override
    {
        // At the end of the source, row_ and extent_ keep the last row's values and false tells
        // the caller to stop.
        if (!source_.next(row_))
            return false;
        extent_ = extentOf_(row_);
        return true;
    }
    std::int64_t extent() const override { return extent_; }
    std::any mark() const override { return source_.position(); }
    void resume(const std::any &mark) override
    {
        // The mark must hold exactly a Source::Position; any other content makes std::any_cast
        // throw std::bad_any_cast.
        source_.resume(std::any_cast<const typename Source::Position &>(mark));
    }
    void draw(Surface &s, double y) const override { draw_(row_, s, y); }

private:
    Extent extentOf_;
    Draw draw_;
    Source source_;
    // Value-initialised, so draw() before any successful next() paints an empty row.
    Row row_{};
    std::int64_t extent_ = 0;
};

// A journal sheet whose height is fixed when it is made. Its BlockIndex builds its own cursors
// through make_, and drawing uses a separate cursor_, so indexing in steps and drawing never share
// read positions.
class LazySheet : public SheetReport {
public:
    using Maker = std::function<std::unique_ptr<SheetCursor>()>;

    // The index's factory captures this. Copying is deleted in SheetReport, so the captured
    // pointer cannot end up in a copy.
    LazySheet(QString caption, std::vector<SheetHeading> headings, const QString &font, std::int64_t height, Maker make)
        : SheetReport(std::move(caption), std::move(headings), font), height_(height), make_(std::move(make)),
          index_([this]() -> std::unique_ptr<BlockCursor> { return make_(); })
    {
    }

    std::int64_t height() override { return height_; }
    // Indexes up to the given number of further blocks and returns whether the whole source is now
    // indexed.
    bool indexMore(std::int64_t blocks) override { return index_.Build(blocks); }

    // The drawing cursor is made on the first draw and reused. Seek moves it to the block that
    // holds top and returns that block's y; a negative result means there is nothing to draw.
    void draw(Surface &s, std::int64_t top, std::int64_t bottom) override
    {
        if (!cursor_)
            cursor_ = make_();
        // A negative top is clamped to 0, the sheet's start.
        std::int64_t y = index_.Seek(*cursor_, std::max<std::int64_t>(0, top));
        if (y < 0)
            return;
        s.SetFontName(fontName());
        s.SetFontSize(BodySize);
        // A do-while loop, so the block Seek found is drawn even when it starts above top. With h
        // = 240, top = 500 and the block at 480, blocks are drawn at 480, 720, and so on, until y
        // reaches bottom or the source ends.
        do {
            // Each block starts in regular type; the transaction heading turns bold on and off
            // within its own block.
            s.SetFontBold(false);
            cursor_->draw(s, static_cast<double>(y));
            y += cursor_->extent();
        } while (y < bottom && cursor_->next());
        // Leaves the surface in regular type for the caller.
        s.SetFontBold(false);
    }

private:
    std::int64_t height_;
    Maker make_;
    BlockIndex index_;
    std::unique_ptr<SheetCursor> cursor_;
};

// ---- the statements: drawn once, kept, and drawn again a band at a time ----------------

class RecordedSheet : public SheetReport {
public:
    // The statement is drawn once onto a recording surface that is ReportWidth wide and far taller
    // than any statement. Each band is later replayed from what was recorded.
    RecordedSheet(QString caption, std::vector<SheetHeading> headings, const QString &font)
        : SheetReport(std::move(caption), std::move(headings), font), record_(ReportWidth, 1e12)
    {
        record_.SetFontName(font);
        record_.SetFontSize(BodySize);
    }
    Surface &recorder() { return record_; }
    // The drawing is complete: the sheet ends a blank line below it.
    void finish() { height_ = static_cast<std::int64_t>(std::ceil(record_.CurrentY())) + 2 * lineHeight(); }

    std::int64_t height() override { return height_; }
    // Replays only the recorded texts and rules that cross the band, each with its own font, size,
    // weight, style and width, so the recorded order does not matter.
    void draw(Surface &s, std::int64_t top, std::int64_t bottom) override
    {
        const double h = lineHeight();
        for (const RecordingSurface::TextRun &t : record_.texts()) {
            // A text counts from y to y + line height. With top = 1000 and h = 240, a text at 770
            // (ending at 1010) is drawn, and one at 750 (ending at 990) is skipped.
            if (t.y + h < top || t.y > bottom)
                continue;
            s.SetFontName(t.font);
            s.SetFontSize(t.size);
            s.SetFontBold(t.bold);
            s.SetCurrentX(t.x);
            s.SetCurrentY(t.y);
            s.Print(t.text, t.anchor);
        }
        for (const RecordingSurface::RuleRun &r : record_.rules()) {
            // Min and max let a rule drawn in either direction be tested. Each side of the band
            // gets a line height of slack.
            if (std::max(r.y1, r.y2) < top - h || std::min(r.y1, r.y2) > bottom + h)
                continue;
            s.SetLineWidth(r.width);
            s.SetDrawStyle(r.style);
            s.Line(r.x1, r.y1, r.x2, r.y2);
        }
        // Restores regular type and the solid style for the caller; the line width is left as the
        // last rule set it.
        s.SetFontBold(false);
        s.SetDrawStyle(LineStyle::Solid);
    }

private:
    RecordingSurface record_;
    std::int64_t height_ = 0;
};

// The section title of the sheet: the title centred on the sheet's money columns between two
// heavy rules as wide as the title.
void sheetSectionTitle(Surface &s, const QString &title, double width)
{
    // e is the right end of the centred title. For width 9100 and w 2000, e = round(3550 + 2000) =
    // 5550, so both rules run from 3550 to 5550, exactly under the title.
    const double w = s.TextWidth(title);
    const double e = std::round((width - w) / 2 + w);
    s.EndLine();
    // The rule above the title is drawn at the line after the current one, the title sits 20 twips
    // lower, and the lower rule sits 20 twips below the title's line.
    rule(s, e - w, e, s.CurrentY());
    s.SetCurrentY(s.CurrentY() + 20);
    s.PrintCentred(0, width, title);
    s.EndLine();
    s.SetCurrentY(s.CurrentY() + 20);
    rule(s, e - w, e, s.CurrentY());
    s.EndLine();
}

// Turns the income statement's events into drawing on the recorder. begin and visit draw nothing,
// and each row's vertical advance comes from EndLine or PrintNewLines after it.
class SheetIncomeStatement : public IncomeStatementSink {
public:
    SheetIncomeStatement(Surface &s, bool big) : s_(s), big_(big) {}

    void begin() override {}
    void visit() override {}
    void masterTotal(const QString &masterName, Currency before, Currency within) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(AccountX.at(big_), QStringLiteral("TOTAL ") + masterName);
        s_.SetFontBold(false);
        // Every total prints the amount before the period, the amount within it, and their sum as
        // year to date.
        figures(before, within);
        s_.PrintNewLines(2);
    }
    void categoryTotal(const QString &categoryName, Currency before, Currency within) override
    {
        s_.PrintLeft(TotalsX.at(big_), QStringLiteral("TOTAL ") + categoryName);
        figures(before, within);
        s_.EndLine();
    }
    void grossProfit(Currency before, Currency within) override
    {
        s_.EndLine();
        s_.PrintLeft(TotalsX.at(big_), QStringLiteral("GROSS PROFIT"));
        figures(before, within);
        s_.EndLine();
    }
    void category(const QString &name) override { sheetSectionTitle(s_, name, Credit.at(big_)); }
    void master(const StatementAccount &a) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(AccountX.at(big_), numberAndName(a.number, a.name));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void account(const StatementAccount &a) override
    {
        // Sub accounts shift both number and name right by Indent and are followed by one new
        // line. Other accounts are followed by two, leaving a blank line after each.
        const double indent = a.sub() ? Indent : 0;
        s_.PrintLeft(AccountX.at(big_) + indent, AccountNumberText(a.number));
        s_.PrintLeft(AccountX.at(big_) + NameOffset + indent, a.name);
        figures(a.before, a.within);
        s_.PrintNewLines(a.sub() ? 1 : 2);
    }
    void summary(const IncomeTotals &t) override
    {
        s_.PrintNewLines(2);
        rule(s_, 0, Credit.at(big_), s_.CurrentY());
        s_.EndLine();
        const double x = TotalsX.at(big_);
        // Without cost of goods the first summary line is total revenue. With it, the line is
        // revenue plus cost, added as they stand; net profit likewise adds all three groups.
        if (!t.hasCostOfGoods()) {
            s_.PrintLeft(x, QStringLiteral("Total Revenue"));
            figures(t.revenueBefore, t.revenueWithin);
        } else {
            s_.PrintLeft(x, QStringLiteral("Gross Profit"));
            figures(t.revenueBefore + t.costBefore, t.revenueWithin + t.costWithin);
        }
        s_.PrintNewLines(2);
        s_.PrintLeft(x, QStringLiteral("Total Expenses"));
        figures(t.expenseBefore, t.expenseWithin);
        s_.PrintNewLines(2);
        s_.PrintLeft(x, QStringLiteral("Net Profit"));
        figures(t.revenueBefore + t.costBefore + t.expenseBefore, t.revenueWithin + t.costWithin + t.expenseWithin);
        s_.EndLine();
    }

    // HeadingX only places the "Account" heading; the rows themselves start at AccountX.
    static constexpr Col AccountX{100, 100};
    static constexpr Col HeadingX{1000, 1257};
    static constexpr double Indent = 400;
    static constexpr double NameOffset = 800;
    static constexpr Col TotalsX{1300, 1635};
    static constexpr Col BeforeX{6100, 7627};
    static constexpr Col WithinX{7600, 9559};
    // Year to date shares the Credit column's positions, so it ends at the sheet's last column.
    static constexpr Col ToDateX{9100, 11445};

private:
    void figures(Currency before, Currency within)
    {
        s_.PrintAmount(BeforeX.at(big_), before);
        s_.PrintAmount(WithinX.at(big_), within);
        s_.PrintAmount(ToDateX.at(big_), before + within);
    }

    Surface &s_;
    bool big_;
};

// The balance sheet's sink. Account and group amounts go under DebitX when negative and CreditX
// otherwise, while category and grand totals always go under the shared Credit column.
class SheetBalanceSheet : public BalanceSheetSink {
public:
    SheetBalanceSheet(Surface &s, bool big) : s_(s), big_(big) {}

    void begin() override {}
    void visit() override {}
    void masterTotal(const QString &masterName, Currency balance) override
    {
        // Bold is on before money(), so a group total's amount is bold too.
        s_.SetFontBold(true);
        s_.PrintLeft(GroupX.at(big_), QStringLiteral("Total ") + masterName);
        money(balance);
        s_.SetFontBold(false);
        s_.PrintNewLines(2);
    }
    void priorYears(Currency prior) override
    {
        s_.PrintLeft(GroupX.at(big_), QStringLiteral("Prior Years Profit or Loss"));
        money(prior);
        s_.PrintNewLines(2);
    }
    void categoryTotal(const QString &categoryName, Currency total) override
    {
        s_.PrintLeft(TotalX.at(big_), QStringLiteral("TOTAL ") + categoryName);
        s_.PrintRight(Credit.at(big_), FormatMoney(total));
        s_.EndLine();
    }
    void totalAssets(Currency total) override
    {
        s_.EndLine();
        s_.SetFontBold(true);
        s_.PrintLeft(TotalX.at(big_), QStringLiteral("TOTAL ASSETS"));
        s_.PrintRight(Credit.at(big_), FormatMoney(total));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void category(const QString &name) override { sheetSectionTitle(s_, name, Credit.at(big_)); }
    void master(const StatementAccount &a) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(GroupX.at(big_), numberAndName(a.number, a.name));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void account(const StatementAccount &a, Currency balance) override
    {
        s_.PrintLeft(NumberX.at(big_), AccountNumberText(a.number));
        // Sub accounts keep their number at NumberX but move their name to SubNameX.
        s_.PrintLeft((a.sub() ? SubNameX : NameX).at(big_), a.name);
        money(balance);
        s_.PrintNewLines(a.sub() ? 1 : 2);
    }
    void closing() override {}
    void totalLiabilitiesAndEquity(Currency total, bool emphasised) override
    {
        s_.EndLine();
        // The caller decides whether this total is bold.
        s_.SetFontBold(emphasised);
        s_.PrintLeft(TotalX.at(big_), QStringLiteral("TOTAL LIABILITIES AND EQUITY"));
        s_.PrintRight(Credit.at(big_), FormatMoney(total));
        s_.SetFontBold(false);
        s_.EndLine();
    }

    static constexpr Col TotalX{100, 100};
    static constexpr Col GroupX{800, 1006};
    static constexpr Col NumberX{1000, 1258};
    static constexpr Col NameX{1700, 2138};
    static constexpr Col SubNameX{1900, 2390};
    // Also used as the Debit and Credit heading positions when the sheet is made.
    static constexpr Col DebitX{6100, 7627};
    static constexpr Col CreditX{7600, 9559};

private:
    void money(Currency amount)
    {
        s_.PrintRight((amount.isNegative() ? DebitX : CreditX).at(big_), FormatMoney(amount));
    }

    Surface &s_;
    bool big_;
};

// The trial balance sink. Unlike the balance sheet, it puts a zero account or total under Debit;
// masterTotal's third argument is ignored.
class SheetTrialBalance : public TrialBalanceSink {
public:
    SheetTrialBalance(Surface &s, bool big) : s_(s), big_(big) {}

    void begin() override {}
    void masterTotal(const QString &masterName, Currency balance, bool) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(CaptionX.at(big_), QStringLiteral("Total ") + masterName);
        money(balance);
        s_.SetFontBold(false);
        s_.PrintNewLines(2);
    }
    void priorYears(Currency prior) override
    {
        s_.PrintLeft(CaptionX.at(big_), QStringLiteral("Prior Years Profit or Loss"));
        // Prior years split on sign alone, so a zero here goes under Credit, while a zero through
        // money() goes under Debit.
        s_.PrintRight((prior.isNegative() ? DebitX : CreditX).at(big_), FormatMoney(prior));
        s_.PrintNewLines(2);
    }
    void category(const QString &name) override { sheetSectionTitle(s_, name, Credit.at(big_)); }
    void master(const StatementAccount &a) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(CaptionX.at(big_), numberAndName(a.number, a.name));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void account(const StatementAccount &a) override
    {
        s_.PrintLeft(NumberX.at(big_), AccountNumberText(a.number));
        s_.PrintLeft((a.sub() ? SubNameX : NameX).at(big_), a.name);
        money(a.balance());
        s_.PrintNewLines(a.sub() ? 1 : 2);
    }
    void balance(Currency total) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(CaptionX.at(big_), QStringLiteral("Balance "));
        money(total);
        s_.SetFontBold(false);
        s_.EndLine();
    }

    static constexpr Col CaptionX{1300, 1635};
    static constexpr Col NumberX{1500, 1887};
    static constexpr Col NameX{2200, 2767};
    static constexpr Col SubNameX{2400, 3019};
    static constexpr Col DebitX{7000, 8804};
    static constexpr Col CreditX{8000, 10062};

private:
    // Zero under Debit, as printed.
    void money(Currency amount)
    {
        // Only amounts above Currency() go under Credit. For example, 0 and -5 both print at
        // DebitX.
        s_.PrintRight((amount > Currency() ? CreditX : DebitX).at(big_), FormatMoney(amount));
    }

    Surface &s_;
    bool big_;
};

// ---- the journal reports' layouts ----------------------------------------------------------

struct PostingX {
    // Voucher and Number share x 100, so a voucher's heading starts where its account lines do.
    static constexpr Col Voucher{100, 100};
    static constexpr Col Date{1900, 2389};
    static constexpr Col Folio{3500, 4402};
    static constexpr Col Number{100, 100};
    static constexpr Col Name{800, 1006};
    static constexpr Col Description{4000, 5031};
};

struct TransactionX {
    static constexpr Col Heading{100, 100};
    // Right edge for the right-aligned voucher number; it is 800 on both screen sizes.
    static constexpr Col Voucher{800, 800};
    static constexpr Col Date{1000, 1257};
    static constexpr Col Folio{2500, 3114};
    static constexpr Col Description{4000, 5031};
    // The most room the bold account heading may take, before the figures narrow it further.
    static constexpr double HeadingWidth = 3800;
};

struct RecapX {
    static constexpr Col Date{100, 100};
    static constexpr Col Voucher{1500, 1887};
    static constexpr Col Folio{1700, 2138};
    static constexpr Col Description{3500, 4402};
    static constexpr Col Amount{8000, 10062};
    static constexpr Col Balance{9100, 11445};
    // Fixed room for the recapitulation's folio, which is cut to fit.
    static constexpr double FolioWidth = 1500;
};

// Two right-anchored headings, at the shared money columns unless a statement passes its own.
std::vector<SheetHeading> debitCredit(bool big, const Col &debit = Debit, const Col &credit = Credit)
{
    return {{QStringLiteral("Debit"), debit.at(big), Anchor::Right},
            {QStringLiteral("Credit"), credit.at(big), Anchor::Right}};
}

// a is taken by value, so the result is a copy with b appended; it only joins heading lists here.
template <typename T> std::vector<T> operator+(std::vector<T> a, const std::vector<T> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// sheetWidth is what the journal rules span: Credit.big + 1 = 11446 on big screens and
// Credit.normal + 100 = 9200 otherwise.
SheetFrame PreviewFrame(bool big)
{
    if (big)
        return {true, 12060, 9240, 112, 240, 11775, 8400, 270, Credit.big + 1};
    return {false, 9815, 7460, 112, 240, 9530, 6680, 270, Credit.normal + 100};
}

SheetReport::SheetReport(QString caption, std::vector<SheetHeading> headings, QString font)
    : caption_(std::move(caption)), headings_(std::move(headings)), font_(std::move(font)),
      line_(static_cast<int>(std::lround(ReportLineHeight(font_, BodySize))))
{
}

SheetReport::~SheetReport() = default;

double SheetReport::fontSize()
{
    return BodySize;
}

// Sheets drawn in full when made have nothing to index, so they report being complete at once.
bool SheetReport::indexMore(std::int64_t)
{
    return true;
}

std::unique_ptr<SheetReport> MakeSheetReport(const std::shared_ptr<Database> &db, ReportKind kind,
                                             const ReportDates &dates, int account, const QString &fontName, bool big)
{
    const QDate first = dates.first, last = dates.last;
    // Computed as line_ is, so the heights below match what the sheet reports as its line.
    const std::int64_t h = std::lround(ReportLineHeight(fontName, BodySize));
    // For example, h = 240 gives gap = 60.
    const std::int64_t gap = std::lround(h / 4.0); // room for a rule under a heading line
    const double sheetWidth = PreviewFrame(big).sheetWidth;

    switch (kind) {
    case ReportKind::Posting: {
        using X = PostingX;
        // The survey gives the counts for the height and a range that every cursor made below is
        // given.
        const auto [range, size] = PostingSource::Survey(db, first, last);
        // A voucher: a blank line, its heading line and a rule, then its lines.
        const std::int64_t head = 2 * h + gap;
        const std::int64_t height =
            size.lines == 0 ? 0 : size.lines * h + size.vouchers * head + h; // and a blank line at the foot
        // Every line is one h; a voucher's first line also carries the heading above it.
        auto extent = [=](const PostingLine &l) { return h + (l.startsVoucher ? head : 0); };
        auto draw = [=](const PostingLine &l, Surface &s, double y) {
            if (l.startsVoucher) {
                s.SetCurrentY(y + h);
                s.PrintLeft(X::Voucher.at(big), QStringLiteral("Voucher: ") + QString::number(l.voucher));
                s.PrintLeft(X::Date.at(big), QStringLiteral("Date: ") + MediumDate(l.date));
                s.PrintLeft(X::Folio.at(big), QStringLiteral("Folio: ") + l.folio);
                // The rule falls halfway through the gap: y + 510 with the numbers above, while
                // the first line's text starts at y + 540.
                rule(s, 0, sheetWidth, y + 2 * h + gap / 2.0);
                y += head;
            }
            s.SetCurrentY(y);
            s.PrintLeft(X::Number.at(big), AccountNumberText(l.accountNumber));
            s.PrintLeft(X::Name.at(big), l.accountName);
            s.PrintLeft(X::Description.at(big), l.description);
            moneyColumn(s, big, l.amount);
        };
        return std::make_unique<LazySheet>(
            ReportTitle(QStringLiteral("POSTING REPORT"), first, last),
            std::vector<SheetHeading>{{QStringLiteral("Account"), X::Number.at(big), Anchor::Left},
                                      {QStringLiteral("Description"), X::Description.at(big), Anchor::Left}} +
                debitCredit(big),
            fontName, height, [=] {
                // Every call builds a new cursor on a new source; the lambdas and values are
                // copied in by value.
                return std::make_unique<SourceSheetCursor<PostingSource, PostingLine>>(extent, draw, db, first, last,
                                                                                       range);
            });
    }
    case ReportKind::Transaction: {
        using X = TransactionX;
        // A source is built only to count accounts and lines, then dropped.
        const TransactionSource::Size size = TransactionSource(db, first, last).size();
        // An account: a blank line, its heading line with its figures and a rule, then its lines.
        const std::int64_t head = 2 * h + gap;
        const std::int64_t height = size.lines == 0 ? 0 : size.lines * h + size.accounts * head + h;
        auto extent = [=](const TransactionRow &r) -> std::int64_t {
            switch (r.kind) {
            case TransactionRow::Kind::Account:
                return head;
            case TransactionRow::Kind::Line:
                return h;
            // Totals rows take no height and draw nothing; their figures are printed in the
            // account's heading.
            case TransactionRow::Kind::Totals:
                break;
            }
            return 0; // the figures went into the account's heading
        };
        auto draw = [=](const TransactionRow &r, Surface &s, double y) {
            if (r.kind == TransactionRow::Kind::Account) {
                s.SetCurrentY(y + h);
                const QString summary = FormatMoneySigned(r.prior) + QStringLiteral(" : Net Change: ") +
                                        FormatMoneySigned(r.period) + QStringLiteral(" : Current Balance: ") +
                                        FormatMoneySigned(r.prior + r.period);
                // The summary ends at the Credit column. Prior balance plus net change gives the
                // current balance.
                s.PrintRight(Credit.at(big), summary);
                // The name gives way to the figures.
                const double room =
                    std::min(X::HeadingWidth, Credit.at(big) - s.TextWidth(summary) - X::Heading.at(big) - ColumnGap);
                s.SetFontBold(true);
                s.PrintLeft(X::Heading.at(big), s.FitTextToWidth(numberAndName(r.accountNumber, r.accountName), room));
                s.SetFontBold(false);
                rule(s, 0, sheetWidth, y + 2 * h + gap / 2.0);
            } else if (r.kind == TransactionRow::Kind::Line) {
                s.SetCurrentY(y);
                s.PrintRight(X::Voucher.at(big), QString::number(r.voucher));
                s.PrintLeft(X::Date.at(big), MediumDate(r.date));
                s.PrintLeft(X::Folio.at(big),
                            s.FitTextToWidth(r.folio, X::Description.at(big) - X::Folio.at(big) - ColumnGap));
                s.PrintLeft(X::Description.at(big), r.description);
                moneyColumn(s, big, r.amount);
            }
        };
        return std::make_unique<LazySheet>(
            ReportTitle(QStringLiteral("TRANSACTION REPORT"), first, last),
            std::vector<SheetHeading>{{QStringLiteral("Voucher"), X::Voucher.at(big), Anchor::Right},
                                      {QStringLiteral("Date"), X::Date.at(big), Anchor::Left},
                                      {QStringLiteral("Folio"), X::Folio.at(big), Anchor::Left},
                                      {QStringLiteral("Description"), X::Description.at(big), Anchor::Left}} +
                debitCredit(big),
            fontName, height, [=] {
                return std::make_unique<SourceSheetCursor<TransactionSource, TransactionRow>>(extent, draw, db, first,
                                                                                              last);
            });
    }
    case ReportKind::AccountRecapitulation: {
        using X = RecapX;
        // A probe source supplies the caption's account and the figures for the height before any
        // cursor exists.
        RecapSource probe(db, account, first, last);
        const bool hasLines = probe.hasLines();
        std::int64_t height = 0;
        if (hasLines) {
            const RecapSource::Size size = probe.size();
            // The prior balance block (3h), every line, a blank line per month change, and a foot
            // line. For example, h = 240 with 20 lines and 2 changes gives 720 + 5280 + 240 =
            // 6240.
            height = 3 * h + (size.lines + size.monthChanges) * h + h;
        } else if (!probe.prior().isZero()) {
            height = 3 * h;
        }
        // The prior balance between blank lines, then the lines, a blank line between months.
        auto extent = [=](const RecapRow &r) {
            return r.kind == RecapRow::Kind::PriorBalance ? 3 * h : h + (r.newMonth ? h : 0);
        };
        auto draw = [=](const RecapRow &r, Surface &s, double y) {
            if (r.kind == RecapRow::Kind::PriorBalance) {
                s.SetCurrentY(y + h);
                s.PrintLeft(X::Description.at(big), QStringLiteral("Prior Balance"));
                s.PrintAmount(X::Balance.at(big), r.balance);
                return;
            }
            // A line that starts a new month is drawn one h lower, leaving a blank line above it.
            s.SetCurrentY(y + (r.newMonth ? h : 0));
            s.PrintLeft(X::Date.at(big), MediumDate(r.date));
            s.PrintRight(X::Voucher.at(big), QString::number(r.voucher));
            s.PrintLeft(X::Folio.at(big), s.FitTextToWidth(r.folio, X::FolioWidth));
            s.PrintLeft(X::Description.at(big), r.description);
            s.PrintAmount(X::Amount.at(big), r.amount);
            s.PrintAmount(X::Balance.at(big), r.balance);
        };
        return std::make_unique<LazySheet>(
            QStringLiteral("ACCOUNT RECAPITULATION For Account: ") +
                numberAndName(probe.accountNumber(), probe.accountName()),
            std::vector<SheetHeading>{{QStringLiteral("Date"), X::Date.at(big), Anchor::Left},
                                      {QStringLiteral("Voucher"), X::Voucher.at(big), Anchor::Right},
                                      {QStringLiteral("Folio"), X::Folio.at(big), Anchor::Left},
                                      {QStringLiteral("Description"), X::Description.at(big), Anchor::Left},
                                      {QStringLiteral("Amount"), X::Amount.at(big), Anchor::Right},
                                      {QStringLiteral("Balance"), X::Balance.at(big), Anchor::Right}},
            fontName, height, [=] {
                return std::make_unique<SourceSheetCursor<RecapSource, RecapRow>>(extent, draw, db, account, first,
                                                                                  last);
            });
    }
    case ReportKind::IncomeStatement: {
        using S = SheetIncomeStatement;
        // Statements are drawn in full now, through their sink into the recorder. Any throw from
        // the builder leaves this function before a sheet is returned.
        auto sheet = std::make_unique<RecordedSheet>(
            ReportTitle(QStringLiteral("INCOME STATEMENT"), first, last),
            std::vector<SheetHeading>{{QStringLiteral("Account"), S::HeadingX.at(big), Anchor::Left},
                                      {QStringLiteral("End Of Last Period"), S::BeforeX.at(big), Anchor::Right},
                                      {QStringLiteral("This Period"), S::WithinX.at(big), Anchor::Right},
                                      {QStringLiteral("Year To Date"), S::ToDateX.at(big), Anchor::Right}},
            fontName);
        S sink(sheet->recorder(), big);
        BuildIncomeStatement(db, dates, sink);
        // Fixes the height once the sink has finished drawing.
        sheet->finish();
        return sheet;
    }
    case ReportKind::BalanceSheet: {
        using S = SheetBalanceSheet;
        // Only the period's last date names the balance sheet; its headings use the statement's
        // own money columns.
        auto sheet = std::make_unique<RecordedSheet>(QStringLiteral("BALANCE SHEET For ") + MonthYear(last),
                                                     debitCredit(big, S::DebitX, S::CreditX), fontName);
        S sink(sheet->recorder(), big);
        BuildBalanceSheet(db, dates, sink);
        sheet->finish();
        return sheet;
    }
    case ReportKind::TrialBalance: {
        using S = SheetTrialBalance;
        auto sheet = std::make_unique<RecordedSheet>(QStringLiteral("TRIAL BALANCE For ") + MonthYear(last),
                                                     debitCredit(big, S::DebitX, S::CreditX), fontName);
        S sink(sheet->recorder(), big);
        BuildTrialBalance(db, dates, sink);
        sheet->finish();
        return sheet;
    }
    // The listings have no sheet and fall through to the nullptr return, which callers must
    // expect.
    case ReportKind::NumericListing:
    case ReportKind::AlphabeticListing:
        break;
    }
    return nullptr;
}

} // namespace tarvo
