/*
 * Paints each stream-list cell in two stages: the style draws the background, selection and hover,
 * then the delegate draws the cell's content. For the content it asks the view for the cell's
 * geometry and asks the row layout for an ordered list of draw operations, which it plays back
 * with the painter. Text ops use the op's font and either the text or the link colour. Picture ops
 * draw the entry's thumbnail, or the view's default picture when the entry has none. sizeHint
 * takes its width from the header section and its height from the row measurement, so rows grow
 * when a column is shown in full.
 */
#include "TStreamListDelegate.h"

#include "TStreamItem.h"
#include "TStreamListModel.h"
#include "TStreamListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

namespace velmora {

TStreamListDelegate::TStreamListDelegate(TStreamListView *View) : QStyledItemDelegate(View), FView(View)
{
}

void TStreamListDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    // Background, selection and hover as the style draws them; the cell has no text of its own.
    QStyleOptionViewItem Background(Option);
    // Clearing HasDisplay keeps the style from drawing any text the model may supply, so this call
    // paints only the background, selection and hover.
    Background.features &= ~QStyleOptionViewItem::HasDisplay;
    QStyle *Style = Option.widget ? Option.widget->style() : QApplication::style();
    Style->drawPrimitive(QStyle::PE_PanelItemViewItem, &Background, Painter, Option.widget);

    const int Row = Index.row();
    const int Column = Index.column();
    // The remove column gets only its background. Without a model there are no rows to look up.
    if (Column == TStreamListModel::colRemove || !FView->StreamListModel())
        return;
    try {
        const TStreamItemData *Data = FView->StreamListModel()->DataAt(Row);
        const TStreamItem *Item = FView->ItemOfRow(Row);
        // The data supplies the texts and the item supplies the thumbnail, so a row that lacks
        // either one draws only its background.
        if (!Data || !Item)
            return;
        const TRowMetrics &Metrics = TRowMetrics::Current();
        const QList<TRowDrawOp> Ops = BuildCellDrawOps(*Data, FView->CellGeometry(Row, Column, Option.rect), Metrics);
        const bool Selected = Option.state & QStyle::State_Selected;
        const QColor TextColor = Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text);
        QColor LinkColor = Option.palette.color(QPalette::Link);
        if (!LinkColor.isValid())
            LinkColor = Option.palette.color(QPalette::Highlight);

        Painter->save();
        // The title line runs from TitleLeft to the last column's right end, so an op can reach
        // past this cell. Clipping to the cell rect keeps each cell's drawing inside it.
        Painter->setClipRect(Option.rect, Qt::IntersectClip);
        // Tracks the font already set on the painter, so font and pen change only when an op's
        // font differs. It starts as Body to match the two lines below.
        TRowFont CurrentFont = TRowFont::Body;
        Painter->setFont(Metrics.Body);
        Painter->setPen(TextColor);
        for (const TRowDrawOp &Op : Ops) {
            if (Op.IsPicture) {
                const QImage &Picture = Item->Thumbnail ? *Item->Thumbnail : FView->DefaultThumbnail;
                Painter->drawImage(Op.Rect.topLeft(), Picture);
                continue;
            }
            if (Op.Font != CurrentFont) {
                // Link shares the body font and LinkHot uses the underlined body font. The pen
                // changes only when drawing crosses between link and non-link ops: going from Body
                // to Link swaps the pen to the link colour and keeps the font.
                const bool WasLink = CurrentFont == TRowFont::Link || CurrentFont == TRowFont::LinkHot;
                const bool IsLink = Op.Font == TRowFont::Link || Op.Font == TRowFont::LinkHot;
                CurrentFont = Op.Font;
                switch (Op.Font) {
                case TRowFont::Title: Painter->setFont(Metrics.Title); break;
                case TRowFont::BodyBold: Painter->setFont(Metrics.BodyBold); break;
                case TRowFont::LinkHot: Painter->setFont(Metrics.LinkHot); break;
                case TRowFont::Body:
                case TRowFont::Link: Painter->setFont(Metrics.Body); break;
                }
                if (WasLink != IsLink)
                    Painter->setPen(IsLink ? LinkColor : TextColor);
            }
            // Link and LinkHot are measured with the body metrics, because the hot link font is
            // the body font with an underline added.
            const QFontMetrics &FontMetrics = Op.Font == TRowFont::Title      ? Metrics.TitleMetrics
                                              : Op.Font == TRowFont::BodyBold ? Metrics.BodyBoldMetrics
                                                                              : Metrics.BodyMetrics;
            // drawText places text at a baseline point. Adding the ascent to the rect's top puts
            // the top of the text on Rect.top(), which gives the top-left alignment the ops are
            // laid out for.
            Painter->drawText(QPoint(Op.Rect.left(), Op.Rect.top() + FontMetrics.ascent()), Op.Text);
        }
        Painter->restore();
    } catch (...) {
        // A cell that cannot be drawn stays empty; the rest of the list goes on.
    }
}

QSize TStreamListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &Index) const
{
    const TRowMetrics &Metrics = TRowMetrics::Current();
    const TStreamItemData *Data = FView->StreamListModel() ? FView->StreamListModel()->DataAt(Index.row()) : nullptr;
    // The width is the header section's current size, so it follows user resizing.
    const int Width = FView->header()->sectionSize(Index.column());
    // A row whose data cannot be found gets the default row height.
    return QSize(Width, Data ? MeasureRowHeight(*Data, Metrics) : Metrics.DefaultRowHeight);
}

} // namespace velmora
