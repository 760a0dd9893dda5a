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

std::function<quint32()> &NameSource()
{
    static std::function<quint32()> Source;
    return Source;
}

quint32 NextNameNumber()
{
    constexpr quint32 Range = 2147483647U;
    const std::function<quint32()> &Source = NameSource();
    if (Source)
        return Source() % Range;
    // QRandomGenerator::global() is thread-safe and seeded once for the process.
    return QRandomGenerator::global()->bounded(Range);
}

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
        const quint32 Number = NextNameNumber();
        const QString Name = Folder + QStringLiteral("TessalyInfo") + QString::number(Number) + Extension;
        const QByteArray Encoded = QFile::encodeName(Name);
        // O_EXCL is the whole guard: it fails on any existing name, a symbolic link included
        // (dangling or not), so no file is ever opened that another user or process planted.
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

void SetTempNameSource(std::function<quint32()> Source)
{
    NameSource() = std::move(Source);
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
