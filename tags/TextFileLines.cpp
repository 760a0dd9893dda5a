/*
 * Reads and writes text files as lists of lines in UTF-8. ReadTextFileLines drops a leading
 * byte-order mark and splits on CR LF, CR or LF. WriteTextFileLines puts the mark back in front
 * and ends every line with CR LF through LinesToText, so lines without breaks of their own read
 * back as written. Every failed open, read, write, flush or close throws through ThrowFileError.
 */
#include "TextFileLines.h"

#include <QFile>

#include <stdexcept>

namespace velmora {

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

[[noreturn]] void ThrowFileError(const char *Action, const QFile &File)
{
    // The message names the action, the file in the local 8-bit encoding and Qt's own error text,
    // as "cannot read <name>: <reason>".
    throw std::runtime_error(std::string("cannot ") + Action + " " +
                             QFile::encodeName(File.fileName()).toStdString() + ": " +
                             File.errorString().toStdString());
}

} // namespace

QStringList ReadTextFileLines(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        ThrowFileError("read", File);
    QByteArray Bytes = File.readAll();
    // readAll has no error return of its own, so a failed read shows only when the file is asked
    // afterwards.
    if (File.error() != QFileDevice::NoError)
        ThrowFileError("read", File);
    if (Bytes.startsWith(Utf8ByteOrderMark))
        Bytes.remove(0, Utf8ByteOrderMark.size());
    const QString Text = QString::fromUtf8(Bytes);

    QStringList Lines;
    qsizetype Start = 0;
    const qsizetype Length = Text.size();
    // Each CR or LF ends a line: "a\r\nb\rc\n" (7 characters) gives "a", "b" and "c", with the CR
    // LF pair counted once by the skip below.
    for (qsizetype i = 0; i < Length; ++i) {
        const QChar C = Text.at(i);
        if (C != QLatin1Char('\r') && C != QLatin1Char('\n'))
            continue;
        Lines.append(Text.mid(Start, i - Start));
        if (C == QLatin1Char('\r') && i + 1 < Length && Text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        Start = i + 1;
    }
    // Text after the last break becomes the last line. A text that ends in a break adds nothing
    // here, and an empty file gives no lines at all.
    if (Start < Length)
        Lines.append(Text.mid(Start));
    return Lines;
}

QString LinesToText(const QStringList &Lines)
{
    QString Text;
    qsizetype Size = 0;
    for (const QString &Line : Lines)
        Size += Line.size() + 2;
    Text.reserve(Size);
    for (const QString &Line : Lines) {
        Text += Line;
        Text += QLatin1String("\r\n");
    }
    return Text;
}

void WriteTextFileLines(const QString &FileName, const QStringList &Lines)
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ThrowFileError("write", File);
    // The mark goes in front of the text, the same mark ReadTextFileLines drops.
    const QByteArray Bytes = Utf8ByteOrderMark + LinesToText(Lines).toUtf8();
    // A short write or a failed flush throws.
    if (File.write(Bytes) != Bytes.size() || !File.flush())
        ThrowFileError("write", File);
    File.close();
    // close can still fail while it flushes, so the error is checked once more after it.
    if (File.error() != QFileDevice::NoError)
        ThrowFileError("write", File);
}

} // namespace velmora
