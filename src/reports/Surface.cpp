// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/Surface.h"

#include "shell/Formats.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <cmath>

namespace tarvo {

namespace {

// A paint device of 1440 dots to the inch: one dot is one twip, so metrics come out in twips.
const QPaintDevice &twipDevice()
{
    // The image is built once, on first use; only its resolution matters to the metrics, so a
    // single pixel is enough.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(56693); // 1440 dots to the inch
        image.setDotsPerMeterY(56693);
        return image;
    }();
    return device;
}

// Metrics per font, kept for the run: reports use a handful of fonts and measure a lot.
const QFontMetricsF &metricsFor(const QFont &font)
{
    // Keyed by QFont::key(), so equal fonts share one entry. The map is never copied, and
    // inserting leaves existing entries in place, so the references handed out here, and the
    // pointer Surface keeps, stay valid for the rest of the run.
    static QMap<QString, QFontMetricsF> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QFontMetricsF(font, &twipDevice()));
    return *it;
}

} // namespace

QFont ReportFont(const QString &family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: the texts of a report stay plain letters wherever the document goes.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return font;
}

double FitScale(double printableWidth)
{
    // Example: a printable width of 9000 twips gives 9000 / 11520 = 0.78125; any width of 11520 or
    // more draws at full size.
    return printableWidth < ReportWidth ? printableWidth / ReportWidth : 1.0;
}

double ReportLineHeight(const QString &family, double points)
{
    return metricsFor(ReportFont(family, points)).height();
}

double PenWidthTwips(int width)
{
    // Example: width 5 gives 5 * 1440 / 300 = 24 twips.
    return width * TwipsPerInch / 300.0;
}

Surface::Surface() : font_(ReportFont(QString(), 10)) {}

void Surface::SetFontName(const QString &name)
{
    font_.setFamily(name);
    // Each font setter drops the cached metrics, so the next measurement looks up the changed
    // font.
    fontChanged();
}

void Surface::SetFontSize(double points)
{
    font_.setPointSizeF(points);
    fontChanged();
}

void Surface::SetFontBold(bool on)
{
    font_.setBold(on);
    fontChanged();
}

void Surface::SetFontItalic(bool on)
{
    font_.setItalic(on);
    fontChanged();
}

void Surface::SetFontUnderline(bool on)
{
    font_.setUnderline(on);
    fontChanged();
}

void Surface::SetFontStrikethrough(bool on)
{
    font_.setStrikeOut(on);
    fontChanged();
}

const QFontMetricsF &Surface::metrics() const
{
    // Resolved lazily from the run-wide cache in metricsFor, so the pointer outlives any font
    // change; only fontChanged clears it.
    if (!metrics_)
        metrics_ = &metricsFor(font_);
    return *metrics_;
}

double Surface::TextWidth(const QString &text) const
{
    return metrics().horizontalAdvance(text);
}

double Surface::TextHeight(const QString &text) const
{
    // One line per newline plus one: "a\nb" is two lines high, and empty text still measures one
    // line.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    return metrics().height() * lines;
}

double Surface::TextAscent() const
{
    return metrics().ascent();
}

void Surface::Print(const QString &text, Anchor anchor)
{
    if (!text.isEmpty())
        drawText(x_, y_, text, anchor);
    // Empty text draws nothing, and its width of zero leaves the position where it was.
    x_ += TextWidth(text);
}

void Surface::EndLine()
{
    x_ = 0;
    // TextHeight with its default text, so the step is one line of the current font whatever was
    // printed.
    y_ += TextHeight();
}

void Surface::Line(double x1, double y1, double x2, double y2)
{
    drawLine(x1, y1, x2, y2);
}

void Surface::NewPage()
{
    startPage();
    x_ = 0;
    y_ = 0;
}

void Surface::PrintNewLines(int n)
{
    for (int i = 0; i < n; ++i)
        EndLine();
}

void Surface::PrintLeft(double x, const QString &text)
{
    x_ = x;
    Print(text);
}

void Surface::PrintRight(double x, const QString &text)
{
    x_ = x - TextWidth(text);
    Print(text, Anchor::Right);
}

void Surface::PrintCentred(double x1, double x2, const QString &text)
{
    // Example: a text 2000 wide between 0 and 11520 starts at round(4760) = 4760. A text wider
    // than the span starts left of x1, and is held at 0 only when that would go negative.
    x_ = std::max(0.0, std::round(x1 + ((x2 - x1) - TextWidth(text)) / 2));
    Print(text, Anchor::Centre);
}

void Surface::PrintCentredAt(double x, const QString &text)
{
    x_ = std::max(0.0, std::round(x - TextWidth(text) / 2));
    Print(text, Anchor::Centre);
}

void Surface::PrintAmount(double x, Currency amount)
{
    const QString text = FormatMoneySigned(amount);
    const double right = amount.isNegative() ? x : x - TextWidth(QStringLiteral(")"));
    x_ = right - TextWidth(text);
    Print(text, Anchor::Right);
}

void Surface::PrintRule(int width, double x1, double x2)
{
    lineWidth_ = width;
    drawLine(x1, y_, x2, y_);
    // Half a line down, so the text that follows sits below the rule rather than on it.
    y_ += TextHeight() / 2;
    x_ = 0;
}

void Surface::PrintDottedRule(double x1, double x2)
{
    // Down by half a line to draw through the middle, then back up by the same rounded amount, so
    // the current line is unchanged. The style is left solid afterwards, whatever it was before.
    const double h = std::round(TextHeight() / 2);
    y_ += h;
    style_ = LineStyle::Dotted;
    lineWidth_ = 1;
    drawLine(x1, y_, x2, y_);
    y_ -= h;
    style_ = LineStyle::Solid;
    x_ = 0;
}

void Surface::PrintUnderline(const QString &text, double x)
{
    PrintRule(5, x - TextWidth(text), x);
}

QString Surface::FitTextToWidth(const QString &text, double width) const
{
    QString fitted = text.trimmed();
    // Chops one character at a time from the end and measures again; the result is empty when even
    // the first character is too wide.
    while (!fitted.isEmpty() && TextWidth(fitted) > width)
        fitted.chop(1);
    return fitted;
}

void Surface::PrintSectionTitle(const QString &title)
{
    const double w = TextWidth(title);
    // e is the right end of the title once it is centred on the report width: a title 2000 wide
    // gives e = round(4760 + 2000) = 6760, so both rules run from 4760 to 6760.
    const double e = std::round((ReportWidth - w) / 2 + w);
    EndLine();
    PrintRule(5, e - w, e);
    // The rule has already moved half a line down; these 40 twips pull the title back up towards
    // it. The 20 added after the line end drop the lower rule a little below the title.
    y_ -= 40;
    PrintCentred(0, ReportWidth, title);
    EndLine();
    y_ += 20;
    PrintRule(5, e - w, e);
    EndLine();
}

void Surface::PrintRuledAmount(double x, Currency amount)
{
    const double top = y_;
    const QString text = FormatMoneySigned(amount);
    const double right = amount.isNegative() ? x : x - TextWidth(QStringLiteral(")"));
    const double left = right - TextWidth(text);
    lineWidth_ = 5;
    // Rules sit 20 twips above the text's top and 20 below its bottom, both as wide as the text.
    // The position stays on the same line, just right of the amount.
    drawLine(left, top - 20, right, top - 20);
    x_ = left;
    Print(text, Anchor::Right);
    const double below = top + TextHeight() + 20;
    drawLine(left, below, right, below);
}

} // namespace tarvo
