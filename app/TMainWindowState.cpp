/*
 * Reads and writes the main window's remembered state in the INI file, under the Browser, Hints,
 * Window, Lister columns and Notice sections. Load starts from Current, so each key missing from
 * the file keeps the caller's value. Save skips values that have no meaning yet, such as
 * unmeasured column widths, a browser width never set, or a non-positive panel width.
 */
#include "TMainWindowState.h"

#include "TIniFile.h"

namespace velmora {

namespace {

const QString Browser = QStringLiteral("Browser");
const QString Hints = QStringLiteral("Hints");
const QString Window = QStringLiteral("Window");
const QString Columns = QStringLiteral("Lister columns");
const QString Notice = QStringLiteral("Notice");

// Each column's key is built from its index: 3 gives "Width 3".
QString ColumnKey(int Index)
{
    return QStringLiteral("Width %1").arg(Index);
}

} // namespace

TMainWindowState TMainWindowState::Load(const TIniFile &File, const TMainWindowState &Current)
{
    TMainWindowState S = Current;
    S.FileTypeFilter = File.ReadInteger(Browser, QStringLiteral("File type filter"), S.FileTypeFilter);
    S.BrowserPath = File.ReadString(Browser, QStringLiteral("Path"), S.BrowserPath);
    // BrowserWidth stays unset unless the key exists, so a missing key stays distinguishable from
    // a stored width; value_or(0) only supplies the unused fallback.
    if (File.ValueExists(Browser, QStringLiteral("Width")))
        S.BrowserWidth = File.ReadInteger(Browser, QStringLiteral("Width"), S.BrowserWidth.value_or(0));
    S.HintLumbra = File.ReadBool(Hints, QStringLiteral("Lumbra"), S.HintLumbra);
    S.HintBeta = File.ReadBool(Hints, QStringLiteral("Beta"), S.HintBeta);
    // Unlike the other keys, State does not fall back to Current. A missing key reads as 0, and
    // the window is taken as not normal.
    S.Normal = File.ReadInteger(Window, QStringLiteral("State"), 0) != 0;
    S.X = File.ReadInteger(Window, QStringLiteral("X"), S.X);
    S.Y = File.ReadInteger(Window, QStringLiteral("Y"), S.Y);
    S.Width = File.ReadInteger(Window, QStringLiteral("Width"), S.Width);
    S.Height = File.ReadInteger(Window, QStringLiteral("Height"), S.Height);
    // Width 0 is written but not read: the first column is sized by the entry picture.
    for (int i = 1; i < 6; ++i)
        S.ColumnWidths[i] = File.ReadInteger(Columns, ColumnKey(i), S.ColumnWidths[i]);
    S.DisplayIMDbNotice = File.ReadBool(Notice, QStringLiteral("Display IMDb Notice Dialog"), S.DisplayIMDbNotice);
    S.PanelWebBrowserWidth =
        File.ReadInteger(Window, QStringLiteral("Panel web browser width"), S.PanelWebBrowserWidth);
    return S;
}

void TMainWindowState::Save(TIniFile &File, const TMainWindowState &S)
{
    File.WriteInteger(Browser, QStringLiteral("File type filter"), S.FileTypeFilter);
    File.WriteString(Browser, QStringLiteral("Path"), S.BrowserPath);
    // An unset BrowserWidth writes no Width key at all.
    if (S.BrowserWidth)
        File.WriteInteger(Browser, QStringLiteral("Width"), *S.BrowserWidth);
    File.WriteBool(Hints, QStringLiteral("Lumbra"), S.HintLumbra);
    File.WriteBool(Hints, QStringLiteral("Beta"), S.HintBeta);
    File.WriteInteger(Window, QStringLiteral("State"), S.Normal ? 1 : 0);
    // Position and size are written only when Normal is set, so the bounds written are only ever
    // those of a normal window.
    if (S.Normal) {
        File.WriteInteger(Window, QStringLiteral("X"), S.X);
        File.WriteInteger(Window, QStringLiteral("Y"), S.Y);
        File.WriteInteger(Window, QStringLiteral("Width"), S.Width);
        File.WriteInteger(Window, QStringLiteral("Height"), S.Height);
    }
    // 0 stands for a width nobody has measured yet; writing it would collapse the column.
    for (int i = 0; i < 6; ++i)
        if (S.ColumnWidths[i] > 0)
            File.WriteInteger(Columns, ColumnKey(i), S.ColumnWidths[i]);
    File.WriteBool(Notice, QStringLiteral("Display IMDb Notice Dialog"), S.DisplayIMDbNotice);
    if (S.PanelWebBrowserWidth > 0)
        File.WriteInteger(Window, QStringLiteral("Panel web browser width"), S.PanelWebBrowserWidth);
}

} // namespace velmora
