// The two passes of a search over folders: hits in walk order through the list's one way in, the
// outcome lines, the file-type choice in both passes, stopping, and what a tag search costs in
// tool runs over a folder of real files.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "SearchTestUtil.h"
#include "TAdvancedSearch.h"
#include "WalkTree.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// What the window would see of one search.
struct TSearchRecord
{
    // Each Root is replaced by "<root>/", so expected lines don't depend on the temporary path;
    // Root ends in '/', giving "<root>/locked/".
    QStringList Log;
    QStringList Added;
    // Percentages in the order reported; the total passed alongside is dropped.
    QList<qint64> Progress;
    // Progress and hits as they came, interleaved.
    QStringList Trace;
    // -1 never cancels. n cancels once n hits are added, and 0 cancels at the first check.
    int StopAfterAdded = -1;

    // Each callback captures this, so the record must outlive the search that uses the host.
    TAdvancedSearchHost Host(const QString &Root)
    {
        TAdvancedSearchHost Host;
        Host.Log = [this, Root](const QString &Text) { Log << QString(Text).replace(Root, QStringLiteral("<root>/")); };
        Host.Progress = [this](qint64 Position, qint64) {
            Progress << Position;
            Trace << QStringLiteral("%") + QString::number(Position);
        };
        Host.Cancelled = [this] { return StopAfterAdded >= 0 && Added.size() >= StopAfterAdded; };
        Host.AddFileToList = [this, Root](const QString &FileName) {
            // Strips Root by length, so "/tmp/x/tree/sub/c.mkv" becomes "sub/c.mkv". Every hit
            // must lie under Root.
            Added << FileName.mid(Root.size());
            Trace << Added.last();
            return true;
        };
        return Host;
    }
};

} // namespace

class TestAdvancedSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir FTemp;
    QString FRoot;

private slots:
    // Builds the shared tree once for every slot.
    void initTestCase()
    {
        QVERIFY(FTemp.isValid());
        FRoot = FTemp.path() + QStringLiteral("/tree/");
        QVERIFY(MakeWalkTree(FRoot));
    }

    void cleanupTestCase()
    {
        // Gives "locked" its owner permissions back so the temporary directory can be removed.
        QFile::setPermissions(FRoot + QStringLiteral("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Five Matroska candidates: d.MKV counts despite its case, notes.txt doesn't, and locked/f.mkv
    // is never reached. Subfolders come before a folder's files, and names run in case-insensitive
    // order: sub before Sub2, a.mkv before B.mkv.
    void searchByName_data()
    {
        QTest::addColumn<QString>("Setup");
        QTest::addColumn<QStringList>("Added");
        QTest::addColumn<qint64>("Candidates");
        QTest::addColumn<QString>("Outcome");
        QTest::newRow("every Matroska file, subfolders first")
            << "FileName=." << QStringList{"sub/deep/d.MKV", "sub/c.mkv", "Sub2/e.mka", "a.mkv", "B.mkv"} << qint64(5)
            << "Search successful, found: 5 matches.";
        // Only e.mka is audio, so one candidate is counted and the percentage runs over that one.
        QTest::newRow("audio files only, in both passes")
            << "FileName=.;FileType=2" << QStringList{"Sub2/e.mka"} << qint64(1) << "Search successful, found: 1 matches.";
        // "sub" matches the folder names sub and Sub2 but no name at the top. The candidate count
        // stays 5 because counting ignores the name.
        QTest::newRow("folder names included") << "FileName=sub;IncludeFolderNames"
                                               << QStringList{"sub/deep/d.MKV", "sub/c.mkv", "Sub2/e.mka"} << qint64(5)
                                               << "Search successful, found: 3 matches.";
        QTest::newRow("nothing found") << "FileName=zzz" << QStringList{} << qint64(5) << "Search returned no matches.";
    }

    void searchByName()
    {
        QFETCH(QString, Setup);
        QFETCH(QStringList, Added);
        QFETCH(qint64, Candidates);
        QFETCH(QString, Outcome);
        // Makes "locked" fail to list even when run as root.
        TWithoutPermissionOverride Restricted;
        TSearchRecord Record;
        TAdvancedSearch Search(Criteria(Setup), Record.Host(FRoot));
        Search.DoSearch({FRoot});
        QCOMPARE(Record.Added, Added);
        // The counting pass sets SearchFileCount, and the search pass must end with its position
        // on that same count.
        QCOMPARE(Search.SearchFileCount, Candidates);
        QCOMPARE(Search.SearchFileProgress, Candidates);
        QCOMPARE(Search.SearchFileFoundCount, qint64(Added.size()));
        // The tree is walked once, while counting: that is where a folder is found unreadable.
        QCOMPARE(Record.Log, (QStringList{"Advanced search started...", "Counting files for search...",
                                          "Search skipped: <root>/locked/ (Permission denied)",
                                          "Search skipped: <root>/sub/loop/ (already walked (a link leads back to it))",
                                          "Searching...", Outcome}));
        // The percentage reaches 100 over the candidates of the chosen type and goes back to 0.
        QVERIFY(!Record.Progress.isEmpty());
        // The next-to-last report is 100 and the last one resets the bar to 0.
        QCOMPARE(Record.Progress.value(Record.Progress.size() - 2), qint64(100));
        QCOMPARE(Record.Progress.last(), qint64(0));
    }

    // Cancelled turns true after the second hit, inside the first folder of a two-folder list.
    void stopInTheMiddle()
    {
        TWithoutPermissionOverride Restricted;
        TSearchRecord Record;
        Record.StopAfterAdded = 2;
        TAdvancedSearch Search(Criteria(QStringLiteral("FileName=.")), Record.Host(FRoot));
        Search.DoSearch({FRoot, FRoot + QStringLiteral("sub/")});
        QCOMPARE(Record.Added, (QStringList{"sub/deep/d.MKV", "sub/c.mkv"}));
        QCOMPARE(Record.Log.last(), QStringLiteral("Search aborted by user request."));
        // The second folder of the list is not searched once Stop was seen.
        QCOMPARE(Record.Log.count(QStringLiteral("Searching...")), 1);
        QCOMPARE(Record.Progress.last(), qint64(0));
    }

    // StopAfterAdded 0 makes the very first check cancel, before counting. SearchFileCount stays 0
    // and nothing is walked, so no permission guard is needed.
    void stoppedBeforeStart()
    {
        TSearchRecord Record;
        Record.StopAfterAdded = 0;
        TAdvancedSearch Search(Criteria(QStringLiteral("FileName=.")), Record.Host(FRoot));
        Search.DoSearch({FRoot});
        QCOMPARE(Record.Added, QStringList());
        QCOMPARE(Search.SearchFileCount, qint64(0));
        QCOMPARE(Record.Log, (QStringList{"Advanced search started...", "Search aborted by user request."}));
    }

    // A folder that doesn't exist is logged with the system's error text and a trailing '/'; the
    // search then finishes normally with no matches.
    void missingFolder()
    {
        TSearchRecord Record;
        TAdvancedSearch Search(Criteria(QStringLiteral("FileName=.")), Record.Host(FRoot));
        Search.DoSearch({FRoot + QStringLiteral("gone")});
        QCOMPARE(Record.Log, (QStringList{"Advanced search started...", "Counting files for search...",
                                          "Search skipped: <root>/gone/ (No such file or directory)", "Searching...",
                                          "Search returned no matches."}));
    }

    // One folder without and one with a trailing slash. Both counting passes come before both
    // searching passes, and hits follow the list's order. Neither folder holds "locked", so no
    // guard is needed.
    void everyFolderOfTheList()
    {
        TSearchRecord Record;
        TAdvancedSearch Search(Criteria(QStringLiteral("FileName=.")), Record.Host(FRoot));
        Search.DoSearch({FRoot + QStringLiteral("Sub2"), FRoot + QStringLiteral("sub/deep/")});
        QCOMPARE(Record.Added, (QStringList{"Sub2/e.mka", "sub/deep/d.MKV"}));
        QCOMPARE(Record.Log, (QStringList{"Advanced search started...", "Counting files for search...",
                                          "Counting files for search...", "Searching...", "Searching...",
                                          "Search successful, found: 2 matches."}));
    }

    // Percent gives 0 for a zero total, rounds to nearest (1 of 3 is 33, 2 of 3 is 67) and caps at
    // 100 when the position passes the total. 1 of 2^40 rounds to 0.
    void percentAndLocations()
    {
        QCOMPARE(TAdvancedSearch::Percent(0, 0), 0);
        QCOMPARE(TAdvancedSearch::Percent(3, 0), 0);
        QCOMPARE(TAdvancedSearch::Percent(1, 3), 33);
        QCOMPARE(TAdvancedSearch::Percent(2, 3), 67);
        QCOMPARE(TAdvancedSearch::Percent(5, 3), 100);
        QCOMPARE(TAdvancedSearch::Percent(1, qint64(1) << 40), 0);

        // With favourites chosen and the list empty, the home folder with a trailing '/' is used
        // and also added to the caller's list. A non-empty list is used as it stands. With a
        // specified folder, that folder alone is returned and the list is left alone.
        QStringList Favourites;
        const QString Home = QDir::homePath() + QLatin1Char('/');
        QCOMPARE(TAdvancedSearch::SearchLocations(true, Favourites, QStringLiteral("/x/")), QStringList{Home});
        QCOMPARE(Favourites, QStringList{Home});
        Favourites = QStringList{QStringLiteral("/a/"), QStringLiteral("/b/")};
        QCOMPARE(TAdvancedSearch::SearchLocations(true, Favourites, QStringLiteral("/x/")).size(), 2);
        QStringList Untouched;
        QCOMPARE(TAdvancedSearch::SearchLocations(false, Untouched, QStringLiteral("/x/")), QStringList{"/x/"});
        QVERIFY(Untouched.isEmpty());
    }

    // Files are tested on worker threads when a test reads them, yet the window sees exactly what
    // a test of one file at a time shows: a tag search that selects the same files as a name
    // search gives the same log, progress and hits in the same interleaving; Stop after two hits
    // leaves those two.
    void tagSearchAsOneFileAtATime_data()
    {
        QTest::addColumn<int>("StopAfterAdded");
        QTest::newRow("whole search") << -1;
        QTest::newRow("stopped after two hits") << 2;
    }

    // Two source files differ only in their TITLE tag, and twelve copies are named after their
    // titles, so "hit" selects the same seven files by name and by tag. The name search runs first
    // as the reference for log, trace and progress.
    void tagSearchAsOneFileAtATime()
    {
        QFETCH(int, StopAfterAdded);
        SetToolPathsFromProgramFolder(QString());
        FixtureBuilder Builder;
        QStringList Sources;
        for (const char *Title : {"Hit", "Miss"}) {
            FixtureRecipe Recipe;
            Recipe.TagsXml = QStringLiteral("<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
                                            "<Simple><Name>TITLE</Name><String>%1</String></Simple></Tag></Tags>")
                                 .arg(QLatin1String(Title));
            Sources << Builder.Make(Recipe);
            QVERIFY2(!Sources.last().isEmpty(), qPrintable(Builder.LastError()));
        }
        // Hits and misses mixed over two folders, named after their titles.
        const QString Root = Builder.Path(QStringLiteral("films/"));
        QVERIFY(QDir().mkpath(Root + QStringLiteral("sub")));
        // Seven 'H's at positions 0, 3, 4, 6, 9, 10 and 11.
        const char *const Pattern = "HMMHHMHMMHHH";
        for (int i = 0; Pattern[i]; ++i) {
            const bool Hit = Pattern[i] == 'H';
            // i % 3 == 0 puts copies 0, 3, 6 and 9 in sub/, all of them hits, so the subfolder
            // holds only hits.
            const QString Name = (i % 3 == 0 ? QStringLiteral("sub/") : QString()) +
                                 (Hit ? QStringLiteral("hit %1.mkv") : QStringLiteral("miss %1.mkv")).arg(i);
            QVERIFY(QFile::copy(Sources.at(Hit ? 0 : 1), Root + Name));
        }

        TSearchRecord ByName;
        ByName.StopAfterAdded = StopAfterAdded;
        TAdvancedSearch NameSearch(Criteria(QStringLiteral("FileName=hit")), ByName.Host(Root));
        NameSearch.DoSearch({Root});
        TSearchRecord ByTitle;
        ByTitle.StopAfterAdded = StopAfterAdded;
        TAdvancedSearch TagSearch(Criteria(QStringLiteral("EditTitle=hit")), ByTitle.Host(Root));
        TagSearch.DoSearch({Root});

        // Seven hits in the pattern, or exactly as many as were allowed before Stop.
        QCOMPARE(ByTitle.Added.size(), StopAfterAdded < 0 ? 7 : StopAfterAdded);
        // Equal traces mean hits and progress reports arrived in the same interleaving, not only
        // the same sets.
        QCOMPARE(ByTitle.Trace, ByName.Trace);
        QCOMPARE(ByTitle.Log, ByName.Log);
        QCOMPARE(TagSearch.SearchFileProgress, NameSearch.SearchFileProgress);
        QCOMPARE(ByTitle.Log.last(), StopAfterAdded < 0 ? QStringLiteral("Search successful, found: 7 matches.")
                                                        : QStringLiteral("Search aborted by user request."));
    }

    // A tag search over real files runs mkvextract once per candidate and nothing else; a search by
    // name runs no tool at all.
    void toolRunsOfASearch()
    {
        SetToolPathsFromProgramFolder(QString());
        FixtureBuilder Builder;
        QDir(Builder.Dir()).mkpath(QStringLiteral("films/sub"));
        // "alpha" matches both "Alpha" and "Alpha Two", so sub/three.mkv and one.mkv are hits in
        // walk order.
        const char *const Titles[] = {"Alpha", "Beta", "Alpha Two"};
        const char *const Names[] = {"films/one.mkv", "films/two.mkv", "films/sub/three.mkv"};
        for (int i = 0; i < 3; ++i) {
            FixtureRecipe Recipe;
            Recipe.FileName = QString::fromLatin1(Names[i]);
            Recipe.TagsXml = QStringLiteral("<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
                                            "<Simple><Name>TITLE</Name><String>%1</String></Simple></Tag></Tags>")
                                 .arg(QLatin1String(Titles[i]));
            QVERIFY2(!Builder.Make(Recipe).isEmpty(), qPrintable(Builder.LastError()));
        }
        const QString Root = Builder.Path(QStringLiteral("films/"));
        // The counting scripts replace the tool paths only after the fixtures are built, so
        // building them is not counted. Both objects are destroyed before Builder at the end of
        // the slot, restoring the real paths.
        TCountedTool Extract(MKVExtractPath, Builder.Dir(), QStringLiteral("mkvextract"));
        TCountedTool Info(MKVInfoPath, Builder.Dir(), QStringLiteral("mkvinfo"));

        TSearchRecord ByTitle;
        // The zero rating and play-count ranges are part of the setup, yet the counts below show
        // no tool run beyond one mkvextract per candidate.
        TAdvancedSearch TagSearch(Criteria(QStringLiteral("EditTitle=alpha;Rating=0,0;PlayCount=0,0")), ByTitle.Host(Root));
        TagSearch.DoSearch({Root});
        QCOMPARE(ByTitle.Added, (QStringList{"sub/three.mkv", "one.mkv"}));
        QCOMPARE(Extract.Runs(), 3);
        QCOMPARE(Info.Runs(), 0);

        // Deletes the log so the name search's count starts from 0.
        Extract.Reset();
        TSearchRecord ByName;
        // "t" matches two.mkv and three.mkv but not one.mkv. The name and size checks run no tool
        // at all.
        TAdvancedSearch NameSearch(Criteria(QStringLiteral("FileName=t;Size=1,1000,1")), ByName.Host(Root));
        NameSearch.DoSearch({Root});
        QCOMPARE(ByName.Added, (QStringList{"sub/three.mkv", "two.mkv"}));
        QCOMPARE(Extract.Runs(), 0);
        QCOMPARE(Info.Runs(), 0);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAdvancedSearch)
#include "tst_advancedsearch.moc"
