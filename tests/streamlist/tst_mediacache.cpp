// The tag cache: outside changes always reach the list, a cache entry never reaches a save, and
// a database that cannot be used only switches the cache off.
#include "EntryPicture.h"
#include "FixtureBuilder.h"
#include "ILog.h"
#include "LoadStreamItem.h"
#include "LoadTags.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "TMediaCache.h"
#include "TMediaInfoVideo.h"
#include "TPlainStreamListHost.h"
#include "TStreamItem.h"
#include "TStreamList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::test;

namespace {

QString TitleTags(const QString &Title)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue>"
                          "</Targets><Simple><Name>TITLE</Name><String>%1</String></Simple></Tag></Tags>\n")
        .arg(Title);
}

class TCollectingLog final : public ILog
{
public:
    QStringList Lines;
    QMutex Mutex;
    void Log(const QString &Text, bool) override
    {
        QMutexLocker Lock(&Mutex);
        Lines << Text;
    }
};

struct TLoaded
{
    int Code = mkvrcNotReached;
    QString Title;
    bool FromCache = false;
};

} // namespace

class TestMediaCache : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    QString FRunLog;
    QString FCover;
    TCollectingLog FLog;
    ILog *FPreviousLog = nullptr;
    int FCase = 0;

    // The reading tools behind wrappers that write one line per run.
    void CountToolRuns()
    {
        FRunLog = FBuilder.Path(QStringLiteral("runs.log"));
        const QString Folder = FBuilder.Path(QStringLiteral("wrappers"));
        QDir().mkpath(Folder);
        const auto Wrap = [&](const QString &Tool) {
            const QString Path = Folder + QLatin1Char('/') + Tool;
            QFile Script(Path);
            if (!Script.open(QIODevice::WriteOnly))
                return Path;
            Script.write(QStringLiteral("#!/bin/sh\necho %1 >> '%2'\nexec '%3' \"$@\"\n")
                             .arg(Tool, FRunLog, FixtureBuilder::Tool(Tool))
                             .toUtf8());
            Script.close();
            QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            return Path;
        };
        MKVInfoPath = Wrap(QStringLiteral("mkvinfo"));
        MKVExtractPath = Wrap(QStringLiteral("mkvextract"));
        MKVMergePath = Wrap(QStringLiteral("mkvmerge"));
    }

    int ToolRuns() const
    {
        QFile File(FRunLog);
        if (!File.open(QIODevice::ReadOnly))
            return 0;
        return int(File.readAll().count('\n'));
    }

    void ResetRuns() { QFile::remove(FRunLog); }

    QString NewCacheFile()
    {
        const QString Name = FBuilder.Path(QStringLiteral("cache%1/tagcache.sqlite").arg(++FCase));
        TMediaCache::SetFileName(Name);
        return Name;
    }

    QString MakeTitled(const QString &Title, const QString &Name)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.FileName = Name;
        Recipe.TagsXml = TitleTags(Title);
        Recipe.Attachments = {{FCover, QStringLiteral("cover.jpg"), QStringLiteral("image/jpeg")}};
        return FBuilder.Make(Recipe);
    }

    // What the list shows for the file, loaded as intake and the last list load it.
    static TLoaded ListLoad(const QString &FileName)
    {
        TStreamItem Item;
        Item.FileName = FileName;
        TLoaded Loaded;
        Loaded.Code = LoadStreamItem(Item);
        Loaded.Title = Item.MKVTags->GetText(QStringLiteral("TITLE"), QStringLiteral("50"));
        Loaded.FromCache = Item.MKVTags->FromCache;
        return Loaded;
    }

    // Rounds of list loads over Files, each followed by storing what was found again (a second
    // writer for the same entries); every file "bothN.mka" must show the title "BothN".
    static void LoadAndStoreRounds(const QStringList &Files, bool Backwards)
    {
        for (int Round = 0; Round < 3; ++Round) {
            for (qsizetype i = 0; i < Files.size(); ++i) {
                const QString &File = Files.at(Backwards ? Files.size() - 1 - i : i);
                const TLoaded Loaded = ListLoad(File);
                QCOMPARE(Loaded.Code, mkvrcSuccess);
                QCOMPARE(Loaded.Title, QFileInfo(File).completeBaseName().replace(0, 1, QLatin1Char('B')));
                const std::optional<TFileIdentity> Identity = TFileIdentity::Of(File);
                QVERIFY(Identity);
                if (const std::optional<TMediaCacheEntry> Kept = TMediaCache::Find(*Identity))
                    TMediaCache::Store(*Identity, *Kept);
            }
        }
    }

    static QString SearchLoadTitle(const QString &FileName)
    {
        TMKVTags Tags;
        LoadTags(Tags, FileName, false, TLoadPurpose::Display);
        return Tags.GetText(QStringLiteral("TITLE"), QStringLiteral("50"));
    }

    // The file's own kept tags with its title replaced, as a wrong entry would look.
    static void Plant(const QString &FileName, const QString &Real, const QString &Title)
    {
        const std::optional<TFileIdentity> Identity = TFileIdentity::Of(FileName);
        QVERIFY(Identity);
        std::optional<TMediaCacheEntry> Kept = TMediaCache::Find(*Identity);
        QVERIFY(Kept && Kept->TagsLines && Kept->InfoLines);
        TMediaCacheEntry Parts;
        Parts.TagsLines = Kept->TagsLines->replaceInStrings(QLatin1Char('>') + Real + QLatin1Char('<'),
                                                            QLatin1Char('>') + Title + QLatin1Char('<'));
        TMediaCache::Store(*Identity, Parts);
    }

    static QString FileTitle(const QString &FileName)
    {
        TMKVTags Tags;
        if (Tags.LoadFromFile(FileName, false) != mkvrcSuccess)
            return QStringLiteral("<load failed>");
        return Tags.GetText(QStringLiteral("TITLE"), QStringLiteral("50"));
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        LoadMediaInfoLibrary();
        FCover = FBuilder.MakePicture(QStringLiteral("cover.jpg"), 600, 600);
        QVERIFY(!FCover.isEmpty());
        FPreviousLog = ILog::SetCurrent(&FLog);
    }

    void cleanupTestCase()
    {
        TMediaCache::SetFileName(QString());
        ILog::SetCurrent(FPreviousLog);
    }

    void init()
    {
        CountToolRuns();
        ResetRuns();
        TMediaCache::SetEnabled(true);
        NewCacheFile();
        QMutexLocker Lock(&FLog.Mutex);
        FLog.Lines.clear();
    }

    // Each change made outside the program makes the next load run the tools and show the
    // file's new tags; an unchanged file runs none.
    void outsideChangeIsSeen_data()
    {
        QTest::addColumn<QString>("Change");
        QTest::newRow("mkvpropedit on the file") << QStringLiteral("propedit");
        QTest::newRow("a copy over it") << QStringLiteral("copy");
        QTest::newRow("touch with an old date") << QStringLiteral("touch");
        QTest::newRow("rename, new file at the old name, same size and second") << QStringLiteral("rename");
    }

    void outsideChangeIsSeen()
    {
        QFETCH(QString, Change);
        const QString File = MakeTitled(QStringLiteral("AAAA"), QStringLiteral("seen-%1.mka").arg(Change));
        const QString Other = MakeTitled(QStringLiteral("BBBB"), QStringLiteral("other-%1.mka").arg(Change));
        QVERIFY2(!File.isEmpty() && !Other.isEmpty(), qPrintable(FBuilder.LastError()));
        QCOMPARE(QFileInfo(File).size(), QFileInfo(Other).size());

        ResetRuns();
        QCOMPARE(ListLoad(File).Title, QStringLiteral("AAAA"));
        QVERIFY(ToolRuns() > 0);
        ResetRuns();
        const TLoaded Again = ListLoad(File);
        QCOMPARE(Again.Title, QStringLiteral("AAAA"));
        QVERIFY(Again.FromCache);
        QCOMPARE(ToolRuns(), 0);

        QString Expected = QStringLiteral("BBBB");
        const QFileInfo Before(File);
        const QString Second = QString::number(Before.lastModified().toSecsSinceEpoch());
        if (Change == QLatin1String("propedit")) {
            const QString Xml = FBuilder.WriteText(QStringLiteral("new-%1.xml").arg(Change), TitleTags(QStringLiteral("BBBB")));
            QCOMPARE(FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvpropedit")),
                                         {File, QStringLiteral("--tags"), QStringLiteral("global:") + Xml})
                         .ExitCode,
                     0);
            // Same size and second as before: only the nanoseconds and the change time differ.
            QCOMPARE(FixtureBuilder::Run(QStringLiteral("touch"), {QStringLiteral("-d"), QLatin1Char('@') + Second, File}).ExitCode, 0);
        } else if (Change == QLatin1String("copy")) {
            QCOMPARE(FixtureBuilder::Run(QStringLiteral("cp"), {Other, File}).ExitCode, 0);
        } else if (Change == QLatin1String("touch")) {
            Expected = QStringLiteral("AAAA");
            QCOMPARE(FixtureBuilder::Run(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("2001-01-01"), File}).ExitCode, 0);
        } else {
            QCOMPARE(FixtureBuilder::Run(QStringLiteral("mv"), {File, File + QStringLiteral(".moved")}).ExitCode, 0);
            QCOMPARE(FixtureBuilder::Run(QStringLiteral("cp"), {Other, File}).ExitCode, 0);
            QCOMPARE(FixtureBuilder::Run(QStringLiteral("touch"), {QStringLiteral("-d"), QLatin1Char('@') + Second, File}).ExitCode, 0);
            QCOMPARE(QFileInfo(File).size(), Before.size());
        }

        ResetRuns();
        const TLoaded After = ListLoad(File);
        QVERIFY2(ToolRuns() > 0, "the changed file was answered from the cache");
        QCOMPARE(After.Title, Expected);
        QVERIFY(!After.FromCache);
        ResetRuns();
        QCOMPARE(SearchLoadTitle(File), Expected);
        QCOMPARE(ToolRuns(), 0);
    }

    // The row picture is kept too: shown again, the file runs no tool at all.
    void entryPictureIsKept()
    {
        const QString File = MakeTitled(QStringLiteral("Pic"), QStringLiteral("picture.mka"));
        QVERIFY(!File.isEmpty());
        QImage First;
        QCOMPARE(MakeEntryPictureImage(File, false, true, QSize(100, 100), {}, {}, First), TEntryPictureResult::Cover);
        QVERIFY(ToolRuns() > 0);
        ResetRuns();
        QImage Second;
        QCOMPARE(MakeEntryPictureImage(File, false, true, QSize(100, 100), {}, {}, Second), TEntryPictureResult::Cover);
        QCOMPARE(ToolRuns(), 0);
        QCOMPARE(Second.size(), First.size());
        QCOMPARE(Second, First);
        // Another row size is another picture.
        QImage Bigger;
        MakeEntryPictureImage(File, false, true, QSize(200, 200), {}, {}, Bigger);
        QVERIFY(ToolRuns() > 0);
        QCOMPARE(Bigger.size(), QSize(200, 200));
    }

    // A wrong entry planted in the cache shows in the list, yet every load for saving reads the
    // file, a document restored from the cache refuses to be saved, and a save through the list's
    // reload replaces the entry.
    void plantedEntryNeverReachesASave()
    {
        const QString File = MakeTitled(QStringLiteral("Real"), QStringLiteral("planted.mka"));
        QVERIFY(!File.isEmpty());
        QCOMPARE(ListLoad(File).Title, QStringLiteral("Real"));
        Plant(File, QStringLiteral("Real"), QStringLiteral("Planted"));
        QCOMPARE(SearchLoadTitle(File), QStringLiteral("Planted")); // the planted entry is live

        TMKVTags ForSaving;
        QCOMPARE(LoadTags(ForSaving, File, false, TLoadPurpose::Save), mkvrcSuccess);
        QCOMPARE(ForSaving.GetText(QStringLiteral("TITLE"), QStringLiteral("50")), QStringLiteral("Real"));
        QVERIFY(!ForSaving.FromCache);
        // Save refreshed the entry: the display sees the file again.
        QCOMPARE(SearchLoadTitle(File), QStringLiteral("Real"));

        Plant(File, QStringLiteral("Real"), QStringLiteral("Planted"));
        TMKVTags Shown;
        LoadTags(Shown, File, false, TLoadPurpose::Display);
        QVERIFY(Shown.FromCache);
        Shown.SetText(QStringLiteral("COMMENT"), QStringLiteral("x"), QStringLiteral("50"));
        QCOMPARE(Shown.SaveToFile(File), mkvrcSaveOfCachedCopy);
        QCOMPARE(Shown.SaveToXMLFile(FBuilder.Path(QStringLiteral("planted.xml"))), mkvrcSaveOfCachedCopy);
        QVERIFY(!QFileInfo::exists(FBuilder.Path(QStringLiteral("planted.xml"))));
        QCOMPARE(FileTitle(File), QStringLiteral("Real"));

        // A save by the program ends in the list's reload, which reads the file and replaces the entry.
        TPlainStreamListHost Host;
        QVERIFY(Host.AddFileToList(File));
        QCOMPARE(Host.Streams().Find(File)->MKVTags->GetText(QStringLiteral("TITLE"), QStringLiteral("50")),
                 QStringLiteral("Planted"));
        TMKVTags Editor;
        QCOMPARE(Editor.LoadFromFile(File, false), mkvrcSuccess);
        Editor.SetText(QStringLiteral("COMMENT"), QStringLiteral("saved"), QStringLiteral("50"));
        QCOMPARE(Editor.SaveToFile(File), mkvrcSuccess);
        ReloadEntryAfterWrite(Host, File);
        const TMKVTags &Reloaded = *Host.Streams().Find(File)->MKVTags;
        QCOMPARE(Reloaded.GetText(QStringLiteral("TITLE"), QStringLiteral("50")), QStringLiteral("Real"));
        QCOMPARE(Reloaded.GetText(QStringLiteral("COMMENT"), QStringLiteral("50")), QStringLiteral("saved"));
        QVERIFY(!Reloaded.FromCache);
        ResetRuns();
        const TLoaded Next = ListLoad(File);
        QCOMPARE(Next.Title, QStringLiteral("Real"));
        QCOMPARE(ToolRuns(), 0);
    }

    // A cache that cannot be used costs one log line and nothing else: loads read the files.
    void unusableDatabase_data()
    {
        QTest::addColumn<QString>("Kind");
        QTest::newRow("read-only place") << QStringLiteral("readonly");
        QTest::newRow("corrupted file") << QStringLiteral("corrupt");
        QTest::newRow("older layout") << QStringLiteral("oldschema");
    }

    void unusableDatabase()
    {
        QFETCH(QString, Kind);
        const QString File = MakeTitled(QStringLiteral("Safe"), QStringLiteral("unusable-%1.mka").arg(Kind));
        QVERIFY(!File.isEmpty());
        QString Name;
        if (Kind == QLatin1String("readonly")) {
            // Even root cannot make a folder in /proc: a read-only home as far as the cache goes.
            Name = QStringLiteral("/proc/velmora-no-cache/tagcache.sqlite");
            TMediaCache::SetFileName(Name);
        } else {
            Name = NewCacheFile();
            QVERIFY(QDir().mkpath(QFileInfo(Name).absolutePath()));
            if (Kind == QLatin1String("corrupt")) {
                QFile Damaged(Name);
                QVERIFY(Damaged.open(QIODevice::WriteOnly));
                Damaged.write(QByteArray(8192, '\x5a'));
            } else {
                const QString Connection = QStringLiteral("old-layout");
                {
                    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
                    Db.setDatabaseName(Name);
                    QVERIFY(Db.open());
                    QSqlQuery Query(Db);
                    QVERIFY(Query.exec(QStringLiteral("CREATE TABLE entries (device INTEGER, whatever TEXT)")));
                    QVERIFY(Query.exec(QStringLiteral("PRAGMA user_version=%1").arg(TMediaCache::SchemaVersion - 1)));
                    Query.finish();
                    Db.close();
                }
                QSqlDatabase::removeDatabase(Connection);
            }
        }

        ResetRuns();
        QCOMPARE(ListLoad(File).Title, QStringLiteral("Safe"));
        QCOMPARE(ListLoad(File).Title, QStringLiteral("Safe"));
        QImage Picture;
        QCOMPARE(MakeEntryPictureImage(File, false, true, QSize(64, 64), {}, {}, Picture), TEntryPictureResult::Cover);
        if (Kind == QLatin1String("readonly")) {
            QVERIFY(!TMediaCache::Active());
            QCOMPARE(FLog.Lines.size(), 1);
            QVERIFY2(FLog.Lines.first().contains(QStringLiteral("tag cache is switched off")), qPrintable(FLog.Lines.first()));
            QVERIFY(ToolRuns() >= 4); // both loads and the picture ran the tools
        } else {
            // Made anew: the second load was answered from it.
            QVERIFY(TMediaCache::Active());
            QCOMPARE(TMediaCache::EntryCount(), 1);
            QVERIFY(FLog.Lines.size() <= 1);
            ResetRuns();
            QVERIFY(ListLoad(File).FromCache);
            QCOMPARE(ToolRuns(), 0);
        }
    }

    // Another program (a second Velmora) writing at the same time: threads of this one keep
    // loading, and a write that has to wait too long is a miss, not a switch-off.
    void twoConnectionsAtOnce()
    {
        const QString Name = TMediaCache::FileName();
        const QString File = MakeTitled(QStringLiteral("Busy"), QStringLiteral("busy.mka"));
        QVERIFY(!File.isEmpty());
        QCOMPARE(ListLoad(File).Title, QStringLiteral("Busy"));

        const QString Connection = QStringLiteral("other-process");
        {
            QSqlDatabase Other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
            Other.setDatabaseName(Name);
            QVERIFY(Other.open());
            QSqlQuery Hold(Other);
            QVERIFY(Hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(Hold.exec(QStringLiteral("INSERT INTO entries (device, inode, size, mtime_ns, ctime_ns) "
                                             "VALUES (-1, -1, 0, 0, 0)")));

            // Readers go on while the other writes (write-ahead log).
            std::atomic<int> Hits{0};
            std::vector<std::unique_ptr<QThread>> Threads;
            for (int t = 0; t < 3; ++t) {
                Threads.push_back(std::unique_ptr<QThread>(QThread::create([&] {
                    for (int i = 0; i < 5; ++i) {
                        TMKVTags Tags;
                        LoadTags(Tags, File, false, TLoadPurpose::Display);
                        if (Tags.FromCache && Tags.GetText(QStringLiteral("TITLE"), QStringLiteral("50")) == QLatin1String("Busy"))
                            ++Hits;
                    }
                })));
                Threads.back()->start();
            }
            for (auto &Thread : Threads)
                QVERIFY(Thread->wait(60000));
            QCOMPARE(Hits.load(), 15);

            // A write waits for the other, gives up, and the cache stays on.
            const QString Fresh = MakeTitled(QStringLiteral("Fresh"), QStringLiteral("fresh.mka"));
            QCOMPARE(ListLoad(Fresh).Title, QStringLiteral("Fresh"));
            QVERIFY(TMediaCache::Active());
            QVERIFY(FLog.Lines.isEmpty());
            QVERIFY(Hold.exec(QStringLiteral("COMMIT")));
            Hold.finish();
            Other.close();
        }
        QSqlDatabase::removeDatabase(Connection);
        QCOMPARE(TMediaCache::EntryCount(), 2); // the held write, and the first file
    }

    // Two Velmora processes on one cache: this one and a copy of this test started as the other,
    // both loading and storing the same files from an empty cache at the same time, in opposite
    // orders. Every load shows the file's own title, neither process switches its cache off, and
    // afterwards every file is answered from the cache.
    void twoProcessesAtOnce()
    {
        QStringList Files;
        for (int i = 0; i < 10; ++i) {
            Files << MakeTitled(QStringLiteral("Both%1").arg(i), QStringLiteral("both%1.mka").arg(i));
            QVERIFY(!Files.last().isEmpty());
        }
        QProcess Other;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("VELMORA_TEST_CACHE_FILE"), TMediaCache::FileName());
        Environment.insert(QStringLiteral("VELMORA_TEST_CACHE_FILES"), Files.join(QLatin1Char('\n')));
        Other.setProcessEnvironment(Environment);
        Other.setProcessChannelMode(QProcess::MergedChannels);
        Other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("otherProcessLoads")});
        QVERIFY(Other.waitForStarted());
        LoadAndStoreRounds(Files, false);
        QVERIFY(Other.waitForFinished(300000));
        if (QTest::currentTestFailed())
            return;
        const QByteArray Said = Other.readAll();
        QVERIFY2(Other.exitStatus() == QProcess::NormalExit && Other.exitCode() == 0, Said.constData());
        QVERIFY2(Said.contains("PASS   : TestMediaCache::otherProcessLoads"), Said.constData());

        QVERIFY(TMediaCache::Active());
        QVERIFY2(FLog.Lines.isEmpty(), qPrintable(FLog.Lines.join(QLatin1Char('\n'))));
        QCOMPARE(TMediaCache::EntryCount(), qint64(Files.size()));
        for (const QString &File : std::as_const(Files))
            QVERIFY(ListLoad(File).FromCache);
    }

    // The other process of twoProcessesAtOnce; skipped when the test runs on its own.
    void otherProcessLoads()
    {
        const QString CacheFile = qEnvironmentVariable("VELMORA_TEST_CACHE_FILE");
        if (CacheFile.isEmpty())
            QSKIP("only runs as the other process of twoProcessesAtOnce");
        TMediaCache::SetFileName(CacheFile);
        const QStringList Files = qEnvironmentVariable("VELMORA_TEST_CACHE_FILES").split(QLatin1Char('\n'));
        LoadAndStoreRounds(Files, true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(TMediaCache::Active());
        QVERIFY2(FLog.Lines.isEmpty(), qPrintable(FLog.Lines.join(QLatin1Char('\n'))));
    }

    // The setting turns it off at once; Clear empties it.
    void settingAndClear()
    {
        const QString File = MakeTitled(QStringLiteral("Opt"), QStringLiteral("option.mka"));
        QVERIFY(!File.isEmpty());
        ListLoad(File);
        QCOMPARE(TMediaCache::EntryCount(), 1);
        TMediaCache::SetEnabled(false);
        QVERIFY(!TMediaCache::Active());
        ResetRuns();
        QVERIFY(!ListLoad(File).FromCache);
        QVERIFY(ToolRuns() > 0);
        TMediaCache::SetEnabled(true);
        QVERIFY(ListLoad(File).FromCache);
        QVERIFY(TMediaCache::Clear());
        QCOMPARE(TMediaCache::EntryCount(), 0);
        ResetRuns();
        QVERIFY(!ListLoad(File).FromCache);
        QVERIFY(ToolRuns() > 0);
    }
};

QTEST_MAIN(TestMediaCache)
#include "tst_mediacache.moc"
