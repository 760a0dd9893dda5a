#pragma once

#include <QString>

#include <array>
#include <optional>

namespace velmora {

class TIniFile;

// What the main window remembers between runs. Lengths marked "at 96" are stored at 96 dots
// per inch; the window scales them.
struct TMainWindowState
{
    int FileTypeFilter = 0;
    QString BrowserPath;
    std::optional<int> BrowserWidth; // at 96; applied only when the file has it
    bool HintLumbra = true;
    bool HintBeta = true;
    bool Normal = true;              // false: maximised or minimised
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    std::array<int, 6> ColumnWidths{}; // at 96; 0: not known, not written
    bool DisplayIMDbNotice = true;
    int PanelWebBrowserWidth = 0;      // 0: never shown

    // Overlays Current with the keys File has; a missing key keeps the current value.
    static TMainWindowState Load(const TIniFile &File, const TMainWindowState &Current);
    // Position and size are written only for a window in normal state, so closing it maximised
    // keeps the last normal geometry.
    static void Save(TIniFile &File, const TMainWindowState &State);
};

} // namespace velmora
