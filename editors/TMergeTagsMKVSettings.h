#pragma once

#include "TagClipboard.h"

#include <QString>

namespace velmora {

// What the paste question remembers: whether it is asked at all, and the choice last made.
// Whether it is asked is the program-wide flag the settings window shows as its merge-dialog
// option and "Reset all hints" switches back on ([Dialog merge tags] "Display dialog"); the
// question's own section keeps a copy of it beside the three choices.
struct TMergeTagsMKVSettings
{
    bool DisplayDialog = true;
    bool ClearAll = true;
    bool Merge = false;
    bool MergeKeepExisting = false;

    // The choice the three states stand for; clearing all when none is set.
    TPasteChoice Choice() const;
    void SetChoice(TPasteChoice Choice);

    // The flag from CurrentSettings(), the choices from [Dialog merge tags MKV] of the settings
    // file; a missing key keeps the record's value.
    void Load(const QString &IniFileName);
    // Writes the flag into CurrentSettings() and both sections, and the three choices; makes the
    // file when it is missing. False when it cannot be written.
    bool Save(const QString &IniFileName) const;
};

} // namespace velmora
