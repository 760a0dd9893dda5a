/*
 * Reads a file's modification time with stat and writes it back with utimensat, leaving the access
 * time as it was; the guard takes the time in its constructor and puts it back in its destructor.
 */
#include "TFileTime.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace velmora {

TFileTime TFileTime::Of(const QString &FileName)
{
    TFileTime Time;
    struct stat Status
    {
    };
    if (::stat(QFile::encodeName(FileName).constData(), &Status) == 0) {
        Time.FValid = true;
        Time.FModificationTime = Status.st_mtim;
    }
    return Time;
}

bool TFileTime::ApplyTo(const QString &FileName) const
{
    if (!FValid)
        return false;
    timespec Times[2];
    Times[0].tv_sec = 0;
    // UTIME_OMIT in the access slot makes utimensat leave the access time unchanged, and tv_sec
    // there is then ignored.
    Times[0].tv_nsec = UTIME_OMIT;
    Times[1] = FModificationTime;
    return ::utimensat(AT_FDCWD, QFile::encodeName(FileName).constData(), Times, 0) == 0;
}

bool TFileTime::operator==(const TFileTime &Other) const
{
    return FValid == Other.FValid && FModificationTime.tv_sec == Other.FModificationTime.tv_sec &&
           FModificationTime.tv_nsec == Other.FModificationTime.tv_nsec;
}

TFileTimeGuard::TFileTimeGuard(const QString &FileName, bool Enabled) : FFileName(FileName)
{
    if (Enabled)
        FTime = TFileTime::Of(FileName);
}

TFileTimeGuard::~TFileTimeGuard()
{
    if (FTime.IsValid())
        FTime.ApplyTo(FFileName);
}

} // namespace velmora
