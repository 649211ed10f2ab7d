// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/Surface.h"

class QPainter;

namespace tarvo {

// Draws on a window through a painter that maps twips to the screen's pixels (the caller
// scales and scrolls the painter). Text keeps the size it has on paper: a 10-point line is
// as tall on the screen as any 10-point text there.
class ScreenSurface : public Surface {
public:
    // dotsPerInch: the logical resolution of the painter's device.
    ScreenSurface(QPainter &painter, double dotsPerInch, double width, double height);

    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }
    void EndDoc() override {}
    void AbortDoc() override {}

protected:
    void drawText(double x, double y, const QString &text, Anchor anchor) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void startPage() override {}

private:
    QPainter &painter_;
    double dpi_;
    double width_, height_;
};

} // namespace tarvo
