#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// Splits at CR LF, CR or LF; a break at the very end does not start another, empty line.
QStringList SplitTextLines(QStringView Text);

// Decodes as UTF-8 unless a byte-order mark names another encoding; the mark is dropped.
QStringList DecodeTextLines(const QByteArray &Data);

// Decodes an XML text in the encoding it names: a byte-order mark first (UTF-8, UTF-16 or UTF-32),
// else the encoding="..." of its <?xml ...?> declaration, else UTF-8; a UTF-16 or UTF-32 text that
// begins with '<' needs no mark. The mark is dropped. Answers nothing when the declared encoding is
// unknown or the bytes are not valid in the encoding: read anyway, such a text would come back
// with replacement characters that a later save writes into the file.
std::optional<QStringList> DecodeXMLTextLines(const QByteArray &Data);

// UTF-8 with a byte-order mark, every line (the last one included) followed by CR LF.
QByteArray EncodeTextLines(const QStringList &Lines);

// Every line followed by CR LF, as one text.
QString JoinTextLines(const QStringList &Lines);

} // namespace velmora
