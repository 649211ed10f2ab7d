// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WidgetUtil.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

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
