// libFuzzer target for the mkvinfo report reader: any bytes, read as a report under a locale that
// writes "." and under one that writes "," as its decimal separator, must parse without a crash,
// hang, leak or undefined behaviour, and every number read must be finite and non-negative, as
// the play time, picture size and audio facts of a file are.
#include "TMKVInfoReport.h"
#include "TextLines.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

[[noreturn]] void Fail(const char *What, const QLocale &Locale)
{
    std::fprintf(stderr, "fuzz_inforeport (%s): %s\n", qPrintable(Locale.name()), What);
    std::abort();
}

bool Count(double Value)
{
    return std::isfinite(Value) && Value >= 0;
}

void Check(const QStringList &Report, const QLocale &Locale)
{
    TMKVContentTypes ContentTypes;
    double PlayTime = 0;
    TMKVVideoAttributes Video;
    TMKVAudioAttributes Audio;
    ParseMediaInfo(Report, ContentTypes, PlayTime, Video, Audio, Locale);
    if (!Count(PlayTime))
        Fail("the play time is negative or not finite", Locale);
    if (Video.Width < 0 || Video.Height < 0)
        Fail("a picture size is negative", Locale);
    if (Audio.Channels < 0 || Audio.Bits < 0 || !Count(Audio.SampleRate))
        Fail("an audio fact is negative or not finite", Locale);
    // Facts of a kind the report does not announce are never filled in.
    if (!ContentTypes.testFlag(mkvctVideo) && (Video.Width || Video.Height || !Video.Codec.isEmpty()))
        Fail("video facts read without a video block", Locale);
    if (!ContentTypes.testFlag(mkvctAudio) && (Audio.Channels || Audio.Bits || Audio.SampleRate))
        Fail("audio facts read without an audio block", Locale);

    for (const QString &Type : {QStringLiteral("|  + Track type: video"), QStringLiteral("|  + Track type: audio")}) {
        const qsizetype Track = FindFirstTrack(Report, Type);
        if (Track != -1 && (Track <= 0 || Track >= Report.size() || !Report.at(Track).contains(QStringLiteral("| + Track"))))
            Fail("the first track found is no track line of the report", Locale);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const QLocale Point = QLocale::c();
    static const QLocale Comma(QLocale::German, QLocale::Germany);
    const QStringList Report =
        DecodeTextLines(QByteArray::fromRawData(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    Check(Report, Point);
    Check(Report, Comma);
    return 0;
}
