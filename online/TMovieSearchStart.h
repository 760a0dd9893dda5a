#pragma once

#include <QString>

namespace velmora {

// What the movie search dialog starts with, as its caller sets it: the search text, the season
// and episode (-1: not given) and whether to search TV shows.
struct TMovieSearchStart {
    QString SearchText;
    int Season = -1;
    int Episode = -1;
    bool TVShow = false;

    // From the video editor's values: the show, else the title, else the first file's bare name;
    // a season or episode other than 0 is taken and makes it a TV search; with neither, the first
    // file's "SxxEyy" mark gives both.
    static TMovieSearchStart FromEditor(const QString &Show, const QString &Title, const QString &FirstFileName,
                                        int Season, int Episode);
};

} // namespace velmora
