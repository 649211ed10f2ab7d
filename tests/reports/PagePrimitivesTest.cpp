// SPDX-License-Identifier: GPL-3.0-or-later
// The page operations on the recording surface: where each one puts its text and rules.
#include "reports/FinancialStatements.h"
#include "reports/PrintJob.h"
#include "reports/RecordingSurface.h"
#include "shell/Clock.h"
#include "support/ScriptedUserInterface.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace tarvo;

namespace {

// Checks the drawing primitives of RecordingSurface and the paging of PrintJob by reading back the
// text runs, rules and commands the surface recorded. Each PrimitiveCase draws on a fresh surface
// set to DejaVu Sans at 10 points, so expected positions are computed from TextWidth and
// TextHeight rather than fixed. PrintJobTest adds a scripted user interface and resets the Clock
// in TearDown, so a time set by one test does not reach the next. ReportTitle and FormalPercent
// are checked on their own.
const QString Font = QStringLiteral("DejaVu Sans");

Currency money(const char *text)
{
    // Dereferences the parse result without checking it, so only valid amount literals may be
    // passed.
    return *Currency::parse(text);
}

struct PrimitiveCase {
    const char *name;
    // Draws on a fresh 10-point surface and checks what it recorded.
    std::function<void(RecordingSurface &)> check;
};

const PrimitiveCase Cases[] = {
    {"AmountsOfBothSignsLineUpOnTheirDigits",
     [](RecordingSurface &s) {
         s.PrintAmount(9700, money("5"));
         s.EndLine();
         s.PrintAmount(9700, money("-5"));
         const auto &plus = s.texts()[0];
         const auto &minus = s.texts()[1];
         EXPECT_EQ(plus.text, "5.00");
         EXPECT_EQ(minus.text, "(5.00)");
         // Parentheses shift the figure: "(5.00)" ends at 9700, while "5.00" ends one ")" width
         // short of it, so the last digits of both stand in one column.
         EXPECT_DOUBLE_EQ(plus.x + plus.width, minus.x + minus.width - s.TextWidth(")"));
         EXPECT_DOUBLE_EQ(minus.x + minus.width, 9700); // the parenthesis hangs to the edge
         // A zero Currency prints as "0", not "0.00".
         s.PrintAmount(9700, Currency());
         EXPECT_EQ(s.texts()[2].text, "0");
     }},
    {"FitTextToWidthTrimsThenCutsFromTheEnd",
     [](RecordingSurface &s) {
         // Surrounding spaces are trimmed before fitting.
         EXPECT_EQ(s.FitTextToWidth(QStringLiteral("  Flour  "), 5000), "Flour");
         const QString cut = s.FitTextToWidth(QStringLiteral("Northern Mills Limited"), 1500);
         EXPECT_LE(s.TextWidth(cut), 1500);
         // The cut is the longest prefix that fits: one more character goes past 1500 twips.
         EXPECT_GT(s.TextWidth(QStringLiteral("Northern Mills Limited").left(cut.size() + 1)), 1500);
         EXPECT_TRUE(QStringLiteral("Northern Mills Limited").startsWith(cut));
         EXPECT_EQ(s.FitTextToWidth(QStringLiteral("Anything"), 0), "");
     }},
    {"CentredTextNeverStartsLeftOfThePage",
     [](RecordingSurface &s) {
         // Too wide for 200 twips; its start is clamped to 0 instead of going negative.
         s.PrintCentred(0, 200, QStringLiteral("A title much wider than its space"));
         s.PrintCentredAt(100, QStringLiteral("Also too wide"));
         s.PrintCentred(0, 11520, QStringLiteral("Fits"));
         EXPECT_EQ(s.texts()[0].x, 0);
         EXPECT_EQ(s.texts()[1].x, 0);
         EXPECT_EQ(s.texts()[2].x, std::round((11520 - s.TextWidth("Fits")) / 2));
     }},
    {"RightAlignedTextEndsAtItsEdge",
     [](RecordingSurface &s) {
         s.PrintRight(10000, QStringLiteral("Debit"));
         EXPECT_DOUBLE_EQ(s.texts()[0].x + s.texts()[0].width, 10000);
         // PrintRight leaves the current X at the right edge it aligned to.
         EXPECT_DOUBLE_EQ(s.CurrentX(), 10000);
     }},
    {"RuleMovesHalfALineDownAndBackToTheLeft",
     [](RecordingSurface &s) {
         s.SetCurrentY(1000);
         s.PrintLeft(500, QStringLiteral("x"));
         // A rule of width 5 across 0 to 11520 at the current Y, after which Y moves half a text
         // height down, X returns to 0 and the line width stays at 5.
         s.PrintRule(5, 0, 11520);
         const auto &r = s.rules()[0];
         EXPECT_EQ(r.y1, 1000);
         EXPECT_EQ(r.width, 5);
         EXPECT_EQ(s.CurrentX(), 0);
         EXPECT_DOUBLE_EQ(s.CurrentY(), 1000 + s.TextHeight() / 2);
         EXPECT_EQ(s.LineWidth(), 5);
     }},
    {"DottedRuleRunsThroughTheLineAndLeavesThePositionOnIt",
     [](RecordingSurface &s) {
         s.SetCurrentY(1000);
         // The dotted rule is drawn at mid-line, Y + round(h / 2), yet Y itself is left unchanged
         // and the draw style goes back to solid.
         s.PrintDottedRule(1800, 8000);
         const auto &r = s.rules()[0];
         EXPECT_EQ(r.style, LineStyle::Dotted);
         EXPECT_EQ(r.width, 1);
         EXPECT_EQ(r.y1, 1000 + std::round(s.TextHeight() / 2));
         EXPECT_EQ(s.CurrentY(), 1000);
         EXPECT_EQ(s.DrawStyle(), LineStyle::Solid);
     }},
    {"UnderlineSpansTheFigureItUnderlines",
     [](RecordingSurface &s) {
         // The rule runs from 10050 back by the text's width, so it spans exactly the figure.
         s.PrintUnderline(QStringLiteral("1,234.00"), 10050);
         const auto &r = s.rules()[0];
         EXPECT_DOUBLE_EQ(r.x1, 10050 - s.TextWidth("1,234.00"));
         EXPECT_EQ(r.x2, 10050);
         EXPECT_EQ(r.width, 5);
     }},
    {"SectionTitleSitsBetweenTwoRulesAsWideAsItself",
     [](RecordingSurface &s) {
         s.PrintSectionTitle(QStringLiteral("Fixed Assets"));
         ASSERT_EQ(s.rules().size(), 2u);
         const double w = s.TextWidth("Fixed Assets");
         // e is the right end of the centred title. With a width of 1000 it would be round(5260 +
         // 1000) = 6260, so both rules would run from 5260 to 6260.
         const double e = std::round((11520 - w) / 2 + w);
         for (const auto &r : s.rules()) {
             EXPECT_DOUBLE_EQ(r.x1, e - w);
             EXPECT_EQ(r.x2, e);
         }
         const auto &title = s.texts()[0];
         EXPECT_LT(s.rules()[0].y1, title.y);
         // The first rule lies above the title's top and the second below its middle.
         EXPECT_GT(s.rules()[1].y1, title.y + s.TextHeight() / 2);
     }},
    {"RuledAmountHasHeavyRulesAboveAndBelowTheFigure",
     [](RecordingSurface &s) {
         // The rules sit 20 twips above the line's top and 20 below its bottom. They span the
         // figure's own run, which for a positive amount ends one ")" width short of 10050, and Y
         // is left at 2000.
         s.SetCurrentY(2000);
         s.PrintRuledAmount(10050, money("1234"));
         const auto &t = s.texts()[0];
         ASSERT_EQ(s.rules().size(), 2u);
         EXPECT_EQ(s.rules()[0].y1, 2000 - 20);
         EXPECT_EQ(s.rules()[1].y1, 2000 + s.TextHeight() + 20);
         for (const auto &r : s.rules()) {
             EXPECT_EQ(r.width, 5);
             EXPECT_DOUBLE_EQ(r.x1, t.x);
             EXPECT_DOUBLE_EQ(r.x2, t.x + t.width);
         }
         EXPECT_DOUBLE_EQ(t.x + t.width, 10050 - s.TextWidth(")"));
         EXPECT_EQ(s.CurrentY(), 2000);
     }},
};

class PagePrimitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PagePrimitive, DrawsWhereItShould)
{
    RecordingSurface surface;
    surface.SetFontName(Font);
    surface.SetFontSize(10);
    GetParam().check(surface);
}

INSTANTIATE_TEST_SUITE_P(Surface, PagePrimitive, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

class PrintJobTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::Reset(); }
    test::ScriptedUserInterface ui;
    RecordingSurface surface;
    PrintSettings options{Font, 100, QString()};
};

TEST_F(PrintJobTest, EveryPageHeaderShowsTheMomentTheJobBegan)
{
    // The clock is set before the job starts. The second header, printed after the clock passes
    // midnight, still stamps 11:59 PM on March 20.
    Clock::Set(QDateTime(QDate(2026, 3, 20), QTime(23, 59)));
    PrintJob job(surface, options, QStringLiteral("Harbour Test Bakery"));
    job.PrintPageHeader(QStringLiteral("TITLE"), 0);
    EXPECT_TRUE(surface.commands().isEmpty()); // the first page needs no page break
    Clock::Set(QDateTime(QDate(2026, 3, 21), QTime(0, 3)));
    job.PrintPageHeader(QStringLiteral("TITLE"), 0);
    job.EndDocument();
    EXPECT_EQ(surface.commands(), QStringList({"new page", "end"}));
    QStringList stamps, labels;
    for (const auto &t : surface.texts()) {
        // Only the time stamps are drawn at 8 points on these pages, so the size alone picks them
        // out.
        if (t.size == 8)
            stamps << QString::number(t.page) + ": " + t.text;
        if (t.text.startsWith("Page "))
            labels << t.text;
    }
    EXPECT_EQ(stamps, QStringList({"1: Friday, March 20, 2026  11:59 PM", "2: Friday, March 20, 2026  11:59 PM"}));
    EXPECT_EQ(labels, QStringList({"Page 1", "Page 2"}));
    EXPECT_EQ(job.PageCounter(), 2);
}

TEST_F(PrintJobTest, PageIsFullWhenLessThanTheLinesAndTheLimitRemain)
{
    PrintJob job(surface, options, QString());
    surface.SetFontName(Font);
    surface.SetFontSize(10);
    const double h = std::round(surface.TextHeight());
    for (int n : {1, 4}) {
        // Room exactly when ScaleHeight - top - n*h >= h + limit.
        const double lastTop = surface.ScaleHeight() - n * h - h - options.PageLimit;
        // For n = 1, lastTop = ScaleHeight - 2h - 100: room exactly there, and none one twip
        // lower.
        EXPECT_TRUE(job.RoomForLines(n, 0, lastTop)) << n;
        EXPECT_FALSE(job.RoomForLines(n, 0, lastTop + 1)) << n;
        surface.SetCurrentY(lastTop + 1);
        // Without a top, the current Y is used; it is set one twip too low here.
        EXPECT_FALSE(job.RoomForLines(n)) << n;
        // An explicit limit of 50 is smaller than the settings' 100, so the same position has room
        // again.
        EXPECT_TRUE(job.RoomForLines(n, 50)) << n; // an explicit limit
    }
}

TEST_F(PrintJobTest, WithoutAPrintFontNothingStarts)
{
    // Default settings have no font: one information message, and nothing starts.
    EXPECT_FALSE(BeginPrintJob(PrintSettings{}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, "information");
    EXPECT_EQ(ui.messages()[0].text, "You must define a printer and a font.");
    EXPECT_TRUE(BeginPrintJob(options));
}

TEST_F(PrintJobTest, AJobLeftUnfinishedIsDiscarded)
{
    {
        // Destroyed without EndDocument: the surface records only "discard", with no "end".
        PrintJob job(surface, options, QString());
        job.PrintPageHeader(QStringLiteral("TITLE"), 0);
    }
    EXPECT_EQ(surface.commands(), QStringList({"discard"}));
}

TEST_F(PrintJobTest, TheTestPageIsARulerUpFromTheFootOfThePage)
{
    PrintJob job(surface, options, QString());
    PrintTestPage(job);
    job.EndDocument();
    // One tick per 100 twips from 100 to 3000 up from the foot, all starting at x 5460. Ticks at
    // multiples of 1000 are 300 long, other multiples of 500 are 200 long, and the rest are 100
    // long.
    ASSERT_EQ(surface.rules().size(), 30u);
    std::map<int, double> lengths;
    for (const auto &r : surface.rules()) {
        EXPECT_EQ(r.x1, 5460);
        lengths[static_cast<int>(surface.ScaleHeight() - r.y1)] = r.x2 - r.x1;
    }
    EXPECT_EQ(lengths[100], 100);
    EXPECT_EQ(lengths[500], 200);
    EXPECT_EQ(lengths[1000], 300);
    EXPECT_EQ(lengths[3000], 300);
    QStringList labels;
    for (const auto &t : surface.texts()) {
        labels << t.text;
        // Each 500-step label is right-aligned at 5360, 100 twips left of the ticks, in 8-point
        // type.
        EXPECT_DOUBLE_EQ(t.x + t.width, 5360);
        EXPECT_EQ(t.size, 8);
        // Centred on its tick.
        EXPECT_NEAR(t.y + surface.TextHeight() / 2, surface.ScaleHeight() - t.text.toInt(), 1);
    }
    EXPECT_EQ(labels, QStringList({"500", "1000", "1500", "2000", "2500", "3000"}));
    EXPECT_EQ(surface.commands(), QStringList({"end"}));
}

TEST(ReportTitle, NamesTheMonthOrTheRange)
{
    // When start and end are in the same month, the title names only the month; a range across
    // years names both months and only the end year.
    EXPECT_EQ(ReportTitle("POSTING REPORT", QDate(2026, 3, 1), QDate(2026, 3, 31)), "POSTING REPORT For March, 2026");
    EXPECT_EQ(ReportTitle("INCOME STATEMENT", QDate(2025, 11, 1), QDate(2026, 2, 28)),
              "INCOME STATEMENT For November through February, 2026");
}

TEST(FormalPercent, IsNotAvailableWithoutRevenue)
{
    // Zero or negative revenue gives "N/A" instead of dividing.
    EXPECT_EQ(FormalPercent(money("100"), Currency()), "N/A");
    EXPECT_EQ(FormalPercent(money("100"), money("-1")), "N/A");
    EXPECT_EQ(FormalPercent(money("1"), money("3")), "33.3");
    // 630 / 3874.75 = 0.16259 shows as 16.3; the sign of the first amount does not appear in the
    // result.
    EXPECT_EQ(FormalPercent(money("-630"), money("3874.75")), "16.3");
    EXPECT_EQ(FormalPercent(money("0.02"), money("1000")), ".0"); // 0.00002 rounds to 0
}

} // namespace
