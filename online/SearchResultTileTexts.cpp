/*
 * Turns a search result into the texts of its tile. The vote average becomes a byte, rounded with
 * halves to the even neighbour, and the byte picks a star string from a falling table of
 * thresholds. The tile lines put together title, date, genre, stars and language, with fallback
 * texts for empty fields.
 */
#include "SearchResultTileTexts.h"

#include <QLocale>

#include <cmath>

namespace velmora {

int RatingByte(const QString &Rating)
{
    bool Ok = false;
    const double Value = QLocale::c().toDouble(Rating.trimmed(), &Ok);
    if (!Ok || !std::isfinite(Value))
        return 0;
    // Scaling by 25.5 maps 0..10 onto 0..255, so 10 gives exactly 255; clamping first keeps the
    // rounding below inside the byte range.
    const double Scaled = Value * 25.5;
    if (Scaled <= 0)
        return 0;
    if (Scaled >= 255)
        return 255;
    // Halves go to the even neighbour (5 gives 127.5 and so 128, 3 gives 76.5 and so 76).
    const double Floor = std::floor(Scaled);
    const double Rest = Scaled - Floor;
    int Result = static_cast<int>(Floor);
    if (Rest > 0.5 || (Rest == 0.5 && Result % 2 != 0))
        ++Result;
    return Result;
}

QString RatingStars(const QString &Rating)
{
    struct TStep {
        int Above;
        const char16_t *Text;
    };
    static const TStep Steps[] = {
        {254, u"★★★★★"}, {228, u"★★★★☆"}, {203, u"★★★★"}, {177, u"★★★☆"}, {152, u"★★★"},
        {126, u"★★☆"},   {101, u"★★"},    {75, u"★☆"},     {50, u"★"},      {24, u"☆"},
    };
    // The first step whose Above the byte exceeds wins: "7.5" gives 191.25, so 191, which is past
    // 177 and gives three and a half stars; "0.9" gives 23, below every step, so "Not rated".
    const int R = RatingByte(Rating);
    for (const TStep &Step : Steps)
        if (R > Step.Above)
            return QString::fromUtf16(Step.Text);
    return QStringLiteral("Not rated");
}

QList<TTileTextLine> SearchResultTileLines(const TSearchResultItem &Item)
{
    const auto Or = [](const QString &Text, const char *Unspecified) {
        return Text.isEmpty() ? QString::fromLatin1(Unspecified) : Text;
    };
    const QString Stars = RatingStars(Item.Rating);
    return {
        {28, 14, true, Item.Title},
        {58, 12, true, Or(Item.ReleaseDate, "Unspecified release date")},
        {87, 10, true, Or(Item.Genre, "Unspecified genre")},
        {115, 10, Stars == QLatin1String("Not rated"), Stars},
        {142, 10, true, Or(Item.Language.toUpper(), "Unspecified language")},
    };
}

} // namespace velmora
