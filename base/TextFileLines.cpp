/*
 * Reads and writes whole text files as lists of lines, leaving text encoding to the TextLines
 * functions and handling only the file input and output here. Each failure to open, read, write,
 * flush or close becomes a std::runtime_error built by ThrowFileError. Both writers share
 * WriteOpenFile; the writer that only creates new files also removes its half-written file before
 * rethrowing.
 */
#include "TextFileLines.h"
#include "TextLines.h"

#include <QFile>

#include <stdexcept>

namespace velmora {

namespace {

[[noreturn]] void ThrowFileError(const char *Action, const QFile &File)
{
    // The message reads "cannot <Action> <name>: <Qt's error text>", with the name in the local
    // 8-bit encoding.
    throw std::runtime_error(std::string("cannot ") + Action + " " +
                             QFile::encodeName(File.fileName()).toStdString() + ": " +
                             File.errorString().toStdString());
}

QByteArray ReadFileBytes(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        ThrowFileError("read", File);
    QByteArray Bytes = File.readAll();
    // readAll still answers the bytes it got after an error, so a short read is caught only by
    // this check.
    if (File.error() != QFileDevice::NoError)
        ThrowFileError("read", File);
    return Bytes;
}

} // namespace

QStringList ReadTextFileLines(const QString &FileName)
{
    return DecodeTextLines(ReadFileBytes(FileName));
}

std::optional<QStringList> ReadXMLTextFileLines(const QString &FileName)
{
    return DecodeXMLTextLines(ReadFileBytes(FileName));
}

namespace {

void WriteOpenFile(QFile &File, const QStringList &Lines)
{
    const QByteArray Bytes = EncodeTextLines(Lines);
    if (File.write(Bytes) != Bytes.size() || !File.flush())
        ThrowFileError("write", File);
    // Close is checked separately because an error can surface only when the file is closed.
    File.close();
    if (File.error() != QFileDevice::NoError)
        ThrowFileError("write", File);
}

} // namespace

void WriteTextFileLines(const QString &FileName, const QStringList &Lines)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ThrowFileError("write", File);
    WriteOpenFile(File, Lines);
}

void WriteNewTextFileLines(const QString &FileName, const QStringList &Lines)
{
    QFile File(FileName);
    // NewOnly opens with O_CREAT | O_EXCL: no existing name is ever followed or truncated.
    if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        ThrowFileError("create", File);
    try {
        WriteOpenFile(File, Lines);
    } catch (...) {
        // Closed before removal so that no open handle is left on the file being deleted.
        File.close();
        QFile::remove(FileName);
        throw;
    }
}

} // namespace velmora
