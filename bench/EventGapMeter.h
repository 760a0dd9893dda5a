#pragma once

// Measures the stretches without event processing while a run on the window's thread goes on:
// a timer stamps the event loop every millisecond, and the gaps between stamps are the stretches
// a user would feel as a frozen window. Not every round: a zero-interval timer fires hundreds of
// thousands of times a second while the loop idles, and growing the list of those gaps then
// stalled the very thread it measured (a copy of hundreds of megabytes at every doubling).
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace velmora::bench {

class TEventGapMeter
{
public:
    TEventGapMeter()
    {
        FStamp.setInterval(1);
        FStamp.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FStamp, &QTimer::timeout, [this] {
            const qint64 Now = FClock.nsecsElapsed();
            if (FLast >= 0)
                FGaps.push_back(Now - FLast);
            FLast = Now;
        });
    }

    // Gaps of every measured stretch are kept together, so runs measured in pieces add up.
    void Start()
    {
        FLast = -1;
        FClock.start();
        FStamp.start();
    }
    // The time since Start, in nanoseconds.
    qint64 Stop()
    {
        FStamp.stop();
        return FClock.nsecsElapsed();
    }

    const std::vector<qint64> &Gaps() const { return FGaps; }
    qint64 Longest() const { return FGaps.empty() ? 0 : *std::max_element(FGaps.begin(), FGaps.end()); }

private:
    QTimer FStamp;
    QElapsedTimer FClock;
    qint64 FLast = -1;
    std::vector<qint64> FGaps;
};

inline qint64 Median(std::vector<qint64> Values)
{
    if (Values.empty())
        return 0;
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return Values[Values.size() / 2];
}

} // namespace velmora::bench
