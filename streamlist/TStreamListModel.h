#pragma once

#include "TStreamItemData.h"
#include "TStreamList.h"

#include <QAbstractTableModel>

namespace velmora {

// The visual list of the main window. It owns the stream list and so every item: one row per
// item, in list order, drawn from the item's own row texts. Rows come and go only with their
// items, so there is no second list to keep in step; removing a row frees its item.
class TStreamListModel : public QAbstractTableModel, private IStreamListObserver
{
    Q_OBJECT

public:
    enum TColumn { colRemove, colStreamInformation, colClassification, colFileFormat, colInvolvedPeople, colComment };
    static constexpr int ColumnCount = 6;
    static constexpr int FileNameRole = Qt::UserRole + 1;
    // The row's TStreamItem *, valid until the row goes.
    static constexpr int ItemRole = Qt::UserRole + 2;

    explicit TStreamListModel(QObject *Parent = nullptr);
    ~TStreamListModel() override;

    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    static QString HeaderText(int Column);

    // Refills the texts of a listed item's row; answers the row, or -1 for an item not listed.
    int AddStream(TStreamItem *Item);
    // The row whose file name is exactly FileName, or -1.
    int FindRow(const QString &FileName) const;
    QString FileNameAt(int Row) const;
    TStreamItemData *DataAt(int Row) const;
    TStreamItem *ItemAt(int Row) const;

    // Refills the row's texts from its item and repaints it.
    void SetItemData(int Row);
    // SetItemData for every row, with one change notice.
    void SetAllItemData();
    void UpdateRow(int Row); // repaint and re-measure only

    // Removing rows frees their items.
    void RemoveRow(int Row);
    void RemoveRows(QList<int> Rows);
    void RemoveFileName(const QString &FileName);
    void Clear();
    // The entry of OldName takes NewName: item, document, row texts and index. False when
    // OldName is not listed or NewName already is.
    bool RenameEntry(const QString &OldName, const QString &NewName);

    TStreamList &StreamList() { return FStreamList; }
    const TStreamList &StreamList() const { return FStreamList; }

private:
    void BeginInsert(int Row) override;
    void EndInsert() override;
    void BeginRemove(int First, int Last) override;
    void EndRemove() override;
    void BeginReset() override;
    void EndReset() override;
    void RowChanged(int Row) override;

    TStreamList FStreamList;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::TStreamItem *)
