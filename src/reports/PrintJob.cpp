// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/PrintJob.h"

#include "reports/Surface.h"
#include "shell/Clock.h"
#include "shell/Formats.h"
#include "shell/UserInterface.h"

#include <cmath>

namespace tarvo {

namespace {
constexpr double StampRightMargin = 1020;
constexpr double BaselineShift = 30;
} // namespace

// Checks only that a font name is set; the printer itself is resolved later by PrintDocument.
bool BeginPrintJob(const PrintSettings &options)
{
    if (options.FontName.isEmpty()) {
        Inform(QStringLiteral("You must define a printer and a font."));
        return false;
    }
    return true;
}

// stamp_ is taken once here, so every page header of the job shows the same date and time however
// long the printing takes.
PrintJob::PrintJob(Surface &surface, const PrintSettings &options, const QString &companyName)
    : surface_(surface), options_(options), company_(companyName), stamp_(Clock::Now())
{
}

// A job destroyed without EndDocument, for example while an exception from the drawing unwinds,
// discards its document.
PrintJob::~PrintJob()
{
    if (!finished_)
        Abort();
}

void PrintJob::ResetPrinterFont()
{
    Surface &s = surface_;
    s.SetFontName(options_.FontName);
    s.SetFontBold(false);
    s.SetFontItalic(false);
    s.SetFontStrikethrough(false);
    s.SetFontUnderline(false);
    s.SetCurrentX(0);
    s.SetCurrentY(0);
}

// The first call only counts; each later call breaks the page first. pageCounter_ is therefore the
// number of the page now being drawn.
void PrintJob::StartPage()
{
    if (pageCounter_ > 0)
        surface_.NewPage();
    ++pageCounter_;
}

void PrintJob::PrintPageHeader(const QString &title, int extraLines)
{
    Surface &s = surface_;
    StartPage();
    // Built after StartPage so the label carries the new page's number.
    const QString pageLabel = QStringLiteral("Page ") + QString::number(pageCounter_);
    ResetPrinterFont();
    s.SetFontSize(12);
    // The 12-point line height, kept so the 8-point stamp can be lowered onto the company name's
    // baseline.
    const double h12 = std::round(s.TextHeight());
    s.Print(company_);
    s.SetFontSize(8);
    // The small date text sits on the same baseline as the company name.
    const double drop = std::round(h12 - s.TextHeight());
    // Moves down by the height difference, less BaselineShift; the line further down undoes both
    // moves so the page label prints on the company name's line. Example: h12 300 and an 8-point
    // height of 200 give drop 100, so y moves +70 and then −70.
    s.SetCurrentY(s.CurrentY() + drop - BaselineShift);
    const QString stampText = LongDate(stamp_.date()) + QStringLiteral("  ") + MediumTime(stamp_.time());
    s.PrintRight(s.ScaleWidth() - StampRightMargin, stampText);
    s.SetFontSize(12);
    s.SetCurrentY(s.CurrentY() - drop + BaselineShift);
    s.PrintRight(s.ScaleWidth(), pageLabel);
    s.EndLine();
    s.SetFontSize(12);
    s.PrintCentred(0, ReportWidth, title);
    s.EndLine();
    s.PrintRule(5, 0, ReportWidth);
    s.SetFontSize(10);
    // The lines are ended in the 10-point body font, so even extraLines 0 leaves one line end
    // below the rule.
    s.PrintNewLines(extraLines + 1);
}

QString ReportTitle(const QString &name, const QDate &first, const QDate &last)
{
    // Only the months are compared: a range names the first month without its year.
    if (first.month() == last.month())
        return name + QStringLiteral(" For ") + MonthYear(first);
    return name + QStringLiteral(" For ") + MonthName(first) + QStringLiteral(" through ") + MonthYear(last);
}

void PrintJob::PrintReportHeader(const QString &name, const QDate &first, const QDate &last)
{
    PrintPageHeader(ReportTitle(name, first, last), 0);
}

// Fits when the space below top, after n lines, still holds one more line plus the limit. Example:
// height 15120, top 14000, h 240, limit 360: 15120−14000−480 = 640 ≥ 600, so 2 lines fit; 3 leave
// 400 and do not.
bool PrintJob::RoomForLines(double n, int limit, double top) const
{
    const Surface &s = surface_;
    if (limit == 0)
        limit = options_.PageLimit;
    if (top < 0)
        top = s.CurrentY();
    const double h = std::round(s.TextHeight());
    return s.ScaleHeight() - top - n * h >= h + limit;
}

void PrintTestPage(PrintJob &job)
{
    Surface &s = job.surface();
    job.ResetPrinterFont();
    s.SetFontSize(8);
    // A tick every 100 twips up from the bottom. Ticks at multiples of 500 are 200 long and
    // labelled, and multiples of 1000 are 300 long. Example: d 1500 gives a 200 tick labelled
    // 1500; d 2000 a 300 tick.
    for (int d = 100; d <= 3000; d += 100) {
        const double y = s.ScaleHeight() - d;
        const double length = d % 1000 == 0 ? 300 : d % 500 == 0 ? 200 : 100;
        s.Line(5460, y, 5460 + length, y);
        if (d % 500 == 0) {
            // Half a text height above the tick, so the label is centred on it.
            s.SetCurrentY(y - s.TextHeight() / 2);
            s.PrintRight(5360, QString::number(d));
        }
    }
}

// Repeated calls do nothing once finished_ is set, including after Abort.
void PrintJob::EndDocument()
{
    if (finished_)
        return;
    surface_.EndDoc();
    finished_ = true;
}

void PrintJob::Abort()
{
    if (finished_)
        return;
    // finished_ is set before AbortDoc, so the destructor never calls AbortDoc again even if this
    // call throws.
    finished_ = true;
    surface_.AbortDoc();
}

bool ReportProgressTo::Update(long long done, long long total)
{
    try {
        // Whole percent of records read, capped at 100; a total of 0 or less gives −1. Example: 37
        // of 200 gives 3700/200 = 18.
        const int percent = total > 0 ? static_cast<int>(std::min<long long>(100, done * 100 / total)) : -1;
        // shown_ starts at −2, which percent never takes, so the first update always sends a
        // checkpoint. Repeated percentages only tick.
        if (percent != shown_) {
            shown_ = percent;
            Checkpoint(progress_, "report", percent, QString());
        } else {
            Tick(progress_, true);
        }
    } catch (const OperationCancelled &) {
        // A stop request raised by the progress calls becomes false here rather than an exception
        // through the report's code.
        return false;
    }
    return true;
}

void PrintJob::Progress(long long done, long long total)
{
    // Without SetProgress there is nothing to ask, so the report cannot be cancelled through this
    // call.
    if (progress_ && !progress_->Update(done, total))
        throw ReportCancelled();
}

} // namespace tarvo
