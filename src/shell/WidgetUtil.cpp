// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WidgetUtil.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tarvo {

namespace {

constexpr double TwipsPerInch = 1440.0;

QScreen *screenOf(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

double logicalDpi(const QWidget *widget)
{
    const QScreen *screen = screenOf(widget);
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

} // namespace

void CenterForm(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!window || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void SelectAllText(QLineEdit *box)
{
    if (box)
        box->setSelection(0, static_cast<int>(box->text().size()));
}

int TwipsToPixels(int twips, const QWidget *widget)
{
    return static_cast<int>(std::lround(twips * logicalDpi(widget) / TwipsPerInch));
}

int PixelsToTwips(int pixels, const QWidget *widget)
{
    return static_cast<int>(std::lround(pixels * TwipsPerInch / logicalDpi(widget)));
}

} // namespace tarvo
