#include "RenameNoReplace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

TRenameOutcome Failure(int Error, QString *ErrorText)
{
    if (ErrorText)
        *ErrorText = QString::fromLocal8Bit(std::strerror(Error));
    return Error == EEXIST ? TRenameOutcome::Exists : TRenameOutcome::Failed;
}

TRenameOutcome LinkAndUnlink(const QByteArray &From, const QByteArray &To, QString *ErrorText)
{
    // The link fails with EEXIST where To is taken, so nothing can be replaced on this road either.
    if (::link(From.constData(), To.constData()) != 0)
        return Failure(errno, ErrorText);
    if (::unlink(From.constData()) != 0) {
        const int Error = errno;
        // Both names lead to the same file: dropping the new one leaves things as they were.
        ::unlink(To.constData());
        return Failure(Error, ErrorText);
    }
    return TRenameOutcome::Renamed;
}

} // namespace

TRenameOutcome RenameNoReplace(const QString &From, const QString &To, QString *ErrorText, TRenameMethod Method)
{
    const QByteArray FromName = QFile::encodeName(From);
    const QByteArray ToName = QFile::encodeName(To);
    if (Method == TRenameMethod::LinkOnly)
        return LinkAndUnlink(FromName, ToName, ErrorText);
    if (::renameat2(AT_FDCWD, FromName.constData(), AT_FDCWD, ToName.constData(), RENAME_NOREPLACE) == 0)
        return TRenameOutcome::Renamed;
    const int Error = errno;
    // The kernel or the file system has no RENAME_NOREPLACE.
    if (Error == EINVAL || Error == ENOSYS || Error == EOPNOTSUPP)
        return LinkAndUnlink(FromName, ToName, ErrorText);
    return Failure(Error, ErrorText);
}

} // namespace velmora
