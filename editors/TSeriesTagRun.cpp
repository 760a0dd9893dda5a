/*
 * Tags each file of the stream list in turn as an episode of one show. A file goes through
 * NextFile, LoadFile, LoadEpisode, EpisodeLoaded or EpisodeFailed, then FileDone; steps are queued
 * with zero-delay timers so the event loop runs between them, and the TMDB client answers through
 * signals. The show is chosen once, on the first file that loads, and each file's season and
 * episode come from its name. FRunning makes every step a no-op after Finish, and FInFile marks
 * the stretches Abandon must let finish.
 */
#include "TSeriesTagRun.h"

#include "EditorTmdbFill.h"
#include "EpisodeRules.h"
#include "IDialogs.h"
#include "IStreamListHost.h"
#include "TLongRun.h"
#include "TVideoTagEditorModel.h"
#include "TmdbLanguages.h"

#include <QFileInfo>
#include <QTimer>

#include <exception>

namespace velmora {

TSeriesTagRun::TSeriesTagRun(IStreamListHost &Host, TTmdbEndpoint Endpoint,
                             std::shared_ptr<TTmdbConfiguration> Configuration, TChooseSeriesShow ChooseShow,
                             QObject *Parent)
    : QObject(Parent), FHost(Host), FChooseShow(std::move(ChooseShow))
{
    // The client is a QObject child of the run. Both its signals go through Guarded, so a throw
    // while handling a reply skips only that file.
    FClient = new TTmdbClient(std::move(Endpoint), std::move(Configuration), this);
    connect(FClient, &TTmdbClient::RecordLoaded, this,
            [this](std::shared_ptr<TMovieData> Record) { Guarded([&] { EpisodeLoaded(std::move(Record)); }); });
    connect(FClient, &TTmdbClient::Failed, this,
            [this](const TTmdbError &Error) { Guarded([&] { EpisodeFailed(Error); }); });
}

TSeriesTagRun::~TSeriesTagRun()
{
    // Any pending request is aborted before the editor and the long run are released.
    FClient->Abort();
    FEditor.reset();
    FRun.reset();
}

template <typename TStep> void TSeriesTagRun::Guarded(TStep Step)
{
    // Whatever a step throws ends that file, never the program: the next file still gets its turn.
    try {
        Step();
        return;
    } catch (const std::exception &Error) {
        FHost.Log(QStringLiteral("Error while tagging series file: ") + FFiles.value(FIndex) + QStringLiteral(": ") +
                  QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        FHost.Log(QStringLiteral("Error while tagging series file: ") + FFiles.value(FIndex));
    }
    // The failure path of Guarded: the file counts as skipped and the run moves on; FileDone does
    // nothing if the step had already finished the run.
    FInFile = false;
    ++FSkipped;
    FileDone();
}

bool TSeriesTagRun::Start()
{
    // Refuses while this run or any other long run is working on the list.
    if (FRunning || FHost.LongRuns().Running()) {
        FHost.Log(QStringLiteral("Series tagging not started: another run is working on the list."));
        return false;
    }
    const QStringList Files = FHost.StreamNames(false);
    if (Files.isEmpty()) {
        IDialogs::Current().Information(QStringLiteral("Please add files to the stream list first!"));
        return false;
    }
    // The long run can still fail to start, so Started() is checked again here.
    FRun = std::make_unique<TLongRun>(FHost.LongRuns());
    if (!FRun->Started()) {
        FRun.reset();
        FHost.Log(QStringLiteral("Series tagging not started: another run is working on the list."));
        return false;
    }
    FFiles = Files;
    FIndex = 0;
    FRunning = true;
    // Reset per run: the show is asked for again and the poster downloaded again.
    FShowChosen = false;
    FClosing = false;
    FPosterFetched = false;
    FPoster.clear();
    FSaved = 0;
    FSkipped = 0;
    FRun->SetProgress(0, FFiles.size());
    NextFile();
    return true;
}

void TSeriesTagRun::NextFile()
{
    if (!FRunning)
        return;
    // Past the last file the run ends as completed.
    if (FIndex >= FFiles.size()) {
        Finish(true);
        return;
    }
    FHost.Log(QStringLiteral("Loading tags: ") + FFiles.at(FIndex));
    QTimer::singleShot(0, this, [this] { Guarded([this] { LoadFile(); }); });
}

void TSeriesTagRun::LoadFile()
{
    if (!FRunning)
        return;
    const QString &FileName = FFiles.at(FIndex);
    FInFile = true;
    // A fresh hidden editor per file: nothing of one episode (a rating, an actor) can reach the next.
    FEditor = std::make_unique<TVideoTagEditorModel>(FHost);
    FEditor->SeriesAutoTagMode = true;
    if (!FEditor->OpenFiles({FileName})) {
        // Logged by the editor; a document that did not load is never saved.
        FEditor.reset();
        FInFile = false;
        ++FSkipped;
        FileDone();
        return;
    }
    // The show is asked for on the first file that loads. An empty Show tag falls back to Title,
    // and with both empty to text taken from the file name.
    if (!FShowChosen) {
        const TTagFieldValues &Values = FEditor->Values;
        const QString SearchText = !Values.Show.isEmpty()    ? Values.Show
                                   : !Values.Title.isEmpty() ? Values.Title
                                                             : SeriesSearchTextFromFileName(FileName);
        // FInFile is clear while the dialog is up. Abandon can then finish the run, and the check
        // after the dialog sees FRunning false.
        FInFile = false;
        // A missing chooser or a cancelled choice ends the run as not completed, without
        // "Processing finished." and without filling the progress.
        if (!FChooseShow || !FChooseShow(SearchText, FChoice)) {
            Finish(false);
            return;
        }
        FShowChosen = true;
        // The window may have closed while the dialog was up.
        if (FClosing || !FRunning) {
            FileDone();
            return;
        }
        FInFile = true;
    }
    const QString Name = QFileInfo(FileName).fileName();
    // Only the name without folder is parsed; a name with no season and episode skips the file.
    if (!ExtractSeasonEpisode(Name, FSeason, FEpisode)) {
        FHost.Log(QStringLiteral("Error while extracting season and episode number from file name: ") + Name);
        FEditor.reset();
        FInFile = false;
        ++FSkipped;
        FileDone();
        return;
    }
    // Cleared while the download is pending so Abandon can abort it at once.
    FInFile = false;
    FHost.Log(QStringLiteral("Downloading TMDB data: %1/%2").arg(FSeason).arg(FEpisode));
    QTimer::singleShot(0, this, [this] { Guarded([this] { LoadEpisode(); }); });
}

void TSeriesTagRun::LoadEpisode()
{
    if (!FRunning)
        return;
    // An invalid language shows its error box and goes through EpisodeFailed, so the file is
    // skipped and the run goes on.
    const TTmdbLanguageChoice Language = TmdbLanguageChoice(FChoice.LanguageIndex, FChoice.LanguageText);
    if (!Language.Valid) {
        IDialogs::Current().Error(Language.ErrorText, IDialogs::dbCancel);
        TTmdbError Error;
        Error.Kind = TTmdbError::TKind::InvalidLanguage;
        Error.StatusMessage = FChoice.LanguageText;
        EpisodeFailed(Error);
        return;
    }
    // A copy, so clearing the poster URL leaves FChoice untouched.
    TSearchResultItem Show = FChoice.Show;
    // The show's poster is the same for every episode: it is downloaded with the first episode
    // that loads and reused for the others.
    if (FPosterFetched)
        Show.PosterURL.clear();
    FClient->StartLoadEpisode(Show, FSeason, FEpisode, Language.Code);
}

void TSeriesTagRun::EpisodeLoaded(std::shared_ptr<TMovieData> Record)
{
    // Replies arriving after Finish or without an editor are ignored.
    if (!FRunning || !FEditor || !Record)
        return;
    FInFile = true;
    // The first loaded record supplies the poster, and every later record gets that same poster.
    if (FPosterFetched)
        Record->Poster = FPoster;
    else {
        FPosterFetched = true;
        FPoster = Record->Poster;
    }
    FillTagDataFromTheMovieDBItem(*FEditor, *Record);
    // The numbers parsed from the file name override whatever the fill set.
    FEditor->Values.SeasonNumber = FSeason;
    FEditor->Values.EpisodeNumber = FEpisode;
    // Logs its own lines; in series mode a failed save shows no box.
    if (FEditor->ApplyChanges())
        ++FSaved;
    else
        ++FSkipped;
    FEditor.reset();
    FInFile = false;
    FileDone();
}

void TSeriesTagRun::EpisodeFailed(const TTmdbError &Error)
{
    // A cancelled request comes from Abort; whoever aborted has already ended or moved the run.
    if (!FRunning || Error.Kind == TTmdbError::TKind::Canceled)
        return;
    FHost.Log(QStringLiteral("There was an error while parsing the selected serie's details:%1/%2").arg(FSeason).arg(FEpisode));
    // Aired order at the service and DVD or absolute order in the files often differ: an episode
    // the service does not have is never replaced by a neighbour.
    const QString &FileName = FFiles.at(FIndex);
    // A 404 gets its own line naming season, episode and file.
    if (Error.Kind == TTmdbError::TKind::Http && Error.HttpStatus == 404)
        FHost.Log(QStringLiteral("Season %1, episode %2 not found at The Movie DB; file not changed: %3")
                      .arg(FSeason)
                      .arg(FEpisode)
                      .arg(FileName));
    else
        FHost.Log(Error.Text() + QStringLiteral(" File not changed: ") + FileName);
    FEditor.reset();
    ++FSkipped;
    FileDone();
}

void TSeriesTagRun::FileDone()
{
    if (!FRunning)
        return;
    ++FIndex;
    FRun->SetProgress(FIndex, FFiles.size());
    // Both a user cancel through the shared flag and a closing window end the run after the
    // current file. Only a user cancel shows a box, since a closing window may already be gone.
    if (FHost.LongRuns().CancelProcessing.load() || FClosing) {
        FHost.Log(QStringLiteral("Processing canceled by user."));
        if (!FClosing)
            IDialogs::Current().Information(QStringLiteral("Processing canceled."));
        Finish(true);
        return;
    }
    QTimer::singleShot(0, this, [this] { Guarded([this] { NextFile(); }); });
}

void TSeriesTagRun::Abandon()
{
    if (!FRunning)
        return;
    // Set first, so a file still in progress ends the run when it reaches FileDone.
    FClosing = true;
    // A file being written finishes first; it then ends the run in FileDone.
    if (FInFile)
        return;
    FClient->Abort();
    FEditor.reset();
    FHost.Log(QStringLiteral("Processing canceled by user."));
    Finish(true);
}

void TSeriesTagRun::Finish(bool Completed)
{
    if (!FRunning)
        return;
    // Cleared first: every queued step and late reply then returns at once, and a second Finish
    // does nothing.
    FRunning = false;
    FClient->Abort();
    FEditor.reset();
    if (Completed) {
        // Completed is also true after a cancel, so the progress is filled and "Processing
        // finished." logged then too.
        FRun->SetProgress(FFiles.size(), FFiles.size());
        FHost.Log(QStringLiteral("Processing finished."));
    }
    FRun.reset();
    emit Finished();
}

} // namespace velmora
