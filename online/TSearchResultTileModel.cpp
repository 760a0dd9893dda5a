/*
 * Presents the search results as a two-column table model for the tile view. The cover column
 * carries the scaled poster as its decoration. The details column carries the title as display
 * text and the five tile lines as its tool tip. SetResults resets all rows, and SetPoster later
 * fills single cover cells as the pictures arrive.
 */
#include "TSearchResultTileModel.h"

#include "SearchResultTileTexts.h"

namespace velmora {

void TSearchResultTileModel::SetResults(const QList<TSearchResultItem> &Results)
{
    beginResetModel();
    FTiles.clear();
    FTiles.reserve(Results.size());
    for (const TSearchResultItem &Item : Results)
        FTiles.append({Item, QImage(), false});
    endResetModel();
}

void TSearchResultTileModel::SetPoster(int Row, const QImage &Picture)
{
    if (Row < 0 || Row >= FTiles.size())
        return;
    FTiles[Row].Poster = Picture;
    // Answered turns true even for a null picture, which tells a missing poster (placeholder)
    // apart from one still loading.
    FTiles[Row].Answered = true;
    const QModelIndex Cell = index(Row, ColumnCover);
    // Only the cover cell is reported as changed; the details cell keeps its text.
    emit dataChanged(Cell, Cell);
}

int TSearchResultTileModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FTiles.size());
}

int TSearchResultTileModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : 2; }

QVariant TSearchResultTileModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= FTiles.size())
        return {};
    const TTile &Tile = FTiles[Index.row()];
    switch (Role) {
    case Qt::DecorationRole:
        return Index.column() == ColumnCover && !Tile.Poster.isNull() ? QVariant(Tile.Poster) : QVariant();
    case Qt::DisplayRole:
        return Index.column() == ColumnDetails ? QVariant(Tile.Item.Title) : QVariant();
    case Qt::ToolTipRole:
        if (Index.column() != ColumnDetails)
            return {};
        {
            QStringList Lines;
            // The tool tip shows the same five texts the tile paints, one per line, fallbacks such
            // as "Unspecified genre" included.
            for (const TTileTextLine &Line : SearchResultTileLines(Tile.Item))
                Lines << Line.Text;
            return Lines.join(QLatin1Char('\n'));
        }
    case PosterAnsweredRole:
        return Tile.Answered;
    case ItemRole:
        return QVariant::fromValue(Tile.Item);
    default:
        return {};
    }
}

QVariant TSearchResultTileModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    // Any section other than the cover column is labelled as details.
    return Section == ColumnCover ? QStringLiteral("Cover") : QStringLiteral(" Details");
}

} // namespace velmora
