// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace tarvo {

// Report units: 1440 twips to the inch, 20 to the point.
constexpr double TwipsPerInch = 1440.0;
// Titles, header rules and voucher rules span this width.
constexpr double ReportWidth = 11520.0;

enum class LineStyle { Solid = 0, Dotted = 2 };

// Where a text was meant to line up; surfaces that lay text out again (the recording
// surface's plain text) keep right-aligned figures right-aligned. Drawing ignores it.
enum class Anchor { Left, Right, Centre };

// What a report is drawn on: a page model in twips with a current position, the current
// font and line settings, and the report operations built on them. x grows to the right,
// y downwards, from the top left of the printable area. Printing a text puts its top left
// corner at the current position and leaves the position just right of it; a line end
// goes back to the left edge and down by the height of one line of the current font.
//
// Text is measured the same way on every surface (the font at 1440 dots to the inch,
// without hinting), so a report breaks its lines and pages alike on paper, in a file and
// in the tests.
class Surface {
public:
    virtual ~Surface() = default;
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    // Extent of the drawing area.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;

    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void SetCurrentX(double x) { x_ = x; }
    void SetCurrentY(double y) { y_ = y; }

    QString FontName() const { return font_.family(); }
    void SetFontName(const QString &name);
    double FontSize() const { return font_.pointSizeF(); }
    void SetFontSize(double points);
    bool FontBold() const { return font_.bold(); }
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontUnderline(bool on);
    void SetFontStrikethrough(bool on);
    const QFont &Font() const { return font_; }

    // Width of the text, and height of one line of the current font, in twips.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text = QStringLiteral("M")) const;
    // Distance from the top of a line to its baseline, in the current font.
    double TextAscent() const;

    // Line width in device pixels of a 300-dot printer; the style for the lines that follow.
    int LineWidth() const { return lineWidth_; }
    void SetLineWidth(int width) { lineWidth_ = width; }
    LineStyle DrawStyle() const { return style_; }
    void SetDrawStyle(LineStyle style) { style_ = style; }

    // Prints at the current position without ending the line.
    void Print(const QString &text, Anchor anchor = Anchor::Left);
    // Ends the line: back to the left edge, down one line of the current font.
    void EndLine();
    void Line(double x1, double y1, double x2, double y2);

    // The next page, with the position at its top left; the first page needs no call.
    void NewPage();
    // The document is complete: it goes to the printer or into its file.
    virtual void EndDoc() = 0;
    // The document is discarded: nothing of it reaches the printer or a file.
    virtual void AbortDoc() = 0;

    // --- report operations ---
    // Ends the line n times (n < 1 does nothing).
    void PrintNewLines(int n);
    void PrintLeft(double x, const QString &text);
    // Right edge at x.
    void PrintRight(double x, const QString &text);
    // Centred between x1 and x2 (never left of 0).
    void PrintCentred(double x1, double x2, const QString &text);
    // Centred on x (never left of 0).
    void PrintCentredAt(double x, const QString &text);
    // Signed money (parentheses for negatives): the digits of positive and negative
    // amounts line up at x - width of ")", the closing parenthesis hangs to x.
    void PrintAmount(double x, Currency amount);
    // A solid rule of width w across the current line, then half a line down.
    void PrintRule(int width, double x1, double x2);
    // A dotted rule through the middle of the current line; the position stays on the line.
    void PrintDottedRule(double x1, double x2);
    // A heavy rule exactly under a text right-aligned at x.
    void PrintUnderline(const QString &text, double x);
    // Trimmed, then shortened from the end until it fits the width (possibly to nothing).
    QString FitTextToWidth(const QString &text, double width) const;
    // A title centred on the report width between two heavy rules as wide as the title.
    void PrintSectionTitle(const QString &title);
    // A signed amount between heavy rules above and below it (a grand total).
    void PrintRuledAmount(double x, Currency amount);

protected:
    Surface();

    // Draws a text with its top left corner at (x, y), in the current font.
    virtual void drawText(double x, double y, const QString &text, Anchor anchor) = 0;
    // Draws a line in the current line width and style.
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void startPage() = 0;

private:
    const QFontMetricsF &metrics() const;
    void fontChanged() { metrics_ = nullptr; }

    QFont font_;
    mutable const QFontMetricsF *metrics_ = nullptr;
    double x_ = 0;
    double y_ = 0;
    int lineWidth_ = 1;
    LineStyle style_ = LineStyle::Solid;
};

// The font as every surface measures and draws it.
QFont ReportFont(const QString &family, double points);

// How much a page of that printable width is drawn smaller so the report width fits (1:
// wide enough).
double FitScale(double printableWidth);

// Height of one line of the font, in twips, as every surface measures it.
double ReportLineHeight(const QString &family, double points);

// Line width in twips of a width given in device pixels of a 300-dot printer.
double PenWidthTwips(int width);

} // namespace tarvo
