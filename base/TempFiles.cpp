#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace velmora {

namespace {

// Names collide only by chance; this many collisions in a row mean something else is wrong.
constexpr int MaxNameAttempts = 1000;

} // namespace

QString MakeTempFileName(const QString &Extension)
{
    const QString TempPath = QDir::tempPath();
    // Qt answers an empty path when TMPDIR names no existing folder; never fall back to "/".
    if (TempPath.isEmpty())
        throw std::runtime_error("the temporary folder does not exist");
    const QString Folder = TempPath + QLatin1Char('/');
    int LastError = 0;
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        // QRandomGenerator::global() is thread-safe and seeded once for the process.
        const quint32 Number = QRandomGenerator::global()->bounded(2147483647U);
        const QString Name = Folder + QStringLiteral("TessalyInfo") + QString::number(Number) + Extension;
        const QByteArray Encoded = QFile::encodeName(Name);
        const int Fd = ::open(Encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (Fd >= 0) {
            ::close(Fd);
            return Name;
        }
        LastError = errno;
        if (LastError != EEXIST)
            break;
    }
    throw std::runtime_error("cannot create a temporary file in " + QFile::encodeName(Folder).toStdString() +
                             ": " + std::generic_category().message(LastError));
}

qint64 GetFileSizeOf(const QString &FileName)
{
    const QFileInfo Info(FileName);
    if (!Info.exists() || Info.isDir())
        return -1;
    return Info.size();
}

TTempFile::TTempFile(QString FileName) : FFileName(std::move(FileName)) {}

TTempFile::~TTempFile()
{
    Remove();
}

TTempFile::TTempFile(TTempFile &&Other) noexcept : FFileName(std::exchange(Other.FFileName, QString())) {}

TTempFile &TTempFile::operator=(TTempFile &&Other) noexcept
{
    if (this != &Other) {
        Remove();
        FFileName = std::exchange(Other.FFileName, QString());
    }
    return *this;
}

TTempFile TTempFile::Create(const QString &Extension)
{
    return TTempFile(MakeTempFileName(Extension));
}

void TTempFile::Remove()
{
    if (!FFileName.isEmpty()) {
        QFile::remove(FFileName);
        FFileName.clear();
    }
}

QString TTempFile::Release()
{
    return std::exchange(FFileName, QString());
}

} // namespace velmora
