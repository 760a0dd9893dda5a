#pragma once

// Files a test writes and reads as they are, byte for byte.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

namespace velmora::test {

// Lines as the program's own list files hold them: UTF-16LE with a byte order mark, CR LF ends.
inline QByteArray Utf16File(const QStringList &Lines)
{
    QStringEncoder Encoder(QStringEncoder::Utf16LE);
    QByteArray Bytes("\xFF\xFE", 2);
    for (const QString &Line : Lines)
        Bytes += QByteArray(Encoder.encode(Line + QStringLiteral("\r\n")));
    return Bytes;
}

inline bool WriteBytes(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

inline QByteArray ReadBytes(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace velmora::test
