/*
 * Copies a movie record into the video tag editor's model, leaving every field the user has
 * locked. FillTagDataFromTheMovieDBItem runs its steps in a fixed order: plain fields, the two
 * identifiers, the poster, the actors, then the crew, so the poster question comes before the
 * actors question. The poster choice travels through the shared settings: the asker writes the
 * answer there and the fill reads it back right after. Record lists hold "left=right" lines, split
 * by one helper for cast, guest stars and crew.
 */
#include "EditorTmdbFill.h"

#include "IDialogs.h"
#include "ILog.h"
#include "TMovieData.h"
#include "TSettingsValues.h"
#include "TVideoTagEditorModel.h"
#include "TagNames.h"
#include "TempFiles.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

const QString ActorsQuestion = QStringLiteral(
    "There are already actors on the actors list. Click 'YES' to clear the existing list and add the new items, "
    "'NO' to add only new actors that are not on the existing list (merge).");

bool Unlocked(const TVideoTagEditorModel &Model, TTagField Field)
{
    // A field is locked when it is in the model's lock list; a field not in the list may be
    // overwritten by the fill.
    return !Contains(Model.Values.Locks, Field);
}

// A record line "left=right" split at its first "=", as the service's lists are built; a line
// without "=" or without a right side names nobody and is skipped.
struct TPair
{
    QString Left;
    QString Right;
};

bool SplitLine(const QString &Line, TPair &Pair)
{
    const qsizetype Equals = Line.indexOf(QLatin1Char('='));
    // For "Hero=Someone" Left is "Hero" and Right is "Someone"; "Hero=" and "Hero" answer false,
    // while "=Someone" passes with an empty left side.
    if (Equals < 0 || Equals + 1 >= Line.size())
        return false;
    Pair = {Line.left(Equals), Line.mid(Equals + 1)};
    return true;
}

// Digits only, within 0..Maximum; anything else is 0, so the model never holds a value the
// window's box would change behind the user's back.
int DatePart(const QString &Text, qsizetype From, qsizetype Length, int Maximum)
{
    const QString Part = Text.mid(From, Length);
    if (Part.isEmpty())
        return 0;
    // Checking each character rejects a sign that toInt would accept, so "-1" answers 0 rather
    // than a negative part.
    for (const QChar C : Part)
        if (C < QLatin1Char('0') || C > QLatin1Char('9'))
            return 0;
    const int Value = Part.toInt();
    return Value <= Maximum ? Value : 0;
}

void FillIdentifiers(TVideoTagEditorModel &Model, const TMovieData &MovieData)
{
    // The identifiers are written in the editor's own track, edition and chapter context at level
    // 50, and only when the record has them, so an empty id leaves any existing one untouched.
    const TFieldMapContext Context = Model.Context();
    Model.MKVTags.ContextTrackUID = Context.TrackUID;
    Model.MKVTags.ContextEdition = Context.EditionUID;
    Model.MKVTags.ContextChapter = Context.ChapterUID;
    if (!MovieData.imdb_id.isEmpty())
        Model.MKVTags.SetText(QStringLiteral("IMDB_ID"), MovieData.imdb_id, QStringLiteral("50"));
    if (!MovieData.ID.isEmpty())
        Model.MKVTags.SetText(QStringLiteral("TMDB_ID"), MovieData.ID, QStringLiteral("50"));
}

void DiscardPendingPoster(TVideoTagEditorModel &Model)
{
    // The previous fill's pending poster is removed first, so a new fill never leaves it behind;
    // the name is cleared even when the file is already gone.
    if (!Model.CoverArtTempFileName.isEmpty() && QFileInfo(Model.CoverArtTempFileName).isFile())
        QFile::remove(Model.CoverArtTempFileName);
    Model.CoverArtTempFileName.clear();
}

// The poster's bytes in a new private temporary file; the name, or empty after logging why
// not. A file that could not be written whole is removed: a cut picture must not become a cover.
QString WritePoster(const QByteArray &Poster, const QString &Extension)
{
    try {
        TTempFile Temp = TTempFile::Create(Extension);
        QFile File(Temp.FileName());
        // Every step must succeed: a short write, a failed flush or an error found on close all
        // fall through to the log.
        if (File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Poster) == Poster.size() &&
            File.flush()) {
            File.close();
            if (File.error() == QFileDevice::NoError)
                return Temp.Release();
        }
        ILog::Current().Log(QStringLiteral("Error while writing the poster to: ") + Temp.FileName() +
                                QStringLiteral("\r\n") + File.errorString(),
                            false);
    } catch (const std::exception &Error) {
        ILog::Current().Log(QStringLiteral("Error while writing the poster: ") + QString::fromLocal8Bit(Error.what()),
                            false);
    }
    return QString();
}

void FillPoster(TVideoTagEditorModel &Model, const TMovieData &MovieData, const TAskAddPoster &AskAddPoster)
{
    DiscardPendingPoster(Model);
    if (MovieData.Poster.isEmpty())
        return;
    const QString Extension = PosterExtension(MovieData.Poster);
    if (Extension.isEmpty()) {
        // Asking about a picture that would then be refused makes no sense.
        ILog::Current().Log(QStringLiteral("The poster is neither a JPEG nor a PNG picture and is not added."), false);
        return;
    }
    // Series auto-tagging neither asks nor reads the stored choice and always writes the poster.
    // The asker runs before the choice is read, so a fresh answer is the one used.
    if (CurrentSettings().HintDisplayAddPosterDialog && !Model.SeriesAutoTagMode && AskAddPoster)
        AskAddPoster();
    if (CurrentSettings().HintAddPosterChoice || Model.SeriesAutoTagMode)
        Model.CoverArtTempFileName = WritePoster(MovieData.Poster, Extension);
}

void AddOrCompleteActor(TVideoTagEditorModel &Model, const QString &Name, const QString &Character)
{
    // A negative row means the name is not listed yet. A new actor is added both to the document
    // and to ActorRows, keeping the two in step. A listed actor only gains a character when it has
    // none, so a character the user set is kept.
    const int Row = Model.ListViewActorsAlreadyOnList(Name);
    if (Row < 0) {
        TMKVTag *Tag = Model.AddActorTag();
        if (!Tag)
            return;
        Tag->Value = Name;
        // An empty CHARACTER would only be an empty tag in the file.
        if (!Character.isEmpty())
            Tag->SetValueByName(QStringLiteral("CHARACTER"), Character);
        Model.ActorRows.push_back({Name, Character});
    } else if (Model.ActorRows[size_t(Row)].Character.isEmpty() && !Character.isEmpty()) {
        Model.SetActorCharacter(Row, Character);
    }
}

void FillActors(TVideoTagEditorModel &Model, const TMovieData &MovieData)
{
    // A locked actors list, or a record without cast and guest stars, changes nothing and asks no
    // question.
    if (Model.ActorsLocked || (MovieData.Cast.isEmpty() && MovieData.GuestStars.isEmpty()))
        return;
    if (Model.SeriesAutoTagMode) {
        Model.ClearAllActors();
    } else if (!Model.ActorRows.empty()) {
        // A closed box merges: it keeps what the user had.
        if (IDialogs::Current().Confirmation(ActorsQuestion, IDialogs::dbYes | IDialogs::dbNo) == IDialogs::dbYes)
            Model.ClearAllActors();
    }
    // Cast lines come before guest stars. Each line reads character=name, so "Hero=Someone" adds
    // Someone playing Hero; a name the model reports as already listed only completes its
    // character.
    for (const QStringList *Lines : {&MovieData.Cast, &MovieData.GuestStars})
        for (const QString &Line : *Lines) {
            TPair Pair;
            if (SplitLine(Line, Pair))
                AddOrCompleteActor(Model, Pair.Right, Pair.Left);
        }
}

bool JobOf(const TCrewField &Field, const QString &Job)
{
    for (const QString &Candidate : Field.Jobs)
        if (NamesMatch(Candidate, Job))
            return true;
    return false;
}

void FillCrew(TVideoTagEditorModel &Model, const TMovieData &MovieData)
{
    std::vector<TPair> Crew;
    for (const QString &Line : MovieData.Crew) {
        TPair Pair;
        if (SplitLine(Line, Pair))
            Crew.push_back(Pair);
    }
    if (Crew.empty())
        return;
    for (const TCrewField &Field : CrewFields()) {
        if (!Unlocked(Model, Field.Field))
            continue;
        QString &Text = Model.Values.*Field.Member;
        // A field the record has a job for is replaced; one it has none for keeps its text.
        bool Matched = false;
        // Crew lines read job=name. The first matching job empties the field and later ones are
        // appended with ", ": for Writer=A and Written by=B the WrittenBy field becomes "A, B".
        for (const TPair &Pair : Crew)
            if (JobOf(Field, Pair.Left)) {
                if (!Matched)
                    Text.clear();
                Matched = true;
                Text = Text.isEmpty() ? Pair.Right : Text + QStringLiteral(", ") + Pair.Right;
            }
    }
}

} // namespace

void ApplyAddPosterAnswer(bool AddPoster, bool DoNotShowAgain)
{
    // Remembering the answer turns the dialog off; the choice itself is stored either way.
    CurrentSettings().HintDisplayAddPosterDialog = !DoNotShowAgain;
    CurrentSettings().HintAddPosterChoice = AddPoster;
}

const std::vector<TCrewField> &CrewFields()
{
    using F = TTagField;
    using V = TTagFieldValues;
    // Built once, on the first call, and shared by every later call.
    static const std::vector<TCrewField> Fields = {
        {F::DirectedBy, &V::DirectedBy, {QStringLiteral("Director")}},
        {F::DirectorOfPhotography, &V::DirectorOfPhotography, {QStringLiteral("Director of Photography")}},
        {F::SoundEngineer, &V::SoundEngineer, {QStringLiteral("Sound Designer"), QStringLiteral("Sound Engineer")}},
        {F::ArtDirector, &V::ArtDirector, {QStringLiteral("Art Direction"), QStringLiteral("Art Director")}},
        {F::ProductionDesigner, &V::ProductionDesigner,
         {QStringLiteral("Production Design"), QStringLiteral("Production Designer")}},
        {F::Choreographer, &V::Choreographer, {QStringLiteral("Choreographer")}},
        {F::CostumeDesigner, &V::CostumeDesigner,
         {QStringLiteral("Costume Design"), QStringLiteral("Costume Designer")}},
        {F::WrittenBy, &V::WrittenBy, {QStringLiteral("Writer"), QStringLiteral("Written by")}},
        {F::ScreenplayBy, &V::ScreenplayBy, {QStringLiteral("Screenplay")}},
        {F::EditedBy, &V::EditedBy, {QStringLiteral("Editor")}},
        {F::Producer, &V::Producer, {QStringLiteral("Producer")}},
        {F::CoProducer, &V::CoProducer, {QStringLiteral("Co-Producer")}},
        {F::ExecutiveProducer, &V::ExecutiveProducer, {QStringLiteral("Executive Producer")}},
    };
    return Fields;
}

TTagDate ReleaseDateParts(const QString &ReleaseDate)
{
    TTagDate Date;
    // Positions are fixed and the separators are not checked. "2001-07-15" and "2001/07/15" both
    // give 2001, 7, 15; "2001" gives 2001, 0, 0; "2001-13-40" also gives 2001, 0, 0.
    Date.Year = DatePart(ReleaseDate, 0, 4, 9999);
    Date.Month = DatePart(ReleaseDate, 5, 2, 12);
    Date.Day = DatePart(ReleaseDate, 8, 2, 31);
    return Date;
}

QString PosterExtension(const QByteArray &Poster)
{
    if (Poster.startsWith(QByteArray("\xFF\xD8\xFF", 3)))
        return QStringLiteral(".jpg");
    if (Poster.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        return QStringLiteral(".png");
    return QString();
}

void FillTagDataFromTheMovieDBItem(TVideoTagEditorModel &Model, const TMovieData &MovieData,
                                   const TAskAddPoster &AskAddPoster)
{
    TTagFieldValues &V = Model.Values;
    if (Unlocked(Model, TTagField::Title) && !MovieData.Title.isEmpty())
        V.Title = MovieData.Title;
    if (MovieData.IsTVShowEpisode && Unlocked(Model, TTagField::Show) && !MovieData.Show.isEmpty())
        V.Show = MovieData.Show;
    if (Unlocked(Model, TTagField::ReleaseDate) && !MovieData.ReleaseDate.isEmpty()) {
        // All three parts are written together, so a date with only a year clears the month and
        // day already shown.
        const TTagDate Date = ReleaseDateParts(MovieData.ReleaseDate);
        V.Release.Year = Date.Year;
        V.Release.Month = Date.Month;
        V.Release.Day = Date.Day;
    }
    if (Unlocked(Model, TTagField::Genre) && !MovieData.Genre.isEmpty())
        V.Genre = MovieData.Genre;
    if (Unlocked(Model, TTagField::Description) && !MovieData.overview.isEmpty())
        V.Description = MovieData.overview;
    // The identifiers have no lock and are written whenever the record holds them.
    FillIdentifiers(Model, MovieData);
    FillPoster(Model, MovieData, AskAddPoster);
    FillActors(Model, MovieData);
    FillCrew(Model, MovieData);
}

TMovieSearchStart MovieSearchStart(const TVideoTagEditorModel &Model)
{
    const TTagFieldValues &V = Model.Values;
    // Without any stream name, the file-name fallback is an empty text.
    return TMovieSearchStart::FromEditor(V.Show, V.Title, Model.StreamNames.isEmpty() ? QString() : Model.StreamNames.first(),
                                         V.SeasonNumber, V.EpisodeNumber);
}

} // namespace velmora
