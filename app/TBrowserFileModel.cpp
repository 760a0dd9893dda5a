/*
 * A sorting proxy over a file system model it owns. Each call the window makes for a path, a
 * folder test, the root or the filters is passed to the source model, with indexes mapped between
 * source rows and this model's sorted rows. lessThan keeps folders ahead of files in either sort
 * direction. It then compares the sorted column's own value (size, type text or modification time)
 * and falls back to the natural order of names when those are equal or for any other column.
 */
#include "TBrowserFileModel.h"

#include <QDateTime>
#include <QFileSystemModel>

namespace velmora {

namespace {

// The file system model's columns.
enum { ColumnName, ColumnSize, ColumnType, ColumnModified };

} // namespace

// The file system model is a child of this proxy and is freed with it.
TBrowserFileModel::TBrowserFileModel(QObject *Parent) : QSortFilterProxyModel(Parent), FFiles(new QFileSystemModel(this))
{
    setSourceModel(FFiles);
    // Rows are sorted again whenever the source model adds or changes entries, which it does while
    // it fills a folder in the background.
    setDynamicSortFilter(true);
}

QModelIndex TBrowserFileModel::index(const QString &Path, int Column) const
{
    return mapFromSource(FFiles->index(Path, Column));
}

QString TBrowserFileModel::filePath(const QModelIndex &Index) const
{
    return FFiles->filePath(mapToSource(Index));
}

bool TBrowserFileModel::isDir(const QModelIndex &Index) const
{
    return FFiles->isDir(mapToSource(Index));
}

QModelIndex TBrowserFileModel::setRootPath(const QString &Path)
{
    return mapFromSource(FFiles->setRootPath(Path));
}

void TBrowserFileModel::setFilter(QDir::Filters Filters)
{
    FFiles->setFilter(Filters);
}

void TBrowserFileModel::setNameFilters(const QStringList &Filters)
{
    FFiles->setNameFilters(Filters);
}

void TBrowserFileModel::setNameFilterDisables(bool Enable)
{
    FFiles->setNameFilterDisables(Enable);
}

bool TBrowserFileModel::lessThan(const QModelIndex &Left, const QModelIndex &Right) const
{
    // Folders come first in every column, as in a file manager.
    const bool LeftFolder = FFiles->isDir(Left);
    const bool RightFolder = FFiles->isDir(Right);
    // Qt reverses lessThan's answer for a descending sort, so the folder rule answers the other
    // way round then. Ascending, a folder is less than a file. Descending, the file is less, and
    // the reversal still puts the folder first.
    if (LeftFolder != RightFolder)
        return sortOrder() == Qt::AscendingOrder ? LeftFolder : RightFolder;
    // Left and Right are already source indexes of the column being sorted, so FFiles is asked
    // directly, without mapping.
    switch (Left.column()) {
    case ColumnSize:
        // Sizes are compared as numbers; equal sizes fall through to the name order.
        if (FFiles->size(Left) != FFiles->size(Right))
            return FFiles->size(Left) < FFiles->size(Right);
        break;
    case ColumnType:
        // Compare gives a negative, zero or positive result; zero (same type text) falls through
        // to the names.
        if (const int ByType = FOrder.Compare(FFiles->type(Left), FFiles->type(Right)))
            return ByType < 0;
        break;
    case ColumnModified:
        if (FFiles->lastModified(Left) != FFiles->lastModified(Right))
            return FFiles->lastModified(Left) < FFiles->lastModified(Right);
        break;
    default:
        break;
    }
    // The tie-break for every column, and the whole rule for the name column.
    return FOrder(FFiles->fileName(Left), FFiles->fileName(Right));
}

} // namespace velmora
