/*
 * Checks the builders of command lines for the Matroska tools, both as exact argument vectors and
 * against the real programs. The builders read global tool paths. initTestCase sets these to fixed
 * fake locations, and SetToolPathsFromProgramFolder replaces them from a folder, from PATH or with
 * bare names. Slots run in declaration order, so the fake paths hold for the pure argument tests,
 * and later tests reset the paths to the real tools. The document classes TMKVTags, TMKVChapters
 * and TMKVCoverArts are run on a non-Matroska file to check that LastToolRun and ToolFailureText
 * carry the tool's own message, and that a later successful operation clears it.
 */
#include "FixtureBuilder.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "TMKVChapters.h"
#include "TMKVCoverArts.h"
#include "TMKVTags.h"
#include "ToolFailureText.h"

#include <QFile>
#include <QtTest>

#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace {

// Only Program and Arguments reach the runner. A command that names a report relies on its own -r
// or --redirect-output argument for the tool to write it.
ToolRun RunCommand(const TToolCommand &Command)
{
    return FixtureBuilder::Run(Command.Program, Command.Arguments);
}

// Returns an empty array for a missing or unreadable file, so a contains check on it simply fails.
QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The tag document written into the media's sidecar .xml uses CRLF line ends and holds one TITLE
// tag with the value Marker, which the later extraction looks for.
const char TagsXml[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Tags>\r\n  <Tag>\r\n"
                       "    <Simple>\r\n      <Name>TITLE</Name>\r\n      <String>Marker</String>\r\n"
                       "    </Simple>\r\n  </Tag>\r\n</Tags>\r\n";

} // namespace

class TestToolCommands : public QObject
{
    Q_OBJECT

private slots:
    // The builders only place these strings into commands, so ArgumentVectors can compare them
    // without the tools being installed.
    void initTestCase()
    {
        MKVInfoPath = "/opt/mkv/mkvinfo";
        MKVExtractPath = "/opt/mkv/mkvextract";
        MKVPropEditPath = "/opt/mkv/mkvpropedit";
        MKVMergePath = "/opt/mkv/mkvmerge";
    }

    void ArgumentVectors_data()
    {
        QTest::addColumn<QString>("Which");
        QTest::addColumn<QString>("Program");
        QTest::addColumn<QStringList>("Arguments");
        // The file the tool writes everything into, its error messages included.
        QTest::addColumn<QString>("Redirect");
        // The media name holds a blank and double quotes, which must arrive as one unaltered
        // argument.
        const QString M = "/m/a b \"q\".mkv";
        QTest::newRow("info") << "info" << "/opt/mkv/mkvinfo"
                              << QStringList{"--ui-language", "en_US", "-r", "/t/r.txt", M} << "/t/r.txt";
        QTest::newRow("tags") << "tags" << "/opt/mkv/mkvextract"
                              << QStringList{"--ui-language", "en_US", "tags", M, "--redirect-output", "/t/x.txt"}
                              << "/t/x.txt";
        QTest::newRow("chapters") << "chapters" << "/opt/mkv/mkvextract"
                                  << QStringList{"--ui-language", "en_US", "chapters", M, "--redirect-output",
                                                 "/t/x.txt"}
                                  << "/t/x.txt";
        // Attachment extraction redirects nothing. Its target is the attachment id and the path
        // joined by a colon into one argument, '3:/t/o ut.jpg'.
        QTest::newRow("attachment") << "attachment" << "/opt/mkv/mkvextract"
                                    << QStringList{"--ui-language", "en_US", "attachments", M, "3:/t/o ut.jpg"}
                                    << QString();
        // Writing tags names the sidecar, which is the media name with .xml appended, placed after
        // the all: selector.
        QTest::newRow("write tags") << "write" << "/opt/mkv/mkvpropedit"
                                    << QStringList{"--ui-language", "en_US", "-t", "all:" + M + ".xml", M, "-r",
                                                   "/t/r.txt"}
                                    << "/t/r.txt";
        // Removing tags passes all: with nothing after it and has no report file.
        QTest::newRow("remove tags") << "remove" << "/opt/mkv/mkvpropedit"
                                     << QStringList{"--ui-language", "en_US", "-t", "all:", M} << QString();
        // The ids to delete keep the order they were given, 2 then 1.
        QTest::newRow("delete attachments")
            << "delete" << "/opt/mkv/mkvpropedit"
            << QStringList{"--ui-language", "en_US", M, "--delete-attachment", "2", "--delete-attachment", "1",
                           "-r", "/t/r.txt"}
            << "/t/r.txt";
        QTest::newRow("add attachments")
            << "add" << "/opt/mkv/mkvpropedit"
            << QStringList{"--ui-language", "en_US", M, "--attachment-name", "cover.jpg", "--add-attachment",
                           "/p/c 1.jpg", "--attachment-name", "small_cover.png", "--add-attachment", "/p/s.png",
                           "-r", "/t/r.txt"}
            << "/t/r.txt";
        // Replacing is a delete followed by adds in one run. The dash-led name /p/-x.jpeg is
        // absolute, so it is passed unchanged.
        QTest::newRow("replace attachments")
            << "replace" << "/opt/mkv/mkvpropedit"
            << QStringList{"--ui-language", "en_US", M, "--delete-attachment", "3", "--attachment-name",
                           "cover_land.jpeg", "--add-attachment", "/p/-x.jpeg", "-r", "/t/r.txt"}
            << "/t/r.txt";
        QTest::newRow("identify") << "identify" << "/opt/mkv/mkvmerge"
                                  << QStringList{"--ui-language", "en_US", "-i", M, "-r", "/t/r.txt"} << "/t/r.txt";
    }

    void ArgumentVectors()
    {
        QFETCH(QString, Which);
        QFETCH(QString, Program);
        QFETCH(QStringList, Arguments);
        QFETCH(QString, Redirect);
        const QString M = "/m/a b \"q\".mkv";
        const QString R = "/t/r.txt";
        // Each builder is called with the same inputs as its row. value() on an unknown key would
        // give an empty command, and the comparisons below would fail.
        const QMap<QString, TToolCommand> Commands{
            {"info", MKVInfoReportCommand(R, M)},
            {"tags", MKVExtractTagsCommand(M, "/t/x.txt")},
            {"chapters", MKVExtractChaptersCommand(M, "/t/x.txt")},
            {"attachment", MKVExtractAttachmentCommand(M, 3, "/t/o ut.jpg")},
            {"write", MKVPropEditWriteTagsCommand(M, R)},
            {"remove", MKVPropEditRemoveAllTagsCommand(M)},
            {"delete", MKVPropEditDeleteAttachmentsCommand(M, {2, 1}, R)},
            {"add", MKVPropEditAddAttachmentsCommand(M, {{"cover.jpg", "/p/c 1.jpg"}, {"small_cover.png", "/p/s.png"}}, R)},
            {"replace", MKVPropEditReplaceAttachmentsCommand(M, {3}, {{"cover_land.jpeg", "/p/-x.jpeg"}}, R)},
            {"identify", MKVMergeIdentifyCommand(M, R)},
        };
        QCOMPARE(Commands.value(Which).Program, Program);
        QCOMPARE(Commands.value(Which).Arguments, Arguments);
        // RedirectFile is empty exactly for the two commands that write no report.
        QCOMPARE(Commands.value(Which).RedirectFile, Redirect);
    }

    void FileNamesThatLookLikeOptions_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Argument");
        // A name starting with '-' or '@' gets ./ in front, so the tools cannot read it as an
        // option or an option file. Absolute and plain names pass through unchanged.
        QTest::newRow("dash") << "-r.mkv" << "./-r.mkv";
        QTest::newRow("option file") << "@opts.json" << "./@opts.json";
        QTest::newRow("absolute") << "/x/-r.mkv" << "/x/-r.mkv";
        QTest::newRow("plain") << "a.mkv" << "a.mkv";
    }

    void FileNamesThatLookLikeOptions()
    {
        QFETCH(QString, Name);
        QFETCH(QString, Argument);
        QCOMPARE(ToolFileArgument(Name), Argument);
        // After the first three arguments (--ui-language, en_US, tags) come the media name, the
        // flag and the output name, and both names are rewritten the same way.
        QCOMPARE(MKVExtractTagsCommand(Name, Name).Arguments.mid(3), QStringList({Argument, "--redirect-output", Argument}));
    }

    void RenderedForLogs()
    {
        const TToolCommand Command{"/usr/bin/mkvextract", {"tags", "/m/it's a.mkv", "", "plain"}};
        // Arguments are quoted for a POSIX shell. A single quote becomes '\'' inside single
        // quotes, an empty argument becomes '', and a plain word stays bare.
        QCOMPARE(Command.Rendered(), QStringLiteral("/usr/bin/mkvextract tags '/m/it'\\''s a.mkv' '' plain"));
        // A log line stays one line whatever the file is called: the runner's own rendering.
        const TToolCommand Broken{"/usr/bin/mkvinfo", {"-r", "two\nlines.txt"}};
        // A newline forces the $'...' form, with the line break written as \n.
        QCOMPARE(Broken.Rendered(), QStringLiteral("/usr/bin/mkvinfo -r $'two\\nlines.txt'"));
        // Rendered and RenderCommandLine must agree, because failure text is checked against
        // RenderCommandLine output.
        QCOMPARE(Broken.Rendered(), RenderCommandLine(Broken.Program, Broken.Arguments));
    }

    // A worker's stop flag reaches the reading runs of its thread, and only while its scope lives.
    void ReadingRunsStopWithTheirThreadsScope()
    {
        // With no scope active, reading runs carry no cancel flag but do carry a positive
        // deadline.
        QCOMPARE(ReadingRunOptions().Cancel, nullptr);
        QVERIFY(ReadingRunOptions().DeadlineMs > 0);
        // The flag is already true, so a run made inside the scope ends as cancelled, even for a
        // quick --version.
        std::atomic<bool> Closing{true};
        const TToolCommand Command{FixtureBuilder::Tool("mkvinfo"), {QStringLiteral("--version")}};
        {
            // The scope makes the flag visible to reading runs on this thread, and only until the
            // scope is destroyed.
            const TReadingCancelScope Scope(&Closing);
            QCOMPARE(ReadingRunOptions().Cancel, &Closing);
            QCOMPARE(RunToolWithResult(Command, ReadingRunOptions()).ExitCode, mkvrcProcessCancelled);
            const std::atomic<bool> *OnOtherThread = &Closing;
            // A fresh thread reads no flag, which proves the scope is per thread.
            std::thread([&OnOtherThread] { OnOtherThread = ReadingRunOptions().Cancel; }).join();
            QCOMPARE(OnOtherThread, nullptr);
        }
        QCOMPARE(ReadingRunOptions().Cancel, nullptr);
        // Outside the scope the same command runs to completion with exit code 0.
        QCOMPARE(RunToolWithResult(Command, ReadingRunOptions()).ExitCode, 0);
    }

    void ToolPathsFromTheProgramFolder()
    {
        QTemporaryDir Folder;
        const QString Local = Folder.filePath("mkvinfo");
        QFile File(Local);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.close();
        // Owner read and execute bits make this empty file count as an executable tool in the
        // program folder.
        QFile::setPermissions(Local, QFile::ReadOwner | QFile::ExeOwner);
        // Not executable: a stray data file named like a tool is not taken.
        QFile(Folder.filePath("mkvmerge")).open(QIODevice::WriteOnly);

        // mkvinfo is taken from the folder. The other tools fall back to the copies
        // FixtureBuilder::Tool finds, and mkvpropedit resolves at least to an absolute path.
        SetToolPathsFromProgramFolder(Folder.path());
        QCOMPARE(MKVInfoPath, Local);
        QCOMPARE(MKVExtractPath, FixtureBuilder::Tool("mkvextract"));
        QCOMPARE(MKVMergePath, FixtureBuilder::Tool("mkvmerge"));
        QVERIFY(MKVPropEditPath.startsWith('/'));
        QCOMPARE(FFmpegPath, FixtureBuilder::Tool("ffmpeg"));

        // ffmpeg is shipped in "Tools", not beside the program.
        const QString Beside = Folder.filePath("ffmpeg");
        QFile(Beside).open(QIODevice::WriteOnly);
        QFile::setPermissions(Beside, QFile::ReadOwner | QFile::ExeOwner);
        // An executable ffmpeg placed directly in the program folder is ignored.
        SetToolPathsFromProgramFolder(Folder.path());
        QCOMPARE(FFmpegPath, FixtureBuilder::Tool("ffmpeg"));
        QVERIFY(QDir(Folder.path()).mkdir("Tools"));
        const QString Shipped = Folder.filePath("Tools/ffmpeg");
        QFile(Shipped).open(QIODevice::WriteOnly);
        QFile::setPermissions(Shipped, QFile::ReadOwner | QFile::ExeOwner);
        // Once Tools/ffmpeg exists and is executable, it is chosen over the system copy.
        SetToolPathsFromProgramFolder(Folder.path());
        QCOMPARE(FFmpegPath, Shipped);

        const QByteArray SavedPath = qgetenv("PATH");
        // PATH points into a folder that does not exist and the program folder is missing, so
        // nothing can be found and the bare tool names are used.
        qputenv("PATH", Folder.path().toLocal8Bit() + "/nowhere");
        SetToolPathsFromProgramFolder(Folder.filePath("missing"));
        // PATH is restored before the comparisons, because a failed QCOMPARE returns at once and
        // would otherwise leave it broken.
        qputenv("PATH", SavedPath);
        QCOMPARE(MKVInfoPath, QStringLiteral("mkvinfo"));
        QCOMPARE(MKVPropEditPath, QStringLiteral("mkvpropedit"));
        QCOMPARE(FFmpegPath, QStringLiteral("ffmpeg"));
        // Puts the fake paths back for the tests that rely on them.
        initTestCase();
    }

    // A file that is not Matroska makes every tool fail; the document keeps what the tool said,
    // and the log line carries it. The same document forgets it after a load that works.
    void FailuresTellWhatTheToolSaid_data()
    {
        QTest::addColumn<QString>("Which");
        QTest::addColumn<QString>("What");
        QTest::addColumn<QString>("Tool");
        QTest::addColumn<QString>("Said");
        QTest::newRow("load tags") << "load" << "loading tags" << "mkvextract"
                                   << "Error: (mkvextract) The file '%1' could not be opened for reading: "
                                      "Not a valid Matroska file";
        QTest::newRow("save tags") << "save" << "saving tags" << "mkvpropedit"
                                   << "Error: The file '%1' is not a Matroska file";
        QTest::newRow("remove all tags") << "remove" << "removing tags" << "mkvpropedit"
                                         << "Error: The file '%1' is not a Matroska file";
        QTest::newRow("load chapters") << "chapters" << "loading chapters" << "mkvextract"
                                       << "Error: (mkvextract) The file '%1' could not be opened for reading: "
                                          "Not a valid Matroska file";
        QTest::newRow("load covers") << "covers" << "loading cover arts" << "mkvmerge"
                                     << "Error: The type of file '%1' is not supported.";
        QTest::newRow("save covers") << "save covers" << "saving cover arts" << "mkvmerge"
                                     << "Error: The type of file '%1' is not supported.";
    }

    void FailuresTellWhatTheToolSaid()
    {
        QFETCH(QString, Which);
        QFETCH(QString, What);
        QFETCH(QString, Tool);
        QFETCH(QString, Said);
        // Resolves the tool paths with no program folder, replacing the fake paths so the real
        // tools run.
        SetToolPathsFromProgramFolder(QString());
        FixtureBuilder Builder;
        const QString Bad = Builder.WriteText("not matroska.mkv", "just some text\n");
        const QString Good = Builder.Make(FixtureRecipe());
        QVERIFY2(!Good.isEmpty(), qPrintable(Builder.LastError()));
        const QString Picture = Builder.MakePicture("cover.jpg", 16, 16);

        TMKVTags Tags;
        TMKVChapters Chapters;
        TMKVCoverArts Covers;
        // Code starts as mkvrcNotReached, so a branch that never assigns it cannot pass for a real
        // result.
        int Code = mkvrcNotReached;
        TToolResult Run;
        // The same lambda and the same document objects are used for the bad file and then the
        // good one. This is how the test proves the document forgets the earlier failure.
        const auto Operate = [&](const QString &FileName) {
            if (Which == "load") {
                Code = Tags.LoadFromFile(FileName, false);
                Run = Tags.LastToolRun;
            } else if (Which == "save") {
                Code = Tags.SaveToFile(FileName);
                Run = Tags.LastToolRun;
            } else if (Which == "remove") {
                // Removing tags has no document, so DeleteAllTagsFromFile fills Run directly.
                Code = DeleteAllTagsFromFile(FileName, false, Run);
            } else if (Which == "chapters") {
                Code = Chapters.LoadFromFile(FileName);
                Run = Chapters.LastToolRun;
            } else if (Which == "covers") {
                Code = Covers.LoadFromFile(FileName, false);
                Run = Covers.LastToolRun;
            } else {
                // Saving covers passes only the picture and leaves the three other inputs empty.
                Code = Covers.SaveToFile(FileName, Picture, QString(), QString(), QString());
                Run = Covers.LastToolRun;
            }
        };

        Operate(Bad);
        QCOMPARE(Code, mkvrcError);
        QCOMPARE(Run.ExitCode, mkvrcError);
        QCOMPARE(Run.ToolName, Tool);
        // Said holds %1 for the file name. It is filled with Bad, so the message must match with
        // the real path in it.
        QVERIFY2(Run.Output.startsWith(Said.arg(Bad)), qPrintable(Run.Output));
        // The recorded command line starts with the rendered path of the tool that failed.
        QVERIFY(Run.CommandLine.startsWith(RenderCommandLine(FixtureBuilder::Tool(Tool), {})));
        const QString Line = ToolFailureText(What, Bad, Code, Run);
        // The failure line has a fixed shape: what was being done, the file, the text for the
        // code, and then the tool's own message in parentheses.
        QVERIFY2(Line.startsWith(QStringLiteral("Error while %1: %2, Unknown error occured. (%3 said: %4")
                                     .arg(What, Bad, Tool, Said.arg(Bad))),
                 qPrintable(Line));
        QVERIFY(Line.endsWith(')'));
        // The line must stay a single line, whatever the tool wrote.
        QVERIFY(!Line.contains('\n'));

        // On the good file the operation succeeds, and the stored run is reset to "not reached"
        // with no output.
        Operate(Good);
        QVERIFY(ToolRunSucceeded(Code));
        QCOMPARE(Run.ExitCode, mkvrcNotReached);
        QCOMPARE(Run.Output, QString());
    }

    void ACrashIsPinnedOnItsTool()
    {
        SetToolPathsFromProgramFolder(QString());
        FixtureBuilder Builder;
        const QString Bad = Builder.WriteText("not matroska.mkv", "just some text\n");
        TMKVTags Tags;
        // mkvinfo runs first for the file facts, and fails on this file before mkvextract runs.
        const int Code = Tags.LoadFromFile(Bad, true);
        QVERIFY(!ToolRunSucceeded(Code));
        // The failure is pinned on mkvinfo, the tool that actually failed, not on mkvextract,
        // which never ran.
        QCOMPARE(Tags.LastToolRun.ToolName, QStringLiteral("mkvinfo"));
        QVERIFY(ToolFailureText("loading tags", Bad, Code, Tags.LastToolRun).contains(" (mkvinfo said"));
    }

    // Every command line run by the real tools on a file whose name a shell would mangle.
    void RealToolsAcceptTheCommands_data()
    {
        QTest::addColumn<QString>("Name");
        // Each name would be mangled or misread if a shell or option parser saw it: blanks, quotes
        // and $( ), a leading dash, a leading '@', a colon, and a line break.
        QTest::newRow("blanks and quotes") << "a b 'c' \"d\" $(x) & é.mkv";
        QTest::newRow("leading dash") << "-r.mkv";
        QTest::newRow("option-file sign") << "@media.mkv";
        QTest::newRow("colon") << "a:b.mkv";
        QTest::newRow("line break") << "two\nlines.mkv";
    }

    void RealToolsAcceptTheCommands()
    {
        QFETCH(QString, Name);
        SetToolPathsFromProgramFolder(QString());
        FixtureBuilder Builder;
        const QString Cover = Builder.MakePicture("cover 1.jpg", 32, 32);
        FixtureRecipe Recipe;
        // The file is built under a plain name and renamed afterwards, so the fixture tools never
        // see the awkward name.
        Recipe.FileName = "media.mkv";
        Recipe.ChaptersXml = "<?xml version=\"1.0\"?>\n<Chapters><EditionEntry><ChapterAtom><ChapterTimeStart>"
                           "00:00:00.000</ChapterTimeStart></ChapterAtom></EditionEntry></Chapters>\n";
        // The single attachment gets id 1, which the extraction and deletion below use.
        Recipe.Attachments = {{Cover, "first.jpg", "image/jpeg"}};
        const QString Made = Builder.Make(Recipe);
        QVERIFY2(!Made.isEmpty(), qPrintable(Builder.LastError()));
        // Relative names are where a leading dash or '@' would be taken for an option.
        QVERIFY(QDir::setCurrent(Builder.Dir()));
        QVERIFY(QFile::rename("media.mkv", Name));
        // The report name holds a blank and a dash-led word, so it too must pass as one argument.
        const QString Report = "report -1.txt";

        QCOMPARE(RunCommand(MKVInfoReportCommand(Report, Name)).ExitCode, 0);
        QVERIFY(ReadFile(Report).contains("Track type: video"));

        QCOMPARE(RunCommand(MKVMergeIdentifyCommand(Name, Report)).ExitCode, 0);
        QVERIFY(ReadFile(Report).contains("file name 'first.jpg'"));

        // The output name itself contains a colon. Comparing its bytes with the cover proves the
        // whole name after the id was kept.
        QCOMPARE(RunCommand(MKVExtractAttachmentCommand(Name, 1, "out:1.jpg")).ExitCode, 0);
        QCOMPARE(ReadFile("out:1.jpg"), ReadFile(Cover));

        QCOMPARE(RunCommand(MKVExtractChaptersCommand(Name, "chapters.xml")).ExitCode, 0);
        QVERIFY(ReadFile("chapters.xml").contains("<ChapterAtom>"));

        // The write command reads the sidecar at the media name plus .xml, so that file is created
        // first.
        QFile Xml(Name + ".xml");
        QVERIFY(Xml.open(QIODevice::WriteOnly));
        Xml.write(TagsXml);
        Xml.close();
        QCOMPARE(RunCommand(MKVPropEditWriteTagsCommand(Name, Report)).ExitCode, 0);
        QVERIFY(ReadFile(Report).contains("Done."));
        // Extracting the tags again proves the write reached the file.
        QCOMPARE(RunCommand(MKVExtractTagsCommand(Name, "tags.xml")).ExitCode, 0);
        QVERIFY(ReadFile("tags.xml").contains("<String>Marker</String>"));

        QCOMPARE(RunCommand(MKVPropEditRemoveAllTagsCommand(Name)).ExitCode, 0);
        QCOMPARE(RunCommand(MKVExtractTagsCommand(Name, "tags.xml")).ExitCode, 0);
        // After removal the extracted document holds no Simple element.
        QVERIFY(!ReadFile("tags.xml").contains("<Simple>"));

        // The new attachment's name starts with a dash and must still be taken as a name, not an
        // option.
        QCOMPARE(RunCommand(MKVPropEditAddAttachmentsCommand(Name, {{"-second.jpg", Cover}}, Report)).ExitCode, 0);
        QCOMPARE(RunCommand(MKVMergeIdentifyCommand(Name, Report)).ExitCode, 0);
        QVERIFY(ReadFile(Report).contains("file name '-second.jpg'"));
        // Deleting id 1 removes first.jpg and leaves the added attachment.
        QCOMPARE(RunCommand(MKVPropEditDeleteAttachmentsCommand(Name, {1}, Report)).ExitCode, 0);
        QCOMPARE(RunCommand(MKVMergeIdentifyCommand(Name, Report)).ExitCode, 0);
        QVERIFY(!ReadFile(Report).contains("first.jpg"));
        QVERIFY(ReadFile(Report).contains("-second.jpg"));
        // Leaves the builder's folder, so later tests do not resolve relative names against it.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
    }
};

// Runs the slots under a QCoreApplication, since no test here needs widgets.
QTEST_GUILESS_MAIN(TestToolCommands)
#include "tst_toolcommands.moc"
