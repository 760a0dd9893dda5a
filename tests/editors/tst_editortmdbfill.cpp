/*
 * Checks how `FillTagDataFromTheMovieDBItem` copies a TMDb movie or episode record into the video
 * tag editor model. The copied data covers title, show, release-date boxes, genre, description,
 * crew fields by job, actor rows with their merge question, the IDs at level 50, and a poster kept
 * as a pending temporary file. Scripted dialogs answer the questions, and `TPosterAnswers` answers
 * the add-poster question. `initTestCase` snapshots the settings and `init` restores them before
 * each test, so settings one test changes never reach the next. Two tests build real media with
 * `FixtureBuilder`, fill and save, then read the file back and inspect it with mkvmerge and
 * mkvextract.
 */
#include "EditorTmdbFill.h"
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TMovieData.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"
#include "TVideoTagEditorModel.h"
#include "TagFieldLists.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// The exact question the fill asks when actor rows already exist; tests compare it with what the
// scripted dialogs recorded.
const QString ActorsQuestion = QStringLiteral(
    "Confirmation: There are already actors on the actors list. Click 'YES' to clear the existing list and add the "
    "new items, 'NO' to add only new actors that are not on the existing list (merge).");

// Only the value is HTML-escaped, so "&" or "<" in a value stays valid XML. The name and the child
// markup are inserted raw, which lets a child `Simple` nest inside.
QString Simple(const QString &Name, const QString &Value, const QString &Children = {})
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>").arg(Name, Value.toHtmlEscaped(), Children);
}

// One tag whose only target is the given level, followed by the simple tags joined without
// separators.
QString Tag(const QString &Level, const QStringList &Simples)
{
    return QStringLiteral("<Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>%2</Tag>")
        .arg(Level, Simples.join(QString()));
}

QString TagsXml(const QStringList &Tags)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>%1</Tags>\n").arg(Tags.join(QLatin1Char('\n')));
}

// A solid 48×72 image encoded in the given format. Its bytes serve as the poster, and the tests
// later compare saved files against them byte for byte.
QByteArray Picture(const char *Format)
{
    QImage Image(48, 72, QImage::Format_RGB32);
    Image.fill(QColor(30, 90, 160));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format);
    return Bytes;
}

// An unreadable file yields a marker instead of empty bytes, so it never matches an empty poster.
QByteArray FileBytes(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

// The crew fields by the names the tables below use.
const std::map<QString, QString TTagFieldValues::*> &CrewMembers()
{
    using V = TTagFieldValues;
    // Built once on first call. Because `std::map` orders by key, walking it visits the fields
    // alphabetically, which is why every expected crew list in the tables is alphabetical.
    static const std::map<QString, QString V::*> Members = {
        {"DirectedBy", &V::DirectedBy},     {"DirectorOfPhotography", &V::DirectorOfPhotography},
        {"SoundEngineer", &V::SoundEngineer}, {"ArtDirector", &V::ArtDirector},
        {"ProductionDesigner", &V::ProductionDesigner}, {"Choreographer", &V::Choreographer},
        {"CostumeDesigner", &V::CostumeDesigner}, {"WrittenBy", &V::WrittenBy},
        {"ScreenplayBy", &V::ScreenplayBy},   {"EditedBy", &V::EditedBy},
        {"Producer", &V::Producer},           {"CoProducer", &V::CoProducer},
        {"ExecutiveProducer", &V::ExecutiveProducer}, {"DistributedBy", &V::DistributedBy},
    };
    return Members;
}

// "Field=Text" lines of every crew field that is not empty, in a fixed order.
QStringList CrewShown(const TTagFieldValues &Values)
{
    QStringList Shown;
    // Each member pointer reads its field from `Values`; empty fields are skipped, so an unfilled
    // crew field never shows.
    for (const auto &[Name, Member] : CrewMembers())
        if (!(Values.*Member).isEmpty())
            Shown << Name + QLatin1Char('=') + Values.*Member;
    return Shown;
}

// One "Name/Character" line per row; an empty character leaves a trailing slash, as in "My
// actor/".
QStringList ActorRowsShown(const TVideoTagEditorModel &Model)
{
    QStringList Rows;
    for (const TActorRow &Row : Model.ActorRows)
        Rows << Row.Name + QLatin1Char('/') + Row.Character;
    return Rows;
}

// The ACTOR tags of the document at level 50 as "Name/Character", in document order.
QStringList ActorTags(const TMKVTags &Document)
{
    QStringList Actors;
    for (const auto &Root : Document.Tags) {
        // Root tags of any other level, such as 70, are skipped even if they hold ACTOR tags.
        if (Root->GetTargetTypeValue() != QLatin1String("50"))
            continue;
        // The name matches ignoring case. A missing CHARACTER child gives an empty character, so
        // such an actor reads "Name/".
        for (const auto &Simple : Root->Tags)
            if (Simple->Name.compare(QLatin1String("ACTOR"), Qt::CaseInsensitive) == 0)
                Actors << Simple->Value + QLatin1Char('/') + Simple->FindValueByName(QStringLiteral("CHARACTER"));
    }
    return Actors;
}

// Answers the add-poster question the way the dialog's OK does, and counts the questions.
struct TPosterAnswers
{
    int Asked = 0;
    bool AddPoster = true;
    bool Remember = false;
    TAskAddPoster Ask()
    {
        // The callback captures `this`, so the struct must outlive the fill that calls it. Each
        // call counts one question before applying the configured answer.
        return [this] {
            ++Asked;
            ApplyAddPosterAnswer(AddPoster, Remember);
        };
    }
};

// Cast lines are "Character=Name" and crew lines "Job=Name". Two Director lines check that names
// of one job are joined in crew order.
TMovieData MovieRecord()
{
    TMovieData Movie;
    Movie.ID = QStringLiteral("4711");
    Movie.imdb_id = QStringLiteral("tt0004711");
    Movie.Title = QStringLiteral("Glass Harbour");
    Movie.ReleaseDate = QStringLiteral("1998-11-03");
    Movie.Genre = QStringLiteral("Thriller, Mystery");
    Movie.overview = QStringLiteral("A diver finds a town under the lake.");
    Movie.Cast = {QStringLiteral("Warden=Ida Marsh"), QStringLiteral("Captain=Sam Cole"),
                  QStringLiteral("Diver=Nell Park")};
    Movie.Crew = {QStringLiteral("Director=Ana Lind"), QStringLiteral("Editor=Cal Rue"),
                  QStringLiteral("Director=Bo Ek")};
    return Movie;
}

// An episode record with a partial date, no IMDb ID, and guest stars that follow the cast.
TMovieData EpisodeRecord()
{
    TMovieData Episode;
    Episode.ID = QStringLiteral("1234567");
    Episode.Title = QStringLiteral("The Long Night");
    Episode.Show = QStringLiteral("Northern Keep");
    Episode.ReleaseDate = QStringLiteral("2019-07");
    Episode.Genre = QStringLiteral("Drama");
    Episode.Cast = {QStringLiteral("Lord=Ada Fenn")};
    Episode.GuestStars = {QStringLiteral("Guard=Old Guy"), QStringLiteral("Cook=Pia Holm")};
    Episode.Crew = {QStringLiteral("Writer=Kit Moe")};
    Episode.IsTVShowEpisode = true;
    return Episode;
}

} // namespace

class TestEditorTmdbFill : public QObject
{
    Q_OBJECT

private:
    // Builds real media files and runs the MKV tools on them for the end-to-end tests.
    FixtureBuilder FBuilder;
    // The settings as they were at start, restored before each test.
    TSettingsValues FSettings;
    // Host for the models; everything it logs is collected in `FLog`.
    TPlainStreamListHost FHost;
    QStringList FLog;

    // Returns an empty path when the build fails and logs the builder's error, so callers only
    // need to check for empty.
    QString MakeFile(const QStringList &Tags)
    {
        FixtureRecipe Recipe;
        Recipe.TagsXml = TagsXml(Tags);
        const QString Media = FBuilder.Make(Recipe);
        if (Media.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Media;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // Taken after the tool paths are set, so each restore keeps them.
        FSettings = CurrentSettings();
        FHost.OnLog = [this](const QString &Text) { FLog << Text; };
    }

    void init()
    {
        // Restores the add-poster hints and any other setting an earlier test changed.
        CurrentSettings() = FSettings;
        FLog.clear();
    }

    void TitleShowAndDates_data()
    {
        QTest::addColumn<bool>("TVEpisode");
        QTest::addColumn<QString>("ReleaseDate");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("Show");
        QTest::addColumn<QList<int>>("Date");
        // The same date the model starts with below, expected back when the record brings none.
        const QList<int> Before{1950, 1, 2};
        // A movie leaves the show field alone; only an episode writes the record's show into it.
        QTest::newRow("movie leaves the show") << false << "1998-11-03" << "Glass Harbour" << "Old show"
                                               << QList<int>{1998, 11, 3};
        QTest::newRow("episode fills title and show") << true << "2019-07-14" << "Glass Harbour" << "Northern Keep"
                                                      << QList<int>{2019, 7, 14};
        // A missing part of the date gives 0 in its box: "2019-07" fills year 2019, month 7, day
        // 0.
        QTest::newRow("year and month only") << false << "2019-07" << "Glass Harbour" << "Old show"
                                             << QList<int>{2019, 7, 0};
        QTest::newRow("year only") << false << "2019" << "Glass Harbour" << "Old show" << QList<int>{2019, 0, 0};
        // Parts that are not numbers give 0, so "20x9" does not fill the year either.
        QTest::newRow("parts that are no numbers") << false << "20x9-ab-0 " << "Glass Harbour" << "Old show"
                                                   << QList<int>{0, 0, 0};
        // Parts out of range give 0 while valid ones stay: month 13 and day 32 are dropped, year
        // 2019 kept.
        QTest::newRow("parts no box can show") << false << "2019-13-32" << "Glass Harbour" << "Old show"
                                               << QList<int>{2019, 0, 0};
        // An empty date leaves all three boxes at 1950, 1, 2.
        QTest::newRow("no date keeps the boxes") << false << "" << "Glass Harbour" << "Old show" << Before;
    }

    void TitleShowAndDates()
    {
        QFETCH(bool, TVEpisode);
        QFETCH(QString, ReleaseDate);
        QFETCH(QString, Title);
        QFETCH(QString, Show);
        QFETCH(QList<int>, Date);
        TScriptedDialogs Dialogs;
        TVideoTagEditorModel Model(FHost);
        Model.Values.Title = QStringLiteral("Old title");
        Model.Values.Show = QStringLiteral("Old show");
        Model.Values.Release = {1950, 1, 2};
        Model.Values.Genre = QStringLiteral("Old genre");
        TMovieData Record = MovieRecord();
        Record.IsTVShowEpisode = TVEpisode;
        Record.Show = QStringLiteral("Northern Keep");
        Record.ReleaseDate = ReleaseDate;
        FillTagDataFromTheMovieDBItem(Model, Record);
        QCOMPARE(Model.Values.Title, Title);
        QCOMPARE(Model.Values.Show, Show);
        QCOMPARE((QList<int>{Model.Values.Release.Year, Model.Values.Release.Month, Model.Values.Release.Day}), Date);
        QCOMPARE(Model.Values.Genre, QStringLiteral("Thriller, Mystery"));
        QCOMPARE(Model.Values.Description, QStringLiteral("A diver finds a town under the lake."));
        // The record never reaches the rating, season, episode or artist.
        QCOMPARE(Model.Values.Rating, 0);
        QCOMPARE(Model.Values.SeasonNumber, 0);
        QVERIFY(Model.Values.Artist.isEmpty());
    }

    void EmptyPartsOfTheRecordKeepTheFields()
    {
        TScriptedDialogs Dialogs;
        TVideoTagEditorModel Model(FHost);
        Model.Values.Title = QStringLiteral("Mine");
        Model.Values.Show = QStringLiteral("My show");
        Model.Values.Genre = QStringLiteral("My genre");
        Model.Values.Description = QStringLiteral("My text");
        Model.Values.DirectedBy = QStringLiteral("My director");
        const TTagFieldValues Before = Model.Values;
        TMovieData Empty;
        Empty.IsTVShowEpisode = true;
        // Even marked as an episode, an empty record writes no field, not even the show. It adds
        // no tag and no actor, and asks nothing.
        FillTagDataFromTheMovieDBItem(Model, Empty);
        QCOMPARE(Model.Values, Before);
        QVERIFY(Model.MKVTags.Tags.empty());
        QVERIFY(Model.ActorRows.empty());
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    void Crew_data()
    {
        QTest::addColumn<QStringList>("Before");
        QTest::addColumn<QStringList>("Crew");
        QTest::addColumn<QStringList>("Locked");
        QTest::addColumn<QStringList>("After");
        // Names of one job are joined with ", " in crew order and replace the old text. A field
        // with no crew line, like the producer here, keeps its text.
        QTest::newRow("two directors replace, the producer stays")
            << QStringList{"DirectedBy=Old One", "Producer=Kept Producer"}
            << QStringList{"Director=Ana Lind", "Editor=Cal Rue", "Director=Bo Ek"} << QStringList{}
            << QStringList{"DirectedBy=Ana Lind, Bo Ek", "EditedBy=Cal Rue", "Producer=Kept Producer"};
        // Job names match ignoring ASCII case, and "Sound Designer" and "Sound Engineer" both fill
        // `SoundEngineer`, in the order the crew lists them.
        QTest::newRow("jobs ignore ASCII case, in crew order")
            << QStringList{} << QStringList{"SOUND ENGINEER=Sy", "sound designer=Di", "art DIRECTION=Ad"}
            << QStringList{} << QStringList{"ArtDirector=Ad", "SoundEngineer=Sy, Di"};
        // Two job names each feed the art, production-design, costume, sound and writing fields;
        // their names join in table order, e.g. "E, F".
        QTest::newRow("every job of the table")
            << QStringList{}
            << QStringList{"Director=A",         "Director of Photography=B", "Sound Designer=C", "Sound Engineer=D",
                           "Art Direction=E",    "Art Director=F",            "Production Design=G",
                           "Production Designer=H", "Choreographer=I",        "Costume Design=J",
                           "Costume Designer=K", "Writer=L",                  "Written by=M",
                           "Screenplay=N",       "Editor=O",                  "Producer=P",
                           "Co-Producer=Q",      "Executive Producer=R"}
            << QStringList{}
            << QStringList{"ArtDirector=E, F",  "Choreographer=I",    "CoProducer=Q",       "CostumeDesigner=J, K",
                           "DirectedBy=A",      "DirectorOfPhotography=B", "EditedBy=O",   "ExecutiveProducer=R",
                           "Producer=P", "ProductionDesigner=G, H",   "ScreenplayBy=N",     "SoundEngineer=C, D",
                           "WrittenBy=L, M"};
        // No job name fills `DistributedBy`, and an unknown job such as "Gaffer" is ignored.
        QTest::newRow("nothing for the distributor; unknown jobs skipped")
            << QStringList{"DistributedBy=Kept"} << QStringList{"Distributor=X", "Distributed by=Y", "Gaffer=Z"}
            << QStringList{} << QStringList{"DistributedBy=Kept"};
        // Lines without "=", with an empty name, or with an empty job change nothing.
        QTest::newRow("lines naming nobody are skipped")
            << QStringList{"DirectedBy=Old One"} << QStringList{"Director", "Director=", "=Someone"} << QStringList{}
            << QStringList{"DirectedBy=Old One"};
        QTest::newRow("a locked field keeps its text")
            << QStringList{"DirectedBy=Old One", "EditedBy=Old Editor"} << QStringList{"Director=A", "Editor=B"}
            << QStringList{"DirectedBy"} << QStringList{"DirectedBy=Old One", "EditedBy=B"};
    }

    void Crew()
    {
        QFETCH(QStringList, Before);
        QFETCH(QStringList, Crew);
        QFETCH(QStringList, Locked);
        QFETCH(QStringList, After);
        TScriptedDialogs Dialogs;
        TVideoTagEditorModel Model(FHost);
        for (const QString &Line : Before)
            Model.Values.*CrewMembers().at(Line.section('=', 0, 0)) = Line.section('=', 1);
        for (const QString &Name : Locked)
            for (const TCrewField &Field : CrewFields())
                if (Field.Member == CrewMembers().at(Name))
                    Model.SetFieldLock(Field.Field, true);
        TMovieData Record;
        Record.Crew = Crew;
        FillTagDataFromTheMovieDBItem(Model, Record);
        QCOMPARE(CrewShown(Model.Values), After);
    }

    // With every lock down the record changes no field and no actor, while the IDs, which no lock
    // guards, still reach the document.
    void LocksAreRespected()
    {
        TScriptedDialogs Dialogs;
        TVideoTagEditorModel Model(FHost);
        Model.Values.Title = QStringLiteral("Mine");
        Model.Values.Show = QStringLiteral("My show");
        Model.Values.Release = {2001, 2, 3};
        Model.Values.Genre = QStringLiteral("My genre");
        Model.Values.Description = QStringLiteral("My text");
        Model.Values.DirectedBy = QStringLiteral("My director");
        Model.AddActor();
        Model.SetActorName(0, QStringLiteral("My actor"));
        // One user actor with an empty character, expected back as "My actor/".
        Model.SetActorCharacter(0, QString());
        Model.SetAllLocked(true);
        const TTagFieldValues Before = Model.Values;
        TMovieData Record = MovieRecord();
        Record.IsTVShowEpisode = true;
        Record.Show = QStringLiteral("Northern Keep");
        FillTagDataFromTheMovieDBItem(Model, Record);
        QCOMPARE(Model.Values, Before);
        QCOMPARE(ActorRowsShown(Model), QStringList{"My actor/"});
        QCOMPARE(ActorTags(Model.MKVTags), QStringList{"My actor/"});
        QVERIFY(Dialogs.Asked.isEmpty());
        // The IDs reach the document at level 50 even with every lock down.
        QCOMPARE(Model.MKVTags.GetText("TMDB_ID", "50"), QStringLiteral("4711"));
        QCOMPARE(Model.MKVTags.GetText("IMDB_ID", "50"), QStringLiteral("tt0004711"));
    }

    void IdentifiersAtLevel50InTheContext_data()
    {
        QTest::addColumn<QString>("EditTarget");
        QTest::addColumn<QString>("TrackUID");
        QTest::newRow("edit target 50") << "50" << "";
        QTest::newRow("edit target 70, a track") << "70" << "987654321";
    }

    void IdentifiersAtLevel50InTheContext()
    {
        QFETCH(QString, EditTarget);
        QFETCH(QString, TrackUID);
        TScriptedDialogs Dialogs;
        TVideoTagEditorModel Model(FHost);
        const QStringList Targets = VideoTargetEntries();
        for (int i = 0; i < Targets.size(); ++i)
            if (GetTargetComboboxValue(TTagEditorKind::Video, i) == EditTarget)
                Model.EditTargetIndex = i;
        QCOMPARE(Model.TargetTypeValue(), EditTarget);
        Model.ContextTrackUID = TrackUID;
        TMovieData Record;
        Record.ID = QStringLiteral("1234567");
        Record.imdb_id = QStringLiteral("tt1234567");
        FillTagDataFromTheMovieDBItem(Model, Record);
        // Whatever the edit target, exactly one root tag is made at level 50, and it carries the
        // context track UID.
        QCOMPARE(int(Model.MKVTags.Tags.size()), 1);
        const auto &Root = *Model.MKVTags.Tags.front();
        QCOMPARE(Root.GetTargetTypeValue(), QStringLiteral("50"));
        QCOMPARE(Root.GetTargetTrackUID(), TrackUID);
        QCOMPARE(Root.FindValueByName("TMDB_ID"), QStringLiteral("1234567"));
        QCOMPARE(Root.FindValueByName("IMDB_ID"), QStringLiteral("tt1234567"));

        // A record without IDs writes none and leaves the ones there.
        FillTagDataFromTheMovieDBItem(Model, TMovieData());
        // The old IDs remain, and no second root tag is added.
        QCOMPARE(Root.FindValueByName("TMDB_ID"), QStringLiteral("1234567"));
        QCOMPARE(int(Model.MKVTags.Tags.size()), 1);
    }

    void Actors_data()
    {
        QTest::addColumn<QStringList>("Listed"); // "Name/Character" rows before the fill
        QTest::addColumn<bool>("SeriesMode");
        QTest::addColumn<QList<int>>("Answers"); // IDialogs buttons, one per question
        QTest::addColumn<int>("Fills");
        QTest::addColumn<int>("Questions");
        QTest::addColumn<QStringList>("After");
        // The record's cast as rows, in cast order, with character taken from before the "=".
        const QStringList Record{"Ida Marsh/Warden", "Sam Cole/Captain", "Nell Park/Diver"};
        // With no rows the cast is added without a question.
        QTest::newRow("empty list: added without asking")
            << QStringList{} << false << QList<int>{} << 1 << 0 << Record;
        // The second fill finds rows and asks; No merges, and the same names do not appear twice.
        QTest::newRow("filled twice, No: no duplicates")
            << QStringList{} << false << QList<int>{IDialogs::dbNo} << 2 << 1 << Record;
        QTest::newRow("filled twice, Yes: rebuilt")
            << QStringList{} << false << QList<int>{IDialogs::dbYes} << 2 << 1 << Record;
        // Names match ignoring case and keep the user's spelling. A character is filled only where
        // it was empty ("Boss" stays), and new actors are appended.
        QTest::newRow("No merges: a character only where there was none")
            << QStringList{"ida marsh/", "Sam Cole/Boss", "Zed Oak/Cook"} << false << QList<int>{IDialogs::dbNo} << 1
            << 1 << QStringList{"ida marsh/Warden", "Sam Cole/Boss", "Zed Oak/Cook", "Nell Park/Diver"};
        QTest::newRow("Yes clears the user's actors")
            << QStringList{"Sam Cole/Boss", "Zed Oak/Cook"} << false << QList<int>{IDialogs::dbYes} << 1 << 1
            << Record;
        // Closing the question merges, the same as No.
        QTest::newRow("a closed box merges")
            << QStringList{"Zed Oak/Cook"} << false << QList<int>{IDialogs::dbCancel} << 1 << 1
            << QStringList{"Zed Oak/Cook"} + Record;
        // Series tagging replaces the rows on both fills and never asks.
        QTest::newRow("series tagging rebuilds without asking")
            << QStringList{"Sam Cole/Boss", "Zed Oak/Cook"} << true << QList<int>{} << 2 << 0 << Record;
    }

    void Actors()
    {
        QFETCH(QStringList, Listed);
        QFETCH(bool, SeriesMode);
        QFETCH(QList<int>, Answers);
        QFETCH(int, Fills);
        QFETCH(int, Questions);
        QFETCH(QStringList, After);
        TScriptedDialogs Dialogs;
        for (int Answer : Answers)
            Dialogs.Buttons << IDialogs::TButton(Answer);
        // A question the row did not script is answered OK, which no row expects, so it shows up
        // both in the question count and in the rows.
        Dialogs.Default = IDialogs::dbOK; // an unscripted question shows as a wrong answer
        TVideoTagEditorModel Model(FHost);
        Model.SeriesAutoTagMode = SeriesMode;
        for (const QString &Row : Listed) {
            const int Index = Model.AddActor();
            Model.SetActorName(Index, Row.section('/', 0, 0));
            Model.SetActorCharacter(Index, Row.section('/', 1));
        }
        for (int i = 0; i < Fills; ++i)
            FillTagDataFromTheMovieDBItem(Model, MovieRecord());
        // The question text repeated once per expected question.
        QCOMPARE(Dialogs.Asked, QStringList(Questions, ActorsQuestion));
        QCOMPARE(ActorRowsShown(Model), After);
        // The rows are the document's ACTOR tags; an empty character is no CHARACTER tag.
        QCOMPARE(ActorTags(Model.MKVTags), After);
        // Rebuilding the rows from the document gives the same list, so rows and tags agree.
        Model.ListActors();
        QCOMPARE(ActorRowsShown(Model), After);
    }

    void GuestStarsFollowTheCast()
    {
        TScriptedDialogs Dialogs;
        TVideoTagEditorModel Model(FHost);
        FillTagDataFromTheMovieDBItem(Model, EpisodeRecord());
        // Guest stars are appended after the cast, in their own order.
        QCOMPARE(ActorRowsShown(Model), (QStringList{"Ada Fenn/Lord", "Old Guy/Guard", "Pia Holm/Cook"}));
    }

    void Poster_data()
    {
        QTest::addColumn<QByteArray>("Poster");
        QTest::addColumn<bool>("ShowDialog");    // "Display add poster dialog" before
        QTest::addColumn<bool>("Remembered");    // "Add poster choice" before
        QTest::addColumn<bool>("SeriesMode");
        QTest::addColumn<bool>("AnswerAdd");     // the dialog's choice, when it is shown
        QTest::addColumn<bool>("AnswerRemember");
        QTest::addColumn<int>("Asked");
        QTest::addColumn<QString>("Extension"); // of the pending poster; empty: none
        QTest::addColumn<bool>("ShowDialogAfter");
        QTest::addColumn<bool>("RememberedAfter");
        const QByteArray Jpeg = Picture("JPG");
        const QByteArray Png = Picture("PNG");
        // Add without remember: the poster is kept as JPEG, the dialog stays on and the stored
        // choice stays add.
        QTest::newRow("asked, add") << Jpeg << true << true << false << true << false << 1 << ".jpg" << true << true;
        // Do-not-add with remember turns the dialog off and stores do-not-add.
        QTest::newRow("asked, do not add, remembered")
            << Jpeg << true << true << false << false << true << 1 << "" << false << false;
        // Do-not-add without remember keeps the dialog on but still stores do-not-add.
        QTest::newRow("asked, do not add this time")
            << Jpeg << true << true << false << false << false << 1 << "" << true << false;
        QTest::newRow("not asked, remembered do not add")
            << Jpeg << false << false << false << true << false << 0 << "" << false << false;
        QTest::newRow("not asked, remembered add")
            << Png << false << true << false << false << false << 0 << ".png" << false << true;
        // Series tagging keeps the poster without asking and leaves both settings as they were.
        QTest::newRow("series tagging always takes it")
            << Jpeg << true << false << true << false << false << 0 << ".jpg" << true << false;
        // Bytes that are neither JPEG nor PNG are dropped without a question, and the settings
        // stay unchanged.
        QTest::newRow("not a picture: not asked, not kept")
            << QByteArray("<html>proxy</html>") << true << true << false << true << false << 0 << "" << true << true;
        QTest::newRow("no poster") << QByteArray() << true << true << false << true << false << 0 << "" << true << true;
    }

    // The pending poster of an earlier fill is always discarded first.
    void Poster()
    {
        QFETCH(QByteArray, Poster);
        QFETCH(bool, ShowDialog);
        QFETCH(bool, Remembered);
        QFETCH(bool, SeriesMode);
        QFETCH(bool, AnswerAdd);
        QFETCH(bool, AnswerRemember);
        QFETCH(int, Asked);
        QFETCH(QString, Extension);
        QFETCH(bool, ShowDialogAfter);
        QFETCH(bool, RememberedAfter);
        TScriptedDialogs Dialogs;
        TPosterAnswers Answers;
        Answers.AddPoster = AnswerAdd;
        Answers.Remember = AnswerRemember;
        QString Made;
        {
            TVideoTagEditorModel Model(FHost);
            Model.SeriesAutoTagMode = SeriesMode;
            TMovieData First;
            First.Poster = Picture("JPG");
            // The first fill keeps a JPEG without asking, so a pending poster exists before the
            // fill under test.
            CurrentSettings().HintDisplayAddPosterDialog = false;
            CurrentSettings().HintAddPosterChoice = true;
            FillTagDataFromTheMovieDBItem(Model, First);
            const QString Previous = Model.CoverArtTempFileName;
            QVERIFY(QFileInfo(Previous).isFile());

            CurrentSettings().HintDisplayAddPosterDialog = ShowDialog;
            CurrentSettings().HintAddPosterChoice = Remembered;
            TMovieData Record;
            Record.Poster = Poster;
            FillTagDataFromTheMovieDBItem(Model, Record, Answers.Ask());
            // The earlier pending file is deleted by the second fill, whether or not the new
            // poster is kept.
            QVERIFY(!QFile::exists(Previous));
            QCOMPARE(Answers.Asked, Asked);
            QCOMPARE(CurrentSettings().HintDisplayAddPosterDialog, ShowDialogAfter);
            QCOMPARE(CurrentSettings().HintAddPosterChoice, RememberedAfter);
            Made = Model.CoverArtTempFileName;
            if (Extension.isEmpty()) {
                QVERIFY(Made.isEmpty());
            } else {
                const QFileInfo Info(Made);
                // Both sides go through `QFileInfo` so the two temporary-folder paths compare in
                // the same form.
                QCOMPARE(Info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
                QVERIFY(Info.fileName().startsWith("TessalyInfo"));
                QVERIFY(Info.fileName().endsWith(Extension));
                // The file must not be readable by group or others.
                QCOMPARE(Info.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
                QCOMPARE(FileBytes(Made), Poster);
            }
            // The poster question goes through the callback only, never through the scripted
            // dialogs.
            QVERIFY(Dialogs.Asked.isEmpty());
        }
        // The editor took the pending poster with it.
        QVERIFY(Made.isEmpty() || !QFile::exists(Made));
    }

    void PosterExtensions_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QString>("Extension");
        // Only JPEG and PNG get an extension; GIF, a bare two-byte JPEG start and empty bytes get
        // none.
        QTest::newRow("JPEG") << Picture("JPG") << ".jpg";
        QTest::newRow("PNG") << Picture("PNG") << ".png";
        QTest::newRow("GIF") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << "";
        QTest::newRow("cut JPEG mark") << QByteArray("\xFF\xD8", 2) << "";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void PosterExtensions()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(QString, Extension);
        QCOMPARE(PosterExtension(Bytes), Extension);
    }

    void SearchStart_data()
    {
        QTest::addColumn<QString>("Show");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<int>("Season");
        QTest::addColumn<int>("Episode");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("TVShow");
        // A show wins over the title; a blank show counts as none. Without either, the file name
        // is used without folder and last extension. In these rows `TVShow` follows whether the
        // season or episode is non-zero.
        QTest::newRow("show first") << "Northern Keep" << "The Long Night" << 2 << 5 << "Northern Keep" << true;
        QTest::newRow("then the title") << "" << "Glass Harbour" << 0 << 0 << "Glass Harbour" << false;
        QTest::newRow("blank show is no show") << "  " << "Glass Harbour" << 0 << 3 << "Glass Harbour" << true;
        QTest::newRow("then the file name") << "" << "" << 1 << 0 << "My.Film.2020" << true;
    }

    void SearchStart()
    {
        QFETCH(QString, Show);
        QFETCH(QString, Title);
        QFETCH(int, Season);
        QFETCH(int, Episode);
        QFETCH(QString, Text);
        QFETCH(bool, TVShow);
        TVideoTagEditorModel Model(FHost);
        Model.StreamNames = {QStringLiteral("/films/My.Film.2020.mkv")};
        Model.Values.Show = Show;
        Model.Values.Title = Title;
        Model.Values.SeasonNumber = Season;
        Model.Values.EpisodeNumber = Episode;
        const TMovieSearchStart Start = MovieSearchStart(Model);
        QCOMPARE(Start.SearchText, Text);
        // The dialog's boxes start at -1, "not given"; the editor's 0 leaves them there.
        QCOMPARE(Start.Season, Season == 0 ? -1 : Season);
        QCOMPARE(Start.Episode, Episode == 0 ? -1 : Episode);
        QCOMPARE(Start.TVShow, TVShow);
    }

    // A movie filled into a real file and saved: the user keeps a locked genre and merges the
    // actors; the poster becomes the file's cover.
    void MovieIntoARealFile()
    {
        // The level-70 title and the unknown `MY_OWN_TAG` must survive the fill and save
        // unchanged.
        const QString Film = MakeFile({Tag("70", {Simple("TITLE", "Saga")}),
                                       Tag("50", {Simple("TITLE", "Unknown film"), Simple("GENRE", "Drama"),
                                                  Simple("DIRECTOR", "Old One"), Simple("PRODUCER", "Kept Producer"),
                                                  Simple("ACTOR", "Ida Marsh"),
                                                  Simple("ACTOR", "Sam Cole", Simple("CHARACTER", "Boss")),
                                                  Simple("MY_OWN_TAG", "kept")})});
        QVERIFY(!Film.isEmpty());
        TScriptedDialogs Dialogs;
        // One No for the actors question, so the cast merges into the two actors already in the
        // file.
        Dialogs.Buttons << IDialogs::dbNo;
        TPosterAnswers Answers;
        TMovieData Record = MovieRecord();
        Record.Poster = Picture("JPG");
        QString Pending;
        {
            TVideoTagEditorModel Model(FHost);
            QVERIFY(Model.OpenFiles({Film}));
            Model.SetFieldLock(TTagField::Genre, true);
            FillTagDataFromTheMovieDBItem(Model, Record, Answers.Ask());
            Pending = Model.CoverArtTempFileName;
            // Nothing reaches the file before the save.
            QCOMPARE(FBuilder.Run("mkvmerge", {"-i", Film}).Output.contains("Attachment"), false);
            // Saving writes the tags and the pending poster; the model then goes out of scope.
            QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        }
        // With the restored settings the add-poster question is asked once.
        QCOMPARE(Answers.Asked, 1);
        QCOMPARE(Dialogs.Asked, QStringList{ActorsQuestion});
        QVERIFY(!QFile::exists(Pending));

        TMKVTags Saved;
        QCOMPARE(Saved.LoadFromFile(Film, false), int(mkvrcSuccess));
        QCOMPARE(Saved.GetText("TITLE", "50"), QStringLiteral("Glass Harbour"));
        QCOMPARE(Saved.GetText("TITLE", "70"), QStringLiteral("Saga"));
        QCOMPARE(Saved.GetText("DATE_RELEASED", "50"), QStringLiteral("1998-11-03"));
        // The locked genre keeps the file's "Drama" rather than the record's genres.
        QCOMPARE(Saved.GetText("GENRE", "50"), QStringLiteral("Drama"));
        QCOMPARE(Saved.GetText("DESCRIPTION", "50"), QStringLiteral("A diver finds a town under the lake."));
        QCOMPARE(Saved.GetText("DIRECTOR", "50"), QStringLiteral("Ana Lind, Bo Ek"));
        QCOMPARE(Saved.GetText("EDITED_BY", "50"), QStringLiteral("Cal Rue"));
        // The record has no producer, so the file's producer stays.
        QCOMPARE(Saved.GetText("PRODUCER", "50"), QStringLiteral("Kept Producer"));
        QCOMPARE(Saved.GetText("MY_OWN_TAG", "50"), QStringLiteral("kept"));
        QCOMPARE(Saved.GetText("IMDB_ID", "50"), QStringLiteral("tt0004711"));
        QCOMPARE(Saved.GetText("TMDB_ID", "50"), QStringLiteral("4711"));
        // Merge result: Ida Marsh gains Warden, Sam Cole keeps Boss, and Nell Park is appended.
        QCOMPARE(ActorTags(Saved), (QStringList{"Ida Marsh/Warden", "Sam Cole/Boss", "Nell Park/Diver"}));
        const ToolRun Extract = FBuilder.Run("mkvextract", {"tags", Film});
        QCOMPARE(Extract.ExitCode, 0);
        // As the tool itself writes it out, at the document's level 50 (mkvextract shows 50 as no level).
        QVERIFY2(QString::fromUtf8(Extract.Output)
                     .contains(QRegularExpression(QStringLiteral("<Name>TMDB_ID</Name>\\s*<String>4711</String>"))),
                 Extract.Output.constData());

        CheckCover(Film, "cover.jpg", "image/jpeg", Record.Poster);
    }

    // A TV episode filled into a real file: a locked description stays, Yes rebuilds the actors,
    // and the remembered choice takes the PNG poster without asking.
    void EpisodeIntoARealFile()
    {
        // Only level-50 tags; the fill must add a level-70 title for the show.
        const QString Episode = MakeFile({Tag("50", {Simple("TITLE", "Episode 3"), Simple("DESCRIPTION", "Own summary"),
                                                     Simple("ACTOR", "Old Guy", Simple("CHARACTER", "Role")),
                                                     Simple("ACTOR", "Gone Actor")})});
        QVERIFY(!Episode.isEmpty());
        TScriptedDialogs Dialogs;
        // Yes to the actors question replaces the file's actors, so "Gone Actor" goes and Old Guy
        // becomes Guard.
        Dialogs.Buttons << IDialogs::dbYes;
        CurrentSettings().HintDisplayAddPosterDialog = false;
        CurrentSettings().HintAddPosterChoice = true;
        TPosterAnswers Answers;
        TMovieData Record = EpisodeRecord();
        Record.overview = QStringLiteral("Their summary");
        Record.Poster = Picture("PNG");
        {
            TVideoTagEditorModel Model(FHost);
            QVERIFY(Model.OpenFiles({Episode}));
            Model.SetFieldLock(TTagField::Description, true);
            FillTagDataFromTheMovieDBItem(Model, Record, Answers.Ask());
            QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        }
        // With the dialog off and add remembered, the PNG poster is kept without a question.
        QCOMPARE(Answers.Asked, 0);
        QCOMPARE(Dialogs.Asked, QStringList{ActorsQuestion});

        TMKVTags Saved;
        QCOMPARE(Saved.LoadFromFile(Episode, false), int(mkvrcSuccess));
        QCOMPARE(Saved.GetText("TITLE", "50"), QStringLiteral("The Long Night"));
        QCOMPARE(Saved.GetText("TITLE", "70"), QStringLiteral("Northern Keep"));
        // The partial release date is written back as "2019-07", not padded.
        QCOMPARE(Saved.GetText("DATE_RELEASED", "50"), QStringLiteral("2019-07"));
        QCOMPARE(Saved.GetText("DESCRIPTION", "50"), QStringLiteral("Own summary"));
        QCOMPARE(Saved.GetText("WRITTEN_BY", "50"), QStringLiteral("Kit Moe"));
        QCOMPARE(Saved.GetText("TMDB_ID", "50"), QStringLiteral("1234567"));
        // The episode record has no IMDb ID, so none is written.
        QVERIFY(Saved.GetText("IMDB_ID", "50").isEmpty());
        QCOMPARE(ActorTags(Saved), (QStringList{"Ada Fenn/Lord", "Old Guy/Guard", "Pia Holm/Cook"}));

        CheckCover(Episode, "cover.png", "image/png", Record.Poster);
    }

private:
    // The file has exactly one attachment, the cover, and it holds the poster's bytes.
    void CheckCover(const QString &Media, const QString &Name, const QString &Type, const QByteArray &Poster)
    {
        const ToolRun Identify = FBuilder.Run("mkvmerge", {"-i", Media});
        const QString Output = QString::fromUtf8(Identify.Output);
        // Captures the attachment ID, MIME type, byte size and file name from each mkvmerge
        // identify line.
        const QRegularExpression Line(QStringLiteral("Attachment ID (\\d+): type '([^']*)', size (\\d+) bytes, file name '([^']*)'"));
        auto Matches = Line.globalMatch(Output);
        // Exactly one attachment line must match: a first match, then no second.
        QVERIFY2(Matches.hasNext(), qPrintable(Output));
        const QRegularExpressionMatch Match = Matches.next();
        QVERIFY2(!Matches.hasNext(), qPrintable(Output));
        QCOMPARE(Match.captured(4), Name);
        QCOMPARE(Match.captured(2), Type);
        QCOMPARE(Match.captured(3).toLongLong(), qint64(Poster.size()));
        const QString Copy = FBuilder.Path(QStringLiteral("extracted-") + Name);
        // mkvextract takes "ID:path" to write that attachment to the path.
        QCOMPARE(FBuilder.Run("mkvextract", {"attachments", Media, Match.captured(1) + ":" + Copy}).ExitCode, 0);
        QCOMPARE(FileBytes(Copy), Poster);
    }
};

// Unlike the texts tests, this runs with a full application object.
QTEST_MAIN(TestEditorTmdbFill)
#include "tst_editortmdbfill.moc"
