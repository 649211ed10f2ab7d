// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace tarvo {

// A place a backup can go, as the backup folder chooser lists it: the home folder, the
// root file system, and writable disks such as removable media.
struct BackupVolume {
    QString root;  // the folder at its top, without a final "/" (except "/" itself)
    QString label; // what the drive list shows
};

// What the system says about one mounted file system.
struct MountedVolume {
    QString root;
    QString fsType;
    QString name;
    bool ready = true;
    bool readOnly = false;
};

// The mounted file systems that make sense as backup places, home first, then "/", then the
// rest by their roots. Pseudo file systems, system folders and read-only mounts are left out.
QList<BackupVolume> SensibleVolumes(const QList<MountedVolume> &mounted, const QString &home);
// The same for this machine.
QList<BackupVolume> BackupVolumes();

// The index of the volume whose root holds path (the deepest one), -1 when none does.
int VolumeFor(const QString &path, const QList<BackupVolume> &volumes);

// The mount point a removable disk would have for path (/media/USER/NAME, /run/media/USER/NAME
// or /mnt/NAME), empty when the path is not on removable media.
QString RemovableMountPoint(const QString &path);

// path is the folder root itself or lies below it (both clean, with "/" separators).
bool IsWithin(const QString &path, const QString &root);

// A folder path with "/" separators and one final "/".
QString WithFinalSeparator(const QString &path);

} // namespace tarvo
