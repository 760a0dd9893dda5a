#include "TextLines.h"

#include <QStringConverter>
#include <QStringDecoder>

namespace velmora {

QStringList SplitTextLines(QStringView Text)
{
    QStringList Lines;
    qsizetype Start = 0;
    const qsizetype Size = Text.size();
    for (qsizetype i = 0; i < Size; ++i) {
        const char16_t C = Text[i].unicode();
        if (C != u'\r' && C != u'\n')
            continue;
        Lines.append(Text.mid(Start, i - Start).toString());
        if (C == u'\r' && i + 1 < Size && Text[i + 1] == u'\n')
            ++i;
        Start = i + 1;
    }
    if (Start < Size)
        Lines.append(Text.mid(Start).toString());
    return Lines;
}

QStringList DecodeTextLines(const QByteArray &Data)
{
    const auto Encoding = QStringConverter::encodingForData(Data);
    QStringDecoder Decoder(Encoding.value_or(QStringConverter::Utf8));
    QString Text = Decoder.decode(Data);
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    return SplitTextLines(Text);
}

QString JoinTextLines(const QStringList &Lines)
{
    qsizetype Size = 0;
    for (const QString &Line : Lines)
        Size += Line.size() + 2;
    QString Text;
    Text.reserve(Size);
    for (const QString &Line : Lines) {
        Text += Line;
        Text += QLatin1String("\r\n");
    }
    return Text;
}

QByteArray EncodeTextLines(const QStringList &Lines)
{
    return QByteArray("\xEF\xBB\xBF") + JoinTextLines(Lines).toUtf8();
}

} // namespace velmora
