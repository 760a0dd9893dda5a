#pragma once

#include "TStreamItemData.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace velmora {

// Fonts and lengths of a list row at one display scale. Building fonts and measuring them costs
// far more than a row paint, so they are made once per scale and shared.
struct TRowMetrics
{
    explicit TRowMetrics(int UIScale);

    int UIScale;
    QFont Title;    // bold, 10 points (whole points) at the scale
    QFont Body;     // 8 points at the scale
    QFont BodyBold;
    QFont LinkHot;  // the body font underlined, for the link under the mouse
    QFontMetrics TitleMetrics;
    QFontMetrics BodyMetrics;
    QFontMetrics BodyBoldMetrics;
    QFontMetrics LinkHotMetrics;
    int LinePitch;        // L: the height of a sample text at 10 points, regular
    int PictureGap;       // between the picture and the texts right of it, without the 6 pixels
    int PictureBoxHeight;
    int DefaultRowHeight; // the picture box plus 4

    // The metrics of the current DisplayScale(); rebuilt when the scale changes.
    static const TRowMetrics &Current();
};

enum class TRowFont { Title, Body, BodyBold, Link, LinkHot };
enum class TRowLink { None, ShowAllPeople, HidePeople, ShowAllComment, HideComment };

// One thing a cell draws: a text in Rect (top-left aligned) or, with IsPicture, the entry
// picture in Rect.
struct TRowDrawOp
{
    QString Text;
    QRect Rect;
    TRowFont Font = TRowFont::Body;
    TRowLink Link = TRowLink::None;
    bool IsPicture = false;
};

// Where a cell sits and what it needs besides the row's texts. Coordinates are those of the
// painter (the view's viewport).
struct TRowCellGeometry
{
    int Column = 0;
    QRect Cell;             // the cell; its top is the row top
    int TitleLeft = 0;      // where the title line starts (same for every cell of the row)
    int TitleRight = 0;     // right end of the last column
    QSize Picture;          // the picture drawn in column 1 (empty: none)
    QString FormatString;   // the item's format text for column 3
    bool HotPeopleLink = false;
    bool HotCommentLink = false;
};

// Shortens Text until it fits Width: the whole text when it fits, else ever shorter beginnings of
// it followed by "...", then "...", "..", "." and finally nothing.
QString FitTextWithEllipsis(const QString &Text, int Width, const QFontMetrics &Metrics);

// The title line of a row: artist and title, or the file name without folder and extension.
QString RowTitleText(const TStreamItemData &Data);

// The x offset of the texts right of the picture, from column 1's left edge.
int PictureTextOffset(int PictureWidth, const TRowMetrics &Metrics);

// Everything one cell of a row draws, in drawing order.
QList<TRowDrawOp> BuildCellDrawOps(const TStreamItemData &Data, const TRowCellGeometry &Geometry,
                                   const TRowMetrics &Metrics);

// The height a row needs: the default height, more when a column is shown in full.
int MeasureRowHeight(const TStreamItemData &Data, const TRowMetrics &Metrics);

} // namespace velmora
