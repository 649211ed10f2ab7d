// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Sound.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Runs the test in another working folder and comes back.
struct InFolder {
    QString previous = QDir::currentPath();
    explicit InFolder(const QString &folder) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous); }
};

} // namespace

TEST(Sound, DingFileFromTheWorkingFolderFirstThenTheShippedOne)
{
    test::TestEnvironment env;
    InFolder here(env.path());
    const QString shipped = QStringLiteral(TARVO_SOURCE_DIR "/resources/ding.wav");
    ASSERT_TRUE(QFile::exists(shipped));
    EXPECT_EQ(SoundFolders().front(), QDir::currentPath());
    // Without a file here, one of the other folders supplies it (installed or in the sources).
    EXPECT_FALSE(FindDingFile().isEmpty());
    EXPECT_NE(FindDingFile(), env.file("ding.wav"));

    ASSERT_TRUE(QFile::copy(shipped, env.file("ding.wav")));
    EXPECT_EQ(FindDingFile(), env.file("ding.wav"));
}

TEST(Sound, WithoutASoundOutputDingBeepsAndReturns)
{
    DingPlayer player;
    EXPECT_FALSE(player.hasOutput().has_value());
    player.play(); // the offscreen platform has no sound output
    EXPECT_EQ(player.hasOutput(), false);
    player.play();
}
