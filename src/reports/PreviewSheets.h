// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/ReportPeriod.h"
#include "reports/Surface.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvo {

class Database;

// The preview sheet: one report on one continuous sheet, without page headers or page
// breaks, its column headings drawn once above it and its name and period in the window's
// caption. The sheet is drawn a part at a time, only what the window shows, so no report is
// too long for it: its height is known before anything is drawn, and the journal reports
// find any part of themselves through an index of their source that grows in steps.

// Where the preview draws a column heading: left-aligned at x, or with its right edge there.
struct SheetHeading {
    QString text;
    double x = 0;
    Anchor anchor = Anchor::Left;
};

// The preview's geometry on normal screens and with the large-screen setting, in twips.
struct SheetFrame {
    bool big = false;
    double windowWidth, windowHeight;
    double frameLeft, frameTop, frameWidth, frameHeight; // the viewing frame
    double scrollWidth;                                  // the scroll bar at its right edge
    double sheetWidth;                                   // what the rules and titles span
};
SheetFrame PreviewFrame(bool big);

class SheetReport {
public:
    virtual ~SheetReport();
    SheetReport(const SheetReport &) = delete;
    SheetReport &operator=(const SheetReport &) = delete;

    // "POSTING REPORT For March, 2026", "ACCOUNT RECAPITULATION For Account: 1000 : Cash", ...
    const QString &caption() const { return caption_; }
    const std::vector<SheetHeading> &headings() const { return headings_; }
    const QString &fontName() const { return font_; }
    // The size of the sheet's type, in points; the headings use it too.
    static double fontSize();
    // One line of the body font, in whole twips.
    int lineHeight() const { return line_; }

    // The sheet's height in twips, exact; 0 for a report with nothing to show.
    virtual std::int64_t height() = 0;
    // Draws what lies between top and bottom (twips from the sheet's top) in sheet
    // coordinates: whatever crosses the band is drawn whole. Throws MissingAccount when a
    // line's account is gone.
    virtual void draw(Surface &surface, std::int64_t top, std::int64_t bottom) = 0;
    // Indexes a few more blocks ahead of time; whether the whole sheet is.
    virtual bool indexMore(std::int64_t blocks);

protected:
    SheetReport(QString caption, std::vector<SheetHeading> headings, QString font);

private:
    QString caption_;
    std::vector<SheetHeading> headings_;
    QString font_;
    int line_;
};

// The sheet of one report (posting, transaction, income statement, balance sheet, trial
// balance, or the recapitulation of `account`) in the font and layout given. Throws
// MissingAccount or MissingCategory when the chart lacks a row the report names; the
// statements rewrite the working balances first.
std::unique_ptr<SheetReport> MakeSheetReport(const std::shared_ptr<Database> &db, ReportKind kind,
                                             const ReportDates &dates, int account, const QString &fontName, bool big);

} // namespace tarvo
