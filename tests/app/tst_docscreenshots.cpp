/*
 * Builds a small library from fixture files (three films with posters, one series episode with a
 * picture, one music track), shows the real main window on it and the video tag editor on the
 * first film, and saves both grabs as main-window.png and video-editor.png. Simple, Tag and Tags
 * assemble the tag XML for each recipe; MakeFilm fills one from a TFilm entry, and File moves each
 * made file into a library subfolder. initTestCase must run first: it points data, cache and tool
 * paths at the temporary folder, sets scale and settings, and fills Files and Covered, which
 * MainWindowAndVideoEditor adds to the list. Checks on sizes, sampled colours, thumbnails and the
 * title field come before saving, so no empty picture is written.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TFormMain.h"
#include "TMediaInfoVideo.h"
#include "TSettingsValues.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Value is HTML-escaped so characters such as & or < keep the XML valid, while Children goes in
// raw to nest further Simple elements; Simple("TITLE", "A & B") gives
// <Simple><Name>TITLE</Name><String>A &amp; B</String></Simple>.
QString Simple(const QString &Name, const QString &Value, const QString &Children = {})
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>")
        .arg(Name, Value.toHtmlEscaped(), Children);
}

// Level is the TargetTypeValue text, such as "50"; Simples is the already built run of Simple
// elements for that level.
QString Tag(const QString &Level, const QString &Simples)
{
    return QStringLiteral("<Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>%2</Tag>").arg(Level, Simples);
}

// The tag elements are joined with no separator inside one Tags element, after the XML
// declaration.
QString Tags(const QStringList &RootTags)
{
    return QStringLiteral("<?xml version=\"1.0\"?><Tags>") + RootTags.join(QString()) + QStringLiteral("</Tags>");
}

// One film's fixed tag values; FileName also names the made file, and Actors holds exactly three
// names, matching the loop in MakeFilm.
struct TFilm
{
    const char *FileName;
    const char *Title;
    const char *Director;
    const char *Genre;
    const char *Released;
    const char *Actors[3];
};

// Each film gets the poster of the same index and is filed under Films; Files.first() is the first
// entry here, the one the editor opens on.
const TFilm Films[] = {
    {"The Quiet Harbour (1998).mkv", "The Quiet Harbour", "Mara Ellison", "Drama", "1998-03-12",
     {"Tom Brandt", "Ilse Varga", "Owen Pike"}},
    {"Night Train to Orla (2004).mkv", "Night Train to Orla", "Jonas Weller", "Thriller", "2004-10-01",
     {"Anna Sorel", "Felix Marr", "Kit Oduya"}},
    {"Salt and Copper (2015).mkv", "Salt and Copper", "Priya Demir", "Adventure", "2015-06-19",
     {"Lena Hart", "Sam Okafor", "Rui Tanaka"}},
};

// Distinct colours over a grid of samples: a window that painted nothing (or only its
// background) has one or two, a window with text and pictures many.
int SampledColours(const QImage &Image)
{
    // Sampling every fourth pixel in both directions: a 1280×800 grab gives 320×200 = 64000
    // samples, and the set keeps only distinct values.
    QSet<QRgb> Colours;
    for (int y = 0; y < Image.height(); y += 4)
        for (int x = 0; x < Image.width(); x += 4)
            Colours.insert(Image.pixel(x, y));
    return int(Colours.size());
}

} // namespace

// The two pictures the README shows, made from fixture files by the real windows: the main
// window with a small library listed, and the video tag editor on one film. The checks make sure
// a picture never goes out empty or with an empty list or editor.
class TestDocScreenshots : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    FixtureBuilder Builder;
    // Every file made in initTestCase, in order of making; MainWindowAndVideoEditor adds each to
    // the list.
    QStringList Files;
    QStringList Covered; // the files with a cover, whose pictures the list shows
    QString OutFolder;
    QString Library; // Films, Series and Music folders, as a user might keep them

    // Moves a made file into a folder of the library; an empty string when that fails.
    QString File(const QString &Made, const QString &Folder)
    {
        // mkpath also succeeds when the folder exists, so several files share a folder; a failed
        // Make arrives as an empty path and stays empty.
        if (Made.isEmpty() || !QDir(Library).mkpath(Folder))
            return QString();
        const QString Target = QDir(Library + QLatin1Char('/') + Folder).filePath(QFileInfo(Made).fileName());
        // QFile::rename does not overwrite an existing target, so a name clash also gives an empty
        // string.
        return QFile::rename(Made, Target) ? Target : QString();
    }

    QString MakeFilm(const TFilm &Film, const QString &Cover)
    {
        FixtureRecipe Recipe;
        Recipe.FileName = QString::fromUtf8(Film.FileName);
        Recipe.Seconds = 2;
        QString Cast;
        // Each actor carries a nested CHARACTER of "Role 1" to "Role 3".
        for (int i = 0; i < 3; ++i)
            Cast += Simple(QStringLiteral("ACTOR"), QString::fromUtf8(Film.Actors[i]),
                           Simple(QStringLiteral("CHARACTER"), QStringLiteral("Role %1").arg(i + 1)));
        Recipe.TagsXml = Tags({Tag(QStringLiteral("50"),
                                   Simple(QStringLiteral("TITLE"), QString::fromUtf8(Film.Title)) +
                                       Simple(QStringLiteral("DIRECTOR"), QString::fromUtf8(Film.Director)) +
                                       Simple(QStringLiteral("COMPOSER"), QStringLiteral("Nils Aberg")) +
                                       Simple(QStringLiteral("COPYRIGHT"), QStringLiteral("Harbour Pictures")) +
                                       Simple(QStringLiteral("LAW_RATING"), QStringLiteral("PG-13")) +
                                       Simple(QStringLiteral("GENRE"), QString::fromUtf8(Film.Genre)) +
                                       Simple(QStringLiteral("DATE_RELEASED"), QString::fromUtf8(Film.Released)) +
                                       Simple(QStringLiteral("CONTENT_TYPE"), QStringLiteral("Movie")) +
                                       Simple(QStringLiteral("DESCRIPTION"),
                                              QStringLiteral("A short made-up story, written for this picture.")) +
                                       Cast)});
        // An empty Cover adds no attachment.
        if (!Cover.isEmpty())
            Recipe.Attachments << FixtureAttachment{Cover, QStringLiteral("cover.jpg"), QString()};
        return Builder.Make(Recipe);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // The data folder is set before anything writes settings or a log, and XDG_CACHE_HOME is
        // set so cache files stay under the temporary folder.
        TAppPaths::SetDataFolder(FDir.path());
        SetToolPathsFromProgramFolder(QString());
        LoadMediaInfoLibrary(); // the format column reads better with it; the pictures do not need it
        DisplayScale().SetScale(96);
        qputenv("XDG_CACHE_HOME", FDir.filePath(QStringLiteral("cache")).toUtf8());
        CurrentSettings().HintMultipleTagEdit = false;
        CurrentSettings().CollectFolders = false;
        CurrentSettings().DefaultTargetTypeVideo = QStringLiteral("50");

        // With VELMORA_DOCS_DIR unset or empty, the pictures go to docs in the temporary folder
        // and are removed with it.
        OutFolder = qEnvironmentVariable("VELMORA_DOCS_DIR");
        if (OutFolder.isEmpty())
            OutFolder = FDir.filePath(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(OutFolder));
        Library = FDir.filePath(QStringLiteral("Library"));

        // Three 200×300 pictures, one per film in Films order, each attached as cover.jpg.
        const QString Posters[] = {Builder.MakePicture(QStringLiteral("poster1.jpg"), 200, 300),
                                   Builder.MakePicture(QStringLiteral("poster2.jpg"), 200, 300),
                                   Builder.MakePicture(QStringLiteral("poster3.jpg"), 200, 300)};
        // Each film goes into both Files and Covered and is checked as soon as it is filed.
        for (int i = 0; i < int(std::size(Films)); ++i) {
            const QString Film = File(MakeFilm(Films[i], Posters[i]), QStringLiteral("Films"));
            QVERIFY2(!Film.isEmpty(), qPrintable(Builder.LastError()));
            Files << Film;
            Covered << Film;
        }

        FixtureRecipe Episode;
        Episode.FileName = QStringLiteral("Throne Game S01E02.mkv");
        // Tags at three target levels, 70, 60 and 50, with the episode's own title at 50.
        Episode.TagsXml = Tags({Tag(QStringLiteral("70"), Simple(QStringLiteral("TITLE"), QStringLiteral("Throne Game"))),
                                Tag(QStringLiteral("60"), Simple(QStringLiteral("PART_NUMBER"), QStringLiteral("1"))),
                                Tag(QStringLiteral("50"),
                                    Simple(QStringLiteral("TITLE"), QStringLiteral("The Long Night")) +
                                        Simple(QStringLiteral("PART_NUMBER"), QStringLiteral("2")) +
                                        Simple(QStringLiteral("CONTENT_TYPE"), QStringLiteral("TV Show")))});
        Episode.Attachments << FixtureAttachment{Builder.MakePicture(QStringLiteral("show.png"), 640, 360),
                                                 QStringLiteral("cover_land.png"), QString()};
        // Not checked here; the loop at the end checks this entry and the track.
        Files << File(Builder.Make(Episode), QStringLiteral("Series/Throne Game"));
        Covered << Files.last();

        FixtureRecipe Track;
        // The track has no attachment, so it is in Files but not in Covered, and the thumbnail
        // wait does not count it.
        Track.Kind = FixtureKind::AudioOnly;
        Track.FileName = QStringLiteral("03 - Paper Lanterns.mka");
        Track.TagsXml = Tags({Tag(QStringLiteral("50"),
                                  Simple(QStringLiteral("TITLE"), QStringLiteral("Evening Songs")) +
                                      Simple(QStringLiteral("ARTIST"), QStringLiteral("The Lindens")) +
                                      Simple(QStringLiteral("TOTAL_PARTS"), QStringLiteral("11"))),
                              Tag(QStringLiteral("30"),
                                  Simple(QStringLiteral("TITLE"), QStringLiteral("Paper Lanterns")) +
                                      Simple(QStringLiteral("ARTIST"), QStringLiteral("The Lindens")) +
                                      Simple(QStringLiteral("PART_NUMBER"), QStringLiteral("3")) +
                                      Simple(QStringLiteral("GENRE"), QStringLiteral("Folk")))});
        Files << File(Builder.Make(Track), QStringLiteral("Music"));
        // Any empty entry means a Make or a move failed.
        for (const QString &File : std::as_const(Files))
            QVERIFY2(!File.isEmpty(), qPrintable(Builder.LastError()));
    }

    void MainWindowAndVideoEditor()
    {
        TScriptedDialogs Dialogs;
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        // Built after initTestCase's settings changes, with the splash turned off.
        auto Main = std::make_unique<TFormMain>(Log, Startup);
        // The folder tree starts at the library, so the picture shows no folder of this machine.
        auto *Folders = qobject_cast<QFileSystemModel *>(Main->ShellTreeViewBrowser->model());
        QVERIFY(Folders);
        // Rooting the folder tree at the temporary folder keeps every other folder out of the
        // picture.
        Main->ShellTreeViewBrowser->setRootIndex(Folders->index(FDir.path()));
        Main->SetBrowserFolder(QDir(Library).filePath(QStringLiteral("Films")));
        Main->resize(1280, 800);
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
        // Each add must succeed, so the row count then equals the five made files.
        for (const QString &File : std::as_const(Files))
            QVERIFY2(Main->AddFileToList(File), qPrintable(File));
        QCOMPARE(Main->StreamListModel->rowCount(), int(Files.size()));
        // Counts covered files whose list entry has a thumbnail; QTRY_COMPARE_WITH_TIMEOUT retries
        // while processing events until it reaches 4 (three films and the episode) or 60000 ms
        // pass.
        const auto PicturesShown = [&] {
            int Count = 0;
            for (const QString &File : std::as_const(Covered))
                Count += Main->StreamList->Find(File)->Thumbnail ? 1 : 0;
            return Count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(PicturesShown(), int(Covered.size()), 60000);

        TStreamListView *List = Main->VirtualStringTreeStreamList;
        const int FilmRow = Main->FindNode(Files.first());
        QVERIFY(FilmRow >= 0);
        List->clearSelection();
        // Selects the first film's whole row; the edit command below then opens on that film,
        // checked by its title.
        List->selectionModel()->select(List->model()->index(FilmRow, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The size is set again just before the grab, and qWait lets pending layout and paint
        // events run; the grab must be exactly 1280×800.
        Main->resize(1280, 800);
        QTest::qWait(100);
        const QImage MainImage = Main->grab().toImage();
        QCOMPARE(MainImage.size(), QSize(1280, 800));
        // More than 50 distinct sampled colours means the list, the thumbnails and the text were
        // painted.
        QVERIFY2(SampledColours(MainImage) > 50, "the main window's picture is (nearly) one flat colour");

        Main->Command(QStringLiteral("Edit tags..."))->trigger();
        QCoreApplication::processEvents();
        // The editor may be a child of Main or a top-level window; the loop looks at top-level
        // widgets only until one is found.
        TFormEditMKVVideoTagDetails *Editor = Main->findChild<TFormEditMKVVideoTagDetails *>();
        for (QWidget *Widget : QApplication::topLevelWidgets())
            if (!Editor)
                Editor = qobject_cast<TFormEditMKVVideoTagDetails *>(Widget);
        // If no editor opened, the failure message lists the texts the dialogs asked.
        QVERIFY2(Editor, qPrintable(Dialogs.Asked.join(QLatin1Char('\n'))));
        QVERIFY(Dialogs.Asked.isEmpty());
        QVERIFY(Editor->isVisible());
        auto *Title = Editor->findChild<QLineEdit *>(QStringLiteral("EditTitle"));
        QVERIFY(Title);
        // The first film's title in the field shows the editor loaded the selected file.
        QCOMPARE(Title->text(), QString::fromUtf8(Films[0].Title));
        Editor->resize(1100, 760);
        QTest::qWait(100);
        const QImage EditorImage = Editor->grab().toImage();
        QCOMPARE(EditorImage.size(), QSize(1100, 760));
        // A lower bar than the main window's 50, since the editor holds no pictures.
        QVERIFY2(SampledColours(EditorImage) > 20, "the editor's picture is (nearly) one flat colour");

        // Both pictures are saved only after every check passed, so a failed run writes neither.
        QVERIFY(MainImage.save(QDir(OutFolder).filePath(QStringLiteral("main-window.png"))));
        QVERIFY(EditorImage.save(QDir(OutFolder).filePath(QStringLiteral("video-editor.png"))));
        // Deleted explicitly, before Main is destroyed at the end of the scope.
        delete Editor;
    }
};

QTEST_MAIN(TestDocScreenshots)
#include "tst_docscreenshots.moc"
