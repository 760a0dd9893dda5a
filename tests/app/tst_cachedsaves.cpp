// Every saving command reads the file, never the tag cache: with a wrong entry planted in the
// cache for each file (and shown in the list), the file ends with its own tags plus the
// command's change, and the list and the cache then show the file again.
#include "BatchFixture.h"
#include "FakeTmdbServer.h"
#include "FixtureBuilder.h"
#include "IWebView.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TagClipboard.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TAudioTagEditorModel.h"
#include "TBatchTagOperations.h"
#include "TCoverArtEditorModel.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "TFormRename.h"
#include "TImdbPanelLogic.h"
#include "TIniFile.h"
#include "TMediaCache.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TSeriesTagRun.h"
#include "TSettingsValues.h"
#include "TStreamItem.h"
#include "TStreamList.h"
#include "TTagsTreeEditorModel.h"
#include "TTemplateApply.h"
#include "TVideoEditorClipboard.h"
#include "TVideoTagEditorModel.h"
#include "WindowTestSetup.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString Level50 = QStringLiteral("50");
const QString Title = QStringLiteral("TITLE");

QString ShownTitle(const QString &FileName, bool *FromCache = nullptr)
{
    TStreamItem Item;
    Item.FileName = FileName;
    LoadStreamItem(Item);
    if (FromCache)
        *FromCache = Item.MKVTags->FromCache;
    return Item.MKVTags->GetText(Title, Level50);
}

QString EntryTitle(IStreamListHost &Host, const QString &FileName)
{
    const TStreamItem *Item = Host.Streams().Find(FileName);
    return Item && Item->MKVTags ? Item->MKVTags->GetText(Title, Level50) : QStringLiteral("<not listed>");
}

int AttachmentCount(const QString &FileName)
{
    const ToolRun Run = FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvmerge")), {QStringLiteral("-J"), FileName});
    return int(QJsonDocument::fromJson(Run.Output).object().value(QStringLiteral("attachments")).toArray().size());
}

// The tags of UntidyTags with a genre beside the artist: what a copy brings to the clipboard.
QString TagsWithGenre()
{
    QString Tags = UntidyTags;
    return Tags.replace(QStringLiteral("<Simple><Name>ARTIST</Name><String>Someone</String></Simple>"),
                        QStringLiteral("<Simple><Name>ARTIST</Name><String>Someone</String></Simple>"
                                       "<Simple><Name>GENRE</Name><String>Drama</String></Simple>"));
}

// Stands in for the IMDb panel's browser: shows whatever address the test puts in Current.
class TFakeWebView final : public IWebView
{
public:
    explicit TFakeWebView(QWidget *Parent) : FWidget(new QWidget(Parent)) {}
    void Navigate(const QUrl &Url) override { Current = Url; }
    void Back() override {}
    void Forward() override {}
    QUrl CurrentUrl() const override { return Current; }
    QWidget *Widget() override { return FWidget; }
    QUrl Current;

private:
    QWidget *FWidget;
};

} // namespace

class TestCachedSaves : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    QTemporaryDir FDir;

    // The entry kept for the file with "Film" (its level 50 title) turned into "Planted".
    static void Plant(const QString &FileName)
    {
        const std::optional<TFileIdentity> Identity = TFileIdentity::Of(FileName);
        QVERIFY(Identity);
        std::optional<TMediaCacheEntry> Kept = TMediaCache::Find(*Identity);
        QVERIFY(Kept && Kept->TagsLines && Kept->InfoLines);
        TMediaCacheEntry Parts;
        Parts.TagsLines = *Kept->TagsLines;
        Parts.TagsLines->replaceInStrings(QStringLiteral(">Film<"), QStringLiteral(">Planted<"));
        QVERIFY(Parts.TagsLines != Kept->TagsLines);
        TMediaCache::Store(*Identity, Parts);
    }

    // A real file with Tags whose cache entry, made by a display load, is then planted: every
    // later display load shows "Planted", as after a restart.
    void MakePlanted(QString &File, const QString &Name = QString(), const QString &Tags = UntidyTags)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.FileName = Name;
        Recipe.TagsXml = Tags;
        File = FBuilder.Make(Recipe);
        QVERIFY2(!File.isEmpty(), qPrintable(FBuilder.LastError()));
        QCOMPARE(ShownTitle(File), QStringLiteral("Film"));
        Plant(File);
        bool FromCache = false;
        QCOMPARE(ShownTitle(File, &FromCache), QStringLiteral("Planted")); // the wrong entry is live
        QVERIFY(FromCache);
    }

    // The file in the list, its entry showing the planted document.
    static void ListPlanted(IStreamListHost &Host, const QString &File)
    {
        QVERIFY(Host.AddFileToList(File));
        QCOMPARE(EntryTitle(Host, File), QStringLiteral("Planted"));
        QVERIFY(Host.Streams().Find(File)->MKVTags->FromCache);
    }

    // What the tools read from the file now: its own tags, level 50's title TitleNow, and Change;
    // the next display load shows the file too.
    static void CheckFile(const QString &File, const QString &TitleNow, const QString &Change)
    {
        TMKVTags Written;
        QCOMPARE(Written.LoadFromFile(File, false), mkvrcSuccess);
        QVERIFY2(!Written.TagsTextString.contains(QStringLiteral("Planted")), qPrintable(Written.TagsTextString));
        QCOMPARE(Written.GetText(Title, Level50), TitleNow);
        QCOMPARE(Written.GetText(QStringLiteral("ARTIST"), Level50), QStringLiteral("Someone"));
        QCOMPARE(Written.GetText(Title, QStringLiteral("30")), QStringLiteral("Track"));
        if (!Change.isEmpty())
            QVERIFY2(Written.TagsTextString.contains(Change), qPrintable(Written.TagsTextString));
        QCOMPARE(ShownTitle(File), TitleNow);
    }

    // Runs one saving command on the listed Files the way its window would; a rename leaves the
    // new names in Files.
    void RunCommand(const QString &Command, const QString &Change, TPlainStreamListHost &Host, QStringList &Files)
    {
        TScriptedDialogs Dialogs;
        if (Command == QLatin1String("template")) {
            FixtureRecipe TemplateRecipe;
            TemplateRecipe.Kind = FixtureKind::AudioOnly;
            TemplateRecipe.TagsXml = QStringLiteral(
                "<?xml version=\"1.0\"?>\n<Tags>\n  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
                "    <Simple><Name>GENRE</Name><String>%1</String></Simple></Tag>\n</Tags>\n")
                                         .arg(Change);
            const QString Template = FBuilder.Make(TemplateRecipe);
            QVERIFY(!Template.isEmpty());
            Dialogs.Files.enqueue({Template});
            TTemplateApply Run(Host);
            Run.AskMergeMode = [](TSettingsValues &Settings) {
                Settings.MergeTemplateReplace = true;
                Settings.MergeTemplateKeepExisting = false;
                return true;
            };
            QCOMPARE(Run.Run().Done, Files.size());
        } else if (Command == QLatin1String("video") || Command == QLatin1String("audio")) {
            std::unique_ptr<TTagEditorModel> Editor;
            if (Command == QLatin1String("video"))
                Editor = std::make_unique<TVideoTagEditorModel>(Host);
            else
                Editor = std::make_unique<TAudioTagEditorModel>(Host);
            QVERIFY(Editor->OpenFiles(Files));
            QCOMPARE(Editor->Values.Title, Command == QLatin1String("video") ? QStringLiteral("Film") : QStringLiteral("Track"));
            Editor->Values.Genre = Change;
            QCOMPARE(Editor->SaveClicked(), TTagEditorModel::TSaveOutcome::Saved);
        } else if (Command == QLatin1String("tree")) {
            TTagsTreeEditorModel Editor(Host);
            QVERIFY(Editor.OpenFiles(Files));
            Editor.MKVTags.SetText(QStringLiteral("GENRE"), Change, Level50);
            Editor.Tree.Rebuild();
            QVERIFY(Editor.ApplyChanges());
        } else if (Command == QLatin1String("paste")) {
            // Copied from another listed file whose entry is planted as well, so tags taken from
            // the cache would bring "Planted" along.
            QString Source;
            MakePlanted(Source, QString(), TagsWithGenre());
            if (QTest::currentTestFailed())
                return;
            ListPlanted(Host, Source);
            FixtureRecipe Bare;
            Bare.Kind = FixtureKind::AudioOnly;
            const QString Dummy = FBuilder.Make(Bare);
            QVERIFY(!Dummy.isEmpty());
            {
                TVideoTagEditorModel Copier(Host);
                Copier.DummyFileName = Dummy;
                QVERIFY(Copier.OpenFiles({Source}));
                QVERIFY(TVideoEditorClipboard(Copier, Host).CopyClicked());
            }
            TVideoTagEditorModel Editor(Host);
            QVERIFY(Editor.OpenFiles(Files));
            TVideoEditorClipboard Clipboard(Editor, Host);
            Clipboard.IniFileName = FDir.filePath(QStringLiteral("merge.ini"));
            Clipboard.AskMergeChoice = [](TMergeTagsMKVSettings &Settings) {
                Settings.SetChoice(TPasteChoice::Merge);
                return true;
            };
            QVERIFY(Clipboard.PasteClicked());
            QCOMPARE(Editor.Values.Genre, Change);
            QCOMPARE(Editor.SaveClicked(), TTagEditorModel::TSaveOutcome::Saved);
        } else if (Command == QLatin1String("rename")) {
            TFormRename Form(Host, TAppPaths::SettingsFileName());
            Form.findChild<QLineEdit *>(QStringLiteral("EditTemplate"))->setText(QStringLiteral("%Title%"));
            Form.SetFileNames(Files);
            const QString Wanted = QStringLiteral("Film.") + QFileInfo(Files.first()).suffix();
            // The preview already shows the name from the file's own title.
            QCOMPARE(Form.findChild<QLabel *>(QStringLiteral("LabelNewFileName"))->text(), Wanted);
            QVERIFY(Form.ProcessFileNameList());
            QCOMPARE(Form.RenamedCount(), 1);
            const QString Renamed = QFileInfo(Files.first()).dir().filePath(Wanted);
            QVERIFY(QFileInfo::exists(Renamed));
            QVERIFY(!QFileInfo::exists(Files.first()));
            QVERIFY(Host.Streams().Find(Renamed));
            Files = {Renamed};
        } else if (Command == QLatin1String("series")) {
            FakeTmdbServer Server;
            QVERIFY(Server.Listen());
            TTmdbEndpoint Endpoint;
            Endpoint.ApiBase = Server.BaseUrl();
            Endpoint.ApiKey = Server.ApiKey;
            Endpoint.TimeoutMs = 10000;
            auto Configuration = std::make_shared<TTmdbConfiguration>();
            Configuration->ImageBase = QUrl(Server.BaseUrl().toString() + QStringLiteral("/t/p/"));
            Configuration->PosterSizes = Server.PosterSizes;
            QStringList SearchTexts;
            const auto Choose = [&SearchTexts](const QString &SearchText, TSeriesShowChoice &Choice) {
                SearchTexts << SearchText;
                Choice.Show.ID = QStringLiteral("1399");
                Choice.Show.Title = QStringLiteral("Throne Game");
                Choice.Show.PosterURL = QStringLiteral("/throne.jpg");
                return true;
            };
            TSeriesTagRun Run(Host, Endpoint, Configuration, Choose);
            QSignalSpy Finished(&Run, &TSeriesTagRun::Finished);
            QVERIFY(Run.Start());
            QTRY_COMPARE_WITH_TIMEOUT(Finished.count(), 1, 120000);
            QCOMPARE(Run.Saved(), 1);
            // The show is searched for with the file's own title.
            QCOMPARE(SearchTexts, QStringList{QStringLiteral("Film")});
        } else if (Command == QLatin1String("cover")) {
            const QString Picture = FBuilder.MakePicture(QStringLiteral("front.jpg"), 40, 40);
            QVERIFY(!Picture.isEmpty());
            TCoverArtEditorModel Editor(Host);
            Editor.OpenFiles(Files);
            Editor.Replace(mkvcatPortraitSquare600, Picture);
            QCOMPARE(Editor.ApplyChanges(), TCoverArtEditorModel::TSaveOutcome::Saved);
            QCOMPARE(AttachmentCount(Files.first()), 1);
        } else {
            TBatchTagOperations Batch(Host);
            Batch.AskDuplicateOptions = [](TMKVDuplicateIgnoreTypes &Types) {
                Types = mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage;
                return true;
            };
            const TBatchTagOperation Operation = Command == QLatin1String("sort")    ? TBatchTagOperation::SortRootTags
                                                 : Command == QLatin1String("unify") ? TBatchTagOperation::UnifySameTargets
                                                                                     : TBatchTagOperation::RemoveDuplicateTags;
            QCOMPARE(Batch.Run(Operation).Done, Files.size());
        }
        // Nothing went wrong on the way (a template's file dialog is all that is asked).
        for (const QString &Asked : std::as_const(Dialogs.Asked))
            QVERIFY2(!Asked.startsWith(QLatin1String("Error:")) && !Asked.startsWith(QLatin1String("Warning:")),
                     qPrintable(Asked));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
        // The tag clipboard's private folder lives and goes with this test's folder.
        QVERIFY(QDir().mkpath(FDir.filePath(QStringLiteral("runtime"))));
        qputenv("XDG_RUNTIME_DIR", FDir.filePath(QStringLiteral("runtime")).toUtf8());
        CurrentSettings().LoadLastListOnStartup = false;
        TMediaCache::SetFileName(FDir.filePath(QStringLiteral("cache/tagcache.sqlite")));
        TMediaCache::SetEnabled(true);
    }

    void cleanupTestCase()
    {
        RemoveTagClipboard();
        TMediaCache::SetFileName(QString());
    }

    void savingCommandReadsTheFile_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<int>("Count");       // files listed and saved to
        QTest::addColumn<QString>("Change");  // a text the command's change leaves in the file
        QTest::addColumn<QString>("TitleNow"); // level 50's title in the file afterwards
        // The command writes tags and so reads the entry again; the others (a rename, covers)
        // leave the entry's document alone, and only the next load shows the file.
        QTest::addColumn<bool>("EntryReread");
        const QString Film = QStringLiteral("Film");
        const QString Drama = QStringLiteral("Drama");
        QTest::newRow("sort root tags") << "sort" << 1 << QString() << Film << true;
        QTest::newRow("unify same targets") << "unify" << 1 << QString() << Film << true;
        QTest::newRow("remove duplicate tags") << "duplicates" << 1 << QString() << Film << true;
        QTest::newRow("apply template") << "template" << 1 << Drama << Film << true;
        QTest::newRow("video tag editor") << "video" << 1 << Drama << Film << true;
        QTest::newRow("video tag editor, two files") << "video" << 2 << Drama << Film << true;
        QTest::newRow("audio tag editor") << "audio" << 1 << Drama << Film << true;
        QTest::newRow("tags tree editor") << "tree" << 1 << Drama << Film << true;
        QTest::newRow("paste from the tag clipboard") << "paste" << 1 << Drama << Film << true;
        QTest::newRow("series tagging") << "series" << 1 << "Winter Arrives, Chapter 1"
                                        << "Winter Arrives, Chapter 1" << true;
        QTest::newRow("rename from tags") << "rename" << 1 << QString() << Film << false;
        QTest::newRow("cover-art editor") << "cover" << 1 << QString() << Film << false;
    }

    void savingCommandReadsTheFile()
    {
        QFETCH(QString, Command);
        QFETCH(int, Count);
        QFETCH(QString, Change);
        QFETCH(QString, TitleNow);
        QFETCH(bool, EntryReread);
        TPlainStreamListHost Host;
        QStringList Files;
        for (int i = 0; i < Count; ++i) {
            // A series run finds season and episode in the name.
            const QString Name = Command == QLatin1String("series") ? QStringLiteral("Throne.Game.S01E01.mka") : QString();
            QString File;
            MakePlanted(File, Name);
            if (QTest::currentTestFailed())
                return;
            ListPlanted(Host, File);
            if (QTest::currentTestFailed())
                return;
            Files << File;
        }

        RunCommand(Command, Change, Host, Files);
        if (QTest::currentTestFailed())
            return;

        for (const QString &File : std::as_const(Files)) {
            CheckFile(File, TitleNow, Change);
            if (QTest::currentTestFailed())
                return;
            // The save replaced what is shown: the entry is the file's.
            if (EntryReread) {
                QCOMPARE(EntryTitle(Host, File), TitleNow);
                QVERIFY(!Host.Streams().Find(File)->MKVTags->FromCache);
            }
        }
    }

    // "Set current IMDb page movie ID to selected video" in the main window, on an entry whose
    // document came from the planted cache entry.
    void imdbIdentifierIsStoredInTheFile()
    {
        TIniFile::CreateUtf16FileIfMissing(TAppPaths::SettingsFileName());
        {
            TIniFile Ini(TAppPaths::SettingsFileName());
            Ini.WriteBool(QStringLiteral("Notice"), QStringLiteral("Display IMDb Notice Dialog"), false);
            QVERIFY(Ini.UpdateFile());
        }
        QString File;
        MakePlanted(File);
        if (QTest::currentTestFailed())
            return;

        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(Log, Startup);
        TFakeWebView *View = nullptr;
        Main.MakeWebView = [&View](QWidget *Parent) -> std::unique_ptr<IWebView> {
            auto Made = std::make_unique<TFakeWebView>(Parent);
            View = Made.get();
            return Made;
        };
        Main.resize(1600, 900);
        Main.show();
        QCoreApplication::processEvents();
        ListPlanted(Main, File);
        if (QTest::currentTestFailed())
            return;
        TStreamListView *List = Main.VirtualStringTreeStreamList;
        List->selectionModel()->select(List->model()->index(Main.FindNode(File), 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Main.Command(QStringLiteral("Display IMDb Details Webpage Panel"))->trigger();
        QVERIFY(View);
        View->Current = QUrl(TImdbSite().Site + QStringLiteral("/title/tt0068646/"));

        TScriptedDialogs Dialogs;
        Main.ToolButtonWebBrowserSet->click();
        QCOMPARE(Dialogs.Asked, QStringList());
        CheckFile(File, QStringLiteral("Film"), QStringLiteral("tt0068646"));
        QCOMPARE(EntryTitle(Main, File), QStringLiteral("Film"));
        QCOMPARE(Main.StreamList->Find(File)->MKVTags->GetText(QStringLiteral("IMDB_ID"), Level50),
                 QStringLiteral("tt0068646"));
    }
};

QTEST_MAIN(TestCachedSaves)
#include "tst_cachedsaves.moc"
