/*
 * Reads and writes the lyrics memo's text files, joining the lines read with CR LF and writing
 * each line as UTF-8 ended by CR LF, through QSaveFile.
 */
#include "LyricsFile.h"

#include "TextFileLines.h"
#include "TextLines.h"

#include <QSaveFile>

#include <stdexcept>

namespace velmora {

QString ReadLyricsFile(const QString &FileName)
{
    return ReadTextFileLines(FileName).join(QStringLiteral("\r\n"));
}

void WriteLyricsFile(const QString &FileName, const QString &Text)
{
    QByteArray Data;
    for (const QString &Line : SplitTextLines(Text))
        Data += Line.toUtf8() + QByteArrayLiteral("\r\n");
    QSaveFile File(FileName);
    // A failed open, a short write or a failed commit each throws with QSaveFile's error text.
    if (!File.open(QIODevice::WriteOnly) || File.write(Data) != Data.size() || !File.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the file %1: %2").arg(FileName, File.errorString()).toStdString());
}

} // namespace velmora
