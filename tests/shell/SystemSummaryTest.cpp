// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SystemSummary.h"

#include "Version.h"

#include <gtest/gtest.h>

using namespace tarvo;

TEST(SystemSummary, NamesProgramQtSystemAndCipherVersions)
{
    const auto cipher = ReadCipherVersions();
    ASSERT_TRUE(cipher);
    EXPECT_FALSE(cipher->sqlite.isEmpty());
    // A plain SQLite answers no cipher pragma: this proves the encrypting library is the one linked.
    EXPECT_FALSE(cipher->cipher.isEmpty());

    const auto lines = SystemSummary();
    ASSERT_TRUE(lines);
    const QString text = lines->join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Moravel Tarvo " TARVO_VERSION_TEXT))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt: ") + qVersion()));
    EXPECT_TRUE(text.contains(QStringLiteral("SQLCipher: ") + cipher->cipher));
    EXPECT_TRUE(text.contains(QStringLiteral("SQLite: ") + cipher->sqlite));
    EXPECT_TRUE(text.contains(QStringLiteral("Operating system: ")));
}
