/*
 * Sizes a strip of frame thumbnails and picks their times: FramesInPanel gives the count that
 * FramePositions spreads over the file.
 */
#include "FrameSampling.h"

#include <QtGlobal>

#include <cmath>

namespace velmora {

namespace {

constexpr int CaptionSpacing = 44;
constexpr int DefaultStepSeconds = 60;

} // namespace

int FramesInPanel(int PanelWidth, int ThumbnailWidth)
{
    const int Slot = ThumbnailWidth + CaptionSpacing;
    // A 500-pixel panel with 120-pixel thumbnails fits 500 / 164 = 3 frames.
    return PanelWidth > 0 && Slot > 0 ? PanelWidth / Slot : 0;
}

QList<double> FramePositions(int Count, bool Automatic, bool EverySeconds, int SecondsValue, bool Listed,
                             double PlayTime)
{
    QList<double> Positions;
    if (Count <= 0)
        return Positions;
    qint64 Step = DefaultStepSeconds;
    if (EverySeconds)
        Step = SecondsValue;
    if (Automatic && Listed)
        Step = std::isfinite(PlayTime) && PlayTime > 0 ? qint64(std::trunc(PlayTime / Count)) : 0;
    Positions.reserve(Count);
    for (int i = 0; i < Count; ++i)
        Positions << double(Step * i);
    return Positions;
}

} // namespace velmora
