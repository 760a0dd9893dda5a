#pragma once

#include "StreamListRowLayout.h"

#include <QStyledItemDelegate>

namespace velmora {

class TStreamListView;

// Draws the rows of the stream list from their display texts and the entry pictures; the list
// itself shows no text. Painting never looks at tags.
class TStreamListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TStreamListDelegate(TStreamListView *View);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

private:
    TStreamListView *FView;
};

} // namespace velmora
