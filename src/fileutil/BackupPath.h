// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileutil/BackupVolumes.h"

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace tarvo {

// "Set Default Backup Path": a drive list of the mounted volumes and a folder tree. However
// the window closes (OK, Esc, the close button) the folder shown is saved as "BackPath".
class BackupPath : public QDialog {
    Q_OBJECT
public:
    explicit BackupPath(QWidget *parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_DriveBox_activated(int index);
    void on_OKButton_clicked();

private:
    void fillDriveBox();
    bool showDrive(const QString &root);
    void showFolder(const QString &path);
    bool askForDisk(const QString &drive);
    QString folderPath() const;

    QString OriginalFolder; // the working folder at opening, restored at closing
    QString ChosenPath;
    QString DrivePart;
    QString FolderPart;
    bool Abort = false; // the disk question was cancelled at opening: close at once, save nothing
    bool Closed = false;
    QList<BackupVolume> Volumes;

    QLabel *Label1;
    QLabel *Label2;
    QComboBox *DriveBox;
    QTreeView *DirBox;
    QFileSystemModel *Folders;
    QSortFilterProxyModel *Shown; // the folders of the drive shown
    QPushButton *OKButton;
};

} // namespace tarvo
