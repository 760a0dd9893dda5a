/*
 * Writes and reads the log as UTF-16 LE text. Each call opens the file anew, so no handle stays
 * open between log lines.
 */
#include "TLogFile.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>

namespace velmora {

void TLogFile::Delete() const
{
    QFile::remove(FFileName);
}

QString TLogFile::FormatLine(const QString &Text)
{
    return QLocale().toString(QTime::currentTime(), QLocale::LongFormat) + QLatin1Char(' ') + Text;
}

void TLogFile::Append(const QString &Line) const
{
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadWrite))
        return;
    QByteArray Bytes;
    // Only an empty file gets the byte-order mark, so appending to an existing log never inserts a
    // second one.
    if (File.size() == 0)
        Bytes = QByteArray("\xFF\xFE", 2);
    QStringEncoder Encoder(QStringEncoder::Utf16LE);
    Bytes.append(QByteArray(Encoder.encode(Line + QStringLiteral("\r\n"))));
    File.seek(File.size());
    File.write(Bytes);
}

QString TLogFile::ReadAll() const
{
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly))
        return QString();
    QByteArray Bytes = File.readAll();
    if (Bytes.startsWith("\xFF\xFE"))
        Bytes.remove(0, 2);
    // An odd trailing byte cannot form a UTF-16 unit and is dropped before decoding.
    if (Bytes.size() % 2 != 0)
        Bytes.chop(1);
    QStringDecoder Decoder(QStringDecoder::Utf16LE);
    return Decoder.decode(Bytes);
}

} // namespace velmora
