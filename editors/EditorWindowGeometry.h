#pragma once

#include <QRect>
#include <QString>

namespace velmora {

class TIniFile;

// A detail editor's place in the settings file, section "Windows", keys KeyPrefix + "Width",
// "Height", "X" and "Y" (EditVideoDetails for the video editor, EditAudioDetails for the audio one). Width and height are kept at
// 96 dots per inch, X and Y in screen pixels; the chapters panel's 200 units are not part of the
// kept height, so the editor opens at the same size with or without it.
constexpr int ChaptersPanelHeight96 = 200;

// The record to keep for a window of Rect pixels shown at Scale dots per inch.
QRect StoredEditorGeometry(const QRect &Rect, int Scale, bool ChaptersPanelShown);
// The window's pixels for a kept record.
QRect ShownEditorGeometry(const QRect &Stored, int Scale);

// Reads the four keys over Current (a missing key keeps Current's value) and answers the window's
// place in pixels; false, with Result left alone, when the settings file cannot be read.
// PositionStored tells whether the file holds a place at all: without one the window manager
// places the window (a window not shown yet sits at 0,0, which would put its title bar off
// the screen).
bool LoadEditorGeometry(const QString &IniFileName, const QRect &Current, int Scale, QRect &Result,
                        bool *PositionStored = nullptr, const QString &KeyPrefix = QStringLiteral("EditVideoDetails"));
// Writes the four keys; false when the settings file cannot be written.
bool SaveEditorGeometry(const QString &IniFileName, const QRect &Rect, int Scale, bool ChaptersPanelShown,
                        const QString &KeyPrefix = QStringLiteral("EditVideoDetails"));

} // namespace velmora
