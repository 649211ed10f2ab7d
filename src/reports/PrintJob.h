// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/PrintSettings.h"
#include "shell/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace tarvo {

class Surface;

// "You must define a printer and a font." when no print font is chosen; false then, and
// the report prints nothing.
bool BeginPrintJob(const PrintSettings &options);

// The user cancelled a report while it printed.
struct ReportCancelled : std::runtime_error {
    ReportCancelled() : std::runtime_error("cancelled") {}
};

// Long reports say how far they are after each record they read; false means the user
// cancelled, and the report stops (its job is discarded).
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // total: the number of records the report will read, or -1 when not known.
    virtual bool Update(long long done, long long total) = 0;
};

// A report's progress told to a long operation's Progress, in percent of the records; a
// request to stop there cancels the report.
class ReportProgressTo : public ReportProgress {
public:
    explicit ReportProgressTo(Progress progress) : progress_(std::move(progress)) {}
    bool Update(long long done, long long total) override;

private:
    Progress progress_;
    int shown_ = -2;
};

// One print job on a surface: the page counter, the moment the job began (every page
// header shows it), the page headers and the page-full test. A job that is destroyed
// before EndDocument is discarded (AbortDoc), so a report that fails or is cancelled part
// way leaves nothing on the printer or in a file.
class PrintJob {
public:
    PrintJob(Surface &surface, const PrintSettings &options, const QString &companyName);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    Surface &surface() const { return surface_; }
    int PageCounter() const { return pageCounter_; }
    const QDateTime &PrintStamp() const { return stamp_; }
    const PrintSettings &options() const { return options_; }

    // The print font, regular, at the top left.
    void ResetPrinterFont();
    // Counts a new page, breaking the page first unless it is the job's first.
    void StartPage();
    // Starts a page: company name, date and time of the job, page label, the title centred
    // on the report width, a heavy rule; the body starts after extra + 1 line ends.
    void PrintPageHeader(const QString &title, int extraLines);
    // "NAME For March, 2026" or "NAME For March through June, 2026".
    void PrintReportHeader(const QString &name, const QDate &first, const QDate &last);
    // Whether n more lines of the current font fit above the page limit (limit 0: the job's
    // page limit; top < 0: the current position).
    bool RoomForLines(double n, int limit = 0, double top = -1) const;

    // Sends the document on its way.
    void EndDocument();
    // Discards the document.
    void Abort();
    bool finished() const { return finished_; }

    // Reports call this after each record: throws ReportCancelled when the user cancelled.
    void SetProgress(ReportProgress *progress) { progress_ = progress; }
    void Progress(long long done, long long total);

private:
    Surface &surface_;
    PrintSettings options_;
    QString company_;
    QDateTime stamp_;
    int pageCounter_ = 0;
    bool finished_ = false;
    ReportProgress *progress_ = nullptr;
};

// The test page of the printer setup: a ruler of ticks 100 to 3000 twips above the bottom
// of the printable area, labelled every 500, to read off how low the printer can print.
void PrintTestPage(PrintJob &job);

// The report title of PrintReportHeader (the preview's caption uses it too).
QString ReportTitle(const QString &name, const QDate &first, const QDate &last);

} // namespace tarvo
