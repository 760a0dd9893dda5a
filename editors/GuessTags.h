#pragma once

#include <QString>

namespace velmora {

// What "Guess tags" takes from a file name. An empty text is nothing guessed and leaves its field
// as it is; the season and episode count only together.
struct TGuessedTags
{
    QString Artist;
    QString Title;
    bool HasSeasonEpisode = false;
    int Season = 0;
    int Episode = 0;

    bool operator==(const TGuessedTags &) const = default;
};

// The file name without folder is cut before its first "." and "_" reads as a blank. "Artist -
// Title" splits at the first "-", each part trimmed, so only a blank goes before the "-"
// ("Name-Title" is by "Name"); a name without "-" is the title. The season and episode come from
// the name's "SxxEyy" mark. An empty FileName (a template without a file) guesses nothing.
TGuessedTags GuessTags(const QString &FileName);

} // namespace velmora
