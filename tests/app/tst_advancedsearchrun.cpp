// The advanced search run from the real main window on real files: matches enter the list in
// walk order, the outcome is logged, Stop ends the run, a second search is refused while a run
// works, and an empty favourite list searches the home folder and keeps it.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "SearchTextCriteria.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "TFormSettings.h"
#include "TLogFile.h"
#include "TLongRun.h"
#include "TSearchCriteria.h"
#include "TStreamListModel.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// The time in front of a log line in the locale's long format: "07:53:24 UTC", "7:53:24 AM".
const QRegularExpression TimeInFront(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}(?: [A-Z]{2,5})* "));

// The text of every line in the current log file, read anew on each call, with the time in front
// taken off so lines compare as plain text.
QStringList LogTexts()
{
    QStringList Texts;
    // Log lines end in CR LF, and blank lines are dropped.
    for (const QString &Line : TLogFile(TAppPaths::LogFileName()).ReadAll().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        Texts << QString(Line).remove(TimeInFront);
    return Texts;
}

// Criteria whose only text condition is Text under the "EditTitle" key.
TSearchCriteria TitleContains(const QString &Text)
{
    TSearchCriteria Criteria;
    Criteria.Text(QStringLiteral("EditTitle")) = Text;
    return Criteria;
}

} // namespace

class TestAdvancedSearchRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FData;
    // Built once in initTestCase and shared by every main window the tests make.
    std::unique_ptr<TAppLog> FLog;
    std::unique_ptr<FixtureBuilder> FBuilder;
    QString FHome;
    QString FFilms;
    // How many log lines there were when the last main window was made; NewLog skips that many.
    qsizetype FLogStart = 0;

    QStringList NewLog() const { return LogTexts().mid(FLogStart); }

    std::unique_ptr<TFormMain> MakeMain()
    {
        TMainStartup Startup;
        Startup.ShowSplash = false;
        auto Main = std::make_unique<TFormMain>(*FLog, Startup);
        Main->SetFormSettings(new TFormSettings(Main.get(), TAppPaths::SettingsFileName(), TAppPaths::SearchFoldersFileName()));
        // A new main window starts a new log file; what a test looks at comes after this.
        FLogStart = LogTexts().size();
        return Main;
    }

    // The listed names in list order, each made relative to the home folder that every fixture
    // lies in.
    QStringList Listed(const TFormMain &Main) const
    {
        QStringList Names = Main.StreamNames(false);
        for (QString &Name : Names)
            Name = Name.mid(FHome.size());
        return Names;
    }

    // A fixture under home/ whose one tag is a level 50 TITLE holding Title.
    void MakeFilm(const QString &Name, const char *Title)
    {
        FixtureRecipe Recipe;
        Recipe.FileName = QStringLiteral("home/") + Name;
        Recipe.TagsXml = QStringLiteral("<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
                                        "<Simple><Name>TITLE</Name><String>%1</String></Simple></Tag></Tags>")
                             .arg(QLatin1String(Title));
        QVERIFY2(!FBuilder->Make(Recipe).isEmpty(), qPrintable(FBuilder->LastError()));
    }

private slots:
    void initTestCase()
    {
        FData = std::make_unique<QTemporaryDir>();
        QVERIFY(FData->isValid());
        FBuilder = std::make_unique<FixtureBuilder>();
        FHome = FBuilder->Path(QStringLiteral("home/"));
        QVERIFY(QDir().mkpath(FHome + QStringLiteral("films/Season 1")));
        // HOME points into the fixture folder, so a search that falls back on the home folder
        // walks the films made below.
        qputenv("HOME", FHome.toLocal8Bit());
        // Per-user data locations resolve inside the temporary folder too.
        qputenv("XDG_DATA_HOME", FData->filePath(QStringLiteral("share")).toLocal8Bit());
        QVERIFY(QDir().mkpath(FData->filePath(QStringLiteral("data"))));
        // Set before the log below is opened on the file name TAppPaths gives.
        TAppPaths::SetDataFolder(FData->filePath(QStringLiteral("data")));
        SetToolPathsFromProgramFolder(QString());
        DisplayScale().SetScale(96);
        FLog = std::make_unique<TAppLog>(TAppPaths::LogFileName());
        // Three of the four titles hold "Night"; Beta's does not.
        MakeFilm(QStringLiteral("films/Alpha.mkv"), "Night Train");
        MakeFilm(QStringLiteral("films/Beta.mkv"), "Day Boat");
        MakeFilm(QStringLiteral("films/Season 1/Episode 2.mkv"), "Night Shift");
        MakeFilm(QStringLiteral("films/Season 1/Episode 10.mkv"), "Night Watch");
        FFilms = FHome + QStringLiteral("films/");
    }


    void matchesEnterTheListInWalkOrder()
    {
        auto Main = MakeMain();
        Main->RunAdvancedSearch(TitleContains(QStringLiteral("night")), false, FFilms);
        // Case is ignored ("night" finds "Night") and Beta is left out. The subfolder's files come
        // before the folder's own, and "Episode 2" comes before "Episode 10".
        QCOMPARE(Listed(*Main), (QStringList{"films/Season 1/Episode 2.mkv", "films/Season 1/Episode 10.mkv",
                                             "films/Alpha.mkv"}));
        const QStringList Log = NewLog();
        QVERIFY(Log.contains(QStringLiteral("Advanced search started...")));
        // The outcome is the last line logged, and it counts all 3 matches.
        QCOMPARE(Log.last(), QStringLiteral("Search successful, found: 3 matches."));
        // Once the search ends it holds no long run, and the commands are enabled again.
        QVERIFY(!Main->LongRuns().Running());
        QVERIFY(Main->Command(QStringLiteral("Open..."))->isEnabled());
    }

    void stopEndsTheRun()
    {
        auto Main = MakeMain();
        // The user presses Stop as soon as the first match shows in the list.
        connect(Main->StreamListModel, &QAbstractItemModel::rowsInserted, Main.get(),
                [&Main] { Main->Command(QStringLiteral("Stop processing"))->trigger(); });
        Main->RunAdvancedSearch(TitleContains(QStringLiteral("night")), false, FFilms);
        QCOMPARE(Listed(*Main), QStringList{"films/Season 1/Episode 2.mkv"});
        QCOMPARE(NewLog().last(), QStringLiteral("Search aborted by user request."));
        // The cancel flag is cleared again once the run ends.
        QVERIFY(!Main->CancelProcessing.load());
    }

    void secondSearchRefused()
    {
        auto Main = MakeMain();
        {
            // Running holds the window's long runs for this block, as another command's run would.
            TLongRun Running(Main->LongRuns());
            QVERIFY(Running.Started());
            Main->RunAdvancedSearch(TitleContains(QStringLiteral("night")), false, FFilms);
            // The toolbar button is refused as well as the direct call, and each logs the same
            // line.
            Main->ToolButtonAdvancedSearchClick();
        }
        QCOMPARE(Main->StreamNames(false), QStringList());
        QCOMPARE(NewLog(), (QStringList{
                                 "Advanced search is not possible while files are being processed; press Stop first.",
                                 "Advanced search is not possible while files are being processed; press Stop first."}));
        // The refused button opens no advanced search form.
        QVERIFY(!Main->FormAdvancedSearch());
    }

    void emptyFavouritesSearchHome()
    {
        // Adding files collects their folders as favourites; this user has none yet.
        QFile::remove(TAppPaths::SearchFoldersFileName());
        // Made after the favourites file is gone, so the settings start with no search folders.
        auto Main = MakeMain();
        QCOMPARE(Main->FormSettings()->SearchFolders(), QStringList());
        TSearchCriteria ByName;
        ByName.FileName = QStringLiteral("beta");
        // The folder passed here is not where the match is found; the list below shows it comes
        // from the home folder.
        Main->RunAdvancedSearch(ByName, true, QStringLiteral("/elsewhere/"));
        QCOMPARE(Listed(*Main), QStringList{"films/Beta.mkv"});
        // Adding the match may collect its folder too; the home folder holds it.
        QCOMPARE(Main->FormSettings()->SearchFolders(), QStringList{FHome});
    }
};

// A full application, since the main window needs widgets.
QTEST_MAIN(TestAdvancedSearchRun)
#include "tst_advancedsearchrun.moc"
