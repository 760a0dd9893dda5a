#pragma once

#include "TSettingsValues.h"

namespace velmora {

class TIniFile;

// Reading and writing the user options of the settings file; the settings dialog and tests use
// these, so no key name lives in a window.
class TSettingsStore
{
public:
    // Every key missing from File reads as the record's default. Fields that are not settings
    // of the dialog (the main window's Lumbra and Beta hints) are taken over from Current.
    static TSettingsValues Load(const TIniFile &File, const TSettingsValues &Current = {});
    // Writes every key of the record into File (the caller writes the file), but the remembered
    // template merge mode, which only the merge question writes.
    static void Save(TIniFile &File, const TSettingsValues &Values);

    // Loads from / saves to the file on disk; a file that does not exist yet is made as
    // UTF-16 LE with a byte-order mark. Save answers false when the file cannot be written.
    static TSettingsValues LoadFromFile(const QString &FileName, const TSettingsValues &Current = {});
    static bool SaveToFile(const QString &FileName, const TSettingsValues &Values);

    // Only the template merge question's three keys: answering the question rewrites nothing else.
    static void SaveMergeTagsTemplate(TIniFile &File, const TSettingsValues &Values);
    static bool SaveMergeTagsTemplateToFile(const QString &FileName, const TSettingsValues &Values);
};

} // namespace velmora
