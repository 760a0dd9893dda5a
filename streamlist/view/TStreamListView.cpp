/*
 * Shows the stream list as a flat QTreeView whose rows are drawn by TStreamListDelegate, and turns
 * user input into signals for the window. It sets up the header, palette and per-column widths,
 * with each width scaled for the display. It records which row's people or comment link is under
 * the mouse in two hot-row fields, and repaints rows as those change. Hit testing goes through
 * CellGeometry and BuildCellDrawOps, the same path the delegate paints from, so the link rects
 * tested are the ones on screen. A click on a link flips the row's show-all flag and has the model
 * re-measure the row. Hot and mouse rows are forgotten whenever the model removes rows or resets.
 */
#include "TStreamListView.h"

#include "TDisplayScale.h"
#include "TStreamListDelegate.h"
#include "TStreamListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

// Default width of each model column in pixels at 96 dots per inch; DisplayScale().Scaled converts
// the values when they are applied.
constexpr std::array<int, TStreamListModel::ColumnCount> ColumnWidths{24, 550, 150, 250, 200, 200};
// Smallest allowed width of each column at 96 dots per inch. The smallest entry becomes the
// header's shared minimum, and the sectionResized handler enforces the larger ones.
constexpr std::array<int, TStreamListModel::ColumnCount> MinimumWidths{24, 172, 25, 25, 25, 25};

// The list's header is 24 pixels high at 96 dots per inch, whatever its font asks for.
class TStreamListHeader : public QHeaderView
{
public:
    explicit TStreamListHeader(QWidget *Parent) : QHeaderView(Qt::Horizontal, Parent) {}

    QSize sizeHint() const override
    {
        QSize Size = QHeaderView::sizeHint();
        // Keeps the base class width and replaces only the height, so the header's font cannot
        // make it taller or shorter.
        Size.setHeight(DisplayScale().Scaled(24));
        return Size;
    }
};

} // namespace

TStreamListView::TStreamListView(QWidget *Parent) : QTreeView(Parent)
{
    setHeader(new TStreamListHeader(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Row heights vary because a row grows when its people or comment column is shown in full.
    setUniformRowHeights(false);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse tracking delivers moves with no button pressed, which UpdateHotLinks needs to follow
    // links under the pointer.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    setItemDelegate(new TStreamListDelegate(this));
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The focused selection colour of the list: a light lavender with dark text.
    QPalette Palette = palette();
    Palette.setColor(QPalette::Highlight, QColor(0xCC, 0xCC, 0xFF));
    // Selected rows keep the normal text colour on the light highlight; the delegate picks
    // HighlightedText for selected cells.
    Palette.setColor(QPalette::HighlightedText, Palette.color(QPalette::Text));
    setPalette(Palette);

    connect(header(), &QHeaderView::sectionClicked, this, [this](int Section) {
        // A click on the remove column's header is reported as a request to remove every entry.
        if (Section == TStreamListModel::colRemove)
            emit RemoveAllRequested();
    });
    // Qt knows one minimum for all sections; each column's own minimum is kept here.
    connect(header(), &QHeaderView::sectionResized, this, [this](int Section, int, int NewSize) {
        if (Section < 0 || Section >= TStreamListModel::ColumnCount)
            return;
        // Snaps a section back to its own minimum. For example, dragging the second column to 100
        // pixels at scale 1 resizes it to 172. That resize fires this handler again, and the new
        // size then passes the check.
        const int Minimum = DisplayScale().Scaled(MinimumColumnWidth(Section));
        if (NewSize < Minimum)
            header()->resizeSection(Section, Minimum);
    });
}

void TStreamListView::setModel(QAbstractItemModel *Model)
{
    // FModel is null when the model is not a TStreamListModel, and QPointer also becomes null if
    // the model is destroyed. The methods below then act as if the list were empty.
    FModel = qobject_cast<TStreamListModel *>(Model);
    QTreeView::setModel(Model);
    if (Model) {
        // Hot links and the row under the mouse are row numbers; rows going away invalidate them.
        const auto Forget = [this] {
            HotNodeShowInvolvedPeople = -1;
            HotNodeShowAllComment = -1;
            FMouseRow = -1;
        };
        connect(Model, &QAbstractItemModel::rowsRemoved, this, Forget);
        connect(Model, &QAbstractItemModel::modelReset, this, Forget);
    }
    // Runs even without a model, so the header's minimum and height are set in every case.
    ApplyColumnLayout();
}

int TStreamListView::DefaultColumnWidth(int Column)
{
    // Columns outside the table get width 0.
    return Column >= 0 && Column < int(ColumnWidths.size()) ? ColumnWidths[size_t(Column)] : 0;
}

int TStreamListView::MinimumColumnWidth(int Column)
{
    return Column >= 0 && Column < int(MinimumWidths.size()) ? MinimumWidths[size_t(Column)] : 0;
}

void TStreamListView::ApplyColumnLayout()
{
    // Qt keeps one minimum for all sections, so the smallest per-column minimum (24 here) is given
    // to Qt. The larger minimums are enforced in the constructor's resize handler.
    header()->setMinimumSectionSize(DisplayScale().Scaled(*std::min_element(MinimumWidths.begin(), MinimumWidths.end())));
    header()->setFixedHeight(DisplayScale().Scaled(24));
    if (!model())
        return;
    // Bounded by both the model's column count and the table size, so neither side is read past
    // its end.
    for (int Column = 0; Column < model()->columnCount() && Column < TStreamListModel::ColumnCount; ++Column)
        header()->resizeSection(Column, DisplayScale().Scaled(DefaultColumnWidth(Column)));
    // The user cannot resize the remove column.
    header()->setSectionResizeMode(TStreamListModel::colRemove, QHeaderView::Fixed);
}

QList<int> TStreamListView::SelectedRows() const
{
    QList<int> Rows;
    if (!selectionModel())
        return Rows;
    // selectedRows gives one index per fully selected row. Sorting returns the rows in ascending
    // order whatever the order of selection: picking row 5 and then row 2 gives [2, 5].
    for (const QModelIndex &Index : selectionModel()->selectedRows())
        Rows << Index.row();
    std::sort(Rows.begin(), Rows.end());
    return Rows;
}

int TStreamListView::RowHeight(int Row) const
{
    // Rows outside the model give 0 rather than asking the tree view.
    return FModel && Row >= 0 && Row < FModel->rowCount() ? rowHeight(FModel->index(Row, 0)) : 0;
}

TStreamItem *TStreamListView::ItemOfRow(int Row) const
{
    if (!FModel)
        return nullptr;
    return FModel->ItemAt(Row);
}

TRowCellGeometry TStreamListView::CellGeometry(int Row, int Column, const QRect &Cell) const
{
    const TRowMetrics &Metrics = TRowMetrics::Current();
    TRowCellGeometry G;
    G.Column = Column;
    G.Cell = Cell;
    // Without an item, Picture stays empty with width 0, and the title offset is computed as if
    // the row had no picture.
    if (const TStreamItem *Item = ItemOfRow(Row)) {
        const QImage &Picture = Item->Thumbnail ? *Item->Thumbnail : DefaultThumbnail;
        G.Picture = Picture.size();
        G.FormatString = Item->FormatString;
    }
    // Both values are viewport x coordinates. sectionViewportPosition already accounts for
    // horizontal scrolling.
    G.TitleLeft = header()->sectionViewportPosition(TStreamListModel::colStreamInformation) +
                  PictureTextOffset(G.Picture.width(), Metrics);
    // Length minus offset is the right end of the last section in the viewport, and subtracting 1
    // makes it the last pixel. For example, length 1374 and offset 100 give 1273.
    G.TitleRight = header()->length() - header()->offset() - 1;
    // Only the row recorded as hot gets its link drawn with the hot font.
    G.HotPeopleLink = HotNodeShowInvolvedPeople == Row;
    G.HotCommentLink = HotNodeShowAllComment == Row;
    return G;
}

TRowLink TStreamListView::LinkAt(int Row, const QPoint &Pos) const
{
    if (!FModel)
        return TRowLink::None;
    const TStreamItemData *Data = FModel->DataAt(Row);
    if (!Data)
        return TRowLink::None;
    // Only the people and comment columns carry links; a cell that does not contain the point is
    // skipped.
    for (const int Column : {int(TStreamListModel::colInvolvedPeople), int(TStreamListModel::colComment)}) {
        const QRect Cell = visualRect(FModel->index(Row, Column));
        if (!Cell.contains(Pos))
            continue;
        // Rebuilds the cell's ops exactly as paint does, including the current hot state, so the
        // rects tested match the drawn links.
        for (const TRowDrawOp &Op : BuildCellDrawOps(*Data, CellGeometry(Row, Column, Cell), TRowMetrics::Current()))
            if (Op.Link != TRowLink::None && Op.Rect.contains(Pos))
                return Op.Link;
    }
    return TRowLink::None;
}

void TStreamListView::ToggleLink(int Row, TRowLink Link)
{
    TStreamItemData *Data = FModel ? FModel->DataAt(Row) : nullptr;
    if (!Data || Link == TRowLink::None)
        return;
    // The people links flip the people flag, and every other link flips the comment flag. Show and
    // hide both toggle, so the link's kind only selects which flag changes.
    if (Link == TRowLink::ShowAllPeople || Link == TRowLink::HidePeople)
        Data->ShowAllInvolvedPeople = !Data->ShowAllInvolvedPeople;
    else
        Data->ShowAllComment = !Data->ShowAllComment;
    // The link has moved; the next mouse move finds out what is under the pointer now.
    if (HotNodeShowInvolvedPeople == Row)
        HotNodeShowInvolvedPeople = -1;
    if (HotNodeShowAllComment == Row)
        HotNodeShowAllComment = -1;
    FModel->UpdateRow(Row); // re-measures the row
    const QModelIndex Index = FModel->index(Row, 0);
    // The press that reached here is accepted and never passed to QTreeView, so the row is
    // selected and made current here instead.
    selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Only the row is scrolled into view: the clicked column stays where the user has it.
    const int Horizontal = horizontalScrollBar()->value();
    scrollTo(Index);
    horizontalScrollBar()->setValue(Horizontal);
    // Repaints the whole viewport, because the new height of this row moves every row below it.
    viewport()->update();
}

void TStreamListView::UpdateRowRect(int Row)
{
    // Row -1 or any other out-of-range row does nothing, so callers can pass a forgotten row
    // without checking it.
    if (!FModel || Row < 0 || Row >= FModel->rowCount())
        return;
    const QRect Rect = visualRect(FModel->index(Row, 0));
    if (Rect.isValid())
        viewport()->update(QRect(0, Rect.top(), viewport()->width(), Rect.height()));
}

void TStreamListView::UpdateHotLinks(const QPoint &Pos)
{
    // Row is -1 when the point is below the last row.
    const int Row = indexAt(Pos).row();
    const TRowLink Link = Row >= 0 ? LinkAt(Row, Pos) : TRowLink::None;
    // Each value is the row when the point is on that kind of link, otherwise -1.
    const int People = Link == TRowLink::ShowAllPeople || Link == TRowLink::HidePeople ? Row : -1;
    const int Comment = Link == TRowLink::ShowAllComment || Link == TRowLink::HideComment ? Row : -1;
    if (People != HotNodeShowInvolvedPeople) {
        // Repaints the previous hot row so its link drops the hot font. The new hot row is
        // repainted at the end of this method.
        UpdateRowRect(HotNodeShowInvolvedPeople);
        HotNodeShowInvolvedPeople = People;
    }
    if (Comment != HotNodeShowAllComment) {
        UpdateRowRect(HotNodeShowAllComment);
        HotNodeShowAllComment = Comment;
    }
    if (Row != FMouseRow)
        UpdateRowRect(FMouseRow);
    FMouseRow = Row;
    UpdateRowRect(Row);
}

void TStreamListView::mousePressEvent(QMouseEvent *Event)
{
    const QPoint Pos = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton) {
        MouseButtonLeftPressed = true;
        const int Row = indexAt(Pos).row();
        if (Row >= 0) {
            // Emitted before the link check, so a press on a link also reports the entry.
            emit EntryPressed(Row);
            const TRowLink Link = LinkAt(Row, Pos);
            if (Link != TRowLink::None) {
                // A link press toggles the link and ends here, so QTreeView does not start a drag
                // selection from it.
                ToggleLink(Row, Link);
                Event->accept();
                return;
            }
        }
    }
    QTreeView::mousePressEvent(Event);
}

void TStreamListView::mouseMoveEvent(QMouseEvent *Event)
{
    UpdateHotLinks(Event->position().toPoint());
    QTreeView::mouseMoveEvent(Event);
}

void TStreamListView::mouseReleaseEvent(QMouseEvent *Event)
{
    // The flag is cleared before the base class runs, whichever button was released.
    MouseButtonLeftPressed = false;
    QTreeView::mouseReleaseEvent(Event);
    // The context menu is requested after the base class has handled the release, and only when a
    // row is under the pointer.
    if (Event->button() == Qt::RightButton) {
        const int Row = indexAt(Event->position().toPoint()).row();
        if (Row >= 0)
            emit ContextMenuRequested(Row, Event->globalPosition().toPoint());
    }
}

void TStreamListView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QPoint Pos = Event->position().toPoint();
    const int Row = indexAt(Pos).row();
    // The second click of a double click on a link is one more click on it, not a request to
    // edit the entry.
    if (Event->button() == Qt::LeftButton && Row >= 0 && LinkAt(Row, Pos) != TRowLink::None) {
        // Passing the event to mousePressEvent toggles the link again, so a fast double click on a
        // link toggles it twice.
        mousePressEvent(Event);
        return;
    }
    if (Event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(Event);
        return;
    }
    // A left double click emits EditRequested whenever rows are selected, even on empty space.
    // With nothing selected, a double click on empty space emits OpenRequested.
    if (!SelectedRows().isEmpty())
        emit EditRequested();
    else if (Row < 0)
        emit OpenRequested();
    Event->accept();
}

void TStreamListView::keyPressEvent(QKeyEvent *Event)
{
    // Ctrl+Delete reports the selected rows for deleting their files; plain Delete reports them
    // for removal from the list. The key is accepted even with nothing selected, so the base class
    // never handles it.
    if (Event->key() == Qt::Key_Delete) {
        const QList<int> Rows = SelectedRows();
        if (!Rows.isEmpty()) {
            if (Event->modifiers() & Qt::ControlModifier)
                emit DeleteFilesRequested(Rows);
            else
                emit DeleteRequested(Rows);
        }
        Event->accept();
        return;
    }
    // Enter on the selection does what a double click on it does: open the tag editor.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && Event->modifiers() == Qt::NoModifier &&
        !SelectedRows().isEmpty()) {
        emit EditRequested();
        Event->accept();
        return;
    }
    QTreeView::keyPressEvent(Event);
}

void TStreamListView::leaveEvent(QEvent *Event)
{
    // The old hot and mouse rows are repainted before they are forgotten, so no hover or hot link
    // stays drawn after the pointer leaves.
    UpdateRowRect(HotNodeShowInvolvedPeople);
    UpdateRowRect(HotNodeShowAllComment);
    UpdateRowRect(FMouseRow);
    HotNodeShowInvolvedPeople = -1;
    HotNodeShowAllComment = -1;
    FMouseRow = -1;
    QTreeView::leaveEvent(Event);
}

void TStreamListView::drawRow(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    // The base class draws the row's cells through the delegate first. The line then goes on the
    // row's last pixel row, across the full viewport width.
    QTreeView::drawRow(Painter, Option, Index);
    // Horizontal grid line under every row.
    const int Bottom = Option.rect.bottom();
    Painter->save();
    Painter->setPen(palette().color(QPalette::Midlight));
    Painter->drawLine(0, Bottom, viewport()->width(), Bottom);
    Painter->restore();
}

} // namespace velmora
