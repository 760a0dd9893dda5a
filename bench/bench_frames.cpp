// Frame strip speed. Floors measured in this run: one bare ffmpeg grab of the same file with the
// same arguments, run alone. Figures:
//  - ten frames of a 20-minute video through the loader, against (bare grab x 10 / cores);
//  - a cached file's frames shown again, in milliseconds;
//  - 20 presses on different files 100 ms apart: the most ffmpeg processes at once (sampled from
//    /proc) and the last file's strip time against its time alone;
//  - a grab in-process through libavformat/libavcodec against the ffmpeg program on the same
//    frames, with the mean pixel difference between the two (and, to show what a different frame
//    looks like, between ffmpeg's frame and its neighbour 40 ms later).
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "TMediaInfoVideo.h"
#include "TStreamItem.h"
#include "TStreamList.h"
#include "TVideoFrameLoader.h"
#include "TVideoFrameThumbnailPanel.h"
#include "TempFiles.h"
#include "ToolRunner.h"
#include "VideoFrameGrab.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace velmora;
using namespace velmora::test;

namespace {

// The strip's frame count: the loader is asked for this many frames, the panel counts as done at
// this many, and the floor divides this many bare grabs over the cores.
constexpr int Frames = 10;
// Length of the generated test video in seconds, so the frames are spread over 20 minutes.
constexpr int LongSeconds = 1200;
// Size of each requested frame; the loader and the panel both get it.
const QSize Box(240, 180);

// Ends the whole run with exit status 1, so a missing tool, a timeout or a failed link never
// prints figures.
[[noreturn]] void Fail(const char *What)
{
    std::fprintf(stderr, "bench_frames: %s\n", What);
    std::exit(1);
}

// Frame i sits at i tenths of the video plus 7 s. For example, i = 1 gives 1200 * 1 / 10 + 7 = 127
// s, and i = 9 gives 1087 s.
double Position(int i)
{
    return double(LongSeconds) * i / Frames + 7.0; // off the key frames, so seeking decodes
}

// Runs the event loop until Done answers true or Seconds pass; answers the elapsed milliseconds.
template <typename TDone>
double WaitUntil(TDone Done, int Seconds = 120)
{
    // The event loop is pumped in slices of at most 5 ms with a 1 ms sleep between them. Queued
    // signals such as the loader's answers arrive, and the wait does not spin on a core that
    // ffmpeg needs.
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > Seconds * 1000)
            Fail("timed out waiting for frames");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return Clock.nsecsElapsed() / 1e6;
}

// ffmpeg children of this process right now.
int FFmpegChildren()
{
    // Counts the processes whose name starts with ffmpeg and whose parent is this process, by
    // reading each /proc/<pid>/stat. Entries that cannot be opened are skipped, such as
    // non-numeric folders or processes that have just ended.
    int Count = 0;
    const QString Me = QString::number(::getpid());
    for (const QString &Pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile Stat(QStringLiteral("/proc/") + Pid + QStringLiteral("/stat"));
        if (!Stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray Line = Stat.readAll();
        // The name in the stat line is enclosed in parentheses and may itself contain ')', so the
        // last ')' marks its end.
        const qsizetype Close = Line.lastIndexOf(')');
        if (Close < 0 || !Line.mid(Line.indexOf('(') + 1, Close - Line.indexOf('(') - 1).startsWith("ffmpeg"))
            continue;
        // After ") " the fields are the state and then the parent pid, so the parent pid is at
        // index 1.
        const QList<QByteArray> Rest = Line.mid(Close + 2).split(' ');
        if (Rest.size() > 1 && Rest.at(1) == Me.toLatin1())
            ++Count;
    }
    return Count;
}

// One frame decoded in-process: seek to the key frame before Seconds, decode up to the first
// frame at or after it, and turn its YUV 4:2:0 planes into RGB (BT.601, limited range).
QImage GrabInProcess(const QString &FileName, double Seconds)
{
    // If the open fails, the function returns before anything is allocated. After that point,
    // every path reaches the frees at the end.
    AVFormatContext *Format = nullptr;
    const QByteArray Path = QFile::encodeName(FileName);
    if (avformat_open_input(&Format, Path.constData(), nullptr, nullptr) < 0)
        return {};
    QImage Result;
    AVCodecContext *Codec = nullptr;
    AVPacket *Packet = av_packet_alloc();
    AVFrame *Frame = av_frame_alloc();
    // No stream info means no stream to decode, and the result stays a null image.
    const int Stream = avformat_find_stream_info(Format, nullptr) >= 0
                           ? av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                           : -1;
    if (Stream >= 0) {
        const AVStream *S = Format->streams[Stream];
        const AVCodec *Decoder = avcodec_find_decoder(S->codecpar->codec_id);
        Codec = Decoder ? avcodec_alloc_context3(Decoder) : nullptr;
        if (Codec && avcodec_parameters_to_context(Codec, S->codecpar) >= 0 && avcodec_open2(Codec, Decoder, nullptr) >= 0) {
            // The seconds are turned into the stream's time base units. With a time base of
            // 1/1000, 127 s becomes 127000. Frame timestamps are compared against the same Target.
            const qint64 Target = qint64(Seconds / av_q2d(S->time_base));
            // AVSEEK_FLAG_BACKWARD lands on the key frame at or before Target. Frames are then
            // decoded forward from there, which is why positions off the key frames make the seek
            // cost a decode.
            av_seek_frame(Format, Stream, Target, AVSEEK_FLAG_BACKWARD);
            // The buffers are flushed so no frame decoded before the seek comes out first.
            avcodec_flush_buffers(Codec);
            bool Found = false;
            // Packets of other streams are skipped. The inner loop drains every frame the decoder
            // has ready and stops at the first one whose timestamp reaches Target.
            while (!Found && av_read_frame(Format, Packet) >= 0) {
                if (Packet->stream_index == Stream && avcodec_send_packet(Codec, Packet) >= 0)
                    while (!Found && avcodec_receive_frame(Codec, Frame) >= 0)
                        Found = Frame->best_effort_timestamp >= Target;
                av_packet_unref(Packet);
            }
            // Only planar 4:2:0 frames are converted. Any other pixel format leaves Result null,
            // and MeanDifference then reports the worst figure, 255.
            if (Found && Frame->format == AV_PIX_FMT_YUV420P) {
                Result = QImage(Frame->width, Frame->height, QImage::Format_RGB32);
                for (int y = 0; y < Frame->height; ++y) {
                    auto *Line = reinterpret_cast<QRgb *>(Result.scanLine(y));
                    const uint8_t *Y = Frame->data[0] + y * Frame->linesize[0];
                    // In 4:2:0 each chroma sample covers a 2x2 block, so rows use y / 2 here and
                    // columns use x / 2 below.
                    const uint8_t *U = Frame->data[1] + (y / 2) * Frame->linesize[1];
                    const uint8_t *V = Frame->data[2] + (y / 2) * Frame->linesize[2];
                    for (int x = 0; x < Frame->width; ++x) {
                        // Limited-range luma 16..235 is stretched to 0..255. The + 0.5 below
                        // rounds to nearest, and the clamp keeps values that overshoot within a
                        // byte.
                        const double L = 1.164 * (Y[x] - 16);
                        const double Cb = U[x / 2] - 128;
                        const double Cr = V[x / 2] - 128;
                        Line[x] = qRgb(std::clamp(int(L + 1.596 * Cr + 0.5), 0, 255),
                                       std::clamp(int(L - 0.813 * Cr - 0.391 * Cb + 0.5), 0, 255),
                                       std::clamp(int(L + 2.018 * Cb + 0.5), 0, 255));
                    }
                }
            }
        }
    }
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    avcodec_free_context(&Codec);
    avformat_close_input(&Format);
    return Result;
}

QImage GrabWithProgram(const QString &FileName, double Seconds)
{
    // The BMP is converted to RGB32 so both grabs are compared pixel by pixel in the same format.
    const TTempFile Out = TTempFile::Create(QStringLiteral(".bmp"));
    RunProcessWithResult(FFmpegPath, VideoFrameArguments(FileName, Seconds, Out.FileName()));
    return QImage(Out.FileName()).convertToFormat(QImage::Format_RGB32);
}

double MeanDifference(const QImage &A, const QImage &B)
{
    // Images of different sizes, or a null first image, score 255, the largest possible mean, so a
    // failed grab can never look like a match.
    if (A.size() != B.size() || A.isNull())
        return 255;
    double Sum = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb P = A.pixel(x, y);
            const QRgb Q = B.pixel(x, y);
            Sum += std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q));
        }
    // The sum of absolute channel differences is divided by three channels times the pixel count,
    // giving a value from 0 to 255. For example, a 2x1 pair that differs by 30 in one pixel's red
    // scores 30 / 6 = 5.
    return Sum / (3.0 * A.width() * A.height());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    SetToolPathsFromProgramFolder(QString());
    if (!LoadMediaInfoLibrary())
        Fail("MediaInfo is not available");
    // The loader's limit on concurrent grabs. It divides the floor and is the bound the sampled
    // process count is printed against.
    const int Cores = TVideoFrameLoader::MaxRunning();

    FixtureBuilder Fixtures;
    const QString Source = Fixtures.Path(QStringLiteral("long.mp4"));
    const QString Long = Fixtures.Path(QStringLiteral("long.mkv"));
    // The fixture is a 160x120, 25 fps test pattern lasting LongSeconds, encoded as 4:2:0 H.264
    // and then remuxed into Matroska by mkvmerge.
    if (FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("ffmpeg")),
                            {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(LongSeconds),
                             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                             Source},
                            600000)
                .ExitCode != 0 ||
        FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvmerge")),
                            {QStringLiteral("-q"), QStringLiteral("-o"), Long, Source})
                .ExitCode != 0)
        Fail("cannot make the 20-minute video");

    // Floor: bare grabs one after another.
    GrabWithProgram(Long, Position(1)); // warm the page cache
    // The grabs run strictly one after another. Dividing by the core count below gives the best a
    // loader running up to Cores grabs at once could reach.
    QElapsedTimer Clock;
    Clock.start();
    for (int i = 0; i < Frames; ++i) {
        const TTempFile Out = TTempFile::Create(QStringLiteral(".bmp"));
        RunProcessWithResult(FFmpegPath, VideoFrameArguments(Long, Position(i), Out.FileName()));
    }
    const double BareMs = Clock.nsecsElapsed() / 1e6 / Frames;
    // For example, 80 ms per grab on 4 cores gives a floor of 80 * 10 / 4 = 200 ms for the strip.
    const double FloorMs = BareMs * Frames / Cores;

    // Ten frames through the loader, best of three.
    double LoaderMs = 1e12;
    for (int Round = 0; Round < 3; ++Round) {
        // A fresh loader each round keeps one round's work from serving the next, and the fastest
        // of the three rounds is kept.
        TVideoFrameLoader Loader;
        int Answers = 0;
        QObject::connect(&Loader, &TVideoFrameLoader::ThumbnailLoaded, &Loader, [&] { ++Answers; });
        QElapsedTimer Strip;
        Strip.start();
        // The listing id from StartListing goes into every request of this strip.
        const QString Guid = Loader.StartListing(Long);
        for (int i = 0; i < Frames; ++i) {
            TLoadThreadParameters P;
            P.FileName = Long;
            P.ListingGUID = Guid;
            P.FramePosition = Position(i);
            P.VideoFrameWidth = Box.width();
            P.VideoFrameHeight = Box.height();
            Loader.Request(P);
        }
        // Ends once one ThumbnailLoaded signal has arrived per request.
        WaitUntil([&] { return Answers == Frames; });
        LoaderMs = std::min(LoaderMs, Strip.nsecsElapsed() / 1e6);
    }

    // The panel on a list of hard links to the long video (each its own file name).
    TStreamList List;
    QStringList Names;
    for (int i = 0; i < 21; ++i) {
        const QString Name = Fixtures.Path(QStringLiteral("film%1.mkv").arg(i, 2, 10, QLatin1Char('0')));
        // A symbolic link is tried first and a hard link second. Either way, each name is a
        // distinct file name for the same video data.
        if (!QFile::link(Long, Name) && ::link(QFile::encodeName(Long).constData(), QFile::encodeName(Name).constData()) != 0)
            Fail("cannot link the video");
        List.Add(Name)->PlayTime = LongSeconds;
        Names << Name;
    }
    TVideoFrameThumbnailPanel Panel(List);
    Panel.ThumbnailSize = Box;
    // The width passed with every load request of the panel below.
    const int PanelWidth = Frames * (Box.width() + 44);
    const auto FramesOf = [&](const QString &Name) {
        // A strip counts as shown only when the panel displays that very file and holds all ten
        // frames.
        return Panel.VideoFrameThumbnailsDisplayingFileName == Name && int(Panel.Frames().size()) == Frames;
    };

    // Alone: the last file's strip with nothing else running.
    Panel.LoadVideoFrameThumbnails(Names.last(), PanelWidth);
    // The alone time covers the whole strip with no other presses pending. It is the baseline for
    // the last press of the burst.
    const double AloneMs = WaitUntil([&] { return FramesOf(Names.last()); });
    // Cached: another file, then back.
    Panel.LoadVideoFrameThumbnails(Names.first(), PanelWidth);
    QElapsedTimer Cached;
    Cached.start();
    Panel.LoadVideoFrameThumbnails(Names.last(), PanelWidth);
    // Only the synchronous call is timed. The check below, made without any event processing,
    // proves the frames were there the moment the call returned.
    const double CachedMs = Cached.nsecsElapsed() / 1e6;
    if (!FramesOf(Names.last()))
        Fail("the cached frames were not shown at once");
    // Leftover grabs must end and the caches must be emptied, so the burst below decodes every
    // file anew.
    WaitUntil([] { return FFmpegChildren() == 0; });
    List.ClearVideoFrameThumbnailCaches();

    // Twenty presses within 2 s, the last on the file measured alone.
    std::atomic<bool> Sampling{true};
    std::atomic<int> Most{0};
    // Polls the ffmpeg process count every 2 ms on its own thread, so the sampling goes on while
    // the main thread waits or works.
    std::thread Sampler([&] {
        while (Sampling) {
            Most = std::max(Most.load(), FFmpegChildren());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Twenty presses, with the last on the file measured alone. The 100 ms gaps come after the
    // first nineteen, so the burst spans about 1.9 s.
    QStringList Pressed = Names.mid(1, 19);
    Pressed << Names.last();
    QElapsedTimer Last;
    for (const QString &Name : Pressed) {
        // Restarted at each press, so after the loop the timer measures from the last press only.
        Last.start();
        Panel.LoadVideoFrameThumbnails(Name, PanelWidth);
        if (Name != Pressed.last())
            WaitUntil([&] { return Last.elapsed() >= 100; });
    }
    WaitUntil([&] { return FramesOf(Names.last()); });
    const double LastMs = Last.nsecsElapsed() / 1e6;
    // The sampler keeps running until the burst's leftover grabs have ended, so the peak includes
    // them.
    WaitUntil([] { return FFmpegChildren() == 0; });
    Sampling = false;
    Sampler.join();

    // In-process decoding against the program, on the same frames.
    double ProgramMs = 0;
    double InProcessMs = 0;
    double WorstSame = 0;
    double LeastNeighbour = 1e9;
    // The same ten positions are decoded both ways, each timed on its own.
    for (int i = 0; i < Frames; ++i) {
        Clock.restart();
        const QImage ByProgram = GrabWithProgram(Long, Position(i));
        ProgramMs += Clock.nsecsElapsed() / 1e6;
        Clock.restart();
        const QImage InProcess = GrabInProcess(Long, Position(i));
        InProcessMs += Clock.nsecsElapsed() / 1e6;
        WorstSame = std::max(WorstSame, MeanDifference(ByProgram, InProcess));
        // 0.04 s is one frame at the fixture's 25 fps. The smallest difference between
        // neighbouring frames is the scale that shows whether WorstSame is negligible.
        LeastNeighbour = std::min(LeastNeighbour, MeanDifference(ByProgram, GrabWithProgram(Long, Position(i) + 0.04)));
    }

    std::printf("cores (the queue's limit): %d\n", Cores);
    std::printf("bare ffmpeg grab: %.1f ms; floor for %d frames (x %d / cores): %.1f ms\n", BareMs, Frames, Frames, FloorMs);
    std::printf("ten frames through the loader: %.1f ms = %.2f x floor (target <= 1.30)\n", LoaderMs, LoaderMs / FloorMs);
    std::printf("cached frames shown again: %.2f ms (target < 50)\n", CachedMs);
    std::printf("20 presses in 2 s: most ffmpeg at once %d (limit %d); last strip %.1f ms = %.2f x alone %.1f ms "
                "(target <= 1.50)\n",
                Most.load(), Cores, LastMs, LastMs / AloneMs, AloneMs);
    std::printf("per frame: ffmpeg program %.1f ms, in-process libavcodec %.1f ms (%.2f x); mean pixel difference "
                "program/in-process worst %.2f, program frame/next frame least %.2f\n",
                ProgramMs / Frames, InProcessMs / Frames, InProcessMs / ProgramMs, WorstSame, LeastNeighbour);
    return 0;
}
