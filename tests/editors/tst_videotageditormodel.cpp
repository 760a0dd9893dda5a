/*
 * Tests the video tag editor model against real Matroska files. Each test builds fixture files
 * whose tags come from XML assembled by the helpers below, then opens them in a
 * TVideoTagEditorModel bound to a recording host. It drives fields, locks, actors, the track box
 * or a save, then checks the result in three ways: by reloading the file into a fresh TMKVTags, by
 * reading the mkvextract output, and from the dialog texts collected by TScriptedDialogs and the
 * host's log. initTestCase sets the tool paths once and snapshots the settings, and init restores
 * that snapshot before each test.
 */
#include "EditorActors.h"
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TPlainStreamListHost.h"
#include "TMKVInfoReport.h"
#include "TSettingsValues.h"
#include "TStreamList.h"
#include "TVideoTagEditorModel.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Value is HTML-escaped so it cannot break the XML, but Children is inserted raw so it can carry
// further Simple elements, such as a CHARACTER nested in an ACTOR. The multi-argument arg fills %1
// to %3 in one pass, so a % inside a value is never substituted again.
QString Simple(const QString &Name, const QString &Value, const QString &Children = {})
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>").arg(Name, Value.toHtmlEscaped(), Children);
}

// The Simple elements are joined with no separator and follow the Targets element inside one Tag.
QString Tag(const QString &Targets, const QStringList &Simples)
{
    return QStringLiteral("<Tag><Targets>%1</Targets>%2</Tag>").arg(Targets, Simples.join(QString()));
}

// Gives the body of a Targets element that selects one target type value, e.g. Level("50").
QString Level(const QString &Value)
{
    return QStringLiteral("<TargetTypeValue>%1</TargetTypeValue>").arg(Value);
}

// Produces the whole tags document that MakeFile hands to the fixture recipe, with one Tag per
// line.
QString TagsXml(const QStringList &Tags)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>%1</Tags>\n").arg(Tags.join(QLatin1Char('\n')));
}

// A file that cannot be opened reads as an empty array, so a before/after comparison of a missing
// file compares empty with empty.
QByteArray FileBytes(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A failed run yields a marker text rather than empty bytes, so it never looks like the output of
// a file without tags.
QByteArray ExtractedTags(const QString &Media)
{
    const ToolRun Run = FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Media});
    return Run.ExitCode == 0 ? Run.Output : QByteArray("<mkvextract failed>");
}

// The value of a tag in the file as a fresh load reads it.
QString TagInFile(const QString &Media, const QString &Name, const QString &Level, const QString &TrackUID = {})
{
    TMKVTags Document;
    // On failure this returns a marker that equals no value a test expects.
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return QStringLiteral("<load failed>");
    // The track scope is set before the lookup. An empty UID reads the tags that belong to no
    // track, which is where "Default" edits go.
    Document.ContextTrackUID = TrackUID;
    return Document.GetText(Name, Level);
}

// What a long run showed: "run on"/"run off" and "position/maximum" lines.
struct TProgressRecorder final : ILongRunHost
{
    // Entries arrive in call order, e.g. "run on", "0/3", …, "3/3", "0/0", "run off".
    QStringList Shown;
    void LongRunChanged(bool Running) override { Shown << (Running ? QStringLiteral("run on") : QStringLiteral("run off")); }
    void LongRunProgress(qint64 Position, qint64 Maximum) override { Shown << QStringLiteral("%1/%2").arg(Position).arg(Maximum); }
};

// A host that records its log lines and the entries whose picture was made again.
struct TRecordingHost
{
    // The stream-list host handed to each model under test; the tests also use its list and its
    // long-run host.
    TPlainStreamListHost Host;
    QStringList Log;
    TRecordingHost()
    {
        // The lambda holds this, so the struct is used where it was built and is not copied.
        Host.OnLog = [this](const QString &Text) { Log << Text; };
    }
};

} // namespace

// Each slot below is one test; QtTest runs init before each test and before each data row of a
// data-driven test.
class TestVideoTagEditorModel : public QObject
{
    Q_OBJECT

private:
    // Creates every fixture file: media via Make or MakePicture, plain text via WriteText, and
    // bare paths via Path.
    FixtureBuilder FBuilder;
    // The settings as they stood after initTestCase; init copies them back so a test that changes
    // settings does not affect later ones.
    TSettingsValues FSettings;

    // With no tags the recipe's TagsXml is left unset, which gives a file without tags. An empty
    // Name leaves the file name to the builder.
    QString MakeFile(const QStringList &Tags, const QString &Name = {})
    {
        FixtureRecipe Recipe;
        Recipe.FileName = Name;
        if (!Tags.isEmpty())
            Recipe.TagsXml = TagsXml(Tags);
        const QString Media = FBuilder.Make(Recipe);
        // An empty path means the build failed; the builder's error is printed and the empty path
        // is returned, so the caller's OpenFiles check fails next.
        if (Media.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Media;
    }

    // A film with fields at 50 and 70, two actors, a tag no field shows and a value the field
    // encodings cannot show as it is.
    QString MakeFilm(const QString &Title = QStringLiteral("Film"))
    {
        // The level-70 TITLE is what fills Show, and the level-30 tag is one no field shows. Title
        // changes both TITLE and COMMENT, so several films opened together hold different values.
        return MakeFile({Tag(Level("70"), {Simple("TITLE", "Saga")}),
                         Tag(Level("50"), {Simple("TITLE", Title), Simple("ARTIST", "Band"), Simple("RATING", "3.7"),
                                           Simple("COMMENT", "Note of " + Title),
                                           Simple("ACTOR", "Ann", Simple("CHARACTER", "Eve")), Simple("ACTOR", "Bob"),
                                           Simple("MY_OWN_TAG", "kept")}),
                         Tag(Level("30"), {Simple("TITLE", "Chapter tag")})});
    }

private slots:
    // Runs once before any test; the settings snapshot is taken after the tool paths are set.
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        FSettings = CurrentSettings();
    }

    // Restores the snapshot, undoing the search hosts that LookUps writes into the current
    // settings.
    void init()
    {
        CurrentSettings() = FSettings;
    }

    void OpeningWithoutFiles()
    {
        // Dialogs is declared first in each test, so every message the model shows lands in Asked
        // as "Kind: text".
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        // An empty file list is refused with an information message and opens nothing.
        QVERIFY(!Model.OpenFiles({}));
        QCOMPARE(Dialogs.Asked, QStringList{"Information: Please select a stream from the list first!"});
    }

    // A first file whose tags cannot be read gives no editor: saving its empty document would
    // wipe the file's tags.
    void OpeningAFileThatDoesNotLoad_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<int>("Code");
        // A text file named .mkv cannot be read as Matroska; the expected code for that case is
        // mkvrcProcessCrashed.
        QTest::newRow("not Matroska") << "notes.mkv" << mkvrcProcessCrashed;
        QTest::newRow("missing") << "missing.mkv" << mkvrcFileOpenError;
    }

    void OpeningAFileThatDoesNotLoad()
    {
        QFETCH(QString, Name);
        QFETCH(int, Code);
        // The missing case only asks for a path and never creates the file; the other case writes
        // a text file.
        const QString Path = Name == "missing.mkv" ? FBuilder.Path(Name) : FBuilder.WriteText(Name, "not a Matroska file\n");
        // Snapshot used to prove that nothing below writes to the file.
        const QByteArray Before = FileBytes(Path);
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(!Model.OpenFiles({Path}));
        QCOMPARE(Dialogs.Asked.size(), 1);
        // Only the start of the message is compared; the text derived from the result code closes
        // the checked prefix.
        QVERIFY2(Dialogs.Asked[0].startsWith("Error: Error while loading MKV tags from file: " + Path + ", " +
                                             ResultCodeToText(Code)),
                 qPrintable(Dialogs.Asked[0]));
        QVERIFY(Model.StreamNames.isEmpty());
        // ApplyChanges may run, but it must either report failure or still have no streams.
        QVERIFY(!Model.ApplyChanges() || Model.StreamNames.isEmpty());
        // The document remembers the failed load and refuses to save, so the file's tags cannot be
        // replaced by an empty set.
        QCOMPARE(Model.MKVTags.SaveToFile(Path), mkvrcSaveAfterFailedLoad);
        QCOMPARE(FileBytes(Path), Before);
    }

    void Opening()
    {
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        QVERIFY(Dialogs.Asked.isEmpty());
        // After opening, the edit target is level 50.
        QCOMPARE(Model.TargetTypeValue(), QStringLiteral("50"));
        QCOMPARE(Model.Values.Title, QStringLiteral("Film"));
        // Show is read from the level-70 tag, not from level 50.
        QCOMPARE(Model.Values.Show, QStringLiteral("Saga"));
        QCOMPARE(Model.Values.Artist, QStringLiteral("Band"));
        // The CHARACTER nested under Ann's ACTOR becomes her row's second column; Bob has none, so
        // his is empty.
        QCOMPARE(Model.ActorRows, (std::vector<TActorRow>{{"Ann", "Eve"}, {"Bob", ""}}));
        // Default, then the file's own two tracks.
        QCOMPARE(Model.TrackBoxItems.size(), 3);
        QCOMPARE(Model.TrackBoxItems.first(), QStringLiteral("Default"));
        // The rest of the box lists exactly the file's track UIDs, in the same order.
        QCOMPARE(Model.FileTrackUIDs, Model.TrackBoxItems.mid(1));
        // The original is a document of its own.
        Model.Values.Title = QStringLiteral("Changed");
        // TabChanged stores the field values into MKVTags. The original keeps "Film", which shows
        // that the two documents do not share tags.
        Model.TabChanged();
        QCOMPARE(Model.MKVTags.GetText("TITLE", "50"), QStringLiteral("Changed"));
        QCOMPARE(Model.MKVTagsOriginal.GetText("TITLE", "50"), QStringLiteral("Film"));
    }

    // Typing is kept by a tab change and dropped by a change of the edit target.
    void StoreFirstActions()
    {
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        Model.Values.Title = QStringLiteral("Typed");
        // Index 1 shows the level-70 values ("Saga") and index 3 the level-50 values, as the
        // following checks show. Typing that was never stored is lost by this switch.
        Model.EditTargetChosen(1);
        QCOMPARE(Model.Values.Title, QStringLiteral("Saga"));
        Model.EditTargetChosen(3);
        QCOMPARE(Model.Values.Title, QStringLiteral("Film"));

        Model.Values.Title = QStringLiteral("Typed");
        // Storing first makes the typed title survive the round trip through another edit target.
        Model.TabChanged();
        Model.EditTargetChosen(1);
        Model.EditTargetChosen(3);
        QCOMPARE(Model.Values.Title, QStringLiteral("Typed"));
        QCOMPARE(Model.Values.Artist, QStringLiteral("Band"));
    }

    void ClearAllFieldsKeepsLockedFieldsAndRating()
    {
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        // The field's value is not fixed here, only that the stored "3.7" makes it positive.
        const int Rating = Model.Values.Rating;
        QVERIFY(Rating > 0);
        Model.SetFieldLock(TTagField::Title, true);
        // Locked fields, Rating and the actor rows survive the clear.
        Model.ClearAllFieldsClicked();
        QCOMPARE(Model.Values.Title, QStringLiteral("Film"));
        QCOMPARE(Model.Values.Artist, QString());
        QCOMPARE(Model.Values.Comment, QString());
        // The clear reaches the document too: ARTIST is emptied, the locked TITLE stays, and
        // MY_OWN_TAG, which no field shows, is left untouched.
        QCOMPARE(Model.MKVTags.GetText("ARTIST", "50"), QString());
        QCOMPARE(Model.MKVTags.GetText("TITLE", "50"), QStringLiteral("Film"));
        QCOMPARE(Model.MKVTags.GetText("MY_OWN_TAG", "50"), QStringLiteral("kept"));
        QCOMPARE(Model.ActorRows.size(), size_t(2));
    }

    void LockAll()
    {
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        // Set beforehand so the check further down can show that SetAllLocked(false) leaves the
        // country lock as it was.
        Model.CountryLocked = true;
        Model.SetAllLocked(true);
        QVERIFY(Model.ActorsLocked);
        // Locking everything yields exactly the video field set; the set includes the date and
        // sort-order fields but no audio field such as Album.
        QCOMPARE(Model.Values.Locks, TVideoTagEditorModel::VideoFields());
        QVERIFY(Contains(Model.Values.Locks, TTagField::RecordingDate));
        QVERIFY(Contains(Model.Values.Locks, TTagField::ShowSortOrder));
        QVERIFY(!Contains(Model.Values.Locks, TTagField::Album)); // an audio field
        Model.SetAllLocked(false);
        // Unlocking clears every field lock and the actor lock.
        QVERIFY(Model.Values.Locks.none());
        QVERIFY(!Model.ActorsLocked);
        QVERIFY(Model.CountryLocked);
    }

    void TrackBox_data()
    {
        QTest::addColumn<int>("Files");
        QTest::addColumn<QString>("Entered"); // "#0" stands for the file's first track UID
        QTest::addColumn<bool>("Accepted");
        QTest::addColumn<QString>("Warning");
        QTest::newRow("a track of the file") << 1 << "#0" << true << "";
        // "Default" is matched without regard to case.
        QTest::newRow("Default in any case") << 1 << "default" << true << "";
        QTest::newRow("a number the file has no track for") << 1 << "12345" << false
                                                            << "Warning: \"12345\" is not a track UID of this file.\r\n"
                                                               "Choose \"Default\" or one of the listed track UIDs.";
        QTest::newRow("not a number") << 1 << "abc" << false
                                      << "Warning: \"abc\" is not a track UID of this file.\r\n"
                                         "Choose \"Default\" or one of the listed track UIDs.";
        // With two files open the box holds only "Default", so even a UID that the first file
        // really has is refused.
        QTest::newRow("several files: a track of the first") << 2 << "#0" << false
                                                             << "Warning: Several files are open: their tracks differ, so "
                                                                "only the track \"Default\" can be edited.";
        QTest::newRow("several files: Default") << 2 << "Default" << true << "";
    }

    void TrackBox()
    {
        QFETCH(int, Files);
        QFETCH(QString, Entered);
        QFETCH(bool, Accepted);
        QFETCH(QString, Warning);
        QStringList Names{MakeFilm()};
        if (Files > 1)
            Names << MakeFilm(QStringLiteral("Second"));
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles(Names));
        // The first track UID of the first file, parsed from the info text its load produced.
        const QString FirstTrack = ParseTrackUIDs(Model.MKVTags.InfoText).value(0);
        QVERIFY(!FirstTrack.isEmpty());
        if (Files > 1)
            QCOMPARE(Model.TrackBoxItems, QStringList{"Default"});
        const QString UID = Entered == "#0" ? FirstTrack : Entered;
        // Typed before the track changes, to see where it is stored.
        Model.Values.Title = QStringLiteral("For the track");
        QCOMPARE(Model.TrackEntered(UID), Accepted);
        QCOMPARE(Dialogs.Asked, Warning.isEmpty() ? QStringList() : QStringList{Warning});
        // A rejected entry leaves everything as it was: no context change, the box text reset to
        // "Default", no new item, and the fields neither stored nor refilled.
        if (!Accepted) {
            QCOMPARE(Model.ContextTrackUID, QString());
            QCOMPARE(Model.TrackBoxText, QStringLiteral("Default"));
            QVERIFY(!Model.TrackBoxItems.contains(UID));
            QCOMPARE(Model.Values.Title, QStringLiteral("For the track")); // nothing stored or refilled
            return;
        }
        // The fields were stored at the track left before the new one was shown.
        Model.MKVTags.ContextTrackUID.clear();
        QCOMPARE(Model.MKVTags.GetText("TITLE", "50"), QStringLiteral("For the track"));
        if (UID.compare("Default", Qt::CaseInsensitive) == 0) {
            QCOMPARE(Model.ContextTrackUID, QString());
            return;
        }
        QCOMPARE(Model.ContextTrackUID, UID);
        // The fields are refilled from the new track, which has no title of its own.
        QCOMPARE(Model.Values.Title, QString());
        Model.Values.Title = QStringLiteral("Track title");
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        // After the save, the track's title and the no-track title are separate values in the
        // file.
        QCOMPARE(TagInFile(Names[0], "TITLE", "50", UID), QStringLiteral("Track title"));
        QCOMPARE(TagInFile(Names[0], "TITLE", "50"), QStringLiteral("For the track"));
    }

    void Actors()
    {
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        // The new placeholder row is appended after Ann and Bob, so its index is 2.
        const int Row = Model.AddActor();
        QCOMPARE(Row, 2);
        QCOMPARE(Model.ActorRows[2], (TActorRow{ActorNamePlaceholder, ActorCharacterPlaceholder}));
        QVERIFY(Model.SetActorName(Row, QStringLiteral("Cid")));
        QVERIFY(Model.SetActorCharacter(Row, QStringLiteral("Hero")));
        // The move functions return the row's new index. Up from 2 gives 1; up from 0 and down
        // from the last row stay put. After these the order is Ann, Cid, Bob.
        QCOMPARE(Model.MoveActorUp(Row), 1);
        QCOMPARE(Model.MoveActorUp(0), 0);
        QCOMPARE(Model.MoveActorDown(2), 2);
        // Lookup ignores case and returns the row index, or -1 when the name is not on the list.
        QCOMPARE(Model.ListViewActorsAlreadyOnList(QStringLiteral("cID")), 1);
        QCOMPARE(Model.ListViewActorsAlreadyOnList(QStringLiteral("Dan")), -1);
        QVERIFY(Model.DeleteActor(0));
        // An index past the end is refused.
        QVERIFY(!Model.DeleteActor(5));
        const std::vector<TActorRow> Expected{{"Cid", "Hero"}, {"Bob", ""}};
        QCOMPARE(Model.ActorRows, Expected);
        // The rows are what the document holds.
        Model.ListActors();
        QCOMPARE(Model.ActorRows, Expected);
        TMKVRootTag *Root = nullptr;
        int Index = -1;
        // Index is the actor tag's position in Root->Tags.
        QVERIFY(Model.FindActorTagAndRootByIndex(1, Root, Index));
        QCOMPARE(Root->Tags[size_t(Index)]->Value, QStringLiteral("Bob"));
        // A failed lookup resets both outputs, even though the previous call had set them.
        QVERIFY(!Model.FindActorTagAndRootByIndex(2, Root, Index));
        QCOMPARE(Root, nullptr);
        QCOMPARE(Index, -1);

        // A row left with its placeholder is not written; the other actors are, in their order.
        QCOMPARE(Model.AddActor(), 2);
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        const QByteArray Tags = ExtractedTags(Film);
        QVERIFY(!Tags.contains("Enter actor"));
        QVERIFY(!Tags.contains("Click here"));
        // The file keeps the list order: Cid is written before Bob.
        QVERIFY(Tags.indexOf("Cid") < Tags.indexOf("Bob"));
        QVERIFY(Tags.contains("<String>Hero</String>"));
        QVERIFY(!Tags.contains("Ann"));

        // Reopens the saved file in a new model to read back what was written.
        TVideoTagEditorModel Reopened(Host.Host);
        QVERIFY(Reopened.OpenFiles({Film}));
        QCOMPARE(Reopened.ActorRows, Expected);
        // Clearing the actors empties the document's actor tags too, since relisting finds none,
        // while other tags such as MY_OWN_TAG remain.
        Reopened.ClearAllActors();
        QVERIFY(Reopened.ActorRows.empty());
        Reopened.ListActors();
        QVERIFY(Reopened.ActorRows.empty());
        QCOMPARE(Reopened.MKVTags.GetText("MY_OWN_TAG", "50"), QStringLiteral("kept"));
    }

    // The actors of another level or track are not the list's.
    void ActorsInScopeOnly()
    {
        TMKVTags Document;
        // Four root tags: A and D are level 50 with no track, B is level 50 on track 9, and C is
        // level 60.
        for (const auto &[Targets, Actor] : std::vector<std::pair<QList<QPair<QString, QString>>, QString>>{
                 {{{"TargetTypeValue", "50"}}, "A"},
                 {{{"TargetTypeValue", "50"}, {"TrackUID", "9"}}, "B"},
                 {{{"TargetTypeValue", "60"}}, "C"},
                 {{{"TargetTypeValue", "50"}}, "D"}}) {
            TMKVRootTag *Root = Document.AddRootTag(QString());
            for (const auto &[Name, Value] : Targets)
                Root->AddTarget(Name, Value);
            Root->AddValueByName("actor", Actor);
        }
        // The first member is the level and the last is the track UID; the empty ones match no
        // track.
        const TActorScope Film{"50", {}, {}, {}};
        // B is left out by its track and C by its level, so the list spans roots 0 and 3.
        QCOMPARE(ListActors(Document, Film), (std::vector<TActorRow>{{"A", ""}, {"D", ""}}));
        QCOMPARE(ListActors(Document, TActorScope{"50", {}, {}, "9"}), (std::vector<TActorRow>{{"B", ""}}));
        // Swapping across root tags moves the tags and their parent links.
        QVERIFY(SwapActorTags(Document, Film, 0, 1));
        QCOMPARE(ListActors(Document, Film), (std::vector<TActorRow>{{"D", ""}, {"A", ""}}));
        QCOMPARE(FindActorTagByIndex(Document, Film, 0)->TMKVTagBase::Parent, Document.Tags[0].get());
        QCOMPARE(FindActorTagByIndex(Document, Film, 1)->TMKVTagBase::Parent, Document.Tags[3].get());
        // Clearing removes only the tags in scope; C at level 60 remains.
        ClearActorTags(Document, Film);
        QVERIFY(ListActors(Document, Film).empty());
        QCOMPARE(ListActors(Document, TActorScope{"60", {}, {}, {}}).size(), size_t(1));
    }

    // One file: the fields, the actors and every tag beyond the fields go to the file; values the
    // user did not touch go back as they were read.
    void SavingOneFile()
    {
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        // The file is put on the host's list first so the entry can be looked up after the save;
        // the log is cleared so its first lines are the save's.
        QVERIFY(Host.Host.AddFileToList(Film));
        Host.Log.clear();
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        Model.Values.Title = QStringLiteral("New title");
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        QVERIFY(Dialogs.Asked.isEmpty());
        QCOMPARE(TagInFile(Film, "TITLE", "50"), QStringLiteral("New title"));
        // Rating is not touched, so the stored "3.7" is written back as read.
        QCOMPARE(TagInFile(Film, "RATING", "50"), QStringLiteral("3.7"));
        QCOMPARE(TagInFile(Film, "MY_OWN_TAG", "50"), QStringLiteral("kept"));
        QCOMPARE(TagInFile(Film, "TITLE", "30"), QStringLiteral("Chapter tag"));
        QCOMPARE(TagInFile(Film, "TITLE", "70"), QStringLiteral("Saga"));
        QVERIFY(ExtractedTags(Film).contains("<String>Eve</String>"));
        // The save adds a DATE_TAGGED value at level 50.
        QVERIFY(!TagInFile(Film, "DATE_TAGGED", "50").isEmpty());
        QCOMPARE(Host.Log.mid(0, 2), (QStringList{"Saving MKV tag to file: " + Film,
                                                  "Successfully saved MKV tag to file: " + Film}));
        // The list entry shows the file as it is now.
        TStreamItem *Item = Host.Host.Streams().Find(Film);
        QVERIFY(Item);
        // The entry's tags were reloaded after the save, so it shows the new title.
        QCOMPARE(Item->MKVTags->GetText("TITLE", "50"), QStringLiteral("New title"));
    }

    // Several files: an unlocked field goes to every file (empty deletes), a locked one keeps
    // each file's own value, and only the fields are written.
    void SavingSeveralFiles()
    {
        const QStringList Names{MakeFilm("One"), MakeFilm("Two"), MakeFilm("Three")};
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TProgressRecorder Progress;
        // Progress is declared after Host and so is destroyed first; the pointer is cleared again
        // at the end of the test.
        Host.Host.LongRuns().SetHost(&Progress);
        TVideoTagEditorModel Model(Host.Host);
        QStringList Started;
        // The model passes a zero-based index; the record shows it one-based, e.g. "1/3 <name>".
        Model.OnFileProgress = [&Started](int Index, int Count, const QString &Name) {
            Started << QStringLiteral("%1/%2 %3").arg(Index + 1).arg(Count).arg(Name);
        };
        QVERIFY(Model.OpenFiles(Names));
        Model.SetFieldLock(TTagField::Title, true);
        Model.Values.Artist = QStringLiteral("Everyone");
        // An empty unlocked field deletes the value in every file.
        Model.Values.Comment.clear();
        // This actor exists only in the first file's document, and the check in the loop proves it
        // is not written to any file.
        Model.AddActor();
        Model.SetActorName(2, QStringLiteral("Only in the first document"));
        QVERIFY(Model.ApplyChanges());
        for (const QString &Name : Names) {
            QCOMPARE(TagInFile(Name, "ARTIST", "50"), QStringLiteral("Everyone"));
            QCOMPARE(TagInFile(Name, "COMMENT", "50"), QString());
            QCOMPARE(TagInFile(Name, "MY_OWN_TAG", "50"), QStringLiteral("kept"));
            QCOMPARE(TagInFile(Name, "RATING", "50"), QStringLiteral("3.7"));
            QVERIFY(!ExtractedTags(Name).contains("Only in the first"));
        }
        // The locked title keeps each file's own value.
        QCOMPARE(TagInFile(Names[0], "TITLE", "50"), QStringLiteral("One"));
        QCOMPARE(TagInFile(Names[2], "TITLE", "50"), QStringLiteral("Three"));
        // The last log line is the summary of the run.
        QCOMPARE(Host.Log.last(), QStringLiteral("Detailed MKV tag edit multiple files, success: 3, failed: 0"));
        QVERIFY(Dialogs.Asked.isEmpty());
        QCOMPARE(Started, (QStringList{"1/3 " + Names[0], "2/3 " + Names[1], "3/3 " + Names[2]}));
        QCOMPARE(Progress.Shown.first(), QStringLiteral("run on"));
        QVERIFY(Progress.Shown.contains("0/3"));
        QVERIFY(Progress.Shown.contains("3/3"));
        // Progress resets to 0/0 before the run is switched off.
        QCOMPARE(Progress.Shown.mid(Progress.Shown.size() - 2), (QStringList{"0/0", "run off"}));
        Host.Host.LongRuns().SetHost(nullptr);
    }

    // Nothing is written at all: not even the tidying a save does (two root tags of one level
    // joined, a duplicate dropped) reaches the files.
    void SavingSeveralFilesWithEveryFieldLocked()
    {
        QStringList Names;
        // The two level-50 root tags and the duplicate COMMENT are what a save would tidy, so any
        // write would change the bytes.
        for (const char *Title : {"One", "Two", "Three"})
            Names << MakeFile({Tag(Level("50"), {Simple("TITLE", QString::fromLatin1(Title)), Simple("ARTIST", "Band")}),
                               Tag(Level("70"), {Simple("TITLE", "Saga")}),
                               Tag(Level("50"), {Simple("COMMENT", "split"), Simple("COMMENT", "split")})});
        QList<QByteArray> Before;
        for (const QString &Name : Names)
            Before << FileBytes(Name);
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles(Names));
        // Locking every field means no value is applied; the title typed after the lock is ignored
        // as well.
        Model.SetAllLocked(true);
        Model.Values.Title = QStringLiteral("Typed into a locked field");
        // Writing nothing still counts as success.
        QVERIFY(Model.ApplyChanges());
        for (int i = 0; i < Names.size(); ++i)
            QVERIFY2(FileBytes(Names[i]) == Before[i], qPrintable(Names[i]));
    }

    // A file that does not load and a file whose save throws are failed files; the others are
    // saved and the failed ones are left as they were.
    void FailuresInSeveralFiles()
    {
        const QString Good1 = MakeFilm("One");
        const QString Broken = FBuilder.WriteText("broken.mkv", "not a Matroska file\n");
        const QString Blocked = MakeFilm("Blocked");
        const QString Good2 = MakeFilm("Two");
        // The save writes its tags file beside the media file and never over an existing one.
        FBuilder.WriteText("broken.mkv.xml", "in the way");
        // A copy at Blocked + ".xml" stands in the way, so that file's save fails.
        QFile::copy(FBuilder.Path("broken.mkv.xml"), Blocked + ".xml");
        const QByteArray BrokenBefore = FileBytes(Broken);
        const QByteArray BlockedTags = ExtractedTags(Blocked);

        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        Model.DirectMode = true;
        // Broken fails at load and Blocked at save; Good1 and Good2 follow each failure in the
        // list, which shows that one failed file does not stop the rest.
        QVERIFY(Model.OpenFiles({Good1, Broken, Blocked, Good2}));
        Model.Values.Artist = QStringLiteral("Everyone");
        QVERIFY(!Model.ApplyChanges());
        QCOMPARE(TagInFile(Good1, "ARTIST", "50"), QStringLiteral("Everyone"));
        QCOMPARE(TagInFile(Good2, "ARTIST", "50"), QStringLiteral("Everyone"));
        QCOMPARE(FileBytes(Broken), BrokenBefore);
        QCOMPARE(ExtractedTags(Blocked), BlockedTags);
        // Three messages: the load error, the save error and the final summary.
        QCOMPARE(Dialogs.Asked.size(), 3);
        QVERIFY2(Dialogs.Asked[0].startsWith("Error: Error while loading MKV tags from file: " + Broken + ", "),
                 qPrintable(Dialogs.Asked[0]));
        QVERIFY2(Dialogs.Asked[1].startsWith("Error: Error while saving MKV tag to file: " + Blocked + "\r\n"),
                 qPrintable(Dialogs.Asked[1]));
        QCOMPARE(Dialogs.Asked[2], QStringLiteral("Information: Detailed MKV tag edit multiple files, success: 2, failed: 2."));
        // The file that failed to load is never offered for saving.
        QVERIFY(!Host.Log.filter("Saving MKV tag to file: " + Broken).size());
        // The log's summary has no closing period, unlike the dialog's.
        QCOMPARE(Host.Log.last(), QStringLiteral("Detailed MKV tag edit multiple files, success: 2, failed: 2"));
    }

    // A Save asked for while a save runs (the events it lets run) does nothing.
    void SaveWhileSaving()
    {
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        bool SawSaving = false;
        TVideoTagEditorModel::TSaveOutcome Inner = TVideoTagEditorModel::TSaveOutcome::Saved;
        // A zero timer fires only when events are processed, so it runs inside the outer save,
        // which is when Saving() must be true.
        QTimer::singleShot(0, [&] {
            SawSaving = Model.Saving();
            Inner = Model.SaveClicked();
        });
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        QVERIFY(SawSaving);
        QCOMPARE(Inner, TVideoTagEditorModel::TSaveOutcome::NotSaved);
        QVERIFY(!Model.Saving());
        // Only the outer save ran, so there is a single "Saving MKV tag" line.
        QCOMPARE(Host.Log.filter("Saving MKV tag").size(), 1);
    }

    void CoverArt()
    {
        const QString Film = MakeFilm();
        const QString Poster = FBuilder.MakePicture("poster.jpg", 60, 90);
        QVERIFY(!Poster.isEmpty());
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        {
            TVideoTagEditorModel Model(Host.Host);
            QVERIFY(Model.OpenFiles({Film}));
            Model.CoverArtTempFileName = Poster;
            QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        }
        QVERIFY(Host.Log.contains("Successfuly saved cover arts for: " + Film));
        const ToolRun Identify = FixtureBuilder::Run("mkvmerge", {"-i", Film});
        // The attachment is named cover.jpg, whatever the picture file was called.
        QVERIFY2(Identify.Output.contains("file name 'cover.jpg'"), Identify.Output.constData());
        // The poster was the model's to delete.
        QVERIFY(!QFile::exists(Poster));
    }

    void Guess()
    {
        TRecordingHost Host;
        // A model with no file open: GuessTags leaves a typed title alone.
        TVideoTagEditorModel Template(Host.Host);
        Template.Values.Title = QStringLiteral("As typed");
        Template.GuessTags();
        QCOMPARE(Template.Values.Title, QStringLiteral("As typed"));

        // A file with no tags, so every value comes from the name.
        const QString Episode = MakeFile({}, QStringLiteral("Show_Name_S02E05.mkv"));
        TScriptedDialogs Dialogs;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Episode}));
        Model.Values.Artist = QStringLiteral("Kept");
        Model.GuessTags();
        // Underscores become spaces and the extension is dropped; S02E05 gives season 2 and
        // episode 5, while Artist, already filled, is kept.
        QCOMPARE(Model.Values.Title, QStringLiteral("Show Name S02E05"));
        QCOMPARE(Model.Values.Artist, QStringLiteral("Kept"));
        QCOMPARE(Model.Values.SeasonNumber, 2);
        QCOMPARE(Model.Values.EpisodeNumber, 5);
    }

    void LookUps_data()
    {
        QTest::addColumn<QString>("Kind");
        QTest::addColumn<QStringList>("Fields"); // show, title, URL field
        QTest::addColumn<bool>("WithFile");
        QTest::addColumn<QString>("Url");
        QTest::addColumn<QString>("Asked");
        const QString Nothing = QStringLiteral("Warning: No available information to execute a query.\r\n"
                                               "Please fill in the artist and title fields first!");
        // The title is percent-encoded as UTF-8 and the word lyrics is appended.
        QTest::newRow("lyrics from the fields") << "lyrics" << QStringList{"", "Am\u00e9lie", ""} << true
                                                << "https://search.example/search?as_q=Am%C3%A9lie%20lyrics" << "";
        // With no title, the file name is used instead: underscores become spaces and the
        // extension is dropped.
        QTest::newRow("lyrics from the file name") << "lyrics" << QStringList{"", "", ""} << true
                                                   << "https://search.example/search?as_q=My%20Film%20lyrics" << "";
        QTest::newRow("lyrics without anything") << "lyrics" << QStringList{"", "", ""} << false << "" << Nothing;
        // Show is preferred over title, and the # is sent as %23.
        QTest::newRow("IMDb show title first") << "imdb" << QStringList{"#Alive", "Pilot", ""} << false
                                               << "https://films.example/find?q=%23Alive&s=all" << "";
        QTest::newRow("visit a web address") << "visit" << QStringList{"", "", "https://example.com/x"} << false
                                             << "https://example.com/x" << "";
        // Only http, https and ftp addresses are opened; a file URL gives a warning and an empty
        // result.
        QTest::newRow("visit a local program") << "visit" << QStringList{"", "", "file:///usr/bin/xterm"} << false << ""
                                               << "Warning: Only web addresses (http, https or ftp) can be visited:\r\n"
                                                  "file:///usr/bin/xterm";
        // An empty field yields an empty URL with no message.
        QTest::newRow("visit nothing") << "visit" << QStringList{"", "", ""} << false << "" << "";
    }

    void LookUps()
    {
        QFETCH(QString, Kind);
        QFETCH(QStringList, Fields);
        QFETCH(bool, WithFile);
        QFETCH(QString, Url);
        QFETCH(QString, Asked);
        // The test hosts make the expected URLs fixed; init restores the previous settings for the
        // next test.
        CurrentSettings().WebSearchHost = QStringLiteral("https://search.example");
        CurrentSettings().IMDbHost = QStringLiteral("https://films.example");
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        if (WithFile)
            Model.StreamNames = {QStringLiteral("/films/My_Film.mkv")};
        Model.Values.Show = Fields[0];
        Model.Values.Title = Fields[1];
        Model.Values.PodcastURL = Fields[2];
        const QUrl Result = Kind == "lyrics" ? Model.LyricsSearchUrl()
                            : Kind == "imdb" ? Model.IMDbLookUpUrl()
                                             : Model.VisitUrl();
        // Fully encoded form, so the percent escapes themselves are compared.
        QCOMPARE(Result.toString(QUrl::FullyEncoded), Url);
        QCOMPARE(Dialogs.Asked, Asked.isEmpty() ? QStringList() : QStringList{Asked});
    }

    // A template saved under a new name is made from the tag-less file first; cancelling the
    // file dialog saves nothing.
    void TemplateSave()
    {
        const QString Dummy = MakeFile({}, QStringLiteral("Dummy.mkv"));
        const QString Target = FBuilder.Path("template.mkv");
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        Model.TemplateMode = true;
        Model.DummyFileName = Dummy;
        Model.Values.Title = QStringLiteral("Template title");
        // No file name is queued, so the save dialog counts as cancelled: NotSaved and no file.
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::NotSaved);
        QVERIFY(!QFile::exists(Target));
        // The name is given without .mkv and the save adds it, landing on Target.
        Dialogs.Files.enqueue({Target.chopped(4)}); // typed without the ending, which it gets
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        // After saving, the model refers to the new file.
        QCOMPARE(Model.StreamNames, QStringList{Target});
        QCOMPARE(TagInFile(Target, "TITLE", "50"), QStringLiteral("Template title"));
        // The dummy file is left without the template's values.
        QVERIFY(ExtractedTags(Dummy).isEmpty() || !ExtractedTags(Dummy).contains("Template title"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI; its event loop serves the timer in
// SaveWhileSaving.
QTEST_GUILESS_MAIN(TestVideoTagEditorModel)
#include "tst_videotageditormodel.moc"
