// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/ScreenSurface.h"

#include <QPainter>

namespace tarvo {

ScreenSurface::ScreenSurface(QPainter &painter, double dotsPerInch, double width, double height)
    : painter_(painter), dpi_(dotsPerInch), width_(width), height_(height)
{
}

void ScreenSurface::drawText(double x, double y, const QString &text, Anchor anchor)
{
    (void)anchor;
    // The painter sizes fonts for its device and then scales by twips to pixels; the point
    // size undoes that scale.
    QFont font = Font();
    font.setPointSizeF(font.pointSizeF() * TwipsPerInch / dpi_);
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    painter_.drawText(QPointF(x, y + TextAscent()), text);
}

void ScreenSurface::drawLine(double x1, double y1, double x2, double y2)
{
    QPen pen(Qt::black, PenWidthTwips(LineWidth()), DrawStyle() == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine,
             Qt::FlatCap);
    painter_.setPen(pen);
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

} // namespace tarvo
