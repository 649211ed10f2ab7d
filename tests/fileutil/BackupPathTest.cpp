// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/BackupPath.h"

#include "shell/Settings.h"
#include "support/ModalHelper.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Each test has its own TestEnvironment, whose folder env.path() names. It also has a
// ScriptedUserInterface that records messages and answers them in the order the answers were
// queued.
class BackupPathWindow : public ::testing::Test {
protected:
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;

    // Creates the folder, nested names included, under the environment folder and returns its full
    // path.
    QString folder(const QString &name)
    {
        EXPECT_TRUE(QDir(env.path()).mkpath(name));
        return QDir(env.path()).filePath(name);
    }
    static QString shown(BackupPath &window)
    {
        // The folder of the tree's current row. It is read through FilePathRole, which works
        // through the proxy model the tree shows.
        return window.findChild<QTreeView *>("DirBox")->currentIndex().data(QFileSystemModel::FilePathRole).toString();
    }
    // What a click on the folder does.
    static void choose(BackupPath &window, const QString &folder)
    {
        auto *tree = window.findChild<QTreeView *>("DirBox");
        // The tree shows a sort/filter proxy over the QFileSystemModel. The source index must
        // therefore be mapped through the proxy before it can be made current.
        auto *shown = static_cast<QSortFilterProxyModel *>(tree->model());
        tree->setCurrentIndex(shown->mapFromSource(window.findChild<QFileSystemModel *>()->index(folder)));
    }
};

} // namespace

TEST_F(BackupPathWindow, ShowsTheRememberedFolderAndEscSavesTheFolderShown)
{
    const QString books = folder("Books");
    const QString save = folder("Books/Save");
    // The saved path is surrounded by spaces and ends in a slash, yet the window shows books: both
    // are stripped before the folder is looked up.
    Settings::SetBackPath("  " + books + "/  ");
    const QString workingFolder = QDir::currentPath();

    BackupPath window;
    EXPECT_EQ(window.windowTitle(), "Set Default Backup Path");
    EXPECT_EQ(shown(window), books);
    EXPECT_EQ(window.findChild<QComboBox *>("DriveBox")->currentData().toString(), "/");

    choose(window, save);
    // Escape closes the window from inside exec. The folder selected at that moment, Save, is
    // stored with one final slash.
    test::WhenModalShows([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    window.exec();
    EXPECT_EQ(Settings::BackPath(), save + "/");
    // Browsing the tree leaves the process working directory where it was.
    EXPECT_EQ(QDir::currentPath(), workingFolder);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(BackupPathWindow, AFolderThatIsGoneGivesWayToTheNearestOneAboveIt)
{
    const QString books = folder("Books");
    // Neither Old nor Old/2019 exists, so the window climbs to Books, the nearest existing folder
    // above them.
    Settings::SetBackPath(books + "/Old/2019/");
    BackupPath window;
    EXPECT_EQ(shown(window), books);
    window.show();
    window.close(); // the close button
    // Closing saves the folder shown, which replaces the missing one in the settings.
    EXPECT_EQ(Settings::BackPath(), books + "/");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(BackupPathWindow, AFolderOnADiskThatIsNotMountedAsksForItAndCancelClosesWithoutSaving)
{
    const QString stick = "/media/nobody-here/NOSUCHDISK";
    Settings::SetBackPath(stick + "/Books/");
    // Both answers are used by the constructor. Ok retries and finds the disk still missing, so
    // the message is shown a second time; Cancel ends the retries.
    ui.answer(Answer::Ok); // try again: still not there
    ui.answer(Answer::Cancel);
    BackupPath window;
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Please place a disk in drive " + stick);
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[1].text, ui.messages()[0].text);

    // Shown, it closes at once.
    window.exec();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Settings::BackPath(), stick + "/Books/");
}

TEST_F(BackupPathWindow, AnUnknownPathStartsInTheHomeFolder)
{
    // A drive-letter path matches no folder here, so the window starts in the home folder, and
    // closing saves that folder.
    Settings::SetBackPath("A:\\");
    BackupPath window;
    EXPECT_EQ(shown(window), QDir::homePath());
    window.show();
    window.close(); // the close button
    EXPECT_EQ(Settings::BackPath(), QDir::homePath() + "/");
}
