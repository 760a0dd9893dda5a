#pragma once

#include <QList>
#include <QString>

class QHeaderView;
class QTreeView;

namespace velmora {

class TIniFile;

// The columns of the browser panel's file list as the settings file keeps them, in the section
// [ShellListView ShellListViewBrowser]: per column its width (at 96 dots per inch) and its place
// among the columns, and the column sorted by with its direction. The key names carry the
// column count, so a list with other columns does not take these.
struct TBrowserColumns
{
    struct TColumn
    {
        int Width = 0; // at 96
        int Order = 0; // the column's place from the left
    };
    QList<TColumn> Columns; // by the model's column number
    int ColumnToSort = 0;
    bool SortAscending = true;

    // The column whose width stays as it is when the file has none ("Date modified"); the others
    // then get DefaultWidth.
    static constexpr int KeepsItsWidth = 3;
    static constexpr int DefaultWidth = 112;

    // Current's columns overlaid with the keys File has for as many columns; places that are no
    // arrangement of the columns keep Current's.
    static TBrowserColumns Load(const TIniFile &File, const TBrowserColumns &Current);
    void Save(TIniFile &File) const;

    // The header as it is (widths at 96), and a header set from this.
    static TBrowserColumns FromHeader(const QHeaderView &Header);
    void ApplyTo(QHeaderView &Header) const;

    // Reads the section into View's header and saves it again whenever the list is clicked or its
    // columns are moved or sorted.
    static void Attach(QTreeView &View, const QString &SettingsFileName);
    static bool SaveToFile(const QHeaderView &Header, const QString &SettingsFileName);
};

} // namespace velmora
