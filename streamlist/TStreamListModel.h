#pragma once

#include "TStreamItemData.h"
#include "TStreamList.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

namespace velmora {

// The visual list of the main window: one row (node) per entry of the stream list, each holding
// the display texts of its row. Removing a row deletes the entry's item from the stream list,
// so code that takes an entry out of the list removes its row and nothing else.
class TStreamListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn { colRemove, colStreamInformation, colClassification, colFileFormat, colInvolvedPeople, colComment };
    static constexpr int ColumnCount = 6;
    static constexpr int FileNameRole = Qt::UserRole + 1;

    explicit TStreamListModel(TStreamList &StreamList, QObject *Parent = nullptr);
    ~TStreamListModel() override;

    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    static QString HeaderText(int Column);

    // Appends a row for the item and fills its texts; nothing happens for a missing item.
    // Answers the new row, or -1.
    int AddStream(TStreamItem *Item);
    // The row whose file name is exactly FileName, or -1.
    int FindRow(const QString &FileName) const;
    QString FileNameAt(int Row) const;
    TStreamItemData *DataAt(int Row) const;
    TStreamItem *ItemAt(int Row) const;

    // Refills the row's texts from its item and repaints it.
    void SetItemData(int Row);
    // SetItemData for every row whose entry still exists.
    void SetAllItemData();
    void UpdateRow(int Row); // repaint and re-measure only

    // Removing rows frees their items.
    void RemoveRow(int Row);
    void RemoveRows(QList<int> Rows);
    void RemoveFileName(const QString &FileName);
    void Clear();

    TStreamList &StreamList() const { return FStreamList; }

private:
    TStreamList &FStreamList;
    std::vector<std::unique_ptr<TStreamItemData>> FRows;
};

} // namespace velmora
