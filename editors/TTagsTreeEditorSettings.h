#pragma once

#include <QRect>
#include <QString>

namespace velmora {

// What the tags tree editor keeps in the settings file, section "Tree view editor": the two view
// check boxes ("Detailed view", "Display simple tag") and the window's place ("Width", "Height"
// at 96 dots per inch, "X", "Y" in screen pixels).
struct TTagsTreeEditorSettings
{
    bool DetailedView = false;
    bool DisplaySimpleTags = true;
    // Pixels at the scale given to Load; empty sizes when the file holds none.
    QRect Geometry;
    bool SizeStored = false;
    bool PositionStored = false;

    // A missing key keeps the record's value; false when the file cannot be read.
    bool Load(const QString &IniFileName, int Scale);
    // Writes the check boxes and WindowRect (pixels at Scale); false when the file cannot be written.
    bool Save(const QString &IniFileName, const QRect &WindowRect, int Scale) const;
};

} // namespace velmora
