#pragma once

#include <QString>

namespace velmora {

// The lyrics memo's text files. Read as UTF-8, or as UTF-16 / UTF-32 when the file starts with
// that byte-order mark; line breaks of any kind come back as CR LF between the lines. Throws
// std::runtime_error when the file cannot be read.
QString ReadLyricsFile(const QString &FileName);

// Writes UTF-8 without a byte-order mark, every line ended by CR LF. The file is replaced only
// once the new text is completely written, so a failed write leaves the old file as it was.
// Throws std::runtime_error when it cannot be written.
void WriteLyricsFile(const QString &FileName, const QString &Text);

} // namespace velmora
