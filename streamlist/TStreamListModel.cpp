#include "TStreamListModel.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velmora {

TStreamListModel::TStreamListModel(TStreamList &StreamList, QObject *Parent)
    : QAbstractTableModel(Parent), FStreamList(StreamList)
{
}

TStreamListModel::~TStreamListModel() = default;

int TStreamListModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(FRows.size());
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
    if (Role == FileNameRole)
        return FRows[size_t(Index.row())]->FileName;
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
    // The record is made before the view hears of the row, so a failure leaves no half-made row.
    auto Data = std::make_unique<TStreamItemData>();
    Data->FileName = Item->FileName;
    velmora::SetItemData(*Item, *Data);
    const int Row = rowCount();
    beginInsertRows({}, Row, Row);
    FRows.push_back(std::move(Data));
    endInsertRows();
    return Row;
}

int TStreamListModel::FindRow(const QString &FileName) const
{
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i]->FileName == FileName)
            return int(i);
    return -1;
}

QString TStreamListModel::FileNameAt(int Row) const
{
    return Row >= 0 && Row < rowCount() ? FRows[size_t(Row)]->FileName : QString();
}

TStreamItemData *TStreamListModel::DataAt(int Row) const
{
    return Row >= 0 && Row < rowCount() ? FRows[size_t(Row)].get() : nullptr;
}

TStreamItem *TStreamListModel::ItemAt(int Row) const
{
    const TStreamItemData *Data = DataAt(Row);
    return Data ? FStreamList.Find(Data->FileName) : nullptr;
}

void TStreamListModel::SetItemData(int Row)
{
    TStreamItemData *Data = DataAt(Row);
    TStreamItem *Item = ItemAt(Row);
    if (!Data || !Item)
        return;
    velmora::SetItemData(*Item, *Data);
    UpdateRow(Row);
}

void TStreamListModel::SetAllItemData()
{
    if (FRows.empty())
        return;
    // One look-up table and one change notice for the whole list, so a refresh of thousands of
    // entries stays linear.
    QHash<QString, TStreamItem *> Items;
    Items.reserve(qsizetype(FStreamList.Items.size()));
    for (const auto &Item : FStreamList.Items)
        Items.insert(Item->FileName, Item.get());
    for (const auto &Data : FRows)
        if (TStreamItem *Item = Items.value(Data->FileName))
            velmora::SetItemData(*Item, *Data);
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
    if (Row < 0 || Row >= rowCount())
        return;
    beginRemoveRows({}, Row, Row);
    const QString FileName = FRows[size_t(Row)]->FileName;
    FRows.erase(FRows.begin() + Row);
    FStreamList.Delete(FileName);
    endRemoveRows();
}

void TStreamListModel::RemoveRows(QList<int> Rows)
{
    // From the last to the first, so the rows still to go keep their numbers; neighbouring rows
    // go in one step, and their items in one pass over the stream list.
    std::sort(Rows.begin(), Rows.end(), std::greater<int>());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    Rows.removeIf([this](int Row) { return Row < 0 || Row >= rowCount(); });
    QSet<QString> Names;
    for (qsizetype i = 0; i < Rows.size();) {
        const int Last = Rows.at(i);
        int First = Last;
        while (++i < Rows.size() && Rows.at(i) == First - 1)
            First = Rows.at(i);
        beginRemoveRows({}, First, Last);
        for (int Row = First; Row <= Last; ++Row)
            Names.insert(FRows[size_t(Row)]->FileName);
        FRows.erase(FRows.begin() + First, FRows.begin() + Last + 1);
        endRemoveRows();
    }
    std::erase_if(FStreamList.Items, [&Names](const auto &Item) { return Names.contains(Item->FileName); });
}

void TStreamListModel::RemoveFileName(const QString &FileName)
{
    RemoveRow(FindRow(FileName));
    FStreamList.Delete(FileName);
}

void TStreamListModel::Clear()
{
    if (FRows.empty())
        return;
    beginResetModel();
    QSet<QString> Names;
    Names.reserve(qsizetype(FRows.size()));
    for (const auto &Data : FRows)
        Names.insert(Data->FileName);
    FRows.clear();
    std::erase_if(FStreamList.Items, [&Names](const auto &Item) { return Names.contains(Item->FileName); });
    endResetModel();
}

} // namespace velmora
