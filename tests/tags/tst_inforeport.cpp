/*
 * Checks the parsers that read a text report in the mkvinfo tree layout: which content types a
 * file has, its play time, the attributes of the first video and audio track, where a given track
 * starts and which track UIDs it lists. Helper functions build synthetic reports from a head,
 * per-track blocks and a tail, so each data row can vary one detail: the duration text, the
 * locale's decimal separator, the track order or a damaged value. Other slots build real media
 * fixtures, run mkvinfo and mkvmerge on them through the tool runner, and parse the report read
 * back from disk. Parse gathers every output of ParseMediaInfo into one struct so that one row can
 * compare them all.
 */
#include "FixtureBuilder.h"
#include "TMKVInfoReport.h"
#include "TempFiles.h"
#include "TextFileLines.h"
#include "ToolRunner.h"

#include <QRegularExpression>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Builds the report lines up to the track list. With the default duration the expected play time
// is 1*3600 + 30*60 + 0.5 = 5400.5 seconds. The result has 9 lines with a duration and 8 without
// one.
QStringList Head(const QString &Duration = QStringLiteral("01:30:00.500000000"))
{
    QStringList Lines{QStringLiteral("+ EBML head"),
                      QStringLiteral("|+ EBML version: 1"),
                      QStringLiteral("|+ Document type: matroska"),
                      QStringLiteral("+ Segment: size 46100"),
                      QStringLiteral("|+ Segment information"),
                      QStringLiteral("| + Timestamp scale: 1000000")};
    // Only a null string drops the duration line. An empty but non-null string still writes "| +
    // Duration: " with no value.
    if (!Duration.isNull())
        Lines << QStringLiteral("| + Duration: ") + Duration;
    Lines << QStringLiteral("| + Writing application: mkvmerge v74.0.0 ('You Oughta Know') 64-bit")
          << QStringLiteral("|+ Tracks");
    return Lines;
}

// Builds one video track block of 8 lines. The Display width of 9999 follows the pixel lines, so
// rows that expect the given width show that the parser takes Pixel width and not Display width.
QStringList VideoTrack(int Width, int Height, const QString &CodecId)
{
    return {QStringLiteral("| + Track"),
            QStringLiteral("|  + Track number: 1 (track ID for mkvmerge & mkvextract: 0)"),
            QStringLiteral("|  + Track type: video"),
            QStringLiteral("|  + Codec ID: ") + CodecId,
            QStringLiteral("|  + Video track"),
            QStringLiteral("|   + Pixel width: %1").arg(Width),
            QStringLiteral("|   + Pixel height: %1").arg(Height),
            QStringLiteral("|   + Display width: 9999")};
}

// Builds one audio track block of 5 lines, plus 1 for the "Audio track" block line when
// WithBlockLine is set and 1 for the bit depth when Bits is above zero. Frequency is text, so rows
// can pass fractions, separators or non-numbers unchanged.
QStringList AudioTrack(int Channels, const QString &Frequency, int Bits, const QString &CodecId,
                       bool WithBlockLine = true)
{
    QStringList Lines{QStringLiteral("| + Track"), QStringLiteral("|  + Track type: audio"),
                      QStringLiteral("|  + Codec ID: ") + CodecId};
    if (WithBlockLine)
        Lines << QStringLiteral("|  + Audio track");
    Lines << QStringLiteral("|   + Sampling frequency: ") + Frequency
          << QStringLiteral("|   + Channels: %1").arg(Channels);
    if (Bits > 0)
        Lines << QStringLiteral("|   + Bit depth: %1").arg(Bits);
    return Lines;
}

// Builds a 3-line track whose type is neither audio nor video, used to push audio and video tracks
// further down the report.
QStringList SubtitleTrack()
{
    return {QStringLiteral("| + Track"), QStringLiteral("|  + Track type: subtitles"),
            QStringLiteral("|  + Codec ID: S_TEXT/UTF8")};
}

// Adds lines after the track list, so the last track is not the end of the report.
QStringList Tail()
{
    return {QStringLiteral("|+ EBML void: size 1157"), QStringLiteral("|+ Cluster")};
}

// Gives a locale with '.' as decimal point; rows whose Separator is "." parse with it.
QLocale DotLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Gives a locale with ',' as decimal point, used by every row whose Separator is not ".".
QLocale CommaLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

// Holds every output of ParseMediaInfo for one report.
struct TParsed
{
    TMKVContentTypes ContentTypes;
    // Starts at -1, a value no row expects, so a row fails if the parser leaves the play time
    // unwritten; reports without a readable duration are expected to give 0.0.
    double PlayTime = -1;
    TMKVVideoAttributes Video;
    TMKVAudioAttributes Audio;
};

// Runs ParseMediaInfo on a fresh TParsed, so every attribute starts from its type's defaults and
// not from an earlier row.
TParsed Parse(const QStringList &Lines, const QLocale &Locale)
{
    TParsed Parsed;
    ParseMediaInfo(Lines, Parsed.ContentTypes, Parsed.PlayTime, Parsed.Video, Parsed.Audio, Locale);
    return Parsed;
}

} // namespace

class TestInfoReport : public QObject
{
    Q_OBJECT

private slots:
    // The ',' rows only test what they claim if these locales really use these separators, so the
    // whole case stops here if they do not.
    void initTestCase()
    {
        QCOMPARE(DotLocale().decimalPoint(), QStringLiteral("."));
        QCOMPARE(CommaLocale().decimalPoint(), QStringLiteral(","));
    }

    // Each row gives a report, the separator that selects the locale, and the values expected
    // back. Codecs are expected without their first two characters, e.g. "V_MPEG4/ISO/AVC" reads
    // as "MPEG4/ISO/AVC".
    void ParseMediaInfo_data()
    {
        QTest::addColumn<QStringList>("Lines");
        QTest::addColumn<QString>("Separator");
        QTest::addColumn<int>("ContentTypes");
        QTest::addColumn<double>("PlayTime");
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Height");
        QTest::addColumn<QString>("VideoCodec");
        QTest::addColumn<int>("Channels");
        QTest::addColumn<double>("SampleRate");
        QTest::addColumn<int>("Bits");
        QTest::addColumn<QString>("AudioCodec");

        // Content types are compared as int, so combinations are written as an or of the flags.
        const int AV = int(mkvctAudio | mkvctVideo);
        const QStringList Movie = Head() + VideoTrack(1920, 1080, QStringLiteral("V_MPEG4/ISO/AVC")) +
                                  AudioTrack(6, QStringLiteral("48000"), 16, QStringLiteral("A_AC3")) +
                                  Tail();
        QTest::newRow("video and audio, '.' region")
            << Movie << "." << AV << 5400.5 << 1920 << 1080 << "MPEG4/ISO/AVC" << 6 << 48000.0 << 16 << "AC3";
        // With ',' as separator the seconds "00.500000000" lose their fraction: the expected
        // 5400.0 keeps 1 hour and 30 minutes but drops the 0.5 s.
        QTest::newRow("video and audio, ',' region: seconds' fraction lost")
            << Movie << "," << AV << 5400.0 << 1920 << 1080 << "MPEG4/ISO/AVC" << 6 << 48000.0 << 16 << "AC3";

        // Duration "00:00:02,5" and frequency "22050.5" each parse in only one locale. With '.',
        // the play time is 0.0 and the rate 22050.5; with ',', the play time is 2.5 and the rate
        // 0.0. Bits 0 leaves out the bit depth line, which then reads as 0.
        const QStringList Fractional =
            Head(QStringLiteral("00:00:02,5")) +
            AudioTrack(2, QStringLiteral("22050.5"), 0, QStringLiteral("A_VORBIS")) + Tail();
        QTest::newRow("fractions in '.' region")
            << Fractional << "." << int(mkvctAudio) << 0.0 << 0 << 0 << "" << 2 << 22050.5 << 0 << "VORBIS";
        QTest::newRow("fractions in ',' region")
            << Fractional << "," << int(mkvctAudio) << 2.5 << 0 << 0 << "" << 2 << 0.0 << 0 << "VORBIS";

        QTest::newRow("subtitle, then audio, then video")
            << Head() + SubtitleTrack() + AudioTrack(2, QStringLiteral("44100"), 0, QStringLiteral("A_AAC")) +
                   VideoTrack(640, 480, QStringLiteral("V_MPEGH/ISO/HEVC")) + Tail()
            << "." << AV << 5400.5 << 640 << 480 << "MPEGH/ISO/HEVC" << 2 << 44100.0 << 0 << "AAC";

        // Only the first video and first audio track count; the 640x360 AV1 and the 96000 Hz FLAC
        // track leave no trace. There is no Tail, so the report ends on the last track's last
        // line.
        QTest::newRow("two video tracks: the first")
            << Head() + VideoTrack(1280, 720, QStringLiteral("V_VP9")) +
                   VideoTrack(640, 360, QStringLiteral("V_AV1")) +
                   AudioTrack(1, QStringLiteral("8000"), 8, QStringLiteral("A_PCM/INT/LIT")) +
                   AudioTrack(2, QStringLiteral("96000"), 24, QStringLiteral("A_FLAC"))
            << "." << AV << 5400.5 << 1280 << 720 << "VP9" << 1 << 8000.0 << 8 << "PCM/INT/LIT";

        // The type line says audio, but without the "Audio track" block line the content types
        // hold only video and every audio value stays zero. Content types come from the block
        // lines, not the type lines.
        QTest::newRow("audio header without audio block line")
            << Head() + VideoTrack(320, 240, QStringLiteral("V_THEORA")) +
                   AudioTrack(2, QStringLiteral("48000"), 16, QStringLiteral("A_OPUS"), false)
            << "." << int(mkvctVideo) << 5400.5 << 320 << 240 << "THEORA" << 0 << 0.0 << 0 << "";

        // Without a duration line the play time is 0.0, and a subtitle track adds no content type.
        QTest::newRow("no duration line")
            << Head(QString()) + SubtitleTrack() << "." << 0 << 0.0 << 0 << 0 << "" << 0 << 0.0 << 0 << "";
        // A duration with no colons reads as plain seconds, 12.25.
        QTest::newRow("duration without hours and minutes")
            << Head(QStringLiteral("12.25")) << "." << 0 << 12.25 << 0 << 0 << "" << 0 << 0.0 << 0 << "";
        // A duration whose fields are not numbers gives 0.0.
        QTest::newRow("duration not a time") << Head(QStringLiteral("about:an:hour")) << "." << 0 << 0.0 << 0
                                             << 0 << "" << 0 << 0.0 << 0 << "";
        QTest::newRow("empty report")
            << QStringList{} << "." << 0 << 0.0 << 0 << 0 << "" << 0 << 0.0 << 0 << "";

        // The track starts at index 0 with its type line at index 2. Its block line still sets the
        // video type, but no attribute is read, so a track start on the very first line is not
        // found.
        QTest::newRow("track on the very first line is not found")
            << VideoTrack(800, 600, QStringLiteral("V_MS/VFW/FOURCC")) + Head() << "." << int(mkvctVideo)
            << 5400.5 << 0 << 0 << "" << 0 << 0.0 << 0 << "";

        // Block lines match whatever their letter case.
        QTest::newRow("block lines ignore letter case")
            << Head() + QStringList{QStringLiteral("|  + VIDEO TRACK"), QStringLiteral("|  + audio TRACK")}
            << "." << AV << 5400.5 << 0 << 0 << "" << 0 << 0.0 << 0 << "";
        // A block line must equal the whole line: one trailing or leading space keeps it from
        // counting, so no content type is set.
        QTest::newRow("block lines must be whole lines")
            << Head() + QStringList{QStringLiteral("|  + Video track "), QStringLiteral(" |  + Audio track")}
            << "." << 0 << 5400.5 << 0 << 0 << "" << 0 << 0.0 << 0 << "";

        // The first video track has its type, codec and block line but no pixel lines. The
        // expected 720x576 comes from the next track while the codec stays REAL/RV40, so values
        // are searched from the first track's start onward and not only within that track.
        QStringList Split =
            Head() + QStringList{QStringLiteral("| + Track"), QStringLiteral("|  + Track type: video"),
                                 QStringLiteral("|  + Codec ID: V_REAL/RV40"),
                                 QStringLiteral("|  + Video track")};
        Split += VideoTrack(720, 576, QStringLiteral("V_MPEG2"));
        QTest::newRow("values found after the first track's own lines")
            << Split << "." << int(mkvctVideo) << 5400.5 << 720 << 576 << "REAL/RV40" << 0 << 0.0 << 0 << "";

        // Width "wide", channels 99999999999 (too large for an int) and frequency "x" all read as
        // 0. Height 2, bits 1 and both codecs still come through, so one bad value does not stop
        // the others.
        QStringList Broken = Head() + VideoTrack(1, 2, QStringLiteral("V_X")) +
                             AudioTrack(2, QStringLiteral("x"), 1, QStringLiteral("A_X"));
        Broken.replaceInStrings(QStringLiteral("Pixel width: 1"), QStringLiteral("Pixel width: wide"));
        Broken.replaceInStrings(QStringLiteral("Channels: 2"), QStringLiteral("Channels: 99999999999"));
        QTest::newRow("values that are not numbers")
            << Broken << "." << AV << 5400.5 << 0 << 2 << "X" << 0 << 0.0 << 1 << "X";

        // mkvinfo writes no signs: a negative number is damage and reads like any other non-number.
        QStringList Negative = Head(QStringLiteral("-01:30:-2.5")) + VideoTrack(-1920, 1080, QStringLiteral("V_X")) +
                               AudioTrack(-2, QStringLiteral("-48000"), 16, QStringLiteral("A_X"));
        Negative.replaceInStrings(QStringLiteral("Bit depth: 16"), QStringLiteral("Bit depth: -16"));
        // Traced: hours "-01" and seconds "-2.5" read as 0 and minutes 30 give 30*60 = 1800.0.
        // Width -1920, channels -2, frequency "-48000" and bit depth -16 all read as 0.
        QTest::newRow("negative numbers")
            << Negative << "." << AV << 1800.0 << 0 << 1080 << "X" << 0 << 0.0 << 0 << "X";

        QStringList Short =
            Head() + QStringList{QStringLiteral("| + Track"), QStringLiteral("|  + Track type: audio"),
                                 QStringLiteral("|  + Codec ID: A"), QStringLiteral("|  + Audio track"),
                                 QStringLiteral("|   + Channels:")};
        // A "Channels:" line with nothing after it gives 0 channels, not the mono default of 1,
        // because the line is there.
        QTest::newRow("lines shorter than the value position")
            << Short << "." << int(mkvctAudio) << 5400.5 << 0 << 0 << "" << 0 << 0.0 << 0 << "";

        // mkvmerge writes no Channels element for one channel, Matroska's default.
        QStringList Mono = Head() + AudioTrack(1, QStringLiteral("44100"), 0, QStringLiteral("A_AAC"));
        // Drops the one Channels line, so the expected 1 channel comes from the parser and not
        // from the report.
        Mono.removeIf([](const QString &Line) { return Line.contains(QStringLiteral("Channels")); });
        QTest::newRow("mono track without a channels line")
            << Mono << "." << int(mkvctAudio) << 5400.5 << 0 << 0 << "" << 1 << 44100.0 << 0 << "AAC";
    }

    void ParseMediaInfo()
    {
        QFETCH(QStringList, Lines);
        QFETCH(QString, Separator);
        // The Separator column picks the locale: "." gives DotLocale, anything else CommaLocale.
        const TParsed Parsed = Parse(Lines, Separator == QLatin1String(".") ? DotLocale() : CommaLocale());
        QTEST(int(Parsed.ContentTypes), "ContentTypes");
        QTEST(Parsed.PlayTime, "PlayTime");
        QTEST(Parsed.Video.Width, "Width");
        QTEST(Parsed.Video.Height, "Height");
        QTEST(Parsed.Video.Codec, "VideoCodec");
        QTEST(Parsed.Audio.Channels, "Channels");
        QTEST(Parsed.Audio.SampleRate, "SampleRate");
        QTEST(Parsed.Audio.Bits, "Bits");
        QTEST(Parsed.Audio.Codec, "AudioCodec");
    }

    void ParsersAddAndKeep()
    {
        // Content types are only added to; attributes whose line is missing keep what they held.
        TMKVContentTypes Types = mkvctVideo;
        // Types starts as video; the audio found in the report is added and video is kept.
        ParseFileType(Head() + AudioTrack(2, QStringLiteral("48000"), 0, QStringLiteral("A_AAC")), Types);
        QCOMPARE(Types, mkvctVideo | mkvctAudio);

        TMKVAudioAttributes Audio;
        // 7 is a depth no line of this report gives, so finding it afterwards shows that the
        // missing bit depth line left it alone.
        Audio.Bits = 7;
        ParseAudioAttributes(Head() + AudioTrack(2, QStringLiteral("48000"), 0, QStringLiteral("A_AAC")),
                             Audio, DotLocale());
        QCOMPARE(Audio.Bits, 7);
        QCOMPARE(Audio.Channels, 2);

        // Called directly, the video parser needs no block line: only the track type counts.
        TMKVVideoAttributes Video;
        QStringList NoBlock = Head() + VideoTrack(10, 20, QStringLiteral("V_X"));
        // Removes the "Video track" block line, so only the track type line marks the track.
        NoBlock.removeAll(QStringLiteral("|  + Video track"));
        ParseVideoAttributes(NoBlock, Video);
        QCOMPARE(Video.Width, 10);
    }

    void FindFirstTrack()
    {
        const QStringList Lines = Head() + SubtitleTrack() +
                                  AudioTrack(2, QStringLiteral("1"), 0, QStringLiteral("A_AAC")) +
                                  VideoTrack(1, 1, QStringLiteral("V_X"));
        // FindFirstTrack returns the index of the "| + Track" line that starts the first track
        // whose type line equals the given text. Head has 9 lines and the subtitle track 3, so
        // audio starts at 12; the audio block adds 6 (no bit depth), so video starts at 18.
        const qsizetype Audio = velmora::FindFirstTrack(Lines, QStringLiteral("|  + Track type: audio"));
        const qsizetype Video = velmora::FindFirstTrack(Lines, QStringLiteral("|  + Track type: video"));
        QCOMPARE(Audio, Head().size() + SubtitleTrack().size());
        QCOMPARE(Video, Audio + AudioTrack(2, QStringLiteral("1"), 0, QStringLiteral("A_AAC")).size());
        // A type that no track has gives -1.
        QCOMPARE(velmora::FindFirstTrack(Lines, QStringLiteral("|  + Track type: buttons")), -1);
        // A type line before any track start belongs to no track.
        QCOMPARE(
            velmora::FindFirstTrack(QStringList{QStringLiteral("x"), QStringLiteral("|  + Track type: audio"),
                                                QStringLiteral("| + Track")},
                                    QStringLiteral("|  + Track type: audio")),
            -1);
    }

    void ThousandsOfTracks()
    {
        // 40000 subtitle tracks before the one audio and video track: the search walks the report
        // once, so this takes milliseconds; a search that rescans per track would take minutes.
        QStringList Lines = Head();
        // Adds 120000 subtitle lines; with head, audio (7 lines) and video (8 lines) the report
        // has 120024 lines.
        for (int i = 0; i < 40000; ++i)
            Lines += SubtitleTrack();
        Lines += AudioTrack(8, QStringLiteral("192000"), 32, QStringLiteral("A_TRUEHD"));
        Lines += VideoTrack(3840, 2160, QStringLiteral("V_MPEGH/ISO/HEVC"));
        QElapsedTimer Timer;
        Timer.start();
        const TParsed Parsed = Parse(Lines, DotLocale());
        // The time is only printed, not compared. The checks below show that tracks this far down
        // are still found whole.
        qInfo("parsed %lld lines in %lld ms", qlonglong(Lines.size()), qlonglong(Timer.elapsed()));
        QCOMPARE(Parsed.Video.Width, 3840);
        QCOMPARE(Parsed.Video.Codec, QStringLiteral("MPEGH/ISO/HEVC"));
        QCOMPARE(Parsed.Audio.Channels, 8);
        QCOMPARE(Parsed.Audio.Codec, QStringLiteral("TRUEHD"));
    }

    // Each kind of fixture with the values its real mkvinfo report should give. Subtitles only
    // gives no content types and zero attributes.
    void RealReports_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<int>("ContentTypes");
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Height");
        QTest::addColumn<QString>("VideoCodec");
        QTest::addColumn<int>("Channels");
        QTest::addColumn<double>("SampleRate");
        QTest::addColumn<QString>("AudioCodec");
        QTest::newRow("video with audio") << int(FixtureKind::VideoWithAudio) << int(mkvctAudio | mkvctVideo)
                                          << 64 << 48 << "MPEG4/ISO/ASP" << 2 << 48000.0 << "AAC";
        QTest::newRow("audio only") << int(FixtureKind::AudioOnly) << int(mkvctAudio) << 0 << 0 << "" << 2
                                    << 44100.0 << "AAC";
        QTest::newRow("subtitles only")
            << int(FixtureKind::SubtitlesOnly) << 0 << 0 << 0 << "" << 0 << 0.0 << "";
    }

    void RealReports()
    {
        QFETCH(int, Kind);
        // Builds a 3-second fixture of the row's kind. An empty path means the build failed, and
        // LastError tells why.
        FixtureBuilder Builder;
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind(Kind);
        Recipe.Seconds = 3;
        const QString Media = Builder.Make(Recipe);
        QVERIFY2(!Media.isEmpty(), qPrintable(Builder.LastError()));

        TTempFile Report = TTempFile::Create(QStringLiteral(".txt"));
        // "--ui-language en_US" writes the report's labels in English, the text the parser
        // matches, and "-r" writes the report to the temp file. The run must exit with 0.
        QCOMPARE(RunProcessAndWait(FixtureBuilder::Tool(QStringLiteral("mkvinfo")),
                                   {QStringLiteral("--ui-language"), QStringLiteral("en_US"),
                                    QStringLiteral("-r"), Report.FileName(), Media}),
                 0);
        const QStringList Lines = ReadTextFileLines(Report.FileName());
        // More than 10 lines rules out an empty or cut-short report before it is parsed.
        QVERIFY(Lines.size() > 10);
        QCOMPARE(Lines.first(), QStringLiteral("+ EBML head")); // byte-order mark dropped

        const TParsed Parsed = Parse(Lines, DotLocale());
        QTEST(int(Parsed.ContentTypes), "ContentTypes");
        // The subtitle fixture ends with its last cue (2.9 s); the media ones run their full 3 s.
        QVERIFY2(Parsed.PlayTime > 2.8 && Parsed.PlayTime < 3.2,
                 qPrintable(QString::number(Parsed.PlayTime)));
        QTEST(Parsed.Video.Width, "Width");
        QTEST(Parsed.Video.Height, "Height");
        QTEST(Parsed.Video.Codec, "VideoCodec");
        QTEST(Parsed.Audio.Channels, "Channels");
        QTEST(Parsed.Audio.SampleRate, "SampleRate");
        QTEST(Parsed.Audio.Codec, "AudioCodec");
    }

    void ReportOfAFileThatIsNotMatroska()
    {
        // mkvinfo fails on it (it even crashes): the runner reports a failure, never success.
        FixtureBuilder Builder;
        const QString NotMedia =
            Builder.WriteText(QStringLiteral("notes.mkv"), QStringLiteral("not a Matroska file\n"));
        TTempFile Report = TTempFile::Create(QStringLiteral(".txt"));
        const int Result = RunProcessAndWait(FixtureBuilder::Tool(QStringLiteral("mkvinfo")),
                                             {QStringLiteral("--ui-language"), QStringLiteral("en_US"),
                                              QStringLiteral("-r"), Report.FileName(), NotMedia});
        QVERIFY2(Result != 0, qPrintable(QString::number(Result)));
        // Whatever the failed run left in the report file, even nothing, parses to no content
        // types and a play time of 0.0 rather than the -1 start value.
        const TParsed Parsed = Parse(ReadTextFileLines(Report.FileName()), DotLocale());
        QCOMPARE(int(Parsed.ContentTypes), 0);
        QCOMPARE(Parsed.PlayTime, 0.0);
    }

    // Each row gives a report and the UIDs expected, as decimal text in report order.
    void TrackUIDs_data()
    {
        QTest::addColumn<QStringList>("Report");
        QTest::addColumn<QStringList>("Expected");
        const QStringList Track1{QStringLiteral("| + Track"),
                                 QStringLiteral("|  + Track number: 1 (track ID for mkvmerge & mkvextract: 0)"),
                                 QStringLiteral("|  + Track UID: 4426993547823513971"),
                                 QStringLiteral("|  + Track type: video")};
        const QStringList Track2{QStringLiteral("| + Track"), QStringLiteral("|  + Track UID: 17"),
                                 QStringLiteral("|  + Track type: audio")};
        // A tag aimed at a track the file does not have shows its UID deeper, in the tags block.
        const QStringList TagsBlock{QStringLiteral("|+ Tags"), QStringLiteral("| + Tag"),
                                    QStringLiteral("|  + Targets"), QStringLiteral("|   + Track UID: 999"),
                                    QStringLiteral("|  + Track UID: 998")};
        QTest::newRow("two tracks") << Head() + Track1 + Track2 << QStringList{"4426993547823513971", "17"};
        // Only UIDs in the track list count. The tags block's 999 and 998 are not taken, though
        // 998 sits at the same depth as a track's own lines.
        QTest::newRow("targets of tags are no tracks")
            << Head() + Track2 + TagsBlock << QStringList{"17"};
        // With no track list at all there is nothing to read.
        QTest::newRow("no track list") << TagsBlock << QStringList();
        // Hex, an empty value and digits followed by letters are all rejected, leaving an empty
        // list.
        QTest::newRow("a value that is not a number")
            << Head() + QStringList{"| + Track", "|  + Track UID: 0x11", "|  + Track UID: ", "|  + Track UID: 12a"}
            << QStringList();
        // A UID listed twice comes back once.
        QTest::newRow("the same UID twice") << Head() + Track2 + Track2 << QStringList{"17"};
        // A UID line one level deeper than a track's own lines is not taken as the track's UID.
        QTest::newRow("deeper lines of a track") << Head() + QStringList{"| + Track", "|   + Track UID: 5"}
                                                 << QStringList();
    }

    void TrackUIDs()
    {
        QFETCH(QStringList, Report);
        QFETCH(QStringList, Expected);
        // QStringList comparison is ordered, so the UIDs must come back in report order.
        QCOMPARE(ParseTrackUIDs(Report), Expected);
    }

    // The UIDs read from a real report are the ones mkvmerge's identification gives the tracks.
    void TrackUIDsOfARealFile()
    {
        FixtureBuilder Builder;
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::VideoWithAudio;
        const QString Media = Builder.Make(Recipe);
        QVERIFY2(!Media.isEmpty(), qPrintable(Builder.LastError()));
        TTempFile Report = TTempFile::Create(QStringLiteral(".txt"));
        QCOMPARE(RunProcessAndWait(FixtureBuilder::Tool(QStringLiteral("mkvinfo")),
                                   {QStringLiteral("--ui-language"), QStringLiteral("en_US"), QStringLiteral("-r"),
                                    Report.FileName(), Media}),
                 0);
        // mkvmerge -J prints the file's identification as JSON, and its "uid" fields give the
        // expected values in mkvmerge's track order.
        const ToolRun Identify = FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), Media});
        QCOMPARE(Identify.ExitCode, 0);
        // Read as text: a 64-bit UID does not survive a JSON number's double.
        QStringList Expected;
        static const QRegularExpression UID(QStringLiteral("\"uid\":\\s*(\\d+)"));
        for (auto Match = UID.globalMatch(QString::fromUtf8(Identify.Output)); Match.hasNext();)
            Expected << Match.next().captured(1);
        // Two UIDs are expected, one for each track of the video-with-audio fixture.
        QCOMPARE(Expected.size(), 2);
        // The UIDs must match as decimal text and in the same order, so the report's track order
        // must equal mkvmerge's.
        QCOMPARE(ParseTrackUIDs(ReadTextFileLines(Report.FileName())), Expected);
    }
};

// Runs the slots with a QCoreApplication, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestInfoReport)
#include "tst_inforeport.moc"
