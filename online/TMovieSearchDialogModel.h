#pragma once

#include "TMovieData.h"
#include "TSearchResultItem.h"
#include "TTmdbClient.h"
#include "TTmdbEndpoint.h"
#include "TTmdbError.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>

namespace velmora {

class TPosterLoader;

// The movie search dialog without its widgets: the status line, the page labels, which commands
// can run, the listing shown and the record taken. It drives the service client and the poster
// loader; warnings and errors go through IDialogs. While a request runs only Cancel can run, so
// two answers never mix and a match is never taken twice.
class TMovieSearchDialogModel : public QObject {
    Q_OBJECT

public:
    // What the dialog's controls hold; the window copies them in before each command.
    struct TInputs {
        QString SearchText;
        bool TVShow = false;
        int Season = -1;
        int Episode = -1;
        int LanguageIndex = 0;  // -1: a typed language
        QString LanguageText;
    };

    static const QString ReadyText;
    static const QString InitializingText;
    static const QString InitializationErrorText;
    static const QString SearchingText;
    static const QString NoMatchText;
    static const QString LoadingText;
    static const QString NoApiKeyStatusText;

    TMovieSearchDialogModel(TTmdbEndpoint Endpoint, std::shared_ptr<TTmdbConfiguration> Configuration,
                            QObject *Parent = nullptr);
    ~TMovieSearchDialogModel() override;

    TInputs Inputs;
    // The series search: every search is a TV search, and "Use" only takes the selected show
    // (ShowChosen) without loading anything; the caller loads the episodes itself.
    bool SeriesMode = false;
    // The box the poster thumbnails are scaled into, in pixels.
    QSize PosterBox{154, 238};

    QString Status() const { return FStatus; }
    int CurrentPage() const { return FCurrentPage; }
    int TotalPages() const { return FTotalPages; }
    bool Busy() const { return FOperation != TOperation::None; }
    bool InputsEnabled() const { return !Busy(); }
    bool PreviousPageEnabled() const;
    bool NextPageEnabled() const;
    TSearchKind ListingKind() const { return FListing.Kind; }
    const QList<TSearchResultItem> &Results() const { return FListing.Results; }
    quint64 ListingId() const { return FListingId; }
    // The record taken with "Use"; empty until one loaded.
    std::shared_ptr<TMovieData> Record() const { return FRecord; }
    // The show taken with "Use" in series mode; false until one was taken.
    bool ShowTaken() const { return FShowTaken; }
    TSearchResultItem TakenShow() const { return FTakenShow; }
    const TTmdbEndpoint &Endpoint() const;
    // The text that tells a user without an API key how to get one.
    QString NoApiKeyText() const;

    // When the dialog is first shown: the service configuration unless this run has it.
    void Activate();
    void Search() { StartSearch(1); }
    void NextPage() { StartSearch(FCurrentPage + 1); }
    void PreviousPage() { StartSearch(FCurrentPage - 1); }
    void StartSearch(int Page);
    // "Use" on the result at Row of the listing (-1: none selected).
    void Use(int Row);
    // Stops every request and poster download; nothing more is answered.
    void Cancel();

signals:
    void StateChanged();
    // The results were replaced (or emptied); posters of the old listing never arrive.
    void ListingChanged();
    void PosterArrived(int Row, const QImage &Picture);
    // A record was loaded with "Use"; the dialog hands it on and closes.
    void RecordChosen(std::shared_ptr<velmora::TMovieData> Record);
    // Series mode: a show was taken with "Use"; the dialog closes.
    void ShowChosen();

private:
    enum class TOperation { None, Configuring, Searching, Loading };

    void SetStatus(const QString &Status);
    void ClearListing();
    void StartPosters();
    bool CheckApiKey();
    void ConfigurationFinished();
    void SearchFinished(const TSearchPage &Page);
    void RecordLoaded(std::shared_ptr<TMovieData> Record);
    void Failed(const TTmdbError &Error);
    void PosterReady(quint64 ListingId, int Index, const QImage &Picture);

    TTmdbClient *FClient = nullptr;
    TPosterLoader *FPosters = nullptr;
    TOperation FOperation = TOperation::None;
    QString FStatus;
    QString FStatusBeforeLoad;
    TSearchPage FListing;
    int FCurrentPage = 0;
    int FTotalPages = 0;
    quint64 FListingId = 0;
    std::shared_ptr<TMovieData> FRecord;
    bool FShowTaken = false;
    TSearchResultItem FTakenShow;
};

} // namespace velmora
