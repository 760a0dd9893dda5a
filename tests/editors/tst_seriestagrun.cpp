/*
 * Tests a series tagging run that walks the stream list, asks a scripted series choice once,
 * fetches episode data from a fake TMDB server and writes tags and a poster into Matroska files.
 * initTestCase builds one seven-file list of good, unparseable, unknown, non-Matroska and locked
 * entries and runs it to the end. It keeps the log, the boxes asked, the search texts, the server
 * hit counts and per-file fingerprints in the Big* fields, which EachFile and TheRunAsAWhole only
 * read. The other tests get a fresh builder, server, dialogs and host from init, drop them in
 * cleanup, and drive single runs through Stop, abandonment, a refused choice, a busy list and an
 * empty list.
 */
#include "FakeTmdbServer.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TPlainStreamListHost.h"
#include "TSeriesTagRun.h"
#include "TSettingsValues.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Every fixture starts with this one level-50 COMMENT, so each expected tag list can check that
// tagging keeps what was already in the file.
const QString ExistingTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
    "<Simple><Name>COMMENT</Name><String>ripped by hand</String></Simple></Tag></Tags>\n");

// Hex SHA-256 of the whole file, compared before and after a run to show a file is byte for byte
// unchanged; a file that cannot be opened yields the fixed text "<unreadable>" instead of a hash.
QByteArray Fingerprint(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256).toHex();
}

// The file's tags as mkvextract writes them: "level/NAME=value" for every simple tag at the top
// of a root tag (a root tag without a level is 50, Matroska's default), in file order.
QStringList ExtractedTags(const QString &FileName, const QString &Folder)
{
    // The old output is removed first so a failed extraction cannot leave an earlier file's tags
    // to be read.
    const QString Out = Folder + QStringLiteral("/extracted.xml");
    QFile::remove(Out);
    const ToolRun Run = FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvextract")),
                                            {FileName, QStringLiteral("tags"), Out});
    // A single marker entry that no expected tag equals, so the containment checks fail and print
    // it.
    if (Run.ExitCode != 0)
        return {QStringLiteral("<mkvextract failed>")};
    QFile File(Out);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QStringList Tags;
    QXmlStreamReader Xml(&File);
    QString Level;
    // Only Name and String met at depth 1 are recorded, so a SimpleTag nested inside another is
    // skipped.
    int Depth = 0; // Simple nesting
    QString Name;
    while (!Xml.atEnd()) {
        Xml.readNext();
        if (Xml.isStartElement()) {
            // Each Tag start resets the level to 50, so a Tag without TargetTypeValue reports the
            // default; a TargetTypeValue read later overwrites it. For ExistingTags this yields
            // "50/COMMENT=ripped by hand".
            if (Xml.name() == QLatin1String("Tag"))
                Level = QStringLiteral("50");
            else if (Xml.name() == QLatin1String("TargetTypeValue"))
                Level = Xml.readElementText();
            else if (Xml.name() == QLatin1String("Simple"))
                ++Depth;
            else if (Xml.name() == QLatin1String("Name") && Depth == 1)
                Name = Xml.readElementText();
            else if (Xml.name() == QLatin1String("String") && Depth == 1)
                Tags << Level + QLatin1Char('/') + Name + QLatin1Char('=') + Xml.readElementText();
        } else if (Xml.isEndElement() && Xml.name() == QLatin1String("Simple")) {
            // Closing a Simple brings the depth back, so the next sibling Simple is read at depth
            // 1 again.
            --Depth;
        }
    }
    return Tags;
}

int AttachmentCount(const QString &FileName)
{
    const ToolRun Run = FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvmerge")),
                                            {QStringLiteral("-i"), FileName});
    // Counts occurrences of "Attachment ID" in the identification text, one per attachment line
    // that mkvmerge -i prints.
    return int(QString::fromUtf8(Run.Output).count(QStringLiteral("Attachment ID")));
}

// Makes a file unwritable even for root (whose writes ignore the mode bits): the immutable flag.
bool MakeUnwritable(const QString &FileName)
{
    // For an ordinary user, dropping the write bits is enough; the open below shows whether it
    // was.
    QFile::setPermissions(FileName, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile(FileName).open(QIODevice::ReadWrite))
        return true;
    // Only reached when the file still opens for writing (as for root): the immutable flag is set,
    // and the result tells whether that worked. A false result makes EachFile skip the "save
    // fails" row.
    FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("chattr")), {QStringLiteral("+i"), FileName});
    return !QFile(FileName).open(QIODevice::ReadWrite);
}

void MakeWritable(const QString &FileName)
{
    // Clears the flag and restores the owner's write bit, so the file can be changed and deleted
    // again.
    FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("chattr")), {QStringLiteral("-i"), FileName});
    QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

class TestSeriesTagRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void EachFile_data();
    void EachFile();
    void TheRunAsAWhole();
    void StopEndsAfterTheCurrentFile();
    void ClosingEndsWithoutABox();
    void CancelledSeriesDialogWritesNothing();
    void RefusedWhileAnotherRunWorks();
    void EmptyListIsTold();

private:
    QStringList MakeEpisodes(const QStringList &Names);
    std::unique_ptr<TSeriesTagRun> NewRun(bool TakeShow = true);
    void RunToEnd(TSeriesTagRun &Run);

    // Per-test objects made in init and dropped in cleanup; initTestCase also fills Server,
    // Dialogs and Host for the big run and resets them before any test runs.
    std::unique_ptr<FixtureBuilder> Files;
    std::unique_ptr<FakeTmdbServer> Server;
    std::unique_ptr<TScriptedDialogs> Dialogs;
    std::unique_ptr<TPlainStreamListHost> Host;
    // Log lines of the current test; MakeEpisodes clears them after adding files, so they hold
    // only the run's output.
    QStringList Lines;
    // Every text the series choice was called with, one entry per call.
    QStringList SearchTexts;
    // Called with each logged line after it is recorded; tests set it to act when a given progress
    // line appears.
    std::function<void(const QString &)> OnLine;
    // Settings as they were before this test class changed them; cleanupTestCase writes them back.
    TSettingsValues SavedSettings;

    // The big run of EachFile and TheRunAsAWhole, made once.
    std::unique_ptr<FixtureBuilder> BigFiles;
    QStringList BigLines;
    QStringList BigAsked;
    QStringList BigSearchTexts;
    QHash<QString, QByteArray> BigBefore;
    QHash<QString, QString> BigPaths;
    // Both stay -1 until the big run stores the server counters.
    int BigPosterHits = -1;
    int BigEpisodeHits = -1;
    // Set by MakeUnwritable; when false the save-failure row cannot be provoked and is skipped.
    bool Unwritable = false;
};

void TestSeriesTagRun::initTestCase()
{
    SetToolPathsFromProgramFolder(QString());
    SavedSettings = CurrentSettings();
    // Switched off for every test of the class, since the expected tag lists hold no date tag.
    CurrentSettings().SetDateTimeTagged = false;
    // The whole list of the table below, run once: every file's outcome is checked row by row.
    BigFiles = std::make_unique<FixtureBuilder>();
    Server = std::make_unique<FakeTmdbServer>();
    QVERIFY(Server->Listen());
    Dialogs = std::make_unique<TScriptedDialogs>();
    Host = std::make_unique<TPlainStreamListHost>();
    Host->OnLog = [this](const QString &Text) { BigLines << Text; };
    // List order matters: the first file gives the search text, and E03 comes last for the "last
    // in the list" row. The false flag makes a plain text file instead of Matroska.
    const QList<QPair<QString, bool>> Names = {
        {QStringLiteral("Throne.Game.S01E01.mkv"), true}, {QStringLiteral("Throne.Game.S01E02.mkv"), true},
        {QStringLiteral("Throne Game - pilot.mkv"), true}, {QStringLiteral("Throne.Game.S01E04.mkv"), true},
        {QStringLiteral("Broken.S01E03.mkv"), false},      {QStringLiteral("Locked.S01E03.mkv"), true},
        {QStringLiteral("Throne.Game.S01E03.mkv"), true}};
    for (const auto &[Name, Matroska] : Names) {
        QString Path;
        if (Matroska) {
            FixtureRecipe Recipe;
            Recipe.FileName = Name;
            Recipe.TagsXml = ExistingTags;
            Path = BigFiles->Make(Recipe);
        } else {
            Path = BigFiles->WriteText(Name, QStringLiteral("not a Matroska file\n"));
        }
        QVERIFY2(!Path.isEmpty(), qPrintable(BigFiles->LastError()));
        BigPaths.insert(Name, Path);
        QVERIFY(Host->AddFileToList(Path));
    }
    // Locked only after it is in the list, so adding it still works.
    Unwritable = MakeUnwritable(BigPaths.value(QStringLiteral("Locked.S01E03.mkv")));
    // Fingerprints are taken after locking and before the run, so the unchanged rows compare
    // against the exact pre-run bytes.
    for (auto It = BigPaths.cbegin(); It != BigPaths.cend(); ++It)
        BigBefore.insert(It.key(), Fingerprint(It.value()));
    // Log lines and counters from building the list are dropped so only the run itself is counted.
    BigLines.clear();
    Server->ResetCounters();

    auto Run = NewRun();
    RunToEnd(*Run);
    // Copied out before the objects that hold them are reset below.
    BigAsked = Dialogs->Asked;
    BigSearchTexts = SearchTexts;
    BigPosterHits = Server->Hits(QStringLiteral("/t/p/original/*"));
    BigEpisodeHits = Server->Hits(QStringLiteral("/3/tv/*"));
    // Writable again so the fixture folder can be removed.
    MakeWritable(BigPaths.value(QStringLiteral("Locked.S01E03.mkv")));
    // The run is destroyed before the host it was built on, then the rest.
    Run.reset();
    Host.reset();
    Dialogs.reset();
    Server.reset();
}

void TestSeriesTagRun::cleanupTestCase()
{
    CurrentSettings() = SavedSettings;
}

void TestSeriesTagRun::init()
{
    Files = std::make_unique<FixtureBuilder>();
    Server = std::make_unique<FakeTmdbServer>();
    QVERIFY(Server->Listen());
    Dialogs = std::make_unique<TScriptedDialogs>();
    Host = std::make_unique<TPlainStreamListHost>();
    Lines.clear();
    SearchTexts.clear();
    OnLine = nullptr;
    // Records first, then runs the hook, so a hook sees the line already in Lines.
    Host->OnLog = [this](const QString &Text) {
        Lines << Text;
        if (OnLine)
            OnLine(Text);
    };
}

void TestSeriesTagRun::cleanup()
{
    Host.reset();
    Dialogs.reset();
    Server.reset();
    Files.reset();
}

QStringList TestSeriesTagRun::MakeEpisodes(const QStringList &Names)
{
    QStringList Paths;
    for (const QString &Name : Names) {
        FixtureRecipe Recipe;
        Recipe.FileName = Name;
        Recipe.TagsXml = ExistingTags;
        const QString Path = Files->Make(Recipe);
        // Any failure returns an empty list, which the callers' size check then reports.
        if (Path.isEmpty() || !Host->AddFileToList(Path))
            return {};
        Paths << Path;
    }
    Lines.clear();
    return Paths;
}

std::unique_ptr<TSeriesTagRun> TestSeriesTagRun::NewRun(bool TakeShow)
{
    TTmdbEndpoint Endpoint;
    Endpoint.ApiBase = Server->BaseUrl();
    Endpoint.ApiKey = Server->ApiKey;
    // Ten seconds per request against the local fake server.
    Endpoint.TimeoutMs = 10000;
    // The user's answer in the series dialog: Throne Game, as its search lists it.
    const auto Choose = [this, TakeShow](const QString &SearchText, TSeriesShowChoice &Choice) {
        SearchTexts << SearchText;
        // Returning false stands for the user cancelling the series dialog.
        if (!TakeShow)
            return false;
        Choice.Show.ID = QStringLiteral("1399");
        Choice.Show.Title = QStringLiteral("Throne Game");
        Choice.Show.ReleaseDate = QStringLiteral("2011-04-17");
        Choice.Show.Genre = QStringLiteral("Drama, Sci-Fi & Fantasy");
        Choice.Show.PosterURL = QStringLiteral("/throne.jpg");
        return true;
    };
    auto Configuration = std::make_shared<TTmdbConfiguration>();
    // Posters are fetched from the fake server under /t/p/, which is where TheRunAsAWhole counts
    // poster hits.
    Configuration->ImageBase = QUrl(Server->BaseUrl().toString() + QStringLiteral("/t/p/"));
    Configuration->PosterSizes = Server->PosterSizes;
    return std::make_unique<TSeriesTagRun>(*Host, Endpoint, Configuration, Choose);
}

void TestSeriesTagRun::RunToEnd(TSeriesTagRun &Run)
{
    // The spy is attached before Start so a Finished signal emitted early is not missed.
    QSignalSpy Finished(&Run, &TSeriesTagRun::Finished);
    QVERIFY(Run.Start());
    // Waits up to 120 seconds for exactly one Finished, then requires the host to be free of long
    // runs again.
    QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 120000);
    QVERIFY(!Host->LongRuns().Running());
}

void TestSeriesTagRun::EachFile_data()
{
    QTest::addColumn<QString>("Name");
    // Existing comments mark the columns; tagged rows expect the show title at level 70, season 1
    // at level 60, episode title and number at level 50.
    QTest::addColumn<QStringList>("Tags");   // empty: the file is byte for byte as before
    QTest::addColumn<QString>("LogLine");    // a line the run logs for this file
    const QString Show = QStringLiteral("70/TITLE=Throne Game");
    const QString Comment = QStringLiteral("50/COMMENT=ripped by hand");
    // Only E01 has credits in the fake data, so only its row expects ACTOR and DIRECTOR.
    QTest::newRow("episode with credits")
        << "Throne.Game.S01E01.mkv"
        << QStringList{Comment, "50/TITLE=Winter Arrives, Chapter 1", "50/PART_NUMBER=1", "60/PART_NUMBER=1", Show,
                       "50/ACTOR=Sean Bean-Stalk", "50/DIRECTOR=Tim Van Patten"}
        << "Successfully saved MKV tag to file: %1";
    QTest::newRow("episode without credits")
        << "Throne.Game.S01E02.mkv"
        << QStringList{Comment, "50/TITLE=Winter Arrives, Chapter 2", "50/PART_NUMBER=2", "60/PART_NUMBER=1", Show}
        << "Successfully saved MKV tag to file: %1";
    QTest::newRow("last in the list")
        << "Throne.Game.S01E03.mkv"
        << QStringList{Comment, "50/TITLE=Winter Arrives, Chapter 3", "50/PART_NUMBER=3", "60/PART_NUMBER=1", Show}
        << "Successfully saved MKV tag to file: %1";
    // No %1 here: the line names the bare file name, not the path.
    QTest::newRow("no SxxEyy in the name") << "Throne Game - pilot.mkv" << QStringList()
                                           << "Error while extracting season and episode number from file name: "
                                              "Throne Game - pilot.mkv";
    QTest::newRow("episode the service does not have")
        << "Throne.Game.S01E04.mkv" << QStringList()
        << "Season 1, episode 4 not found at The Movie DB; file not changed: %1";
    QTest::newRow("not a Matroska file") << "Broken.S01E03.mkv" << QStringList()
                                         << "Error while loading MKV tags from file: %1";
    QTest::newRow("save fails") << "Locked.S01E03.mkv" << QStringList()
                                << "Error while saving MKV tag to file: %1";
}

void TestSeriesTagRun::EachFile()
{
    QFETCH(QString, Name);
    QFETCH(QStringList, Tags);
    QFETCH(QString, LogLine);
    // Skips only the locked row, and only when the file could not be made unwritable.
    if (Name.startsWith(QLatin1String("Locked")) && !Unwritable)
        QSKIP("this file system lets every write through (no mode bits, no immutable flag)");
    const QString Path = BigPaths.value(Name);
    // %1 rows name the full path, e.g. "Error while loading MKV tags from file: " followed by
    // Broken's path.
    const QString Expected = LogLine.contains(QLatin1String("%1")) ? LogLine.arg(Path) : LogLine;
    bool Logged = false;
    // Matched by prefix, so a line with extra text after the expected part still counts.
    for (const QString &Line : BigLines)
        Logged = Logged || Line.startsWith(Expected);
    QVERIFY2(Logged, qPrintable(Expected + QStringLiteral("\n in:\n") + BigLines.join(QLatin1Char('\n'))));
    if (Tags.isEmpty()) {
        // Rows without tags must leave the file exactly as fingerprinted before the run.
        QCOMPARE(Fingerprint(Path), BigBefore.value(Name));
        return;
    }
    const QStringList Extracted = ExtractedTags(Path, BigFiles->Dir());
    for (const QString &Tag : Tags)
        QVERIFY2(Extracted.contains(Tag), qPrintable(Tag + QStringLiteral(" not in:\n") + Extracted.join(QLatin1Char('\n'))));
    // One episode's data only: no other episode's title, and the poster as the cover.
    QCOMPARE(Extracted.filter(QStringLiteral("50/TITLE=")).size(), 1);
    // The poster is the only attachment the fixtures end up with.
    QCOMPARE(AttachmentCount(Path), 1);
}

void TestSeriesTagRun::TheRunAsAWhole()
{
    // Nothing asked: a series run reports in the log only.
    QCOMPARE(BigAsked, QStringList());
    // The dialog was asked once, with the first file's bare name (it has neither show nor title).
    QCOMPARE(BigSearchTexts, QStringList{QStringLiteral("Throne Game")});
    // One poster download for the whole run, not one per tagged file.
    QCOMPARE(BigPosterHits, 1);
    // Details and credits for the four episodes asked (E4 is not found at its details).
    QCOMPARE(BigEpisodeHits, 2 + 2 + 2 + 1 + 2);
    QCOMPARE(BigLines.last(), QStringLiteral("Processing finished."));
    // Seven files in the list, seven loads: every file is loaded, even those that fail later.
    QCOMPARE(BigLines.filter(QStringLiteral("Loading tags: ")).size(), 7);
    QVERIFY(BigLines.contains(QStringLiteral("Downloading TMDB data: 1/4")));
    QVERIFY(BigLines.contains(QStringLiteral("There was an error while parsing the selected serie's details:1/4")));
}

void TestSeriesTagRun::StopEndsAfterTheCurrentFile()
{
    const QStringList Paths = MakeEpisodes({QStringLiteral("Throne.Game.S01E01.mkv"),
                                            QStringLiteral("Throne.Game.S01E02.mkv"),
                                            QStringLiteral("Throne.Game.S01E03.mkv")});
    QCOMPARE(Paths.size(), 3);
    const QByteArray Third = Fingerprint(Paths.at(2));
    // Stop is pressed while the second episode downloads.
    OnLine = [this](const QString &Text) {
        if (Text == QLatin1String("Downloading TMDB data: 1/2"))
            Host->LongRuns().CancelProcessing = true;
    };
    auto Run = NewRun();
    RunToEnd(*Run);
    // The second file, already underway when Stop came, is still tagged.
    QVERIFY(ExtractedTags(Paths.at(1), Files->Dir()).contains(QStringLiteral("50/TITLE=Winter Arrives, Chapter 2")));
    // The third file is never touched.
    QCOMPARE(Fingerprint(Paths.at(2)), Third);
    QCOMPARE(Lines.filter(QStringLiteral("Loading tags: ")).size(), 2);
    QCOMPARE(Lines.mid(Lines.size() - 2),
             (QStringList{QStringLiteral("Processing canceled by user."), QStringLiteral("Processing finished.")}));
    QCOMPARE(Dialogs->Asked, QStringList{QStringLiteral("Information: Processing canceled.")});
    // The run clears the cancel flag once it has finished.
    QVERIFY(!Host->LongRuns().CancelProcessing.load());
}

void TestSeriesTagRun::ClosingEndsWithoutABox()
{
    const QStringList Paths = MakeEpisodes({QStringLiteral("Throne.Game.S01E01.mkv"),
                                            QStringLiteral("Throne.Game.S01E02.mkv")});
    QCOMPARE(Paths.size(), 2);
    const QByteArray Before = Fingerprint(Paths.at(0));
    // The answer never comes; the window closes while the first episode is awaited.
    FakeTmdbServer::TFault Stall;
    Stall.Kind = FakeTmdbServer::TFaultKind::Stall;
    // A stalled fault means this episode request gets no answer, so the run is left waiting.
    Server->SetFault(QStringLiteral("/3/tv/1399/season/1/episode/1"), Stall);
    auto Run = NewRun();
    QSignalSpy Finished(Run.get(), &TSeriesTagRun::Finished);
    OnLine = [&Run](const QString &Text) {
        if (Text == QLatin1String("Downloading TMDB data: 1/1"))
            QTimer::singleShot(50, Run.get(), [&Run] { Run->Abandon(); });
    };
    QVERIFY(Run->Start());
    QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 20000);
    QCOMPARE(Fingerprint(Paths.at(0)), Before);
    QCOMPARE(Lines.filter(QStringLiteral("Loading tags: ")).size(), 1);
    QCOMPARE(Lines.mid(Lines.size() - 2),
             (QStringList{QStringLiteral("Processing canceled by user."), QStringLiteral("Processing finished.")}));
    // Abandoning, unlike Stop, shows no information box.
    QCOMPARE(Dialogs->Asked, QStringList());
    QVERIFY(!Host->LongRuns().Running());
}

void TestSeriesTagRun::CancelledSeriesDialogWritesNothing()
{
    const QStringList Paths = MakeEpisodes({QStringLiteral("Throne.Game.S01E01.mkv"),
                                            QStringLiteral("Throne.Game.S01E02.mkv")});
    QCOMPARE(Paths.size(), 2);
    const QByteArray First = Fingerprint(Paths.at(0));
    const QByteArray Second = Fingerprint(Paths.at(1));
    // The series choice refuses, so after loading the first file the run ends without a single
    // server request or written file.
    auto Run = NewRun(false);
    RunToEnd(*Run);
    QCOMPARE(Lines, QStringList{QStringLiteral("Loading tags: ") + Paths.at(0)});
    QCOMPARE(Fingerprint(Paths.at(0)), First);
    QCOMPARE(Fingerprint(Paths.at(1)), Second);
    QCOMPARE(Server->TotalHits(), 0);
    QCOMPARE(Dialogs->Asked, QStringList());
}

void TestSeriesTagRun::RefusedWhileAnotherRunWorks()
{
    const QStringList Paths = MakeEpisodes({QStringLiteral("Throne.Game.S01E01.mkv")});
    QCOMPARE(Paths.size(), 1);
    const QByteArray Before = Fingerprint(Paths.at(0));
    {
        // While Other holds the host's long-run state, a new run must not start and must report
        // why in the log.
        TLongRun Other(Host->LongRuns());
        auto Run = NewRun();
        QVERIFY(!Run->Start());
        QVERIFY(!Run->Running());
    }
    QCOMPARE(Lines, QStringList{QStringLiteral("Series tagging not started: another run is working on the list.")});
    // And a run refuses a second start of its own while it works.
    auto Run = NewRun();
    QSignalSpy Finished(Run.get(), &TSeriesTagRun::Finished);
    QVERIFY(Run->Start());
    // A second Start on a run that is already working is refused, and does not ask the series
    // choice again.
    QVERIFY(!Run->Start());
    QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 20000);
    // The first run still works normally and changes the file.
    QVERIFY(Fingerprint(Paths.at(0)) != Before);
    QCOMPARE(SearchTexts.size(), 1);
}

void TestSeriesTagRun::EmptyListIsTold()
{
    auto Run = NewRun();
    // With nothing in the list, Start fails with an information box, logs nothing and never calls
    // the choice.
    QVERIFY(!Run->Start());
    QCOMPARE(Dialogs->Asked, QStringList{QStringLiteral("Information: Please add files to the stream list first!")});
    QCOMPARE(Lines, QStringList());
    QCOMPARE(SearchTexts, QStringList());
}

QTEST_MAIN(TestSeriesTagRun)
#include "tst_seriestagrun.moc"
