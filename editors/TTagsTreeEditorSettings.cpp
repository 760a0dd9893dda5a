/*
 * Reads and writes the tags tree editor's two view switches and window rectangle in one section of
 * an INI file through TIniFile. Load keeps the current switch values for missing keys, reads
 * missing numbers as 0, and turns the stored rectangle into the shown geometry at Scale. Save
 * converts the window rectangle back with StoredEditorGeometry, writes all six keys and reports
 * UpdateFile's result. Both return false for an empty file name or on any std::exception.
 */
#include "TTagsTreeEditorSettings.h"

#include "EditorWindowGeometry.h"
#include "TIniFile.h"

#include <exception>

namespace velmora {

namespace {

const QString Section = QStringLiteral("Tree view editor");
const QString DetailedKey = QStringLiteral("Detailed view");
const QString DisplayKey = QStringLiteral("Display simple tag");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString XKey = QStringLiteral("X");
const QString YKey = QStringLiteral("Y");

} // namespace

bool TTagsTreeEditorSettings::Load(const QString &IniFileName, int Scale)
{
    if (IniFileName.isEmpty())
        return false;
    try {
        const TIniFile File(IniFileName);
        DetailedView = File.ReadBool(Section, DetailedKey, DetailedView);
        DisplaySimpleTags = File.ReadBool(Section, DisplayKey, DisplaySimpleTags);
        // Size and position count as stored only in pairs: a file with Width but no Height gives
        // SizeStored false.
        SizeStored = File.ValueExists(Section, WidthKey) && File.ValueExists(Section, HeightKey);
        PositionStored = File.ValueExists(Section, XKey) && File.ValueExists(Section, YKey);
        const QRect Stored(File.ReadInteger(Section, XKey, 0), File.ReadInteger(Section, YKey, 0),
                           File.ReadInteger(Section, WidthKey, 0), File.ReadInteger(Section, HeightKey, 0));
        Geometry = ShownEditorGeometry(Stored, Scale);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TTagsTreeEditorSettings::Save(const QString &IniFileName, const QRect &WindowRect, int Scale) const
{
    if (IniFileName.isEmpty())
        return false;
    try {
        TIniFile File(IniFileName);
        File.WriteBool(Section, DetailedKey, DetailedView);
        File.WriteBool(Section, DisplayKey, DisplaySimpleTags);
        const QRect Stored = StoredEditorGeometry(WindowRect, Scale, false);
        File.WriteInteger(Section, WidthKey, Stored.width());
        File.WriteInteger(Section, HeightKey, Stored.height());
        File.WriteInteger(Section, XKey, Stored.x());
        File.WriteInteger(Section, YKey, Stored.y());
        return File.UpdateFile();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velmora
