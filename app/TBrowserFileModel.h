#pragma once

#include "TNaturalOrder.h"

#include <QDir>
#include <QSortFilterProxyModel>

class QFileSystemModel;

namespace velmora {

// The browser panel's file list: the folder's entries from a QFileSystemModel, sorted as the
// folder walks take them (sub-folders first, names in natural order, TNaturalOrder), so the list
// a user picks from shows the order the files will enter the stream list. It answers the file
// system model's calls the window uses, on its own (sorted) indexes.
class TBrowserFileModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TBrowserFileModel(QObject *Parent = nullptr);

    using QSortFilterProxyModel::index;
    QModelIndex index(const QString &Path, int Column = 0) const;
    QString filePath(const QModelIndex &Index) const;
    bool isDir(const QModelIndex &Index) const;
    QModelIndex setRootPath(const QString &Path);
    void setFilter(QDir::Filters Filters);
    void setNameFilters(const QStringList &Filters);
    void setNameFilterDisables(bool Enable);

protected:
    bool lessThan(const QModelIndex &Left, const QModelIndex &Right) const override;

private:
    QFileSystemModel *FFiles;
    TNaturalOrder FOrder;
};

} // namespace velmora
