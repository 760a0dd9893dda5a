// The quick search worker over a tree of real files: which files are hits (name, artist and the
// titles of the searched levels, case aside), what it reports and in which order, that a name hit
// runs no tool, that a link back up the tree and an unreadable folder end the walk normally, that
// a file under two listed folders is reported twice, and that Terminate ends the walk.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "SearchTestUtil.h"
#include "TQuickSearchThread.h"
#include "WalkTree.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Everything a run reported, in order.
struct TRecord
{
    QStringList Status;
    QStringList Matches;
    QList<QPair<qint64, qint64>> Progress;
    int Finished = 0;
};

// Runs the search on the calling thread, recording its reports as they are sent.
TRecord Search(const QString &Text, const QStringList &Folders, bool CountFiles = true,
               const std::function<void(TQuickSearchThread &)> &OnMatch = {})
{
    TRecord Record;
    TQuickSearchThread Worker(Text, CountFiles, Folders);
    TWorkerReports &Reports = Worker.Reports();
    QObject::connect(&Reports, &TWorkerReports::StatusMessage, [&](const QString &S) { Record.Status << S; });
    QObject::connect(&Reports, &TWorkerReports::QuickSearchMatch, [&](const QString &Name) {
        Record.Matches << Name;
        if (OnMatch)
            OnMatch(Worker);
    });
    QObject::connect(&Reports, &TWorkerReports::QuickSearchProgress,
                     [&](qint64 P, qint64 T) { Record.Progress << qMakePair(P, T); });
    QObject::connect(&Reports, &TWorkerReports::QuickSearchFinished, [&] { ++Record.Finished; });
    Worker.Execute();
    return Record;
}

QString TagsXml(const char *Name, const char *Level, const QString &Value)
{
    return QStringLiteral("<Tags><Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>"
                          "<Simple><Name>%2</Name><String>%3</String></Simple></Tag></Tags>")
        .arg(QLatin1String(Level), QLatin1String(Name), Value);
}

} // namespace

class TestQuickSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureBuilder> FBuilder;
    QString FRoot;
    QString FTools;
    int FAccepted = 0;

    QStringList Relative(const QStringList &Names) const
    {
        QStringList Result;
        for (const QString &Name : Names)
            Result << Name.mid(FRoot.size());
        return Result;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        FBuilder = std::make_unique<FixtureBuilder>();
        FRoot = FBuilder->Path(QStringLiteral("tree/"));
        FTools = FBuilder->Path(QStringLiteral("tools"));
        QVERIFY(QDir().mkpath(FRoot + QStringLiteral("sub")));
        QVERIFY(QDir().mkpath(FTools));
        const struct
        {
            const char *File;
            const char *Name;
            const char *Level;
            const char *Value;
        } Tagged[] = {
            {"artist30.mkv", "ARTIST", "30", "Zebra Choir"},
            {"title30.mka", "TITLE", "30", "Amber Album"},
            {"title50.mkv", "TITLE", "50", "Cobalt Ärger Movie"},
            {"title70.mkv", "TITLE", "70", "Ivory Collection"},
            {"title60.mks", "TITLE", "60", "Willow Season"},
            {"artist50.mkv", "ARTIST", "50", "Falcon Singer"},
            {"title20.mkv", "TITLE", "20", "Harbor Track"},
        };
        for (const auto &File : Tagged) {
            FixtureRecipe Recipe;
            Recipe.FileName = QStringLiteral("tree/") + QLatin1String(File.File);
            Recipe.TagsXml = TagsXml(File.Name, File.Level, QString::fromUtf8(File.Value));
            QVERIFY2(!FBuilder->Make(Recipe).isEmpty(), qPrintable(FBuilder->LastError()));
        }
        FixtureRecipe Plain;
        Plain.FileName = QStringLiteral("tree/Plain Name Match.mkv");
        const QString PlainFile = FBuilder->Make(Plain);
        QVERIFY2(!PlainFile.isEmpty(), qPrintable(FBuilder->LastError()));
        QVERIFY(QFile::copy(PlainFile, FRoot + QStringLiteral("sub/DEEP ONE.MK3D")));
        FAccepted = 9;
        // Same words, other extensions: never candidates.
        FBuilder->WriteText(QStringLiteral("tree/Plain Name Match.txt"), QStringLiteral("x"));
        FBuilder->WriteText(QStringLiteral("tree/sub/Deep One.mkv.bak"), QStringLiteral("x"));
        // A link from deep inside back up to the tree's top.
        QVERIFY(QFile::link(FRoot, FRoot + QStringLiteral("sub/loop")));
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("Accepted");
        QTest::newRow("mkv") << "a.mkv" << true;
        QTest::newRow("MKA") << "a.MKA" << true;
        QTest::newRow("mks") << "a.Mks" << true;
        QTest::newRow("mk3d") << "a.mK3d" << true;
        QTest::newRow("only the last extension counts") << "a.mkv.bak" << false;
        QTest::newRow("mk") << "a.mk" << false;
        QTest::newRow("webm") << "a.webm" << false;
        QTest::newRow("no extension") << "mkv" << false;
        QTest::newRow("dot in the folder only") << "/x.mkv/readme" << false;
    }
    void extensions()
    {
        QFETCH(QString, Name);
        QFETCH(bool, Accepted);
        QCOMPARE(TQuickSearchThread::AcceptedExtension(Name), Accepted);
    }

    void hits_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QStringList>("Hits");
        QTest::newRow("ARTIST at 30") << "zEBRA" << QStringList{"artist30.mkv"};
        QTest::newRow("TITLE at 30") << "amber album" << QStringList{"title30.mka"};
        QTest::newRow("TITLE at 50, letters beyond ASCII") << "ÄRGER" << QStringList{"title50.mkv"};
        QTest::newRow("TITLE at 70") << "IVORY" << QStringList{"title70.mkv"};
        QTest::newRow("TITLE at 60") << "willow" << QStringList{"title60.mks"};
        // Where the video editor writes the artist (and where the list reads it from).
        QTest::newRow("ARTIST at 50") << "falcon" << QStringList{"artist50.mkv"};
        QTest::newRow("TITLE at 20 is not searched") << "harbor" << QStringList{};
        QTest::newRow("name of a file without tags") << "plain name" << QStringList{"Plain Name Match.mkv"};
        QTest::newRow("upper-case extension in a subfolder") << "deep one" << QStringList{"sub/DEEP ONE.MK3D"};
    }
    // The tree holds a link back to its top: each hit is still reported once and the run ends.
    void hits()
    {
        QFETCH(QString, Text);
        QFETCH(QStringList, Hits);
        const TRecord Record = Search(Text, {FRoot});
        QCOMPARE(Relative(Record.Matches), Hits);
        QCOMPARE(Record.Status, (QStringList{QStringLiteral("Counting files for search..."),
                                             QStringLiteral("Searching for: \"%1\"...").arg(Text),
                                             QStringLiteral("Quick search found %1 matches for \"%2\".").arg(Hits.size()).arg(Text)}));
        QCOMPARE(Record.Finished, 1);
        QCOMPARE(Record.Progress.size(), FAccepted);
        for (int i = 0; i < Record.Progress.size(); ++i)
            QCOMPARE(Record.Progress.at(i), qMakePair(qint64(i + 1), qint64(FAccepted)));
    }

    // A file whose name matches needs no look at its tags; the others need one mkvextract run
    // each and nothing else.
    void toolRuns()
    {
        TCountedTool Extract(MKVExtractPath, FTools, QStringLiteral("mkvextract"));
        TCountedTool Info(MKVInfoPath, FTools, QStringLiteral("mkvinfo"));
        QCOMPARE(Search(QStringLiteral(".mk"), {FRoot}).Matches.size(), FAccepted);
        QCOMPARE(Extract.Runs(), 0);
        QCOMPARE(Search(QStringLiteral("plain name"), {FRoot}).Matches.size(), 1);
        QCOMPARE(Extract.Runs(), FAccepted - 1);
        QCOMPARE(Info.Runs(), 0);
    }

    void folders_data()
    {
        QTest::addColumn<QStringList>("Folders");
        QTest::addColumn<bool>("CountFiles");
        QTest::addColumn<int>("Hits");
        QTest::addColumn<int>("ProgressReports");
        // Each listed folder is its own walk: the subfolder is met again in the second, and its link
        // back up leads to the top's files once more.
        QTest::newRow("a folder and its own subfolder") << QStringList{"", "sub/"} << true << 2 << 2 * FAccepted;
        QTest::newRow("the subfolder alone, through its link too") << QStringList{"sub/"} << true << 1 << FAccepted;
        QTest::newRow("without counting, no progress") << QStringList{""} << false << 1 << 0;
        QTest::newRow("an empty entry is no folder") << QStringList{"-"} << true << 0 << 0;
        QTest::newRow("a missing folder") << QStringList{"gone/"} << true << 0 << 0;
    }
    void folders()
    {
        QFETCH(QStringList, Folders);
        QFETCH(bool, CountFiles);
        QFETCH(int, Hits);
        QFETCH(int, ProgressReports);
        for (QString &Folder : Folders)
            Folder = Folder == QLatin1String("-") ? QString() : FRoot + Folder;
        const TRecord Record = Search(QStringLiteral("deep one"), Folders, CountFiles);
        QCOMPARE(Record.Matches.size(), Hits);
        QCOMPARE(Record.Progress.size(), ProgressReports);
        QCOMPARE(Record.Finished, 1);
    }

    // A folder that cannot be listed is passed over; the rest of the tree is searched.
    void unreadableFolder()
    {
        const QString Root = FBuilder->Path(QStringLiteral("walk/"));
        QVERIFY(MakeWalkTree(Root));
        TWithoutPermissionOverride Restricted;
        const TRecord Record = Search(QStringLiteral(".mk"), {Root});
        QCOMPARE(Record.Matches.size(), 5); // a, B, c, d, e; not locked/f
        QVERIFY(!Record.Matches.join(QLatin1Char('|')).contains(QStringLiteral("locked")));
        QCOMPARE(Record.Progress.size(), 5);
        QVERIFY(QFile::setPermissions(Root + QStringLiteral("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Terminate ends the walk at the next file; the run still tells what it found and its end.
    void terminateEndsTheWalk()
    {
        const TRecord Record = Search(QStringLiteral(".mk"), {FRoot, FRoot}, true,
                                      [](TQuickSearchThread &Worker) { Worker.Terminate(); });
        QCOMPARE(Record.Matches.size(), 1);
        QCOMPARE(Record.Progress.size(), 1);
        QCOMPARE(Record.Status.last(), QStringLiteral("Quick search found 1 matches for \".mk\"."));
        QCOMPARE(Record.Finished, 1);
    }

    // On its own thread the reports arrive queued, in order; freeing a running worker stops it
    // and waits for it.
    void runsOnItsOwnThread()
    {
        QStringList Matches;
        int Finished = 0;
        {
            TQuickSearchThread Worker(QStringLiteral("deep one"), true, {FRoot});
            QObject Receiver;
            QObject::connect(&Worker.Reports(), &TWorkerReports::QuickSearchMatch, &Receiver,
                             [&](const QString &Name) { Matches << Name; }, Qt::QueuedConnection);
            QObject::connect(&Worker.Reports(), &TWorkerReports::QuickSearchFinished, &Receiver,
                             [&] { ++Finished; }, Qt::QueuedConnection);
            Worker.Start();
            QTRY_COMPARE_WITH_TIMEOUT(Finished, 1, 60000);
            QVERIFY(Worker.Finished());
            QCOMPARE(Relative(Matches), QStringList{"sub/DEEP ONE.MK3D"});
        }
        TQuickSearchThread Running(QStringLiteral("nothing like it"), true, {FRoot, FRoot, FRoot});
        Running.Start();
        // The destructor stops it mid-walk; the address sanitizer fails the run on a late report.
    }
};

QTEST_GUILESS_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
