#include "ToolOutputTail.h"

#include <QFile>
#include <QStringList>

namespace velmora {

namespace {

bool IsUTF8Continuation(char Byte)
{
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

// Line ends become '\n'; nothing else that moves the cursor, rings, or starts an escape sequence
// in a terminal survives.
QString MadeSafe(const QString &Text)
{
    QString Safe;
    Safe.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar C = Text.at(i);
        const char16_t U = C.unicode();
        if (U == u'\r') {
            if (i + 1 >= Text.size() || Text.at(i + 1) != u'\n')
                Safe += u'\n';
        } else if (U == u'\n' || U == 0x2028 || U == 0x2029) {
            Safe += u'\n';
        } else if (U == u'\t') {
            Safe += u' ';
        } else if (U == 0xFEFF) {
            // byte-order mark of a redirected report
        } else if (C.category() == QChar::Other_Control) {
            Safe += QStringLiteral("\\x%1").arg(unsigned(U), 2, 16, QLatin1Char('0'));
        } else {
            Safe += C;
        }
    }
    return Safe;
}

} // namespace

QString ToolOutputTail(const QByteArray &Bytes)
{
    QByteArray Tail = Bytes.right(ToolOutputTailBytes);
    if (Tail.size() < Bytes.size()) {
        // The limit cut into the text: the first line is a fragment, unless it is all there is.
        const qsizetype LineEnd = Tail.indexOf('\n');
        if (LineEnd >= 0 && LineEnd + 1 < Tail.size()) {
            Tail.remove(0, LineEnd + 1);
        } else {
            qsizetype Skip = 0;
            while (Skip < Tail.size() && Skip < 3 && IsUTF8Continuation(Tail.at(Skip)))
                ++Skip;
            Tail.remove(0, Skip);
        }
    }
    QStringList Lines;
    for (const QString &Line : MadeSafe(QString::fromUtf8(Tail)).split(u'\n')) {
        const QString Trimmed = Line.trimmed();
        if (!Trimmed.isEmpty())
            Lines << Trimmed;
    }
    if (Lines.size() > ToolOutputTailLines)
        Lines = Lines.mid(Lines.size() - ToolOutputTailLines);
    const QString Text = Lines.join(u'\n');
    // Escapes can make binary output four times longer than the bytes it came from.
    if (Text.size() > ToolOutputTailBytes)
        return QStringLiteral("\u2026") + Text.right(ToolOutputTailBytes - 1);
    return Text;
}

QString ReadToolOutputTail(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const qint64 Size = File.size();
    // One byte before the tail tells ToolOutputTail that the beginning is missing.
    const qint64 Start = qMax<qint64>(0, Size - ToolOutputTailBytes - 1);
    if (Start > 0 && !File.seek(Start))
        return {};
    return ToolOutputTail(File.read(ToolOutputTailBytes + 1));
}

} // namespace velmora
