#include "TMergeTagsMKVSettings.h"

#include "TIniFile.h"
#include "TSettingsValues.h"

#include <exception>

namespace velmora {

namespace {

const QString Section = QStringLiteral("Dialog merge tags MKV");
// The section the settings window writes the flag into.
const QString FlagSection = QStringLiteral("Dialog merge tags");
const QString DisplayDialogKey = QStringLiteral("Display dialog");

} // namespace

TPasteChoice TMergeTagsMKVSettings::Choice() const
{
    if (ClearAll)
        return TPasteChoice::ClearAll;
    if (Merge)
        return TPasteChoice::Merge;
    if (MergeKeepExisting)
        return TPasteChoice::MergeKeepExisting;
    return TPasteChoice::ClearAll;
}

void TMergeTagsMKVSettings::SetChoice(TPasteChoice Choice)
{
    ClearAll = Choice == TPasteChoice::ClearAll;
    Merge = Choice == TPasteChoice::Merge;
    MergeKeepExisting = Choice == TPasteChoice::MergeKeepExisting;
}

void TMergeTagsMKVSettings::Load(const QString &IniFileName)
{
    // The program-wide flag is read from memory: the settings window loads it at start and
    // changes it there (its reset applies at once), so the file's copy may be older.
    DisplayDialog = CurrentSettings().DisplayMergeTagsDialog;
    if (IniFileName.isEmpty())
        return;
    try {
        const TIniFile File(IniFileName);
        ClearAll = File.ReadBool(Section, QStringLiteral("Clear all"), ClearAll);
        Merge = File.ReadBool(Section, QStringLiteral("Merge"), Merge);
        MergeKeepExisting = File.ReadBool(Section, QStringLiteral("Merge keep existing"), MergeKeepExisting);
    } catch (const std::exception &) {
        // An unreadable settings file leaves the choices as they are.
    }
}

bool TMergeTagsMKVSettings::Save(const QString &IniFileName) const
{
    CurrentSettings().DisplayMergeTagsDialog = DisplayDialog;
    if (IniFileName.isEmpty())
        return false;
    try {
        TIniFile::CreateUtf16FileIfMissing(IniFileName);
        TIniFile File(IniFileName);
        File.WriteBool(FlagSection, DisplayDialogKey, DisplayDialog);
        File.WriteBool(Section, DisplayDialogKey, DisplayDialog);
        File.WriteBool(Section, QStringLiteral("Clear all"), ClearAll);
        File.WriteBool(Section, QStringLiteral("Merge"), Merge);
        File.WriteBool(Section, QStringLiteral("Merge keep existing"), MergeKeepExisting);
        return File.UpdateFile();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velmora
