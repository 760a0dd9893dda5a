#include "TMovieSearchStart.h"

#include "EpisodeRules.h"

namespace velmora {

TMovieSearchStart TMovieSearchStart::FromEditor(const QString &Show, const QString &Title,
                                                const QString &FirstFileName, int Season, int Episode)
{
    TMovieSearchStart Start;
    if (!Show.isEmpty())
        Start.SearchText = Show;
    else if (!Title.isEmpty())
        Start.SearchText = Title;
    else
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
