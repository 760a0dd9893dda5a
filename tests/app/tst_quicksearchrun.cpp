// The quick search from the real main window on real files: the box and the button start it
// (more than 2 characters), no search folders asks and opens the settings, hits enter the list
// through the one way in (an entry already there, or met twice, is refused), and Stop, a second
// search and closing the window each end a running search.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "TFormSettings.h"
#include "TLogFile.h"
#include "TQuickSearchThread.h"
#include "TSearchFolders.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr int SearchTimeoutMs = 120000;
// Files whose tags match "Lantern" (and whose names do not): enough that a search over them is
// still running when the test acts on it.
constexpr int ManyFiles = 60;

int LogCount(const QString &Text)
{
    return int(TLogFile(TAppPaths::LogFileName()).ReadAll().count(Text));
}

} // namespace

class TestQuickSearchRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FData;
    std::unique_ptr<TAppLog> FLog;
    std::unique_ptr<FixtureBuilder> FBuilder;
    QString FTree;
    QString FMany;

    // The search folders are read from their file when the settings dialog is made.
    std::unique_ptr<TFormMain> MakeMain(const QStringList &Folders)
    {
        if (!TSearchFolders::SaveToFile(TAppPaths::SearchFoldersFileName(), Folders))
            return nullptr;
        TMainStartup Startup;
        Startup.ShowSplash = false;
        auto Main = std::make_unique<TFormMain>(*FLog, Startup);
        Main->SetFormSettings(new TFormSettings(Main.get(), TAppPaths::SettingsFileName(), TAppPaths::SearchFoldersFileName()));
        return Main;
    }

    static void Type(TFormMain &Main, const QString &Text)
    {
        Main.EditQuickSearch->setText(Text);
        QTest::keyClick(Main.EditQuickSearch, Qt::Key_Return);
    }

    static bool WaitForEnd(TFormMain &Main)
    {
        return QTest::qWaitFor([&Main] { return Main.QuickSearchThread == nullptr; }, SearchTimeoutMs);
    }

    // The worker has looked at a few files, and the window has handled none of its reports
    // yet (no events run while waiting here): the window is far behind the worker otherwise.
    static bool UnderWay(const TQuickSearchThread &Worker)
    {
        const QDeadlineTimer Deadline(SearchTimeoutMs);
        while (Worker.Progress() < 3 && !Deadline.hasExpired())
            QThread::msleep(2);
        return Worker.Progress() >= 3 && !Worker.Finished();
    }

    QStringList Listed(const TFormMain &Main) const
    {
        QStringList Names = Main.StreamNames(false);
        for (QString &Name : Names)
            Name = Name.mid(FTree.size());
        return Names;
    }

private slots:
    void initTestCase()
    {
        FData = std::make_unique<QTemporaryDir>();
        QVERIFY(FData->isValid());
        FBuilder = std::make_unique<FixtureBuilder>();
        FTree = FBuilder->Path(QStringLiteral("tree/"));
        FMany = FBuilder->Path(QStringLiteral("many/"));
        QVERIFY(QDir().mkpath(FTree + QStringLiteral("Season 1")));
        QVERIFY(QDir().mkpath(FMany));
        qputenv("HOME", FBuilder->Dir().toLocal8Bit());
        qputenv("XDG_DATA_HOME", FData->filePath(QStringLiteral("share")).toLocal8Bit());
        QVERIFY(QDir().mkpath(FData->filePath(QStringLiteral("data"))));
        TAppPaths::SetDataFolder(FData->filePath(QStringLiteral("data")));
        SetToolPathsFromProgramFolder(QString());
        DisplayScale().SetScale(96);
        FLog = std::make_unique<TAppLog>(TAppPaths::LogFileName());

        FixtureRecipe Titled;
        Titled.FileName = QStringLiteral("tree/Season 1/Episode 2.mkv");
        Titled.TagsXml = QStringLiteral("<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
                                        "<Simple><Name>TITLE</Name><String>Night Lantern</String></Simple></Tag></Tags>");
        const QString Episode = FBuilder->Make(Titled);
        QVERIFY2(!Episode.isEmpty(), qPrintable(FBuilder->LastError()));
        FixtureRecipe Plain;
        Plain.FileName = QStringLiteral("tree/Harbour Film.mkv");
        QVERIFY2(!FBuilder->Make(Plain).isEmpty(), qPrintable(FBuilder->LastError()));
        for (int i = 0; i < ManyFiles; ++i)
            QVERIFY(QFile::copy(Episode, FMany + QStringLiteral("copy %1.mkv").arg(i, 3, 10, QLatin1Char('0'))));
    }

    void init() { QVERIFY(!QApplication::activeModalWidget()); }

    // Too short a text starts nothing, not even the question about folders; a longer one with no
    // folders asks, and opens the settings unless the answer is Cancel.
    void startingWithoutFolders_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("Button");
        QTest::addColumn<int>("Answer");
        QTest::addColumn<bool>("Asked");
        QTest::addColumn<bool>("SettingsShown");
        QTest::newRow("empty, Enter") << "" << false << int(IDialogs::dbOK) << false << false;
        QTest::newRow("1 character, Enter") << "a" << false << int(IDialogs::dbOK) << false << false;
        QTest::newRow("2 characters, button") << "ab" << true << int(IDialogs::dbOK) << false << false;
        QTest::newRow("3 characters, Enter, OK") << "abc" << false << int(IDialogs::dbOK) << true << true;
        QTest::newRow("3 characters, button, Cancel") << "abc" << true << int(IDialogs::dbCancel) << true << false;
    }
    void startingWithoutFolders()
    {
        QFETCH(QString, Text);
        QFETCH(bool, Button);
        QFETCH(int, Answer);
        QFETCH(bool, Asked);
        QFETCH(bool, SettingsShown);
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::TButton(Answer);
        auto Main = MakeMain({});
        QVERIFY(Main);
        bool Shown = false;
        QTimer Closer;
        connect(&Closer, &QTimer::timeout, [&] {
            if (QWidget *Modal = QApplication::activeModalWidget()) {
                Shown = Modal == Main->FormSettings();
                Modal->close();
            }
        });
        Closer.start(20);
        Main->EditQuickSearch->setText(Text);
        if (Button)
            Main->Command(QStringLiteral("Quick search"))->trigger();
        else
            QTest::keyClick(Main->EditQuickSearch, Qt::Key_Return);
        QCOMPARE(Dialogs.Asked, Asked ? QStringList{"Confirmation: No search folders specified. Please add search folders in settings."}
                                      : QStringList{});
        QCOMPARE(Shown, SettingsShown);
        QCOMPARE(Main->QuickSearchThread, nullptr);
    }

    // Hits by name and by tag enter the list; the worker's status texts reach the window.
    void hitsEnterTheList_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QStringList>("Hits");
        QTest::newRow("by a title tag") << "LANTERN" << QStringList{"Season 1/Episode 2.mkv"};
        QTest::newRow("by the name of a file without tags") << "harbour f" << QStringList{"Harbour Film.mkv"};
        QTest::newRow("no hit") << "submarine" << QStringList{};
    }
    void hitsEnterTheList()
    {
        QFETCH(QString, Text);
        QFETCH(QStringList, Hits);
        auto Main = MakeMain({FTree});
        QVERIFY(Main);
        Type(*Main, Text);
        QVERIFY(Main->QuickSearchThread);
        QVERIFY(WaitForEnd(*Main));
        QCOMPARE(Listed(*Main), Hits);
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Quick search found %1 matches for \"%2\".").arg(Hits.size()).arg(Text));
        QCOMPARE(Main->ProgressBar->maximum(), 100);
        QCOMPARE(Main->ProgressBar->value(), 0);
    }

    // A file met twice (its folder and a parent are both listed), or already listed, counts as a
    // match each time and is refused by the list with its log line.
    void hitsAlreadyListed_data()
    {
        QTest::addColumn<QStringList>("Folders");
        QTest::addColumn<bool>("ListedFirst");
        QTest::addColumn<int>("Matches");
        QTest::addColumn<int>("Refused");
        QTest::newRow("in two search folders") << QStringList{"", "Season 1/"} << false << 2 << 1;
        QTest::newRow("already in the list") << QStringList{""} << true << 1 << 1;
        QTest::newRow("both") << QStringList{"", "Season 1/"} << true << 2 << 2;
    }
    void hitsAlreadyListed()
    {
        QFETCH(QStringList, Folders);
        QFETCH(bool, ListedFirst);
        QFETCH(int, Matches);
        QFETCH(int, Refused);
        for (QString &Folder : Folders)
            Folder.prepend(FTree);
        auto Main = MakeMain(Folders);
        QVERIFY(Main);
        const QString Episode = FTree + QStringLiteral("Season 1/Episode 2.mkv");
        if (ListedFirst)
            QVERIFY(Main->AddFileToList(Episode));
        const QString RefusedLine = QStringLiteral("Error loading, file already loaded: ") + Episode;
        const int RefusedBefore = LogCount(RefusedLine);
        Type(*Main, QStringLiteral("lantern"));
        QVERIFY(WaitForEnd(*Main));
        QCOMPARE(Listed(*Main), QStringList{"Season 1/Episode 2.mkv"});
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Quick search found %1 matches for \"lantern\".").arg(Matches));
        QCOMPARE(LogCount(RefusedLine) - RefusedBefore, Refused);
    }

    // "Stop processing" and a second search each stop the running search and wait for it: what it
    // reported before still enters the list, nothing after. Closing the window stops it too and
    // adds nothing behind it.
    void runningSearchEnds_data()
    {
        QTest::addColumn<QString>("How");
        QTest::newRow("Stop processing") << "stop";
        QTest::newRow("a second search") << "second";
        QTest::newRow("closing the window") << "close";
    }
    void runningSearchEnds()
    {
        QFETCH(QString, How);
        auto Main = MakeMain({FMany, FTree});
        QVERIFY(Main);
        Type(*Main, QStringLiteral("Lantern"));
        TQuickSearchThread *First = Main->QuickSearchThread;
        QVERIFY(First);
        QVERIFY(UnderWay(*First));
        if (How == QLatin1String("stop")) {
            Main->Command(QStringLiteral("Stop processing"))->trigger();
            QCOMPARE(Main->QuickSearchThread, nullptr);
        } else if (How == QLatin1String("second")) {
            Type(*Main, QStringLiteral("Harbour"));
            QVERIFY(Main->QuickSearchThread);
            QVERIFY(Main->QuickSearchThread != First);
        } else {
            Main->close();
            QCOMPARE(Main->QuickSearchThread, nullptr);
        }
        const int AtStop = Main->StreamList->Count();
        QVERIFY(WaitForEnd(*Main));
        if (How == QLatin1String("close")) {
            QTest::qWait(100);
        } else {
            const QString Last = How == QLatin1String("second") ? QStringLiteral("for \"Harbour\".") : QStringLiteral("for \"Lantern\".");
            QVERIFY(QTest::qWaitFor([&] { return Main->LabelStatus->text().endsWith(Last); }, SearchTimeoutMs));
        }
        const QStringList Names = Listed(*Main);
        QVERIFY2(Names.size() < ManyFiles, qPrintable(QString::number(Names.size())));
        if (How == QLatin1String("close")) {
            QCOMPARE(Names.size(), AtStop);
            return;
        }
        QVERIFY(Names.size() >= AtStop);
        QCOMPARE(Names.contains(QStringLiteral("Harbour Film.mkv")), How == QLatin1String("second"));
        // The first search's end, arriving late, does not end the second's run or its texts.
        const QString Final = How == QLatin1String("second") ? QStringLiteral("Quick search found 1 matches for \"Harbour\".")
                                                             : QStringLiteral("Quick search found %1 matches for \"Lantern\".").arg(Names.size());
        QCOMPARE(Main->LabelStatus->text(), Final);
        QCOMPARE(Main->ProgressBar->value(), 0);
    }

    // Freeing the window in the middle of a search: no report reaches it afterwards (the address
    // sanitizer fails the run otherwise) and no worker is left running.
    void freeingTheWindowMidSearch()
    {
        auto Main = MakeMain({FMany});
        QVERIFY(Main);
        Type(*Main, QStringLiteral("Lantern"));
        QVERIFY(UnderWay(*Main->QuickSearchThread));
        Main.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestQuickSearchRun)
#include "tst_quicksearchrun.moc"
