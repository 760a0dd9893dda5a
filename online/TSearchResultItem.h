#pragma once

#include <QList>
#include <QString>

namespace velmora {

// One entry of a search answer page.
struct TSearchResultItem {
    QString ID;
    QString Title;       // movie title, or TV show name
    QString ReleaseDate; // release date (movies) or first air date (TV), as sent
    QString Genre;       // names joined with ", "
    QString Rating;      // vote average as sent, with a point
    QString Language;    // original language code
    QString PosterURL;   // path below the image base and size, beginning with "/"; empty when none
};

enum class TSearchKind { Movie, TV };

// One page of a search answer. Kind is the kind of search that produced it, so that taking a
// result follows the listing shown and never a check box changed since.
struct TSearchPage {
    TSearchKind Kind = TSearchKind::Movie;
    int CurrentPage = 0;
    int TotalPages = 0;
    QList<TSearchResultItem> Results;
};

} // namespace velmora
