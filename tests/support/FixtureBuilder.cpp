/*
 * Builds Matroska test fixtures by running ffmpeg and the MKVToolNix programs as child processes
 * inside the builder's temporary folder. Make first asks BaseMedia for a raw source of the
 * recipe's kind and length. That source is generated once per kind and length and then reused from
 * FBaseMedia. Make then muxes it with mkvmerge together with any chapters and attachments, and
 * writes tags last with mkvpropedit. Every tool call goes through RunChecked, which records the
 * failing command and its output in FLastError, and FCounter numbers both generated fixture names
 * and helper XML files so they stay distinct within one builder.
 */
#include "FixtureBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace velmora::test {

namespace {

// Values outside the three enumerators fall through the switch to the .mkv default after it.
QString ExtensionOf(FixtureKind Kind)
{
    switch (Kind) {
    case FixtureKind::VideoWithAudio: return QStringLiteral(".mkv");
    case FixtureKind::AudioOnly: return QStringLiteral(".mka");
    case FixtureKind::SubtitlesOnly: return QStringLiteral(".mks");
    }
    return QStringLiteral(".mkv");
}

// Builds SubRip text with one cue per second: cue i+1 runs from second i to i.9, so Seconds = 2
// gives cues starting at 00:00:00,000 and 00:00:01,000, each 900 ms long.
QString SubtitleText(int Seconds)
{
    QString Text;
    for (int i = 0; i < Seconds; ++i) {
        Text += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,900\nLine %1\n\n")
                    .arg(i + 1)
                    .arg(i, 2, 10, QLatin1Char('0'));
    }
    return Text;
}

} // namespace

FixtureBuilder::FixtureBuilder()
{
    // Removing the folder on destruction takes every fixture, base medium and helper file with it.
    FTempDir.setAutoRemove(true);
}

QString FixtureBuilder::Tool(const QString &Name)
{
    // Falling back to the bare name leaves the search to QProcess; a program found nowhere then
    // fails to start, which Run reports.
    const QString Found = QStandardPaths::findExecutable(Name);
    return Found.isEmpty() ? Name : Found;
}

ToolRun FixtureBuilder::Run(const QString &Program, const QStringList &Arguments, int TimeoutMs)
{
    ToolRun Result;
    QProcess Process;
    // Merged channels put the tools' error messages into Output, which RunChecked copies into
    // FLastError.
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Tool(Program), Arguments);
    // When the program cannot start, ExitCode keeps its default of -1 and Output holds Qt's
    // reason, so RunChecked sees a failure.
    if (!Process.waitForStarted(TimeoutMs)) {
        Result.Output = Process.errorString().toUtf8();
        return Result;
    }
    Process.waitForFinished(TimeoutMs);
    Result.Output = Process.readAll();
    Result.Crashed = Process.exitStatus() == QProcess::CrashExit;
    Result.ExitCode = Process.exitCode();
    return Result;
}

bool FixtureBuilder::RunChecked(const QString &Program, const QStringList &Arguments)
{
    const ToolRun Result = Run(Program, Arguments);
    // mkvmerge and mkvpropedit answer 1 for warnings; their output is still complete.
    if (Result.Crashed || Result.ExitCode < 0 || Result.ExitCode > 1) {
        FLastError = QStringLiteral("%1 %2 failed (%3): %4")
                         .arg(Program, Arguments.join(QLatin1Char(' ')))
                         .arg(Result.ExitCode)
                         .arg(QString::fromUtf8(Result.Output));
        return false;
    }
    return true;
}

QString FixtureBuilder::BaseMedia(FixtureKind Kind, int Seconds)
{
    // The cache key joins the kind's enumerator value and the length: AudioOnly for 3 seconds
    // gives "1-3" and the file .base-1-3.mka.
    const QString Key = QStringLiteral("%1-%2").arg(int(Kind)).arg(Seconds);
    if (FBaseMedia.contains(Key))
        return FBaseMedia.value(Key);

    const QString Duration = QString::number(Seconds);
    QString Output;
    // Shared ffmpeg options: no reads from standard input, only error messages, and -y so a file
    // of the same name is overwritten.
    QStringList Arguments = {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                             QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
    switch (Kind) {
    case FixtureKind::VideoWithAudio:
        Output = Path(QStringLiteral(".base-%1.mkv").arg(Key));
        // Two lavfi inputs, a 64x48 test pattern at 10 frames per second and a 440 Hz tone, both
        // cut to Seconds, encoded as MPEG-4 video and stereo AAC.
        Arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("testsrc=size=64x48:rate=10:duration=%1").arg(Duration)
                  << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(Duration)
                  << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-c:v")
                  << QStringLiteral("mpeg4") << QStringLiteral("-c:a") << QStringLiteral("aac")
                  << Output;
        break;
    case FixtureKind::AudioOnly:
        Output = Path(QStringLiteral(".base-%1.mka").arg(Key));
        Arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(Duration)
                  << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-c:a")
                  << QStringLiteral("aac") << Output;
        break;
    case FixtureKind::SubtitlesOnly:
        // mkvmerge reads SubRip directly; no ffmpeg run is needed.
        Output = WriteText(QStringLiteral(".base-%1.srt").arg(Key), SubtitleText(Seconds));
        FBaseMedia.insert(Key, Output);
        return Output;
    }
    // A failed run is not cached, so the next Make of the same kind and length runs ffmpeg again.
    if (!RunChecked(QStringLiteral("ffmpeg"), Arguments))
        return {};
    FBaseMedia.insert(Key, Output);
    return Output;
}

QString FixtureBuilder::Make(const FixtureRecipe &Recipe)
{
    // Cleared first so that a success after an earlier failure does not leave a stale message.
    FLastError.clear();
    const QString Base = BaseMedia(Recipe.Kind, Recipe.Seconds);
    if (Base.isEmpty())
        return {};

    // The counter is shared with the XML helper files, so numbers can skip: a first Make with
    // chapters gives fixture1 and .chapters2.xml.
    const QString Name = Recipe.FileName.isEmpty()
                             ? QStringLiteral("fixture%1%2").arg(++FCounter).arg(ExtensionOf(Recipe.Kind))
                             : Recipe.FileName;
    const QString Output = Path(Name);
    // FileName may name a subfolder, which is created here.
    QDir().mkpath(QFileInfo(Output).absolutePath());

    // ffmpeg and mkvmerge write tags of their own (ENCODER, DURATION, statistics); a file made here
    // has only the tags the test asks for.
    QStringList Arguments = {QStringLiteral("--quiet"), QStringLiteral("-o"), Output,
                             QStringLiteral("--no-global-tags"), QStringLiteral("--no-track-tags"),
                             QStringLiteral("--disable-track-statistics-tags")};
    if (!Recipe.ChaptersXml.isEmpty()) {
        Arguments << QStringLiteral("--chapters")
                  << WriteText(QStringLiteral(".chapters%1.xml").arg(++FCounter), Recipe.ChaptersXml);
    }
    // Each attachment's name and MIME type options come before its --attach-file, because mkvmerge
    // applies them to the next file attached.
    for (const FixtureAttachment &Attachment : Recipe.Attachments) {
        if (!Attachment.MimeType.isEmpty())
            Arguments << QStringLiteral("--attachment-mime-type") << Attachment.MimeType;
        if (!Attachment.Name.isEmpty())
            Arguments << QStringLiteral("--attachment-name") << Attachment.Name;
        Arguments << QStringLiteral("--attach-file") << Attachment.Path;
    }
    // The base medium is the only input and comes last, after every option that concerns the
    // output.
    Arguments << Base;
    if (!RunChecked(QStringLiteral("mkvmerge"), Arguments))
        return {};

    // Tags are written after muxing, with mkvpropedit's all: target taking the whole XML.
    if (!Recipe.TagsXml.isEmpty()) {
        const QString TagsFile = WriteText(QStringLiteral(".tags%1.xml").arg(++FCounter), Recipe.TagsXml);
        if (!RunChecked(QStringLiteral("mkvpropedit"),
                        {QStringLiteral("--quiet"), Output, QStringLiteral("-t"), QStringLiteral("all:") + TagsFile}))
            return {};
    }
    return Output;
}

QString FixtureBuilder::MakePicture(const QString &Name, int Width, int Height)
{
    const QString Output = Path(Name);
    // Renders a single frame of the lavfi test pattern; ffmpeg picks the encoder from the
    // extension of Name.
    if (!RunChecked(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=%1x%2:rate=1:duration=1").arg(Width).arg(Height),
                     QStringLiteral("-frames:v"), QStringLiteral("1"), Output}))
        return {};
    return Output;
}

QString FixtureBuilder::WriteText(const QString &Name, const QString &Text)
{
    const QString FileName = Path(Name);
    QFile File(FileName);
    // Truncate replaces an earlier file of the same name; when the file cannot be opened, the
    // empty path tells callers nothing was written.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    File.write(Text.toUtf8());
    return FileName;
}

} // namespace velmora::test
