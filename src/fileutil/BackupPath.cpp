// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/BackupPath.h"

#include "shell/Settings.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>

namespace tarvo {

namespace {

bool isReadableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// The folders of one volume, with the volume's own folder as the tree's single top item (its
// parent folders are let through only to reach it; the tree starts below them).
class VolumeFolders : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setRoot(const QString &root)
    {
        root_ = root;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *folders = static_cast<const QFileSystemModel *>(sourceModel());
        const QString path = folders->filePath(folders->index(row, 0, parent));
        return IsWithin(path, root_) || IsWithin(root_, path);
    }

private:
    QString root_;
};

} // namespace

BackupPath::BackupPath(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupPath"));
    setWindowTitle(QStringLiteral("Set Default Backup Path"));

    DriveBox = Named(new QComboBox(this), "DriveBox");
    DirBox = Named(new QTreeView(this), "DirBox");
    Label1 = Named(new QLabel(QStringLiteral("&Drive:"), this), "Label1");
    Label1->setBuddy(DriveBox);
    Label2 = Named(new QLabel(QStringLiteral("&Folder:"), this), "Label2");
    Label2->setBuddy(DirBox);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    OKButton->setDefault(true);

    Folders = new QFileSystemModel(this);
    Folders->setReadOnly(true);
    Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    Shown = new VolumeFolders(this);
    Shown->setSourceModel(Folders);
    DirBox->setModel(Shown);
    DirBox->setHeaderHidden(true);
    for (int column = 1; column < Folders->columnCount(); ++column)
        DirBox->hideColumn(column);
    DirBox->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DriveBox, 1, 0);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(DirBox, 3, 0);
    grid->addLayout(buttons, 4, 0);
    grid->setRowStretch(3, 1);
    resize(TwipsToPixels(5400, this), TwipsToPixels(5400, this));

    connect(DriveBox, &QComboBox::activated, this, &BackupPath::on_DriveBox_activated);
    connect(OKButton, &QPushButton::clicked, this, &BackupPath::on_OKButton_clicked);

    OriginalFolder = QDir::currentPath();
    CenterForm(this);

    ChosenPath = Settings::BackPath().trimmed();
    FolderPart = QDir::cleanPath(QDir::fromNativeSeparators(ChosenPath));
    fillDriveBox();
    // The drive is the volume that holds the folder; a folder on removable media names its
    // own mount point, which may not be there.
    const int volume = VolumeFor(FolderPart, Volumes);
    const QString removable = RemovableMountPoint(FolderPart);
    if (!removable.isEmpty() && (volume < 0 || Volumes[volume].root.size() < removable.size()))
        DrivePart = removable;
    else if (volume >= 0)
        DrivePart = Volumes[volume].root;
    else {
        // Not a path on this machine at all: start in the home folder.
        DrivePart = Volumes.first().root;
        FolderPart = DrivePart;
    }

    while (!showDrive(DrivePart)) {
        if (!askForDisk(DrivePart)) {
            Abort = true;
            break;
        }
        fillDriveBox(); // the disk may have been mounted meanwhile
    }
    if (!Abort)
        showFolder(FolderPart);
}

void BackupPath::fillDriveBox()
{
    Volumes = BackupVolumes();
    DriveBox->clear();
    for (const BackupVolume &v : Volumes)
        DriveBox->addItem(v.label, v.root);
}

// Shows the volume at root in both lists; false when it is not mounted or cannot be read.
bool BackupPath::showDrive(const QString &root)
{
    const int index = DriveBox->findData(root);
    if (index < 0 || !isReadableFolder(root))
        return false;
    DriveBox->setCurrentIndex(index);
    Folders->setRootPath(root);
    static_cast<VolumeFolders *>(Shown)->setRoot(root);
    const QModelIndex top = Shown->mapFromSource(Folders->index(root));
    DirBox->setRootIndex(top.parent());
    DirBox->setCurrentIndex(top);
    DirBox->expand(top);
    return true;
}

// Makes path the current folder; a folder that is gone gives way to the nearest one above it.
void BackupPath::showFolder(const QString &path)
{
    const QString root = DriveBox->currentData().toString();
    QString folder = path;
    while (folder.size() > root.size() && !isReadableFolder(folder))
        folder = QFileInfo(folder).path();
    if (folder.size() < root.size() || !isReadableFolder(folder))
        folder = root;
    const QModelIndex index = Shown->mapFromSource(Folders->index(folder));
    for (QModelIndex above = index.parent(); above.isValid() && above != DirBox->rootIndex(); above = above.parent())
        DirBox->expand(above);
    DirBox->setCurrentIndex(index);
    DirBox->scrollTo(index);
}

bool BackupPath::askForDisk(const QString &drive)
{
    return MessageBox(MessageIcon::Exclamation, AppTitle, QStringLiteral("Please place a disk in drive ") + drive,
                      MessageButtons::OkCancel) == Answer::Ok;
}

QString BackupPath::folderPath() const
{
    const QModelIndex current = Shown->mapToSource(DirBox->currentIndex());
    return current.isValid() ? Folders->filePath(current) : DriveBox->currentData().toString();
}

void BackupPath::on_DriveBox_activated(int index)
{
    const QString root = DriveBox->itemData(index).toString();
    const QString shown = folderPath();
    while (!showDrive(root)) {
        if (!askForDisk(root)) {
            // Put the drive list back on the folder still shown; closing saves that folder.
            DriveBox->setCurrentIndex(std::max(0, VolumeFor(shown, Volumes)));
            close();
            return;
        }
    }
}

void BackupPath::on_OKButton_clicked()
{
    accept();
}

void BackupPath::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterForm(this);
    if (Abort)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void BackupPath::done(int result)
{
    if (!Closed) {
        Closed = true;
        QDir::setCurrent(OriginalFolder);
        if (!Abort)
            Settings::SetBackPath(WithFinalSeparator(folderPath()));
    }
    QDialog::done(result);
}

} // namespace tarvo
