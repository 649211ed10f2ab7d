// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Settings.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;

// A fresh store has an empty ledger, printer and font, a backup path of the home folder with a
// trailing slash, every flag off and a page limit of 100.
TEST(Settings, DefaultsOfAFreshStore)
{
    test::TestEnvironment env;
    EXPECT_EQ(Settings::CurrentDatabase(), "");
    EXPECT_EQ(Settings::BackPath(), QDir::homePath() + "/");
    EXPECT_FALSE(Settings::BigScreen());
    EXPECT_FALSE(Settings::AltPosting());
    EXPECT_FALSE(Settings::AltTransaction());
    EXPECT_FALSE(Settings::AltReports());
    EXPECT_FALSE(Settings::FormalReports());
    EXPECT_FALSE(Settings::FullDate());
    EXPECT_EQ(Settings::PrinterName(), "");
    EXPECT_EQ(Settings::FontName(), "");
    EXPECT_EQ(Settings::PageLimit(), 100);
    // Reading the defaults writes nothing, so the key is still absent.
    EXPECT_FALSE(Settings::Has(Settings::SettingsSection, "BigScreen"));
}

TEST(Settings, StoredAsTextsInTheIniFile)
{
    test::TestEnvironment env;
    // Surrounding spaces are trimmed before the path is stored.
    Settings::SetCurrentDatabase("  /books/shop.mdb ");
    EXPECT_EQ(Settings::CurrentDatabase(), "/books/shop.mdb");
    // Toggle returns the new state: the first call turns the flag on and the second turns it off.
    EXPECT_TRUE(Settings::Toggle(Settings::SettingsSection, "AltPosting"));
    EXPECT_TRUE(Settings::AltPosting());
    EXPECT_FALSE(Settings::Toggle(Settings::SettingsSection, "AltPosting"));
    Settings::SetPageLimit(250);
    EXPECT_EQ(Settings::PageLimit(), 250);

    // The file lives under the test environment's folder, so tests never touch the user's own
    // settings.
    EXPECT_TRUE(Settings::FilePath().startsWith(env.path()));
    EXPECT_TRUE(Settings::FilePath().endsWith("MoravelTarvo/MoravelTarvo.ini"));
    QFile ini(Settings::FilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    // Flags are stored as the text True or False, and the page limit as text in the Printer
    // section.
    EXPECT_TRUE(text.contains("[Settings]\nAltPosting=False")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Printer]\nPageLimit=250")) << text.toStdString();
}

// Only the exact text "True" reads as on. Other casings, leading spaces, "1" and "yes" all read as
// off.
TEST(Settings, OnlyTheTextTrueIsOn)
{
    test::TestEnvironment env;
    for (const char *value : {"true", "TRUE", "1", "yes", " True"}) {
        Settings::Save(Settings::SettingsSection, "BigScreen", value);
        EXPECT_FALSE(Settings::BigScreen()) << value;
    }
    Settings::Save(Settings::SettingsSection, "BigScreen", "True");
    EXPECT_TRUE(Settings::BigScreen());
    // A toggle treats anything but "False" as on.
    Settings::Save(Settings::SettingsSection, "AltReports", "yes");
    EXPECT_FALSE(Settings::Toggle(Settings::SettingsSection, "AltReports"));
    // A page limit that is not a number falls back to the default of 100.
    Settings::Save(Settings::Printer, "PageLimit", "lots");
    EXPECT_EQ(Settings::PageLimit(), 100);
}
