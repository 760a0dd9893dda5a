/*
 * Presents the stream list it owns as a flat six-column table whose rows are the list's items in
 * order. The model registers itself as the list's observer, so every insert, removal, reset and
 * rename in the list turns into the matching Qt row notifications; the public removal and rename
 * calls just forward to the list. Row texts live in each item's Data and are refilled through the
 * free SetItemData, after which the row is reported changed.
 */
#include "TStreamListModel.h"

#include <algorithm>

namespace velmora {

TStreamListModel::TStreamListModel(QObject *Parent) : QAbstractTableModel(Parent)
{
    FStreamList.SetObserver(this);
}

TStreamListModel::~TStreamListModel()
{
    // Detached before the list member is destroyed, so the list can no longer reach a model being
    // torn down.
    FStreamList.SetObserver(nullptr);
}

int TStreamListModel::rowCount(const QModelIndex &Parent) const
{
    // A flat table: only the invisible root has rows.
    return Parent.isValid() ? 0 : FStreamList.Count();
}

int TStreamListModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TStreamListModel::data(const QModelIndex &Index, int Role) const
{
    // The rows draw themselves from their records; the view shows no text of its own.
    if (!Index.isValid() || Index.row() >= rowCount())
        return {};
    // Only the two custom roles carry data; display and all other roles get an empty value.
    if (Role == FileNameRole)
        return FStreamList.Item(Index.row())->FileName;
    if (Role == ItemRole)
        return QVariant::fromValue(FStreamList.Item(Index.row()));
    return {};
}

QString TStreamListModel::HeaderText(int Column)
{
    switch (Column) {
    case colRemove: return QStringLiteral("X");
    case colStreamInformation: return QStringLiteral("Stream information");
    case colClassification: return QStringLiteral("Classification");
    case colFileFormat: return QStringLiteral("File format information");
    case colInvolvedPeople: return QStringLiteral("Involved People");
    case colComment: return QStringLiteral("Comment");
    }
    // Any number outside the six columns has an empty header.
    return {};
}

QVariant TStreamListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole)
        return HeaderText(Section);
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

int TStreamListModel::AddStream(TStreamItem *Item)
{
    if (!Item)
        return -1;
    const int Row = FindRow(Item->FileName);
    // The listed item must be this very object; a different item sharing the name gives -1.
    if (Row < 0 || ItemAt(Row) != Item)
        return -1;
    SetItemData(Row);
    return Row;
}

int TStreamListModel::FindRow(const QString &FileName) const
{
    return FStreamList.FindIndex(FileName);
}

QString TStreamListModel::FileNameAt(int Row) const
{
    return Row >= 0 && Row < rowCount() ? FStreamList.Item(Row)->FileName : QString();
}

TStreamItemData *TStreamListModel::DataAt(int Row) const
{
    return Row >= 0 && Row < rowCount() ? &FStreamList.Item(Row)->Data : nullptr;
}

TStreamItem *TStreamListModel::ItemAt(int Row) const
{
    return Row >= 0 && Row < rowCount() ? FStreamList.Item(Row) : nullptr;
}

void TStreamListModel::SetItemData(int Row)
{
    TStreamItem *Item = ItemAt(Row);
    if (!Item)
        return;
    velmora::SetItemData(*Item, Item->Data);
    UpdateRow(Row);
}

void TStreamListModel::SetAllItemData()
{
    // With no rows there is no range for the change notice.
    if (rowCount() == 0)
        return;
    for (const auto &Item : FStreamList.Items())
        velmora::SetItemData(*Item, Item->Data);
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void TStreamListModel::UpdateRow(int Row)
{
    if (Row < 0 || Row >= rowCount())
        return;
    emit dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
}

void TStreamListModel::RemoveRow(int Row)
{
    FStreamList.DeleteRange(Row, Row);
}

void TStreamListModel::RemoveRows(QList<int> Rows)
{
    // From the last to the first, so the rows still to go keep their numbers; neighbouring rows
    // go in one step.
    std::sort(Rows.begin(), Rows.end(), std::greater<int>());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    // Invalid rows are dropped before any deletion, while rowCount still has its original value.
    Rows.removeIf([this](int Row) { return Row < 0 || Row >= rowCount(); });
    // Example: {2, 5, 3, 3, 9, 4, -1} has become {9, 5, 4, 3, 2}, which deletes row 9 alone, then
    // rows 2 to 5 in one range.
    for (qsizetype i = 0; i < Rows.size();) {
        const int Last = Rows.at(i);
        int First = Last;
        // Extends the run while the next row is exactly one lower.
        while (++i < Rows.size() && Rows.at(i) == First - 1)
            First = Rows.at(i);
        FStreamList.DeleteRange(First, Last);
    }
}

void TStreamListModel::RemoveFileName(const QString &FileName)
{
    FStreamList.Delete(FileName);
}

void TStreamListModel::Clear()
{
    // An empty model sends no reset notice.
    if (rowCount() > 0)
        FStreamList.Clear();
}

bool TStreamListModel::RenameEntry(const QString &OldName, const QString &NewName)
{
    return FStreamList.Rename(OldName, NewName);
}

void TStreamListModel::BeginInsert(int Row)
{
    // The invalid parent is the table's root, the only parent rows have here.
    beginInsertRows({}, Row, Row);
}

void TStreamListModel::EndInsert()
{
    endInsertRows();
}

void TStreamListModel::BeginRemove(int First, int Last)
{
    beginRemoveRows({}, First, Last);
}

void TStreamListModel::EndRemove()
{
    endRemoveRows();
}

void TStreamListModel::BeginReset()
{
    beginResetModel();
}

void TStreamListModel::EndReset()
{
    endResetModel();
}

void TStreamListModel::RowChanged(int Row)
{
    UpdateRow(Row);
}

} // namespace velmora
