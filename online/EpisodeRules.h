#pragma once

#include <QString>

namespace velmora {

// The bare name of a file: the part after the last "/", cut before its last "." when
// there is one. "/" is the only path delimiter: ":" and "\" are ordinary file-name characters
// on Linux. A name that begins with its only "." (".hidden") gives an empty name.
QString FileNameWithoutExtension(const QString &FileName);

// Finds the season and episode numbers of a TV episode in a file name (without folder, with its
// extension) by its "SxxEyy" mark, exactly by these steps: the first "S" with an "E"
// at most four positions after it, one to three characters between them and a number in the
// (up to) three characters after the "E" wins. Letters are compared ignoring ASCII case.
// Answers true when both numbers were found; when false, Season and Episode hold the values of
// the last attempt and must not be used.
bool ExtractSeasonEpisode(const QString &FileName, int &Season, int &Episode);

// What a series search starts from when the file has no show or title tag: the bare name cut
// before its first "SxxEyy" mark, with dots and underscores as blanks ("Throne.Game.S02E01.mkv"
// gives "Throne Game"); the whole bare name when nothing is left before the mark.
QString SeriesSearchTextFromFileName(const QString &FileName);

} // namespace velmora
