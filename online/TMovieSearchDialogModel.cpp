/*
 * Runs the search dialog as a small state machine. Each client request is started only after
 * FOperation names it (configuring, searching or loading), and the matching answer or a failure
 * clears it again; an answer that arrives while another operation is set is ignored. A search page
 * replaces the listing and bumps FListingId, so that poster answers of an earlier listing are
 * dropped, and then queues the new listing's posters in the loader. The status changes only
 * through SetStatus, which emits StateChanged so the window refreshes its labels and command
 * states.
 */
#include "TMovieSearchDialogModel.h"

#include "IDialogs.h"
#include "TPosterLoader.h"
#include "TmdbLanguages.h"

namespace velmora {

const QString TMovieSearchDialogModel::ReadyText = QStringLiteral("Ready to search.");
const QString TMovieSearchDialogModel::InitializingText = QStringLiteral("Initializing... please wait.");
const QString TMovieSearchDialogModel::InitializationErrorText = QStringLiteral("Error while initializing.");
const QString TMovieSearchDialogModel::SearchingText = QStringLiteral("Searching...");
const QString TMovieSearchDialogModel::NoMatchText = QStringLiteral("No match found. Please refine your search string.");
const QString TMovieSearchDialogModel::LoadingText = QStringLiteral("Loading the details...");
const QString TMovieSearchDialogModel::NoApiKeyStatusText = QStringLiteral("An API key is needed to search.");

TMovieSearchDialogModel::TMovieSearchDialogModel(TTmdbEndpoint Endpoint,
                                                 std::shared_ptr<TTmdbConfiguration> Configuration, QObject *Parent)
    : QObject(Parent)
{
    // Read before Endpoint is moved into the client; after the move the local must not be used.
    const int TimeoutMs = Endpoint.TimeoutMs;
    FClient = new TTmdbClient(std::move(Endpoint), std::move(Configuration), this);
    FPosters = new TPosterLoader(TimeoutMs, this);
    connect(FClient, &TTmdbClient::ConfigurationFinished, this, &TMovieSearchDialogModel::ConfigurationFinished);
    connect(FClient, &TTmdbClient::SearchFinished, this, &TMovieSearchDialogModel::SearchFinished);
    connect(FClient, &TTmdbClient::RecordLoaded, this, &TMovieSearchDialogModel::RecordLoaded);
    connect(FClient, &TTmdbClient::Failed, this, &TMovieSearchDialogModel::Failed);
    connect(FPosters, &TPosterLoader::PosterReady, this, &TMovieSearchDialogModel::PosterReady);
}

TMovieSearchDialogModel::~TMovieSearchDialogModel()
{
    // The client and the loader are children; stop them before anything of ours goes.
    FClient->Abort();
    FPosters->Cancel();
}

const TTmdbEndpoint &TMovieSearchDialogModel::Endpoint() const { return FClient->Endpoint(); }

bool TMovieSearchDialogModel::PreviousPageEnabled() const
{
    // Needs results and a page number above 1; after an empty answer both page counters are 0, so
    // neither page command is enabled.
    return !Busy() && !FListing.Results.isEmpty() && FCurrentPage > 1;
}

bool TMovieSearchDialogModel::NextPageEnabled() const
{
    return !Busy() && !FListing.Results.isEmpty() && FCurrentPage < FTotalPages;
}

QString TMovieSearchDialogModel::NoApiKeyText() const
{
    const QString Site = Endpoint().WebSite.isEmpty() ? QStringLiteral("The Movie DB's web site") : Endpoint().WebSite;
    return QStringLiteral("Searching The Movie DB needs an API key of your own, and none is set.\n\n"
                          "Create a free account at %1, ask for an API key in the account's settings "
                          "(API section), then enter the key in Settings.")
        .arg(Site);
}

void TMovieSearchDialogModel::SetStatus(const QString &Status)
{
    FStatus = Status;
    emit StateChanged();
}

bool TMovieSearchDialogModel::CheckApiKey()
{
    if (!Endpoint().ApiKey.trimmed().isEmpty())
        return true;
    SetStatus(NoApiKeyStatusText);
    IDialogs::Current().Warning(NoApiKeyText());
    return false;
}

void TMovieSearchDialogModel::Activate()
{
    if (Busy())
        return;
    // Unlike CheckApiKey this only sets the status, so opening the dialog without a key shows no
    // warning box; each search checks the key again and shows the box then.
    if (Endpoint().ApiKey.trimmed().isEmpty()) {
        SetStatus(NoApiKeyStatusText);
        return;
    }
    // The client may answer at once when this run already has the configuration.
    FOperation = TOperation::Configuring;
    SetStatus(InitializingText);
    FClient->StartConfiguration();
}

void TMovieSearchDialogModel::ConfigurationFinished()
{
    // Ignored once Cancel or a search has replaced the configuring operation, so a late answer
    // cannot overwrite the status.
    if (FOperation != TOperation::Configuring)
        return;
    FOperation = TOperation::None;
    SetStatus(ReadyText);
}

void TMovieSearchDialogModel::ClearListing()
{
    FPosters->Cancel();
    // The new id makes PosterReady drop any picture of the cleared listing that is already queued
    // for delivery.
    ++FListingId;
    FListing = TSearchPage();
    FCurrentPage = 0;
    FTotalPages = 0;
    emit ListingChanged();
}

void TMovieSearchDialogModel::StartSearch(int Page)
{
    if (Inputs.SearchText.trimmed().isEmpty()) {
        IDialogs::Current().Warning(QStringLiteral("Search string is empty. Please specify a search string."));
        return;
    }
    if (!CheckApiKey())
        return;
    const TTmdbLanguageChoice Language = TmdbLanguageChoice(Inputs.LanguageIndex, Inputs.LanguageText);
    if (!Language.Valid) {
        IDialogs::Current().Error(Language.ErrorText, IDialogs::dbCancel);
        return;
    }
    // A search or page replaces whatever runs: its answer would belong to the old listing.
    FClient->Abort();
    // Cleared before ClearListing, so Busy reads false while ListingChanged is being emitted.
    FOperation = TOperation::None;
    ClearListing();
    FOperation = TOperation::Searching;
    SetStatus(SearchingText);
    // SeriesMode forces a TV search whatever the check box says. A page below 1, as PreviousPage
    // gives on page 1, becomes 1.
    FClient->StartSearch(SeriesMode || Inputs.TVShow ? TSearchKind::TV : TSearchKind::Movie, Inputs.SearchText, qMax(1, Page),
                         Language.Code);
}

void TMovieSearchDialogModel::SearchFinished(const TSearchPage &Page)
{
    if (FOperation != TOperation::Searching)
        return;
    FOperation = TOperation::None;
    FListing = Page;
    // An empty page zeroes both counters, which disables both page commands, and starts no poster
    // downloads.
    if (FListing.Results.isEmpty()) {
        FCurrentPage = 0;
        FTotalPages = 0;
        emit ListingChanged();
        SetStatus(NoMatchText);
        return;
    }
    FCurrentPage = Page.CurrentPage;
    FTotalPages = Page.TotalPages;
    emit ListingChanged();
    // The status is empty after a good page; Use saves it and puts it back after loading.
    SetStatus(QString());
    StartPosters();
}

void TMovieSearchDialogModel::StartPosters()
{
    // The client picks the nearest size the service lists; this one stays sharp on a doubled scale.
    const QString Size = QStringLiteral("w342");
    QList<TPosterLoader::TRequest> Requests;
    for (int Index = 0; Index < FListing.Results.size(); ++Index)
        Requests.append({Index, FClient->PosterUrl(Size, FListing.Results[Index].PosterURL)});
    FPosters->Start(FListingId, Requests, PosterBox);
}

void TMovieSearchDialogModel::PosterReady(quint64 ListingId, int Index, const QImage &Picture)
{
    // Answers carrying an earlier listing id, or a row outside the current results, are dropped.
    if (ListingId == FListingId && Index >= 0 && Index < FListing.Results.size())
        emit PosterArrived(Index, Picture);
}

void TMovieSearchDialogModel::Use(int Row)
{
    if (Busy())
        return;
    if (Row < 0 || Row >= FListing.Results.size()) {
        IDialogs::Current().Warning(QStringLiteral("Please select a movie to parse the selected movie's details."));
        return;
    }
    // Series mode takes the show at once: no request runs, so the operation stays None and Busy
    // never turns true.
    if (SeriesMode) {
        FTakenShow = FListing.Results[Row];
        FShowTaken = true;
        emit ShowChosen();
        return;
    }
    // The kind of the listing shown decides, never the check box: it may have been changed since
    // the search, and the result's id means another title in the other kind.
    const bool TVPath = FListing.Kind == TSearchKind::TV;
    if (TVPath && (Inputs.Season < 0 || Inputs.Episode < 0)) {
        IDialogs::Current().Warning(QStringLiteral("Please specify the season and episode number first!"));
        return;
    }
    const TTmdbLanguageChoice Language = TmdbLanguageChoice(Inputs.LanguageIndex, Inputs.LanguageText);
    if (!Language.Valid) {
        IDialogs::Current().Error(Language.ErrorText, IDialogs::dbCancel);
        return;
    }
    const TSearchResultItem Item = FListing.Results[Row];
    // Saved so that both success and failure put back the status shown before loading, usually the
    // empty one left by a search.
    FStatusBeforeLoad = FStatus;
    FOperation = TOperation::Loading;
    SetStatus(LoadingText);
    if (TVPath)
        FClient->StartLoadEpisode(Item, Inputs.Season, Inputs.Episode, Language.Code);
    else
        FClient->StartLoadMovie(Item, Language.Code);
}

void TMovieSearchDialogModel::RecordLoaded(std::shared_ptr<TMovieData> Record)
{
    // A late answer after Cancel or a new search finds another operation and is dropped.
    if (FOperation != TOperation::Loading || !Record)
        return;
    FOperation = TOperation::None;
    FRecord = std::move(Record);
    SetStatus(FStatusBeforeLoad);
    emit RecordChosen(FRecord);
}

void TMovieSearchDialogModel::Failed(const TTmdbError &Error)
{
    // A Canceled error is never shown. With no operation running, nothing is waiting for the
    // failure.
    if (Error.Kind == TTmdbError::TKind::Canceled || FOperation == TOperation::None)
        return;
    // The operation is copied before it is cleared, so the switch still knows what failed.
    const TOperation Operation = FOperation;
    FOperation = TOperation::None;
    // The status is right before the box shows, so the dialog behind it never claims to be busy.
    switch (Operation) {
    case TOperation::Configuring:
        SetStatus(InitializationErrorText);
        IDialogs::Current().Error(Error.Text(), IDialogs::dbOK);
        break;
    case TOperation::Searching:
        SetStatus(ReadyText);
        IDialogs::Current().Error(Error.Text(), IDialogs::dbOK);
        break;
    case TOperation::Loading:
        SetStatus(FStatusBeforeLoad);
        IDialogs::Current().Error(QStringLiteral("There was an error while parsing the selected movie's details.\n\n") +
                                      Error.Text(),
                                  IDialogs::dbOK);
        break;
    case TOperation::None:
        break;
    }
}

void TMovieSearchDialogModel::Cancel()
{
    FClient->Abort();
    FPosters->Cancel();
    // Abort and Cancel run even when idle, which stops the current listing's poster downloads.
    // StateChanged is emitted only when an operation was running.
    if (Busy()) {
        FOperation = TOperation::None;
        emit StateChanged();
    }
}

} // namespace velmora
