#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora::test {

// A small tree the walk tests share (files are empty; names are what matters):
//   a.mkv  B.mkv  notes.txt
//   locked/f.mkv           (no permissions at all)
//   sub/c.mkv  sub/deep/d.MKV  sub/loop -> the tree's top
//   Sub2/e.mka
inline bool MakeWalkTree(const QString &Root)
{
    QDir Dir(Root);
    if (!Dir.mkpath(QStringLiteral("sub/deep")) || !Dir.mkpath(QStringLiteral("Sub2")) ||
        !Dir.mkpath(QStringLiteral("locked")))
        return false;
    for (const char *Name : {"a.mkv", "B.mkv", "notes.txt", "locked/f.mkv", "sub/c.mkv", "sub/deep/d.MKV", "Sub2/e.mka"}) {
        QFile File(Dir.filePath(QString::fromLatin1(Name)));
        if (!File.open(QIODevice::WriteOnly))
            return false;
    }
    return QFile::link(Root, Dir.filePath(QStringLiteral("sub/loop"))) &&
           QFile::setPermissions(Dir.filePath(QStringLiteral("locked")), QFile::Permissions());
}

// The tests run as root in CI, where a folder without permissions is still readable: for the
// life of this guard the calling thread gives up the two capabilities that override file
// permissions, so "locked" fails to list as it would for any user. Without them nothing changes.
class TWithoutPermissionOverride
{
public:
    TWithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct Reduced[2];
        std::memcpy(Reduced, FSaved, sizeof Reduced);
        Reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        FReduced = syscall(SYS_capset, &FHeader, Reduced) == 0;
    }
    ~TWithoutPermissionOverride()
    {
        if (FReduced)
            syscall(SYS_capset, &FHeader, FSaved);
    }
    TWithoutPermissionOverride(const TWithoutPermissionOverride &) = delete;
    TWithoutPermissionOverride &operator=(const TWithoutPermissionOverride &) = delete;

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FReduced = false;
};

} // namespace velmora::test
