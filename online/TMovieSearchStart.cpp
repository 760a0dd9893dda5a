#include "TMovieSearchStart.h"

#include "EpisodeRules.h"

#include <QFileInfo>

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
    // A file named like an episode ("Show.S01E02.mkv") says which one, when the editor does not.
    int NameSeason = 0;
    int NameEpisode = 0;
    if (Season == 0 && Episode == 0 && !FirstFileName.isEmpty() &&
        ExtractSeasonEpisode(QFileInfo(FirstFileName).fileName(), NameSeason, NameEpisode)) {
        Start.Season = NameSeason;
        Start.Episode = NameEpisode;
        Start.TVShow = true;
    }
    return Start;
}

} // namespace velmora
