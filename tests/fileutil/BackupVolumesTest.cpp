// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/BackupVolumes.h"

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// The roots of the volumes in order, so one comparison checks both which volumes were kept and the
// order they come in.
QStringList roots(const QList<BackupVolume> &volumes)
{
    QStringList r;
    for (const BackupVolume &v : volumes)
        r << v.root;
    return r;
}

} // namespace

TEST(BackupVolumes, OffersHomeRootAndWritableDisksButNoSystemOrPseudoMounts)
{
    // Each entry gives a mount point, a file system type, a label and two flags. The expectation
    // keeps home, root, the two media disks and /srv/data. The pseudo and temporary mounts,
    // /boot/efi, both entries whose last flag is true and /mnt/nas, whose fourth field is false,
    // are all dropped.
    const QList<MountedVolume> mounted{
        {"/", "ext4", "", true, false},
        {"/proc", "proc", "", true, false},
        {"/dev/shm", "tmpfs", "", true, false},
        {"/tmp", "tmpfs", "", true, false},
        {"/boot/efi", "vfat", "", true, false},
        {"/snap/core/1", "squashfs", "", true, true},
        {"/media/ann/STICK", "vfat", "STICK", true, false},
        {"/run/media/ann/Backup Disk", "ext4", "Backup Disk", true, false},
        {"/mnt/cdrom", "iso9660", "", true, true},
        {"/mnt/nas", "nfs", "", false, false},
        {"/srv/data", "xfs", "Archive", true, false},
        {"/home/ann", "ext4", "", true, false},
    };
    // Home is passed with a trailing slash yet still matches /home/ann. Home comes first, then
    // root, then the rest in mount-list order.
    const QList<BackupVolume> volumes = SensibleVolumes(mounted, "/home/ann/");
    EXPECT_EQ(roots(volumes),
              QStringList({"/home/ann", "/", "/media/ann/STICK", "/run/media/ann/Backup Disk", "/srv/data"}));
    // Home is marked "(Home)", and /srv/data adds its label Archive. The STICK disk shows no label
    // in parentheses even though its label is STICK.
    EXPECT_EQ(volumes[0].label, "/home/ann (Home)");
    EXPECT_EQ(volumes[2].label, "/media/ann/STICK");
    EXPECT_EQ(volumes[4].label, "/srv/data (Archive)");
}

TEST(BackupVolumes, APathBelongsToTheDeepestVolumeHoldingIt)
{
    const QList<BackupVolume> volumes{{"/home/ann", ""}, {"/", ""}, {"/media/ann/STICK", ""}};
    // VolumeFor returns the index of the longest root that the path starts with, matched on whole
    // path components, or -1 when none matches.
    EXPECT_EQ(VolumeFor("/home/ann/Books/", volumes), 0);
    EXPECT_EQ(VolumeFor("/home/ann", volumes), 0);
    EXPECT_EQ(VolumeFor("/home/anna/Books", volumes), 1); // a longer name is not below home
    EXPECT_EQ(VolumeFor("/media/ann/STICK/save", volumes), 2);
    // A folder under /media that matches no listed disk falls back to the root volume, index 1.
    EXPECT_EQ(VolumeFor("/media/ann/OTHER/save", volumes), 1);
    EXPECT_EQ(VolumeFor("A:\\", volumes), -1);
}

struct MountPointCase {
    const char *path;
    const char *mountPoint;
};

class RemovableMountPoints : public ::testing::TestWithParam<MountPointCase> {};

TEST_P(RemovableMountPoints, NameTheDiskAPathNeeds)
{
    // As the cases show, the result is the first folder below /media/<user>, /run/media/<user> or
    // /mnt that holds the path. It is empty when the path has no such folder, as with /media/ann
    // alone.
    EXPECT_EQ(RemovableMountPoint(GetParam().path), GetParam().mountPoint);
}

INSTANTIATE_TEST_SUITE_P(Paths, RemovableMountPoints,
                         ::testing::Values(MountPointCase{"/media/ann/STICK/Books/", "/media/ann/STICK"},
                                           MountPointCase{"/run/media/ann/DISK", "/run/media/ann/DISK"},
                                           MountPointCase{"/mnt/usb/x", "/mnt/usb"}, MountPointCase{"/media/ann", ""},
                                           MountPointCase{"/home/ann/Books", ""}, MountPointCase{"/", ""}));

TEST(BackupVolumes, FolderPathsEndWithOneSlash)
{
    EXPECT_EQ(WithFinalSeparator("/home/ann/Books"), "/home/ann/Books/");
    EXPECT_EQ(WithFinalSeparator("/home/ann/Books/"), "/home/ann/Books/");
    // A slash is added only when missing, so the root stays a single "/".
    EXPECT_EQ(WithFinalSeparator("/"), "/");
}
