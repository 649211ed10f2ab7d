// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/RecordingSurface.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr double TwipsPerColumn = 120;

// Nearest column, halves away from zero. Example: x 1250 gives 10.42, column 10; x 1260 gives
// 10.5, column 11.
int column(double x)
{
    return static_cast<int>(std::lround(x / TwipsPerColumn));
}

// One output line under construction.
struct Row {
    double y = 0;
    bool rule = false;
    QString chars;

    // Pads with spaces to the run's end, then overwrites, so a later run replaces any characters
    // it covers. Example: "ab" at 3 in "x" gives "x  ab".
    void put(int at, const QString &text)
    {
        if (chars.size() < at + text.size())
            chars += QString(at + text.size() - chars.size(), QLatin1Char(' '));
        for (int i = 0; i < text.size(); ++i)
            chars[at + i] = text[i];
    }
    // Positions past the end of the line count as free.
    bool freeAt(int at, int length) const
    {
        for (int i = at; i < at + length && i < chars.size(); ++i) {
            if (chars[i] != QLatin1Char(' '))
                return false;
        }
        return true;
    }
    // Where a run that wants to start at `at` fits without covering or touching what is there.
    int placeFor(int at, int length) const
    {
        at = std::max(at, 0);
        const bool touches = at > 0 && at <= chars.size() && chars[at - 1] != QLatin1Char(' ');
        if (freeAt(at, length) && !touches)
            return at;
        int end = static_cast<int>(chars.size());
        while (end > 0 && chars[end - 1] == QLatin1Char(' '))
            --end;
        return std::max(at, end + 1);
    }
};

const QString NewPageMark = QStringLiteral("<<new page>>");
const QString EndMark = QStringLiteral("<<end of document>>");
const QString DiscardMark = QStringLiteral("<<discarded>>");

} // namespace

RecordingSurface::RecordingSurface(double width, double height) : width_(width), height_(height) {}

// The finished page is flushed under its own number before page_ moves on.
void RecordingSurface::startPage()
{
    flushPage(NewPageMark);
    ++page_;
    commands_ << QStringLiteral("new page");
}

void RecordingSurface::EndDoc()
{
    flushPage(EndMark);
    commands_ << QStringLiteral("end");
}

void RecordingSurface::AbortDoc()
{
    // With a sink, the pending runs are dropped unrendered and only the discard mark goes out;
    // commands_ records the discard either way.
    if (sink_) {
        texts_.clear();
        rules_.clear();
        sink_({DiscardMark}, true);
    }
    commands_ << QStringLiteral("discard");
}

void RecordingSurface::drawText(double x, double y, const QString &text, Anchor anchor)
{
    // The width is measured now, in the current font, so right and centred runs can be placed from
    // it later.
    texts_.push_back({page_, x, y, TextWidth(text), text, FontName(), FontSize(), FontBold(), anchor});
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2)
{
    rules_.push_back({page_, x1, y1, x2, y2, LineWidth(), DrawStyle()});
}

void RecordingSurface::StreamPages(PageSink sink)
{
    sink_ = std::move(sink);
}

void RecordingSurface::flushPage(const QString &command)
{
    // Without a sink, all runs stay for RenderLines. With one, the current page is rendered,
    // followed by the ending command, and then forgotten.
    if (!sink_)
        return;
    QStringList lines = renderPage(page_);
    lines << command;
    texts_.clear();
    rules_.clear();
    sink_(lines, false);
}

QStringList RecordingSurface::renderPage(int page) const
{
    const QString family = texts_.empty() ? FontName() : texts_.front().font;
    // The line height is taken at 10 points in the first run's font, so blank lines are counted in
    // body-font lines whatever size the runs were.
    const double h = ReportLineHeight(family, 10);

    struct Item {
        double y;
        bool rule;
        std::size_t index;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i].page == page)
            items.push_back({texts_[i].y, false, i});
    }
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        if (rules_[i].page == page)
            items.push_back({rules_[i].y1, true, i});
    }
    // stable_sort keeps drawing order for equal y, so runs on one line are placed in the order
    // drawn, and placeFor pushes later overlapping ones to the right.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.y < b.y; });

    std::vector<Row> rows;
    for (const Item &item : items) {
        // Text joins the row when it lies less than a third of a line below the row's first y; a
        // rule joins only a rule within 1 twip. Example with h 240: text at 1000 and 1070 share a
        // line, but 1080 starts a new one.
        const bool joins = !rows.empty() && rows.back().rule == item.rule &&
                           (item.rule ? std::abs(item.y - rows.back().y) < 1 : item.y - rows.back().y < h / 3);
        if (!joins)
            rows.push_back({item.y, item.rule, QString()});
        Row &row = rows.back();
        if (item.rule) {
            const RuleRun &r = rules_[item.index];
            const QChar mark = r.style == LineStyle::Dotted ? QLatin1Char('.')
                               : r.width >= 5               ? QLatin1Char('=')
                                                            : QLatin1Char('-');
            const int from = column(std::min(r.x1, r.x2));
            // At least one character, even for a rule of zero length.
            const int to = std::max(from + 1, column(std::max(r.x1, r.x2)));
            row.put(from, QString(to - from, mark));
            continue;
        }
        const TextRun &t = texts_[item.index];
        const int length = static_cast<int>(t.text.size());
        int start = column(t.x);
        if (t.anchor == Anchor::Right)
            start = column(t.x + t.width) - length;
        else if (t.anchor == Anchor::Centre)
            start = column(t.x + t.width / 2) - length / 2;
        const QString shown = t.bold ? QLatin1Char('*') + t.text + QLatin1Char('*') : t.text;
        // A bold run starts one column early so the text between the asterisks keeps its column.
        row.put(row.placeFor(t.bold ? start - 1 : start, static_cast<int>(shown.size())), shown);
    }

    QStringList out;
    double lastY = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Blank lines at the top of a page count from its top edge.
        const double gap = i == 0 ? rows[i].y + h : rows[i].y - lastY;
        // Blank lines are the gap in lines, less one. Example with h 240: rows at 1000 and 1480
        // give 2 − 1 = 1 blank line.
        const long blanks = std::max(0L, std::lround(gap / h) - 1);
        for (long b = 0; b < blanks; ++b)
            out << QString();
        QString line = rows[i].chars;
        // Trailing spaces go, so lines end at their last character.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line;
        lastY = rows[i].y;
    }
    return out;
}

QStringList RecordingSurface::RenderLines() const
{
    QStringList out;
    int page = 1;
    // Page 1 is rendered first; each "new page" command renders the next page, and the other
    // commands only add their marks.
    out << renderPage(page);
    for (const QString &command : commands_) {
        if (command == QLatin1String("new page")) {
            out << NewPageMark;
            out << renderPage(++page);
        } else if (command == QLatin1String("end")) {
            out << EndMark;
        } else {
            out << DiscardMark;
        }
    }
    return out;
}

} // namespace tarvo
