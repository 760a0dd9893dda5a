#pragma once

#include <QList>

namespace velmora {

// How many frames a panel PanelWidth pixels wide shows: one per thumbnail width plus 44 pixels
// of caption spacing (not scaled with the screen). 0 when not even one fits.
int FramesInPanel(int PanelWidth, int ThumbnailWidth);

// The positions in seconds of Count frames: spread over the play time in equal whole-second
// steps when Automatic and the file is listed (the end is never sampled; an unknown play time
// gives every frame at 0); else every SecondsValue seconds when EverySeconds; else every 60
// seconds. The first frame is always at 0.
QList<double> FramePositions(int Count, bool Automatic, bool EverySeconds, int SecondsValue, bool Listed,
                             double PlayTime);

} // namespace velmora
