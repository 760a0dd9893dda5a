#pragma once

#include <QImage>
#include <QStyledItemDelegate>

namespace velmora {

// Paints a result tile, white on black: the poster (or the placeholder when none came) in the
// "Cover" column and the five detail lines at their fixed distances in the " Details" column.
// Lengths are at 96 dots per inch times Scale.
class TSearchResultTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int TileHeight = 238;
    static constexpr int CoverWidth = 158;
    static constexpr int DetailsWidth = 407;
    static constexpr int Margin = 10;

    explicit TSearchResultTileDelegate(double Scale, QObject *Parent = nullptr);

    // The picture of a tile whose poster answer brought none.
    static QImage Placeholder(QSize Box);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

private:
    int Scaled(int Length) const;
    void PaintCover(QPainter &Painter, const QRect &Cell, const QModelIndex &Index) const;
    void PaintDetails(QPainter &Painter, const QRect &Cell, const QStyleOptionViewItem &Option,
                      const QModelIndex &Index) const;

    double FScale;
    mutable QImage FPlaceholder;
};

} // namespace velmora
