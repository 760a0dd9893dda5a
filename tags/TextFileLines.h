#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// Reads a text file the tools wrote: UTF-8, a leading byte-order mark dropped, lines ended by
// CR LF, CR or LF. A break at the very end adds no empty last line. Throws std::runtime_error
// when the file cannot be read.
QStringList ReadTextFileLines(const QString &FileName);

// The lines as one text, every line (the last one too) followed by CR LF.
QString LinesToText(const QStringList &Lines);

// Writes UTF-8 with a byte-order mark and CR LF after every line, the last one too, replacing the
// file. Throws std::runtime_error when the file cannot be created or fully written.
void WriteTextFileLines(const QString &FileName, const QStringList &Lines);

} // namespace velmora
