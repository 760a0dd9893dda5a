#include "TextLines.h"

#include <QRegularExpression>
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

namespace {

// The encoding name of an XML declaration at the very start of an 8-bit text, or nothing.
QByteArray DeclaredXMLEncoding(const QByteArray &Data)
{
    if (!Data.startsWith("<?xml"))
        return {};
    // A declaration is short; a long text without its end is not searched to the end.
    const qsizetype End = QByteArrayView(Data).first(qMin<qsizetype>(Data.size(), 1024)).indexOf("?>");
    if (End < 0)
        return {};
    static const QRegularExpression Encoding(
        QStringLiteral("^<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    const QRegularExpressionMatch Match = Encoding.match(QString::fromLatin1(Data.left(End)));
    return Match.hasMatch() ? Match.captured(2).toLatin1() : QByteArray();
}

} // namespace

std::optional<QStringList> DecodeXMLTextLines(const QByteArray &Data)
{
    // Stateless: a sequence cut off at the end of the text is an error too, not a state kept for
    // bytes that never come.
    constexpr auto Flags = QStringConverter::Flag::Stateless;
    QStringDecoder Decoder(QStringConverter::Utf8, Flags);
    if (const auto Marked = QStringConverter::encodingForData(Data, u'<')) {
        Decoder = QStringDecoder(*Marked, Flags);
    } else if (const QByteArray Declared = DeclaredXMLEncoding(Data); !Declared.isEmpty()) {
        const auto Known = QStringConverter::encodingForName(Declared.constData());
        // A declaration read from 8-bit bytes that names UTF-16 or UTF-32 contradicts those very
        // bytes; editors leave such declarations behind when they save a file as UTF-8.
        const bool Wide = Known && *Known != QStringConverter::Utf8 && *Known != QStringConverter::Latin1 &&
                          *Known != QStringConverter::System;
        if (!Wide)
            Decoder = QStringDecoder(Declared.constData(), Flags);
    }
    if (!Decoder.isValid())
        return std::nullopt;
    QString Text = Decoder.decode(Data);
    if (Decoder.hasError())
        return std::nullopt;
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
