#pragma once

#include "StreamListRowLayout.h"
#include "TStreamListModel.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTreeView>

namespace velmora {

class TStreamItem;

// The stream list on screen: one tall owner-drawn row per entry in six columns, used as a flat
// list. Removing entries, the context menu and opening files are the window's business; the
// view only reports what the user asked for.
class TStreamListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TStreamListView(QWidget *Parent = nullptr);

    void setModel(QAbstractItemModel *Model) override;
    TStreamListModel *StreamListModel() const { return FModel; }

    // Column widths and minimum widths at 96 dots per inch.
    static int DefaultColumnWidth(int Column);
    static int MinimumColumnWidth(int Column);
    // Sizes the columns and the header for the current display scale.
    void ApplyColumnLayout();

    QList<int> SelectedRows() const;
    // The measured height of a row, 0 for a row that does not exist.
    int RowHeight(int Row) const;

    // The entry's item for a row, found by the row's file name; nil when it has none.
    TStreamItem *ItemOfRow(int Row) const;
    // Where a cell of a row is drawn, for the delegate and for hit testing.
    TRowCellGeometry CellGeometry(int Row, int Column, const QRect &Cell) const;
    // The link of a row at a point of the viewport, or none.
    TRowLink LinkAt(int Row, const QPoint &Pos) const;
    // Shows or hides the full people or comment column of a row and re-measures it.
    void ToggleLink(int Row, TRowLink Link);

    QImage DefaultThumbnail;
    // The row whose people or comment link is under the mouse, or -1.
    int HotNodeShowInvolvedPeople = -1;
    int HotNodeShowAllComment = -1;
    bool MouseButtonLeftPressed = false;

signals:
    void DeleteRequested(QList<int> Rows);
    void DeleteFilesRequested(QList<int> Rows);
    void RemoveAllRequested();
    void ContextMenuRequested(int Row, QPoint GlobalPos);
    void OpenRequested();
    void EditRequested();
    // A left press on an entry (the web and frame panels follow it).
    void EntryPressed(int Row);

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void drawRow(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

private:
    void UpdateHotLinks(const QPoint &Pos);
    void UpdateRowRect(int Row);

    QPointer<TStreamListModel> FModel;
    int FMouseRow = -1;
};

} // namespace velmora
