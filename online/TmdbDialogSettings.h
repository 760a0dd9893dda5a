#pragma once

#include <QRect>
#include <QString>

namespace velmora {

// What the search dialogs keep in the settings file, section [TMDB]: the language box (its item,
// or -1 and the typed text) and the window's state and place. Width and height are kept at 96
// dots per inch, left and top in screen pixels.
struct TTmdbDialogSettings {
    enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

    int LanguageIndex = 0;
    QString LanguageString;
    int WindowState = wsMaximized;
    QRect Geometry; // in pixels
};

// Reads the keys over Current (a missing key keeps Current's value); the window's size is
// converted from 96 dots per inch to Scale. False, with Settings left alone, when the file cannot
// be read.
bool LoadTmdbDialogSettings(const QString &IniFileName, int Scale, TTmdbDialogSettings &Settings);
// Writes every key; false when the file cannot be written.
bool SaveTmdbDialogSettings(const QString &IniFileName, int Scale, const TTmdbDialogSettings &Settings);

} // namespace velmora
