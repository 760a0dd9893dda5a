/*
 * Paints the cells of the result tiles at fixed 96-dpi lengths multiplied by a scale factor. The
 * cover column shows the poster from DecorationRole, or a cached placeholder once
 * PosterAnsweredRole reports an answer without a picture. The details column draws the lines that
 * SearchResultTileLines builds from the item in ItemRole, each elided to the cell width.
 */
#include "TSearchResultTileDelegate.h"

#include "SearchResultTileTexts.h"
#include "TSearchResultTileModel.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace velmora {

// A scale of zero or less falls back to 1.0, so lengths never collapse to nothing.
TSearchResultTileDelegate::TSearchResultTileDelegate(double Scale, QObject *Parent)
    : QStyledItemDelegate(Parent), FScale(Scale > 0 ? Scale : 1.0)
{
}

// Lengths are rounded to the nearest pixel: 238 at a scale of 1.25 is 297.5, which rounds to 298.
int TSearchResultTileDelegate::Scaled(int Length) const { return static_cast<int>(std::lround(Length * FScale)); }

QImage TSearchResultTileDelegate::Placeholder(QSize Box)
{
    // The placeholder keeps the SVG's aspect ratio inside the box. It is null when the resource
    // fails to load or the box is empty.
    QSvgRenderer Renderer(QStringLiteral(":/online/NOPOSTER.svg"));
    if (!Renderer.isValid() || Box.isEmpty())
        return {};
    const QSize Size = Renderer.defaultSize().scaled(Box, Qt::KeepAspectRatio);
    QImage Picture(Size, QImage::Format_ARGB32_Premultiplied);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Renderer.render(&Painter);
    return Picture;
}

QSize TSearchResultTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &Index) const
{
    const int Width = Index.column() == TSearchResultTileModel::ColumnCover ? CoverWidth : DetailsWidth;
    return {Scaled(Width), Scaled(TileHeight)};
}

void TSearchResultTileDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                      const QModelIndex &Index) const
{
    Painter->save();
    const bool Selected = Option.state.testFlag(QStyle::State_Selected);
    // A selected tile gets the blue background and any other tile gets black; the cover and
    // details painting then draws over it.
    Painter->fillRect(Option.rect, Selected ? QColor(0x1c, 0x3d, 0x6b) : QColor(Qt::black));
    if (Index.column() == TSearchResultTileModel::ColumnCover)
        PaintCover(*Painter, Option.rect, Index);
    else
        PaintDetails(*Painter, Option.rect, Option, Index);
    Painter->restore();
}

void TSearchResultTileDelegate::PaintCover(QPainter &Painter, const QRect &Cell, const QModelIndex &Index) const
{
    // The box is inset by half a margin on each side: a 158 by 238 cell at scale 1 gives a 148 by
    // 228 box.
    const QRect Box = Cell.adjusted(Scaled(Margin) / 2, Scaled(Margin) / 2, -Scaled(Margin) / 2, -Scaled(Margin) / 2);
    QImage Picture = Index.data(Qt::DecorationRole).value<QImage>();
    if (Picture.isNull()) {
        if (!Index.data(TSearchResultTileModel::PosterAnsweredRole).toBool())
            return; // still on its way
        // The cached placeholder is rebuilt only when it no longer fits the box exactly, for
        // example after the cell size changes.
        if (FPlaceholder.isNull() || FPlaceholder.size() != FPlaceholder.size().scaled(Box.size(), Qt::KeepAspectRatio))
            FPlaceholder = Placeholder(Box.size());
        Picture = FPlaceholder;
    }
    // The loader already scaled the poster into the tile's box; only a smaller cell scales again.
    if (Picture.width() > Box.width() || Picture.height() > Box.height())
        Picture = Picture.scaled(Box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The picture is centered in the box on both axes.
    const QPoint TopLeft(Box.x() + (Box.width() - Picture.width()) / 2, Box.y() + (Box.height() - Picture.height()) / 2);
    Painter.drawImage(TopLeft, Picture);
}

void TSearchResultTileDelegate::PaintDetails(QPainter &Painter, const QRect &Cell, const QStyleOptionViewItem &Option,
                                             const QModelIndex &Index) const
{
    const TSearchResultItem Item = Index.data(TSearchResultTileModel::ItemRole).value<TSearchResultItem>();
    Painter.setPen(Qt::white);
    // Text starts a full margin in from the cell's left edge and is elided to the width that
    // remains between both margins.
    const int Left = Cell.x() + Scaled(Margin);
    const int Width = Cell.width() - 2 * Scaled(Margin);
    for (const TTileTextLine &Line : SearchResultTileLines(Item)) {
        QFont Font = Option.font;
        // Points are already independent of the screen's dots per inch.
        Font.setPointSize(Line.PointSize);
        Font.setBold(Line.Bold);
        Painter.setFont(Font);
        const QFontMetrics Metrics(Font);
        const QString Text = Metrics.elidedText(Line.Text, Qt::ElideRight, Width);
        // Top is where the line's box starts; the text sits on its ascent below it.
        Painter.drawText(QPoint(Left, Cell.y() + Scaled(Line.Top) + Metrics.ascent()), Text);
    }
}

} // namespace velmora
