// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WidgetUtil.h"

#include "shell/Help.h"
#include "shell/TextUtil.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QValidator>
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

// Refuses an edit that would make the text longer than the limit, counted in characters.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int characters, QObject *parent) : QValidator(parent), characters_(characters) {}
    State validate(QString &input, int &) const override
    {
        return CharacterCount(input) > characters_ ? Invalid : Acceptable;
    }

private:
    int characters_;
};

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the event, so a mouse click that gave the focus does not drop the selection again.
        if (event->type() == QEvent::FocusIn)
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, box, [box] { SelectAllText(box); });
        return false;
    }
};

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

QPushButton *PlainButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = Named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

QLabel *DataBox(const char *name, QWidget *parent)
{
    auto *box = Named(new QLabel(parent), name);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    return box;
}

QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLabel *CaptionOf(QWidget *box)
{
    for (QLabel *label : box->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == box)
            return label;
    return nullptr;
}

QHBoxLayout *BesideBox(QWidget *box, QWidget *side)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(box, 1);
    row->addWidget(side);
    return row;
}

void LimitCharacters(QLineEdit *box, int characters)
{
    box->setValidator(new CharacterLimit(characters, box));
}

void SelectAllOnFocus(QLineEdit *box)
{
    box->installEventFilter(new SelectAllFilter(box));
}

void AddHelpKey(QWidget *window, int context)
{
    auto *help = new QShortcut(QKeySequence::HelpContents, window);
    QObject::connect(help, &QShortcut::activated, window, [window, context] { ShowHelpContext(window, context); });
}

bool IsEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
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
