// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace tarvo {

// Gives a widget (or action) its control name, by which tests and tools find it.
template <typename W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Moves a window to the middle of its screen (the primary screen before it is shown).
void CenterForm(QWidget *window);

// Selects the whole text of a box, so typing replaces it.
void SelectAllText(QLineEdit *box);

// Sizes are written in twips: 1440 to the inch at the screen's logical resolution.
int TwipsToPixels(int twips, const QWidget *widget = nullptr);
int PixelsToTwips(int pixels, const QWidget *widget = nullptr);

} // namespace tarvo
