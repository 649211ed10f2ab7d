// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WidgetUtil.h"

#include "shell/Settings.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

using namespace tarvo;

TEST(WidgetUtil, TwipsAre1440ToTheLogicalInch)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    EXPECT_EQ(TwipsToPixels(1440), qRound(dpi));
    EXPECT_EQ(TwipsToPixels(2900), qRound(2900 * dpi / 1440));
    EXPECT_EQ(PixelsToTwips(qRound(dpi)), 1440);
    EXPECT_EQ(TwipsToPixels(0), 0);
    EXPECT_NEAR(PixelsToTwips(TwipsToPixels(3800)), 3800, 1440 / dpi);
}

TEST(WidgetUtil, CenterFormPutsTheWindowInTheMiddleOfTheScreen)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    CenterForm(&window);
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), area.center().y(), 1);
}

namespace {

const QString GeometrySection = QStringLiteral("Geometry");

// Shows a 300x200 window that remembers its place as "Sample" in the given layout; its
// frame-less geometry once shown. Closing it (when the caller moves it first) stores the place.
QRect ShowSample(bool large, const std::optional<QRect> &moveTo = std::nullopt)
{
    QWidget window;
    window.resize(300, 200);
    RememberPlace(&window, QStringLiteral("Sample"), large);
    window.show();
    const QRect shown = window.geometry();
    if (moveTo)
        window.setGeometry(*moveTo);
    window.close();
    return shown;
}

bool Centred(const QRect &place)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return std::abs(place.center().x() - area.center().x()) <= 1 &&
           std::abs(place.center().y() - area.center().y()) <= 1;
}

} // namespace

TEST(WidgetUtil, ARememberedPlaceComesBackInItsOwnLayout)
{
    test::TestEnvironment env;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(area.x() + 60, area.y() + 70, 320, 210);
    EXPECT_TRUE(Centred(ShowSample(false, moved))); // nothing remembered yet
    EXPECT_EQ(Settings::Get(GeometrySection, QStringLiteral("SampleNormal")),
              QStringLiteral("%1,%2,320,210").arg(moved.x()).arg(moved.y()));
    EXPECT_EQ(ShowSample(false), moved);
    // The large layout keeps a place of its own.
    EXPECT_TRUE(Centred(ShowSample(true)));
}

TEST(WidgetUtil, APlaceThatDoesNotFitWhollyOnAScreenOpensCentred)
{
    test::TestEnvironment env;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto place = [](int x, int y, int w, int h) {
        return QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(w).arg(h);
    };
    const QStringList unfit{
        place(area.right() - 100, area.y() + 70, 300, 200),            // partly off the right edge
        place(area.x() + area.width() + 100, area.y() + 70, 300, 200), // on a screen unplugged since
        place(area.x() + 60, area.y(), 300, 200),                      // its title bar above the screen
        place(area.x() + 60, area.y() + 70, area.width(), 200),        // wider than the screen
        QStringLiteral("60,70,abc,200"),
        QStringLiteral("60,70,300"),
    };
    for (const QString &stored : unfit) {
        Settings::Save(GeometrySection, QStringLiteral("SampleNormal"), stored);
        EXPECT_TRUE(Centred(ShowSample(false))) << stored.toStdString();
    }
}

// A window left maximised opens maximised, keeping the place it had before for when it is
// restored; so does one whose place no longer fits.
TEST(WidgetUtil, AWindowLeftMaximisedOpensMaximised)
{
    test::TestEnvironment env;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(area.x() + 60, area.y() + 70, 320, 210);
    {
        QWidget window;
        window.resize(300, 200);
        RememberPlace(&window, QStringLiteral("Sample"), false);
        window.show();
        window.setGeometry(normal);
        window.setWindowState(Qt::WindowMaximized);
        window.close();
    }
    EXPECT_EQ(Settings::Get(GeometrySection, QStringLiteral("SampleNormal")),
              QStringLiteral("%1,%2,320,210,maximized").arg(normal.x()).arg(normal.y()));
    for (const QString &stored : {Settings::Get(GeometrySection, QStringLiteral("SampleNormal")),
                                  QStringLiteral("%1,70,300,200,maximized").arg(area.right() + 500)}) {
        Settings::Save(GeometrySection, QStringLiteral("SampleNormal"), stored);
        QWidget window;
        window.resize(300, 200);
        RememberPlace(&window, QStringLiteral("Sample"), false);
        window.show();
        EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized)) << stored.toStdString();
        window.setWindowState(Qt::WindowNoState);
        EXPECT_TRUE(area.contains(window.geometry())) << stored.toStdString();
    }
}

TEST(WidgetUtil, SelectAllTextSelectsEverything)
{
    QLineEdit box("1010 : Cash in Bank");
    box.setCursorPosition(3);
    SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), "1010 : Cash in Bank");
    EXPECT_EQ(box.selectionStart(), 0);
    SelectAllText(nullptr);
}

// A box holds as many characters as the ledger's column, counted as the file counts them.
TEST(WidgetUtil, LimitCharactersCountsCharactersNotUnits)
{
    QLineEdit box;
    LimitCharacters(&box, 40);
    QString forty;
    for (int i = 0; i < 40; ++i)
        forty += QString::fromUcs4(U"\U0001F950", 1);
    box.insert(forty);
    EXPECT_EQ(box.text(), forty);
    box.insert(QStringLiteral("x"));
    EXPECT_EQ(box.text(), forty);
    box.clear();
    box.insert(QString(41, QLatin1Char('a')));
    EXPECT_EQ(box.text(), QString());
}
