// Prints how parsing an mkvinfo report grows with its length: the time for a report with 8x the
// tracks divided by 8x the time for the small one. About 1 means linear; a search that rescans
// the report per track shows up as a figure near 8.
#include "TMKVInfoReport.h"

#include <QElapsedTimer>
#include <QLocale>

#include <cstdio>

using namespace velmora;

namespace {

QStringList Report(int Tracks)
{
    QStringList Lines{QStringLiteral("+ Segment: size 1"), QStringLiteral("|+ Segment information"),
                      QStringLiteral("| + Duration: 01:30:00.500000000"), QStringLiteral("|+ Tracks")};
    for (int i = 0; i < Tracks; ++i) {
        Lines << QStringLiteral("| + Track") << QStringLiteral("|  + Track type: subtitles")
              << QStringLiteral("|  + Codec ID: S_TEXT/UTF8");
    }
    Lines << QStringLiteral("| + Track") << QStringLiteral("|  + Track type: video")
          << QStringLiteral("|  + Codec ID: V_MPEG4/ISO/AVC") << QStringLiteral("|  + Video track")
          << QStringLiteral("|   + Pixel width: 1920") << QStringLiteral("|   + Pixel height: 1080");
    Lines << QStringLiteral("| + Track") << QStringLiteral("|  + Track type: audio")
          << QStringLiteral("|  + Codec ID: A_AAC") << QStringLiteral("|  + Audio track")
          << QStringLiteral("|   + Channels: 2") << QStringLiteral("|   + Sampling frequency: 48000");
    return Lines;
}

double Nanoseconds(const QStringList &Lines, int Rounds)
{
    QElapsedTimer Timer;
    Timer.start();
    for (int i = 0; i < Rounds; ++i) {
        TMKVContentTypes Types;
        double PlayTime = 0;
        TMKVVideoAttributes Video;
        TMKVAudioAttributes Audio;
        ParseMediaInfo(Lines, Types, PlayTime, Video, Audio, QLocale::c());
        if (Video.Width != 1920 || Audio.Channels != 2)
            std::fprintf(stderr, "wrong result\n");
    }
    return double(Timer.nsecsElapsed()) / Rounds;
}

} // namespace

int main()
{
    const QStringList Small = Report(5000);
    const QStringList Large = Report(40000);
    Nanoseconds(Small, 3); // warm-up
    const double SmallTime = Nanoseconds(Small, 20);
    const double LargeTime = Nanoseconds(Large, 20);
    std::printf("info report parse: %lld lines %.2f ms, %lld lines %.2f ms, growth ratio %.2f (1 = linear)\n",
                qlonglong(Small.size()), SmallTime / 1e6, qlonglong(Large.size()), LargeTime / 1e6,
                LargeTime / (8.0 * SmallTime));
    return 0;
}
