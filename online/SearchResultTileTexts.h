#pragma once

#include "TSearchResultItem.h"

#include <QList>
#include <QString>

namespace velmora {

// The rating as a byte: the vote average (0 to 10, read with a point whatever the locale) times
// 25.5, halves rounded to the even neighbour. A text that is no number counts as 0; the answer
// is kept within 0..255.
int RatingByte(const QString &Rating);

// The stars a tile shows for a rating: "Not rated", or one to five stars in half steps
// ("☆" is the half star, "★" the whole one).
QString RatingStars(const QString &Rating);

// One line of a result tile's details: Top is its distance from the tile's top at 96 dots per
// inch, PointSize its font size.
struct TTileTextLine {
    int Top = 0;
    int PointSize = 10;
    bool Bold = true;
    QString Text;
};

// The five lines of a tile: title, date, genres, rating stars and language.
QList<TTileTextLine> SearchResultTileLines(const TSearchResultItem &Item);

} // namespace velmora
