// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/BackupVolumes.h"

#include <QDir>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>

namespace tarvo {

namespace {

// Gives '/' separators with ".", ".." and doubled or trailing slashes resolved, the form IsWithin
// and the volume roots compare.
QString clean(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// True for a root at or under one of the listed system folders, except under "/run/media":
// "/run/media/u/stick" is kept while "/run/user" is dropped.
bool isSystemFolder(const QString &root)
{
    static const QStringList system{QStringLiteral("/proc"), QStringLiteral("/sys"),  QStringLiteral("/dev"),
                                    QStringLiteral("/run"),  QStringLiteral("/boot"), QStringLiteral("/snap"),
                                    QStringLiteral("/var"),  QStringLiteral("/tmp"),  QStringLiteral("/usr"),
                                    QStringLiteral("/etc"),  QStringLiteral("/opt"),  QStringLiteral("/efi")};
    if (IsWithin(root, QStringLiteral("/run/media")))
        return false;
    return std::any_of(system.begin(), system.end(), [&](const QString &s) { return IsWithin(root, s); });
}

bool isPseudoFileSystem(const QString &fsType)
{
    static const QStringList pseudo{
        QStringLiteral("proc"),        QStringLiteral("sysfs"),     QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),      QStringLiteral("tmpfs"),     QStringLiteral("ramfs"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),   QStringLiteral("overlay"),
        QStringLiteral("squashfs"),    QStringLiteral("autofs"),    QStringLiteral("mqueue"),
        QStringLiteral("debugfs"),     QStringLiteral("tracefs"),   QStringLiteral("securityfs"),
        QStringLiteral("pstore"),      QStringLiteral("configfs"),  QStringLiteral("fusectl"),
        QStringLiteral("binfmt_misc"), QStringLiteral("hugetlbfs"), QStringLiteral("bpf"),
        QStringLiteral("nsfs"),        QStringLiteral("efivarfs")};
    return pseudo.contains(fsType);
}

} // namespace

// Home comes first, then "/", then the other volumes sorted by root. Mounts at "/" or at home are
// skipped so neither is listed twice, and an empty home gives "/" alone.
QList<BackupVolume> SensibleVolumes(const QList<MountedVolume> &mounted, const QString &home)
{
    QList<BackupVolume> found;
    const QString homeRoot = clean(home);
    if (!homeRoot.isEmpty())
        found.append({homeRoot, homeRoot + QStringLiteral(" (Home)")});
    // The root file system is always offered: whatever it is mounted from, folders outside
    // home live there.
    found.append({QStringLiteral("/"), QStringLiteral("/")});

    QList<BackupVolume> others;
    for (const MountedVolume &v : mounted) {
        const QString root = clean(v.root);
        if (root.isEmpty() || root == QLatin1String("/") || root == homeRoot)
            continue;
        // Volumes that are not ready, are read-only, are pseudo file systems or sit in system
        // folders cannot take a backup folder and are left out.
        if (!v.ready || v.readOnly || isPseudoFileSystem(v.fsType) || isSystemFolder(root))
            continue;
        QString label = root;
        // The name is added only when the root does not already end in it: root "/media/stick"
        // with name "stick" stays as it is, while with name "DATA" it becomes "/media/stick
        // (DATA)".
        if (!v.name.isEmpty() && !root.endsWith(QLatin1Char('/') + v.name))
            label += QStringLiteral(" (") + v.name + QLatin1Char(')');
        others.append({root, label});
    }
    // QString's operator< compares UTF-16 code units, so the order is case-sensitive.
    std::sort(others.begin(), others.end(),
              [](const BackupVolume &a, const BackupVolume &b) { return a.root < b.root; });
    found.append(others);
    return found;
}

QList<BackupVolume> BackupVolumes()
{
    QList<MountedVolume> mounted;
    for (const QStorageInfo &info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid())
            continue;
        mounted.append({info.rootPath(), QString::fromLatin1(info.fileSystemType()), info.name(), info.isReady(),
                        info.isReadOnly()});
    }
    return SensibleVolumes(mounted, QDir::homePath());
}

// The longest root that holds the path wins. For "/home/u/docs" with "/home/u" at index 0 and "/"
// at 1, the result is 0. A relative path matches nothing and gives -1.
int VolumeFor(const QString &path, const QList<BackupVolume> &volumes)
{
    const QString target = clean(path);
    int best = -1;
    for (int i = 0; i < volumes.size(); ++i) {
        if (IsWithin(target, volumes[i].root) && (best < 0 || volumes[i].root.size() > volumes[best].root.size()))
            best = i;
    }
    return best;
}

// "/media/u/stick/x" gives "/media/u/stick", "/run/media/u/stick/x" gives "/run/media/u/stick" and
// "/mnt/usb/x" gives "/mnt/usb"; "/media/u", with too few parts, gives an empty string.
QString RemovableMountPoint(const QString &path)
{
    const QStringList parts = clean(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    auto prefix = [&](int count) { return QLatin1Char('/') + parts.mid(0, count).join(QLatin1Char('/')); };
    if (parts.size() >= 3 && parts[0] == QLatin1String("media"))
        return prefix(3);
    if (parts.size() >= 4 && parts[0] == QLatin1String("run") && parts[1] == QLatin1String("media"))
        return prefix(4);
    if (parts.size() >= 2 && parts[0] == QLatin1String("mnt"))
        return prefix(2);
    return QString();
}

// Matches whole path parts, so "/home/user2" is not within "/home/user"; root "/" holds every
// absolute path. Both paths are expected in clean's form with no trailing slash.
bool IsWithin(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// "C:\x" becomes "C:/x/", a path already ending in '/' is returned as it is, and an empty path
// gives "/".
QString WithFinalSeparator(const QString &path)
{
    QString result = QDir::fromNativeSeparators(path);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace tarvo
