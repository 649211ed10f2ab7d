// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WidgetUtil.h"

#include "shell/Help.h"
#include "shell/Settings.h"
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
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

// What a text box takes: control characters typed or pasted become spaces (when asked), and an
// edit that would make the text longer than the limit, counted in characters, is refused.
class BoxTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    void setLimit(int characters) { limit_ = characters; }
    void setPlain() { plain_ = true; }
    State validate(QString &input, int &) const override
    {
        if (plain_)
            input = ControlCharactersToSpaces(input);
        return limit_ >= 0 && CharacterCount(input) > limit_ ? Invalid : Acceptable;
    }

private:
    int limit_ = -1;
    bool plain_ = false;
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

// The title bar and borders a window manager adds, for as long as the window has none yet.
constexpr int AssumedFrameWidth = 16;
constexpr int AssumedFrameHeight = 40;

// The screen a window belongs to: its parent's for a dialog, else its own.
QScreen *screenToPlaceOn(const QWidget *window)
{
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return screenOf(parent && parent->isVisible() ? parent : window);
}

const QString GeometrySection = QStringLiteral("Geometry");
const char *const PlaceKeyProperty = "tarvoPlaceKey";

QString placeKey(const QWidget *window)
{
    return window->property(PlaceKeyProperty).toString();
}

struct StoredPlace {
    QRect normal;
    bool maximized = false;
};

// Stored as the text "x,y,width,height" of the window without its frame in its normal
// state, followed by ",maximized" when it was left maximised.
std::optional<StoredPlace> storedPlace(const QString &key)
{
    QStringList parts = Settings::Get(GeometrySection, key).split(QLatin1Char(','));
    const bool maximized = parts.size() == 5 && parts.back().trimmed() == QLatin1String("maximized");
    if (maximized)
        parts.removeLast();
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool ok = false;
        values[i] = parts[qsizetype(i)].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect place(values[0], values[1], values[2], values[3]);
    return place.isValid() ? std::optional<StoredPlace>({place, maximized}) : std::nullopt;
}

// A remembered place is used only where the window, frame included, lies wholly on one of
// today's screens: a screen unplugged since must not leave it out of reach. A window left
// maximised is maximised again wherever it is.
bool restorePlace(QWidget *window)
{
    const QString key = placeKey(window);
    const std::optional<StoredPlace> stored = key.isEmpty() ? std::nullopt : storedPlace(key);
    if (!stored)
        return false;
    const QRect &place = stored->normal;
    bool fits = place.width() >= window->minimumWidth() && place.height() >= window->minimumHeight();
    if (fits) {
        const QRect outer =
            place.marginsAdded(QMargins(AssumedFrameWidth / 2, AssumedFrameHeight - AssumedFrameWidth / 2,
                                        AssumedFrameWidth / 2, AssumedFrameWidth / 2));
        const QList<QScreen *> screens = QGuiApplication::screens();
        fits = std::any_of(screens.begin(), screens.end(),
                           [&](const QScreen *screen) { return screen->availableGeometry().contains(outer); });
    }
    if (fits)
        window->setGeometry(place);
    else if (stored->maximized)
        PlaceOnScreen(window);
    if (stored->maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return fits || stored->maximized;
}

class PlaceSaver : public QObject {
public:
    using QObject::QObject;
    static inline const QString Name = QStringLiteral("PlaceSaver");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && watched == parent()) {
            auto *window = static_cast<QWidget *>(watched);
            const bool maximized = window->isMaximized() || window->isFullScreen();
            const QRect place = maximized ? window->normalGeometry() : window->geometry();
            if (place.isValid())
                Settings::Save(
                    GeometrySection, placeKey(window),
                    QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()) +
                        (maximized ? QStringLiteral(",maximized") : QString()));
        }
        return false;
    }
};

class CentreOnFirstShow : public QObject {
public:
    using QObject::QObject;
    static inline const QString Name = QStringLiteral("CentreOnFirstShow");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            PlaceWindow(static_cast<QWidget *>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void PlaceOnScreen(QWidget *window)
{
    const QScreen *screen = window ? screenToPlaceOn(window) : nullptr;
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.isNull() || !window->isVisible())
        frame = frame.expandedTo(QSize(AssumedFrameWidth, AssumedFrameHeight));
    // Never larger than the screen, as far as the window's smallest size allows.
    const QSize fitted = window->size().boundedTo(area.size() - frame).expandedTo(window->minimumSize());
    if (fitted != window->size())
        window->resize(fitted);
    const QSize outer = fitted + frame;
    const int left = area.x() + std::max(0, (area.width() - outer.width()) / 2);
    const int top = area.y() + std::max(0, (area.height() - outer.height()) / 2);
    window->move(left, top);
}

void CenterForm(QWidget *window)
{
    if (!window)
        return;
    if (window->isVisible()) {
        PlaceOnScreen(window);
        return;
    }
    // Before it is shown a window's size is not yet what its layout makes it: it is placed
    // when it shows, the first time only, so a window the user moved stays where it is.
    if (!window->findChild<QObject *>(CentreOnFirstShow::Name, Qt::FindDirectChildrenOnly)) {
        auto *placer = new CentreOnFirstShow(window);
        placer->setObjectName(CentreOnFirstShow::Name);
        window->installEventFilter(placer);
    }
}

void RememberPlace(QWidget *window, const QString &name, bool large)
{
    if (!window)
        return;
    window->setProperty(PlaceKeyProperty, name + (large ? QStringLiteral("Large") : QStringLiteral("Normal")));
    if (!window->findChild<QObject *>(PlaceSaver::Name, Qt::FindDirectChildrenOnly)) {
        auto *saver = new PlaceSaver(window);
        saver->setObjectName(PlaceSaver::Name);
        window->installEventFilter(saver);
    }
    CenterForm(window);
}

void PlaceWindow(QWidget *window)
{
    if (window && !restorePlace(window))
        PlaceOnScreen(window);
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

namespace {

// One validator per box, so the character limit and the plain-text rule hold together.
BoxTextValidator *boxValidator(QLineEdit *box)
{
    auto *validator = dynamic_cast<BoxTextValidator *>(const_cast<QValidator *>(box->validator()));
    if (!validator) {
        validator = new BoxTextValidator(box);
        box->setValidator(validator);
    }
    return validator;
}

} // namespace

void LimitCharacters(QLineEdit *box, int characters)
{
    boxValidator(box)->setLimit(characters);
}

void PlainTextOnly(QLineEdit *box)
{
    boxValidator(box)->setPlain();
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
