#include "GuessTags.h"

#include "EpisodeRules.h"

namespace velmora {

TGuessedTags GuessTags(const QString &FileName)
{
    TGuessedTags Guess;
    if (FileName.isEmpty())
        return Guess;
    const QString Name = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.indexOf(QLatin1Char('.'));
    if (Dot >= 0) {
        // "_" stands for a blank in file names, so it is read as one before the parts are
        // trimmed: "Some_Artist_-_Some_Title" splits like "Some Artist - Some Title".
        const QString Base = Name.left(Dot).replace(QLatin1Char('_'), QLatin1Char(' '));
        const qsizetype Dash = Base.indexOf(QLatin1Char('-'));
        if (Dash >= 0) {
            // The blank before the "-" goes with the trimming; any other character there is part
            // of the artist's name ("Name-Title" is by "Name").
            Guess.Artist = Base.left(Dash).trimmed();
            Guess.Title = Base.mid(Dash + 1).trimmed();
        } else {
            Guess.Title = Base;
        }
    }
    int Season = 0;
    int Episode = 0;
    if (ExtractSeasonEpisode(Name, Season, Episode)) {
        Guess.HasSeasonEpisode = true;
        Guess.Season = Season;
        Guess.Episode = Episode;
    }
    return Guess;
}

} // namespace velmora
