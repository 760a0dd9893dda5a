/*
 * Keeps the widths, order and sort state of a tree view's header columns in a settings file.
 * FromHeader reads a live header, Load overlays the stored values on that state, and ApplyTo puts
 * the result back on the header. Attach does this once, then saves again on clicks, sort changes
 * and section moves. Keys contain the column count, so a layout saved for a different number of
 * columns is never read. Widths are stored unscaled and scaled when applied.
 */
#include "TBrowserColumns.h"

#include "TDisplayScale.h"
#include "TIniFile.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace velmora {

namespace {

const QString Section = QStringLiteral("ShellListView ShellListViewBrowser");

QString Key(qsizetype Count, const QString &Rest)
{
    // For example Count 4 with "ColumnToSort" gives "Columns 4 ColumnToSort".
    return QStringLiteral("Columns %1 %2").arg(Count).arg(Rest);
}

QString ColumnKey(qsizetype Count, int Column, const QString &What)
{
    // For example Count 4, column 2 and "Width" give "Columns 4 Column 2 Width".
    return Key(Count, QStringLiteral("Column %1 %2").arg(Column).arg(What));
}

// True only when the orders, once sorted, are exactly 0 to n-1. {2,0,1} passes, {0,0,2} fails, and
// an empty list passes.
bool IsArrangement(const QList<TBrowserColumns::TColumn> &Columns)
{
    QList<int> Orders;
    for (const TBrowserColumns::TColumn &Column : Columns)
        Orders << Column.Order;
    std::sort(Orders.begin(), Orders.end());
    for (int i = 0; i < Orders.size(); ++i)
        if (Orders.at(i) != i)
            return false;
    return true;
}

} // namespace

TBrowserColumns TBrowserColumns::Load(const TIniFile &File, const TBrowserColumns &Current)
{
    TBrowserColumns Loaded = Current;
    const qsizetype Count = Current.Columns.size();
    for (int i = 0; i < Count; ++i) {
        TColumn &Column = Loaded.Columns[i];
        const QString WidthKey = ColumnKey(Count, i, QStringLiteral("Width"));
        // Without a stored width, column KeepsItsWidth keeps the header's width and every other
        // column gets DefaultWidth.
        if (File.ValueExists(Section, WidthKey))
            Column.Width = File.ReadInteger(Section, WidthKey, Column.Width);
        else if (i != KeepsItsWidth)
            Column.Width = DefaultWidth;
        Column.Order = File.ReadInteger(Section, ColumnKey(Count, i, QStringLiteral("Order")), Column.Order);
    }
    // A single bad order resets every column's order to the header's current one, not just the bad
    // column.
    if (!IsArrangement(Loaded.Columns))
        for (int i = 0; i < Count; ++i)
            Loaded.Columns[i].Order = Current.Columns.at(i).Order;
    Loaded.ColumnToSort = File.ReadInteger(Section, Key(Count, QStringLiteral("ColumnToSort")), 0);
    // A stored sort column outside 0 to Count-1 falls back to column 0.
    if (Loaded.ColumnToSort < 0 || Loaded.ColumnToSort >= Count)
        Loaded.ColumnToSort = 0;
    Loaded.SortAscending = File.ReadBool(Section, Key(Count, QStringLiteral("SortAscending")), true);
    return Loaded;
}

void TBrowserColumns::Save(TIniFile &File) const
{
    const qsizetype Count = Columns.size();
    for (int i = 0; i < Count; ++i) {
        File.WriteInteger(Section, ColumnKey(Count, i, QStringLiteral("Width")), Columns.at(i).Width);
        File.WriteInteger(Section, ColumnKey(Count, i, QStringLiteral("Order")), Columns.at(i).Order);
    }
    File.WriteInteger(Section, Key(Count, QStringLiteral("ColumnToSort")), ColumnToSort);
    File.WriteBool(Section, Key(Count, QStringLiteral("SortAscending")), SortAscending);
}

TBrowserColumns TBrowserColumns::FromHeader(const QHeaderView &Header)
{
    TBrowserColumns State;
    for (int i = 0; i < Header.count(); ++i)
        State.Columns << TColumn{DisplayScale().Unscaled(Header.sectionSize(i)), Header.visualIndex(i)};
    // sortIndicatorSection is -1 when no indicator is shown, which is stored as 0.
    State.ColumnToSort = std::max(0, Header.sortIndicatorSection());
    State.SortAscending = Header.sortIndicatorOrder() == Qt::AscendingOrder;
    return State;
}

void TBrowserColumns::ApplyTo(QHeaderView &Header) const
{
    // A state for another number of columns leaves the header untouched.
    if (Columns.size() != Header.count())
        return;
    // From the leftmost place on, so a move never disturbs a place already set.
    for (int Place = 0; Place < Columns.size(); ++Place)
        for (int i = 0; i < Columns.size(); ++i)
            if (Columns.at(i).Order == Place && Header.visualIndex(i) != Place)
                Header.moveSection(Header.visualIndex(i), Place);
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns.at(i).Width > 0)
            Header.resizeSection(i, DisplayScale().Scaled(Columns.at(i).Width));
    Header.setSortIndicator(ColumnToSort, SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TBrowserColumns::Attach(QTreeView &View, const QString &SettingsFileName)
{
    QHeaderView &Header = *View.header();
    Load(TIniFile(SettingsFileName), FromHeader(Header)).ApplyTo(Header);
    // The name is copied into the lambda. Header is the connections' context object, so they end
    // when the header is destroyed.
    const auto Save = [&Header, SettingsFileName] { SaveToFile(Header, SettingsFileName); };
    QObject::connect(&View, &QTreeView::clicked, &Header, Save);
    QObject::connect(&Header, &QHeaderView::sortIndicatorChanged, &Header, Save);
    QObject::connect(&Header, &QHeaderView::sectionMoved, &Header, Save);
}

bool TBrowserColumns::SaveToFile(const QHeaderView &Header, const QString &SettingsFileName)
{
    // The file is created first when missing; UpdateFile's result is passed to the caller.
    TIniFile::CreateUtf16FileIfMissing(SettingsFileName);
    TIniFile File(SettingsFileName);
    FromHeader(Header).Save(File);
    return File.UpdateFile();
}

} // namespace velmora
