#pragma once

#include "TSearchResultItem.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QList>

namespace velmora {

// The tiles of one listing: a row per result, the "Cover" column with its poster (a null picture
// until it arrives, or when there is none) and the " Details" column with the result's texts.
class TSearchResultTileModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { ColumnCover = 0, ColumnDetails = 1 };
    // The whole result of a row, for the painter of its details.
    static constexpr int ItemRole = Qt::UserRole + 1;
    // True once the row's poster answer came, also when it brought no picture.
    static constexpr int PosterAnsweredRole = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    void SetResults(const QList<TSearchResultItem> &Results);
    void SetPoster(int Row, const QImage &Picture);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    struct TTile {
        TSearchResultItem Item;
        QImage Poster;
        bool Answered = false;
    };
    QList<TTile> FTiles;
};

} // namespace velmora
