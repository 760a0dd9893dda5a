#include "TMovieSearchStart.h"

#include "EpisodeRules.h"

namespace velmora {

TMovieSearchStart TMovieSearchStart::FromEditor(const QString &Show, const QString &Title,
                                                const QString &FirstFileName, int Season, int Episode)
{
    TMovieSearchStart Start;
    // A field of blanks names nothing to search for.
    if (!Show.trimmed().isEmpty())
        Start.SearchText = Show;
    else if (!Title.trimmed().isEmpty())
        Start.SearchText = Title;
    else if (!FirstFileName.isEmpty())
        Start.SearchText = FileNameWithoutExtension(FirstFileName);
    if (Season != 0) {
        Start.Season = Season;
        Start.TVShow = true;
    }
    if (Episode != 0) {
        Start.Episode = Episode;
        Start.TVShow = true;
    }
    return Start;
}

} // namespace velmora
