#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// Reads a text file the tools wrote, decoded by DecodeTextLines (UTF-8 unless a byte-order mark
// says otherwise, the mark dropped, lines ended by CR LF, CR or LF). Throws std::runtime_error
// when the file cannot be read.
QStringList ReadTextFileLines(const QString &FileName);

// Reads an XML file written by people or other programs, decoded by DecodeXMLTextLines in the
// encoding it declares; answers nothing when it cannot be decoded faithfully. Throws
// std::runtime_error when the file cannot be read.
std::optional<QStringList> ReadXMLTextFileLines(const QString &FileName);

// Writes the lines as EncodeTextLines does (UTF-8 with a byte-order mark, CR LF after every
// line), replacing the file. Throws std::runtime_error when the file cannot be created or fully written.
void WriteTextFileLines(const QString &FileName, const QStringList &Lines);

// As WriteTextFileLines, but only into a file it creates itself: when anything (a file, a folder,
// a link) already has that name, it throws and leaves it alone. A file it created but could not
// fully write is removed before it throws.
void WriteNewTextFileLines(const QString &FileName, const QStringList &Lines);

} // namespace velmora
