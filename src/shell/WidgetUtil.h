// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tarvo {

// Gives a widget (or action) its control name, by which tests and tools find it.
template <typename W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Every window opens in the middle of the screen it belongs to (its parent's for a dialog)
// and wholly on it: placed when it first shows, when its size is known, and made no larger
// than the screen. A window already shown is placed at once.
void CenterForm(QWidget *window);
// Places a window as CenterForm does, now.
void PlaceOnScreen(QWidget *window);
// As CenterForm, but the window reopens where the user last left it in the same layout
// (normal or large) when that place lies wholly on a present screen; the place is kept in
// the settings ("Geometry"/NAME followed by "Normal" or "Large") when the window hides.
void RememberPlace(QWidget *window, const QString &name, bool large);
// Places a window now: its remembered place where it fits, else centred.
void PlaceWindow(QWidget *window);

// Selects the whole text of a box, so typing replaces it.
void SelectAllText(QLineEdit *box);

// A push button that Enter does not press unless it has the focus.
QPushButton *PlainButton(const char *name, const QString &caption, QWidget *parent);
// A label that shows data (sunken, as a box).
QLabel *DataBox(const char *name, QWidget *parent);
// A caption for a box; the label is the box's buddy, so the box is named by it.
QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent);
// The label whose buddy the box is, among its siblings; nullptr when none.
QLabel *CaptionOf(QWidget *box);
// A box with a small button or spinner right beside it, as one cell of a grid layout. A
// layout, not a holder widget: the box stays a sibling of its caption.
QHBoxLayout *BesideBox(QWidget *box, QWidget *side);
// The box takes no more than characters characters, counted as the ledger file counts them
// (a character outside the basic plane is one).
void LimitCharacters(QLineEdit *box, int characters);
// Tabs, line breaks and the other control characters typed or pasted into the box become
// spaces as they enter it, so a stored text never holds them.
void PlainTextOnly(QLineEdit *box);
// The box selects all its text whenever it gets the focus.
void SelectAllOnFocus(QLineEdit *box);
// F1 in the window opens the help at its page.
void AddHelpKey(QWidget *window, int context);
// Whether the event is a press of Enter or Return.
bool IsEnterKey(const QEvent *event);

// Sizes are written in twips: 1440 to the inch at the screen's logical resolution.
int TwipsToPixels(int twips, const QWidget *widget = nullptr);
int PixelsToTwips(int pixels, const QWidget *widget = nullptr);

} // namespace tarvo
