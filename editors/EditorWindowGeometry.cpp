/*
 * Converts an editor window's rectangle between screen pixels and a settings record kept at 96
 * dots per inch, and reads and writes that record in the settings file. StoredEditorGeometry and
 * ShownEditorGeometry are the two directions of the conversion. LoadEditorGeometry uses the
 * current window as the fallback for each missing key, and SaveEditorGeometry writes the four keys
 * and then updates the file. X and Y pass through unscaled. Both file functions turn an empty file
 * name or a thrown std::exception into false.
 */
#include "EditorWindowGeometry.h"

#include "TDisplayScale.h"
#include "TIniFile.h"

#include <exception>

namespace velmora {

namespace {

// Every key that these functions read or write lives in this one section; only KeyPrefix tells the
// editors apart.
const QString Section = QStringLiteral("Windows");

int ValidScale(int Scale)
{
    // A zero or negative scale is taken as 96, where the conversion factor is 96/96, so sizes pass
    // through unchanged.
    return Scale > 0 ? Scale : 96;
}

} // namespace

QRect StoredEditorGeometry(const QRect &Rect, int Scale, bool ChaptersPanelShown)
{
    const int S = ValidScale(Scale);
    // Example: a 1200 x 900 window at 144 dpi keeps width 1200*96/144 = 800 and height 600. With
    // the chapters panel shown the height drops by 200, to 400. X and Y are kept as they are.
    int Height = MulDivRound(Rect.height(), 96, S);
    if (ChaptersPanelShown)
        Height -= ChaptersPanelHeight96;
    return QRect(Rect.x(), Rect.y(), MulDivRound(Rect.width(), 96, S), Height);
}

QRect ShownEditorGeometry(const QRect &Stored, int Scale)
{
    const int S = ValidScale(Scale);
    // Only width and height are scaled, by S/96; no chapters panel height is added back here.
    return QRect(Stored.x(), Stored.y(), MulDivRound(Stored.width(), S, 96), MulDivRound(Stored.height(), S, 96));
}

bool LoadEditorGeometry(const QString &IniFileName, const QRect &Current, int Scale, QRect &Result,
                        bool *PositionStored, const QString &KeyPrefix)
{
    const QString WidthKey = KeyPrefix + QStringLiteral("Width"), HeightKey = KeyPrefix + QStringLiteral("Height");
    const QString XKey = KeyPrefix + QStringLiteral("X"), YKey = KeyPrefix + QStringLiteral("Y");
    if (IniFileName.isEmpty())
        return false;
    try {
        const TIniFile File(IniFileName);
        // The current window, converted as though no panel were shown, supplies the default for
        // each key, so a missing key reads back as the window's own value.
        const QRect CurrentStored = StoredEditorGeometry(Current, Scale, false);
        const QRect Stored(File.ReadInteger(Section, XKey, CurrentStored.x()),
                           File.ReadInteger(Section, YKey, CurrentStored.y()),
                           File.ReadInteger(Section, WidthKey, CurrentStored.width()),
                           File.ReadInteger(Section, HeightKey, CurrentStored.height()));
        QRect Shown = ShownEditorGeometry(Stored, Scale);
        // A size the file does not have stays exactly the window's, without a round trip
        // through the 96 dots per inch units.
        if (!File.ValueExists(Section, WidthKey))
            Shown.setWidth(Current.width());
        if (!File.ValueExists(Section, HeightKey))
            Shown.setHeight(Current.height());
        Result = Shown;
        // The place counts as stored only when both X and Y exist; one of them alone leaves
        // PositionStored false.
        if (PositionStored)
            *PositionStored = File.ValueExists(Section, XKey) && File.ValueExists(Section, YKey);
        return true;
    } catch (const std::exception &) {
        // Result is left unchanged on this path.
        return false;
    }
}

bool SaveEditorGeometry(const QString &IniFileName, const QRect &Rect, int Scale, bool ChaptersPanelShown,
                        const QString &KeyPrefix)
{
    if (IniFileName.isEmpty())
        return false;
    try {
        TIniFile File(IniFileName);
        // The record is in 96 dpi units with the panel's height taken off, which is what
        // LoadEditorGeometry scales back.
        const QRect Stored = StoredEditorGeometry(Rect, Scale, ChaptersPanelShown);
        File.WriteInteger(Section, KeyPrefix + QStringLiteral("Width"), Stored.width());
        File.WriteInteger(Section, KeyPrefix + QStringLiteral("Height"), Stored.height());
        File.WriteInteger(Section, KeyPrefix + QStringLiteral("X"), Stored.x());
        File.WriteInteger(Section, KeyPrefix + QStringLiteral("Y"), Stored.y());
        // The result is UpdateFile's answer, so a failed update reports false even though the four
        // writes above did not throw.
        return File.UpdateFile();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velmora
