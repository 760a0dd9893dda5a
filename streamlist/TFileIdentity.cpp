/*
 * Builds a file's identity from stat. An empty name, a failing stat or a path that is no regular
 * file yields none.
 */
#include "TFileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace velmora {

std::optional<TFileIdentity> TFileIdentity::Of(const QString &FileName)
{
    struct stat Info {};
    if (FileName.isEmpty() || ::stat(QFile::encodeName(FileName).constData(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return std::nullopt;
    constexpr qint64 Billion = 1000000000;
    TFileIdentity Identity;
    Identity.Device = qint64(Info.st_dev);
    Identity.Inode = qint64(Info.st_ino);
    Identity.Size = qint64(Info.st_size);
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    Identity.ModifiedNs = qint64(Info.st_mtim.tv_sec) * Billion + qint64(Info.st_mtim.tv_nsec);
    Identity.ChangedNs = qint64(Info.st_ctim.tv_sec) * Billion + qint64(Info.st_ctim.tv_nsec);
    return Identity;
}

} // namespace velmora
