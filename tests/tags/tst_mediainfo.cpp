/*
 * Checks that ReadMediaInfo fills a TMediaInfoVideo record the way the mediainfo command-line
 * program reports the same files, and how loading and unloading the MediaInfo library affects
 * reading. initTestCase builds four fixture files once, edits them with mkvpropedit and records
 * them in FFiles by label. The data functions turn that map and the Parameters table of record
 * fields into test rows. Each test compares a fresh or pre-filled record with the program's output
 * or with fixed expectations. Several tests unload the library, so init loads it again before
 * every test; the default QLocale is set at the start and restored at the end.
 */
#include "FixtureBuilder.h"
#include "TMediaInfoVideo.h"

#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <clocale>
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::test;

namespace {

// The record's the text fields of the record and where MediaInfo has them.
struct TParameter
{
    // Label used in test row names and in Describe's output.
    const char *Field;
    // Pointer to the QString member of the record that holds this value, applied with
    // Record.*Member.
    QString TMediaInfoVideo::*Member;
    // Section of mediainfo's --Inform template that the parameter is read from.
    const char *Kind;
    // Parameter name inside the --Inform template; the record must match exactly this parameter's
    // text, so OverallBitRate, for example, is compared with OverallBitRate/String and not with
    // OverallBitRate.
    const char *Name;
};

// Fifteen entries; with the four fixtures in FFiles, TextsAgreeWithTheMediaInfoProgram_data makes
// 60 rows, one per file and entry. Describe walks this table too, so a field added here also shows
// up in failure messages.
const TParameter Parameters[] = {
    {"Title", &TMediaInfoVideo::Title, "General", "Title"},
    {"Movie", &TMediaInfoVideo::Movie, "General", "Movie"},
    {"Album", &TMediaInfoVideo::Album, "General", "Album"},
    {"Collection", &TMediaInfoVideo::Collection, "General", "Collection"},
    {"OverallBitRate", &TMediaInfoVideo::OverallBitRate, "General", "OverallBitRate/String"},
    {"Width", &TMediaInfoVideo::Width, "Video", "Width"},
    {"Height", &TMediaInfoVideo::Height, "Video", "Height"},
    {"Codec", &TMediaInfoVideo::Codec, "Video", "Format"},
    {"FrameRate", &TMediaInfoVideo::FrameRate, "Video", "FrameRate/String"},
    {"VideoBitRate", &TMediaInfoVideo::VideoBitRate, "Video", "BitRate/String"},
    {"AudioSampleRate", &TMediaInfoVideo::AudioSampleRate, "Audio", "SamplingRate/String"},
    {"AudioChannels", &TMediaInfoVideo::AudioChannels, "Audio", "Channel(s)/String"},
    {"AudioCodec", &TMediaInfoVideo::AudioCodec, "Audio", "Format/String"},
    {"AudioBitRate", &TMediaInfoVideo::AudioBitRate, "Audio", "BitRate/String"},
    {"PlayTime", &TMediaInfoVideo::PlayTime, "General", "Duration"},
};

// The tools read their arguments and write their reports in the locale's character set; UTF-8
// lets names and titles beyond ASCII pass whatever locale the tests run under.
bool RunUtf8(const QString &Program, const QStringList &Arguments, QString *Output = nullptr)
{
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the child runs in C.UTF-8
    // whatever the test's own environment; everything else is inherited.
    Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    Process.setProcessEnvironment(Environment);
    // The arguments go as a list, so file names with blanks, colons or backslashes need no
    // quoting.
    Process.start(FixtureBuilder::Tool(Program), Arguments);
    // A run fails when it does not finish within 60 seconds, crashes or exits with a non-zero
    // code; the error text and stderr are logged to show why.
    if (!Process.waitForFinished(60000) || Process.exitStatus() != QProcess::NormalExit ||
        Process.exitCode() != 0) {
        qWarning() << Program << Arguments << "failed:" << Process.errorString()
                   << Process.readAllStandardError();
        return false;
    }
    // Output is written only on success and is left as the caller had it otherwise; stdout is
    // decoded as UTF-8 to match the locale forced above.
    if (Output)
        *Output = QString::fromUtf8(Process.readAllStandardOutput());
    return true;
}

// What the mediainfo program says for one parameter of stream 0 of its kind.
QString MediaInfoProgram(const QString &FileName, const QString &Kind, const QString &Parameter)
{
    QString Text;
    // For Kind "Video" and Parameter "Width" the argument becomes "--Inform=Video;%Width%":
    // QString::arg skips the "%%", replaces only %1 and %2, and keeps the percent signs mediainfo
    // needs around the parameter name.
    if (!RunUtf8(QStringLiteral("mediainfo"),
                 {QStringLiteral("--Inform=%1;%%2%").arg(Kind, Parameter), FileName}, &Text))
        return QStringLiteral("<mediainfo failed>");
    // All trailing CR and LF characters are removed, so the report compares equal to the bare
    // field value.
    while (Text.endsWith(QLatin1Char('\n')) || Text.endsWith(QLatin1Char('\r')))
        Text.chop(1);
    return Text;
}

// A default-constructed record per call, so nothing from an earlier read can leak into a
// comparison.
TMediaInfoVideo Read(const QString &FileName)
{
    TMediaInfoVideo Record;
    ReadMediaInfo(FileName, Record);
    return Record;
}

// A record a caller already holds, to see that nothing in it changes.
TMediaInfoVideo Untouched()
{
    TMediaInfoVideo Record;
    // Non-default values in the flag, two text fields, the double and PlayTime, so a read that
    // writes anything, even defaults, makes the record differ from a second Untouched().
    Record.IsVideo = true;
    Record.Title = QStringLiteral("kept");
    Record.Width = QStringLiteral("123");
    Record.AspectRatio = 0.5;
    Record.PlayTime = QStringLiteral("4711");
    return Record;
}

// Flattens the flag, every text field in table order, the aspect ratio and Parsed into one line
// for QVERIFY2 messages, such as "Title=kept".
QString Describe(const TMediaInfoVideo &Record)
{
    QStringList Lines;
    Lines << QStringLiteral("IsVideo=%1").arg(Record.IsVideo);
    for (const TParameter &Parameter : Parameters)
        Lines << QStringLiteral("%1=%2").arg(QLatin1String(Parameter.Field), Record.*Parameter.Member);
    Lines << QStringLiteral("AspectRatio=%1").arg(Record.AspectRatio);
    Lines << QStringLiteral("Parsed=%1").arg(Record.Parsed);
    return Lines.join(QLatin1Char(' '));
}

// Tags XML with one TITLE at target level 70 and another at level 50, both with non-ASCII
// characters; given to the video and the audio fixtures.
const QString TitleTags =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tags>\n"
                   "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
                   "    <Simple><Name>TITLE</Name><String>Collection \u00e9</String></Simple></Tag>\n"
                   "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
                   "    <Simple><Name>TITLE</Name><String>Film \u00e9\u6f22</String></Simple></Tag>\n"
                   "</Tags>\n");

} // namespace

// The fixtures are built once in initTestCase and shared by every test; none of the tests edits
// them afterwards.
class TestMediaInfo : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    // QMap iterates in sorted label order, so data rows and the file list of
    // ReadsOnSeveralThreadsAtOnce follow that order.
    QMap<QString, QString> FFiles; // label -> file

    // Returns the new file's path, or an empty string after logging LastError; callers turn the
    // empty result into a failed QVERIFY.
    QString MakeFixture(FixtureKind Kind, const QString &FileName, const QString &TagsXml)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = Kind;
        Recipe.FileName = FileName;
        Recipe.TagsXml = TagsXml;
        const QString File = FBuilder.Make(Recipe);
        if (File.isEmpty())
            qWarning() << FBuilder.LastError();
        return File;
    }

    // Runs mkvpropedit quietly on the file with the given edit arguments; true only for a normal
    // exit with code 0.
    bool EditFixture(const QString &File, const QStringList &Arguments)
    {
        return RunUtf8(QStringLiteral("mkvpropedit"),
                       QStringList{QStringLiteral("--quiet"), File} + Arguments);
    }

private slots:
    void initTestCase()
    {
        // The regional decimal separator of the test is ".", whatever the machine's language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Without the library every later read would leave records untouched, so the whole case
        // stops here if loading fails.
        QVERIFY(LoadMediaInfoLibrary());

        // Made under an ASCII name: the tools would mangle any other under a locale that is not UTF-8.
        const QString Made = MakeFixture(FixtureKind::VideoWithAudio, QStringLiteral("video.mkv"), TitleTags);
        QVERIFY(!Made.isEmpty());
        // The builder leaves out track statistics; MediaInfo takes the streams' bit rates from them.
        QVERIFY(EditFixture(Made, {QStringLiteral("--edit"), QStringLiteral("info"), QStringLiteral("--set"),
                                   QStringLiteral("title=Segment \u00e9\u6f22"),
                                   QStringLiteral("--add-track-statistics-tags")}));
        // The file is renamed only after all tool runs that edit it, to a name with non-ASCII
        // characters, a colon, a backslash and blanks.
        const QString Video = FBuilder.Path(QStringLiteral("Caf\u00e9 \u6f22\u5b57: video \\ audio.mkv"));
        QVERIFY(QFile::rename(Made, Video));
        FFiles.insert(QStringLiteral("video with audio"), Video);

        // Same tags as the video; statistics are added so the audio bit rate is present.
        const QString Audio = MakeFixture(FixtureKind::AudioOnly, QStringLiteral("audio.mka"), TitleTags);
        QVERIFY(!Audio.isEmpty());
        QVERIFY(EditFixture(Audio, {QStringLiteral("--add-track-statistics-tags")}));
        FFiles.insert(QStringLiteral("audio only"), Audio);

        // No tags and no statistics; this file has neither video nor audio, so most record fields
        // stay empty.
        const QString Subtitles =
            MakeFixture(FixtureKind::SubtitlesOnly, QStringLiteral("subtitles.mks"), {});
        QVERIFY(!Subtitles.isEmpty());
        FFiles.insert(QStringLiteral("subtitles only"), Subtitles);

        // Pictures shown twice as wide as they are stored: a pixel aspect ratio of 2.
        const QString Wide = MakeFixture(FixtureKind::VideoWithAudio, QStringLiteral("wide pixels.mkv"), {});
        QVERIFY(!Wide.isEmpty());
        // The stored size comes from mediainfo itself; for a stored 320 by 240 picture the edit
        // sets display-width=640 and display-height=240, a pixel aspect ratio of 2.0.
        const QString StoredWidth = MediaInfoProgram(Wide, QStringLiteral("Video"), QStringLiteral("Width"));
        const QString StoredHeight =
            MediaInfoProgram(Wide, QStringLiteral("Video"), QStringLiteral("Height"));
        QVERIFY(EditFixture(
            Wide, {QStringLiteral("--edit"), QStringLiteral("track:v1"), QStringLiteral("--set"),
                   QStringLiteral("display-width=%1").arg(StoredWidth.toInt() * 2), QStringLiteral("--set"),
                   QStringLiteral("display-height=%1").arg(StoredHeight)}));
        FFiles.insert(QStringLiteral("wide pixels"), Wide);
    }

    // Tests such as RecordStaysUntouchedWithoutTheLibrary leave the library unloaded, and loading
    // it again here keeps each test independent of the one before.
    void init() { QVERIFY(LoadMediaInfoLibrary()); }

    // Undoes the default locale set in initTestCase.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void TextsAgreeWithTheMediaInfoProgram_data()
    {
        QTest::addColumn<QString>("File");
        QTest::addColumn<int>("Index");
        // One row per file and table entry, named like "audio only, Width"; the row carries the
        // entry's index, and the test looks the entry up.
        for (auto File = FFiles.cbegin(); File != FFiles.cend(); ++File) {
            for (int i = 0; i < int(std::size(Parameters)); ++i) {
                QTest::addRow("%s, %s", qPrintable(File.key()), Parameters[i].Field) << File.value() << i;
            }
        }
    }

    void TextsAgreeWithTheMediaInfoProgram()
    {
        QFETCH(QString, File);
        QFETCH(int, Index);
        const TParameter &Parameter = Parameters[Index];
        QVERIFY(QFileInfo::exists(File));
        const TMediaInfoVideo Record = Read(File);
        // Parsed is checked first, so that two empty texts cannot agree about a record that was
        // never filled.
        QVERIFY(Record.Parsed);
        QCOMPARE(Record.*Parameter.Member,
                 MediaInfoProgram(File, QLatin1String(Parameter.Kind), QLatin1String(Parameter.Name)));
    }

    void AspectRatioAgreesWithTheMediaInfoProgram_data()
    {
        QTest::addColumn<QString>("File");
        for (auto File = FFiles.cbegin(); File != FFiles.cend(); ++File)
            QTest::newRow(qPrintable(File.key())) << File.value();
    }

    void AspectRatioAgreesWithTheMediaInfoProgram()
    {
        QFETCH(QString, File);
        const QString Text =
            MediaInfoProgram(File, QStringLiteral("Video"), QStringLiteral("PixelAspectRatio"));
        const double Expected = Text.isEmpty() ? 1.0 : Text.toDouble();
        QCOMPARE(Read(File).AspectRatio, Expected);
    }

    // The facts each kind of file must have, so that agreement above is not agreement on nothing.
    void KindsOfFileGiveTheirFacts_data()
    {
        QTest::addColumn<QString>("Label");
        QTest::addColumn<bool>("HasVideo");
        QTest::addColumn<bool>("HasAudio");
        // The wide-pixel file is left out, because its aspect ratio of 2 would fail the 1.0 check
        // below.
        QTest::newRow("video with audio") << QStringLiteral("video with audio") << true << true;
        QTest::newRow("audio only") << QStringLiteral("audio only") << false << true;
        QTest::newRow("subtitles only") << QStringLiteral("subtitles only") << false << false;
    }

    void KindsOfFileGiveTheirFacts()
    {
        QFETCH(QString, Label);
        QFETCH(bool, HasVideo);
        QFETCH(bool, HasAudio);
        const TMediaInfoVideo Record = Read(FFiles.value(Label));
        // Built once from the record, so every failure message shows the whole record.
        const QByteArray Message = Describe(Record).toUtf8();

        QVERIFY2(Record.Parsed, Message.constData());
        QCOMPARE(Record.IsVideo, HasVideo);
        QCOMPARE(!Record.Width.isEmpty(), HasVideo);
        QCOMPARE(!Record.Height.isEmpty(), HasVideo);
        QCOMPARE(!Record.Codec.isEmpty(), HasVideo);
        QCOMPARE(!Record.FrameRate.isEmpty(), HasVideo);
        QCOMPARE(!Record.VideoBitRate.isEmpty(), HasVideo);
        // AspectRatio must be 1.0 for all three kinds, including the files without a video stream.
        QCOMPARE(Record.AspectRatio, 1.0);
        QCOMPARE(!Record.AudioSampleRate.isEmpty(), HasAudio);
        QCOMPARE(!Record.AudioChannels.isEmpty(), HasAudio);
        QCOMPARE(!Record.AudioCodec.isEmpty(), HasAudio);
        QCOMPARE(!Record.AudioBitRate.isEmpty(), HasAudio);
        QVERIFY2(!Record.PlayTime.isEmpty(), Message.constData());
        bool IsNumber = false;
        // PlayTime must be a whole number above zero, not a formatted duration.
        QVERIFY2(Record.PlayTime.toLongLong(&IsNumber) > 0 && IsNumber, Message.constData());
        // Title and OverallBitRate are checked only for the video file, whose segment title was
        // set in initTestCase.
        if (HasVideo) {
            QVERIFY2(Record.Title.contains(QStringLiteral("Segment \u00e9\u6f22")), Message.constData());
            QVERIFY2(!Record.OverallBitRate.isEmpty(), Message.constData());
        }
    }

    // Qt names files in UTF-8 whatever the locale; MediaInfo must find them under "C" as well.
    void NonAsciiFileNameIsReadUnderAnyLocale_data()
    {
        QTest::addColumn<QByteArray>("CharacterType");
        QTest::newRow("C") << QByteArray("C");
        QTest::newRow("POSIX") << QByteArray("POSIX");
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8");
    }

    void NonAsciiFileNameIsReadUnderAnyLocale()
    {
        QFETCH(QByteArray, CharacterType);
        const QString File = FFiles.value(QStringLiteral("video with audio"));
        // The reference read happens under the test's normal locale, before LC_CTYPE changes.
        const TMediaInfoVideo Expected = Read(File);
        QVERIFY(Expected.IsVideo);

        // Passing nullptr only queries the locale; the result is copied because the C library may
        // overwrite the returned string on the next setlocale call.
        const QByteArray Previous = setlocale(LC_CTYPE, nullptr);
        // Fails the row if the C library does not know the locale name.
        QVERIFY(setlocale(LC_CTYPE, CharacterType.constData()));
        TMediaInfoVideo OnThisThread;
        ReadMediaInfo(File, OnThisThread);
        TMediaInfoVideo OnAnotherThread;
        // A second read starts on a new thread while LC_CTYPE is still changed for the whole
        // process; File and OnAnotherThread are captured by reference.
        std::unique_ptr<QThread> Thread(QThread::create([&] { ReadMediaInfo(File, OnAnotherThread); }));
        Thread->start();
        const bool Finished = Thread->wait(60000);
        // The locale is restored before any check, because a failing QVERIFY returns at once and
        // would leave LC_CTYPE changed for later tests.
        setlocale(LC_CTYPE, Previous.constData());

        QVERIFY(Finished);
        // Equality with the reference read shows that the file was found and read in full under
        // this locale.
        QVERIFY2(OnThisThread == Expected, qPrintable(Describe(OnThisThread)));
        QVERIFY2(OnAnotherThread == Expected, qPrintable(Describe(OnAnotherThread)));
    }

    void AspectRatioIsReadWithTheRegionalDecimalSeparator_data()
    {
        QTest::addColumn<QLocale>("Locale");
        QTest::addColumn<double>("Expected");
        QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates) << 2.0;
        QTest::newRow("C") << QLocale::c() << 2.0;
        // MediaInfo writes "2.000"; where "," separates decimals that is not a number, and "."
        // must not pass as a thousands separator either.
        QTest::newRow("decimal comma") << QLocale(QLocale::German, QLocale::Germany) << 1.0;
    }

    void AspectRatioIsReadWithTheRegionalDecimalSeparator()
    {
        QFETCH(QLocale, Locale);
        QFETCH(double, Expected);
        // Copy of the current default, restored before the checks for the same early-return reason
        // as in NonAsciiFileNameIsReadUnderAnyLocale.
        const QLocale Previous;
        QLocale::setDefault(Locale);
        const TMediaInfoVideo Record = Read(FFiles.value(QStringLiteral("wide pixels")));
        QLocale::setDefault(Previous);
        QVERIFY(Record.IsVideo);
        QCOMPARE(Record.AspectRatio, Expected);
    }

    void FileMediaInfoCannotReadGivesEmptyFacts_data()
    {
        QTest::addColumn<QString>("File");
        // A path that is never created.
        QTest::newRow("missing") << FBuilder.Path(QStringLiteral("no such file.mkv"));
        // A plain text file that only carries a Matroska file name.
        QTest::newRow("not media") << FBuilder.WriteText(QStringLiteral("notes.mkv"),
                                                         QStringLiteral("just text\n"));
        QTest::newRow("folder") << FBuilder.Dir();
        QTest::newRow("empty name") << QString();
    }

    void FileMediaInfoCannotReadGivesEmptyFacts()
    {
        QFETCH(QString, File);
        // Starts from a filled record to show that the read clears it.
        TMediaInfoVideo Record = Untouched();
        ReadMediaInfo(File, Record);
        // A default record with only Parsed set: with the library present, a read resets every
        // field and marks the record parsed even when the file yields nothing.
        TMediaInfoVideo Expected;
        Expected.Parsed = true;
        QVERIFY2(Record == Expected, qPrintable(Describe(Record)));
    }

    void RecordStaysUntouchedWithoutTheLibrary_data()
    {
        QTest::addColumn<QString>("LibraryFileName");
        QTest::newRow("missing library") << QStringLiteral("/nonexistent/libmediainfo.so.0");
        QTest::newRow("unknown name") << QStringLiteral("libmediainfo-velmora-missing.so.0");
        QTest::newRow("not a library")
            << FBuilder.WriteText(QStringLiteral("fake.so"), QStringLiteral("no ELF\n"));
        QTest::newRow("empty name") << QString();
    }

    void RecordStaysUntouchedWithoutTheLibrary()
    {
        QFETCH(QString, LibraryFileName);
        // Unloaded first, since LoadMediaInfoLibrary succeeds under any name once a library is
        // loaded.
        UnloadMediaInfoLibrary();
        QVERIFY(!MediaInfoLibraryAvailable());
        QVERIFY(!LoadMediaInfoLibrary(LibraryFileName));
        QVERIFY(!MediaInfoLibraryAvailable());

        TMediaInfoVideo Record = Untouched();
        // Without a library ReadMediaInfo writes nothing, not even Parsed.
        ReadMediaInfo(FFiles.value(QStringLiteral("video with audio")), Record);
        QVERIFY2(Record == Untouched(), qPrintable(Describe(Record)));

        TMediaInfoVideo Fresh;
        ReadMediaInfo(FFiles.value(QStringLiteral("video with audio")), Fresh);
        QVERIFY(!Fresh.Parsed);
        QVERIFY(Fresh == TMediaInfoVideo());

        // A failed attempt loads nothing; the real library can still come later.
        QVERIFY(LoadMediaInfoLibrary());
        QVERIFY(Read(FFiles.value(QStringLiteral("video with audio"))).Parsed);
    }

    // A missing entry point does not fail the load; reading then needs the ones it uses.
    void LibraryWithoutTheEntryPointsLeavesTheRecordUntouched()
    {
        UnloadMediaInfoLibrary();
        // libz.so.1 loads as a shared library, but the record staying as Untouched returns it
        // shows that reading does nothing with it.
        QVERIFY(LoadMediaInfoLibrary(QStringLiteral("libz.so.1")));
        QVERIFY(MediaInfoLibraryAvailable());
        TMediaInfoVideo Record = Untouched();
        ReadMediaInfo(FFiles.value(QStringLiteral("video with audio")), Record);
        QVERIFY2(Record == Untouched(), qPrintable(Describe(Record)));
        // Unloaded so that the next test's init loads the real library instead of finding libz
        // loaded.
        UnloadMediaInfoLibrary();
    }

    void LibraryIsLoadedOncePerProcess()
    {
        QVERIFY(LoadMediaInfoLibrary());
        QVERIFY(MediaInfoLibraryAvailable());
        // Once loaded, the name of a later call does not matter.
        QVERIFY(LoadMediaInfoLibrary(QStringLiteral("/nonexistent/libmediainfo.so.0")));
        QVERIFY(MediaInfoLibraryAvailable());
        QVERIFY(Read(FFiles.value(QStringLiteral("video with audio"))).IsVideo);
    }

    // The main thread and thumbnail workers read at the same time, each with its own record.
    void ReadsOnSeveralThreadsAtOnce()
    {
        // Reference records come from single-threaded reads with the library loaded.
        const QStringList Files = FFiles.values();
        std::vector<TMediaInfoVideo> Expected;
        for (const QString &File : Files)
            Expected.push_back(Read(File));

        // Unloaded so that the four threads start by racing to load it.
        UnloadMediaInfoLibrary();
        constexpr int ThreadCount = 4;
        constexpr int Rounds = 3;
        // Atomic counters collect failures from the worker threads; they are checked only after
        // every thread has finished.
        std::atomic<int> Mismatches = 0;
        std::atomic<int> FailedLoads = 0;
        std::vector<std::unique_ptr<QThread>> Threads;
        for (int t = 0; t < ThreadCount; ++t) {
            // t is copied into the lambda because the loop variable changes; everything else is
            // captured by reference and waited for below.
            Threads.emplace_back(QThread::create([&, t] {
                if (!LoadMediaInfoLibrary())
                    ++FailedLoads;
                for (int Round = 0; Round < Rounds; ++Round) {
                    for (int i = 0; i < Files.size(); ++i) {
                        // Each thread starts at a different file; with four files, thread 1 reads
                        // indexes 1, 2, 3, 0 and thread 3 reads 3, 0, 1, 2, so different files are
                        // read at the same moment.
                        const int Index = (i + t) % int(Files.size());
                        if (!(Read(Files.at(Index)) == Expected.at(Index)))
                            ++Mismatches;
                    }
                }
            }));
        }
        for (const auto &Thread : Threads)
            Thread->start();
        for (const auto &Thread : Threads)
            QVERIFY(Thread->wait(120000));
        QCOMPARE(FailedLoads.load(), 0);
        QCOMPARE(Mismatches.load(), 0);
    }

    // A read that has begun finishes with the library it started with, complete or untouched.
    void UnloadingWhileOthersRead()
    {
        const QString File = FFiles.value(QStringLiteral("video with audio"));
        const TMediaInfoVideo Expected = Read(File);
        std::atomic<bool> Stop = false;
        std::atomic<int> Reads = 0;
        std::atomic<int> Bad = 0;
        std::vector<std::unique_ptr<QThread>> Threads;
        for (int t = 0; t < 2; ++t) {
            Threads.emplace_back(QThread::create([&] {
                while (!Stop) {
                    TMediaInfoVideo Record = Untouched();
                    ReadMediaInfo(File, Record);
                    // Each result must be either the complete record or untouched, never a mix of
                    // fields from a read that was cut off by an unload.
                    if (!(Record == Expected) && !(Record == Untouched()))
                        ++Bad;
                    ++Reads;
                }
            }));
        }
        for (const auto &Thread : Threads)
            Thread->start();
        // Twenty unload and load cycles with short pauses, so reads begin both while the library
        // is present and while it is gone.
        for (int i = 0; i < 20; ++i) {
            UnloadMediaInfoLibrary();
            QThread::msleep(2);
            QVERIFY(LoadMediaInfoLibrary());
            QThread::msleep(5);
        }
        // Readers check Stop once per loop, so each finishes its current read before leaving.
        Stop = true;
        for (const auto &Thread : Threads)
            QVERIFY(Thread->wait(120000));
        // Shows that the readers actually ran during the cycles.
        QVERIFY(Reads > 0);
        QCOMPARE(Bad.load(), 0);
    }
};

// Generates main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestMediaInfo)
#include "tst_mediainfo.moc"
