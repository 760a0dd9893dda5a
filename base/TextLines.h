#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

// Splits at CR LF, CR or LF; a break at the very end does not start another, empty line.
QStringList SplitTextLines(QStringView Text);

// Decodes as UTF-8 unless a byte-order mark names another encoding; the mark is dropped.
QStringList DecodeTextLines(const QByteArray &Data);

// UTF-8 with a byte-order mark, every line (the last one included) followed by CR LF.
QByteArray EncodeTextLines(const QStringList &Lines);

// Every line followed by CR LF, as one text.
QString JoinTextLines(const QStringList &Lines);

} // namespace velmora
