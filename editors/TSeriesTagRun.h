#pragma once

#include "TMovieData.h"
#include "TSearchResultItem.h"
#include "TTmdbClient.h"
#include "TTmdbEndpoint.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmora {

class IStreamListHost;
class TLongRun;
class TVideoTagEditorModel;

// The show the user took in the series search, with the language box as it was then.
struct TSeriesShowChoice {
    TSearchResultItem Show;
    int LanguageIndex = 0; // -1: a typed language
    QString LanguageText;
};

// Shows the series search with SearchText; false when the user did not take a show.
using TChooseSeriesShow = std::function<bool(const QString &SearchText, TSeriesShowChoice &Choice)>;

// Tags every file of the list as one episode of one show: for each file in list order it loads
// the tags with a hidden video editor, reads season and episode from the file's name, loads that
// episode from the service and lets the editor fill and save it. The show is asked for once, at
// the first file that loads. It is a small state machine on the client's signals: between files
// and while an episode loads the event loop runs, so the log, the progress bar and Stop stay
// alive, and nothing waits in a nested loop. A file that does not load, has no "SxxEyy" mark or
// whose episode the service does not have is logged and left exactly as it was. The show's
// poster is downloaded once per run.
class TSeriesTagRun : public QObject {
    Q_OBJECT

public:
    TSeriesTagRun(IStreamListHost &Host, TTmdbEndpoint Endpoint, std::shared_ptr<TTmdbConfiguration> Configuration,
                  TChooseSeriesShow ChooseShow, QObject *Parent = nullptr);
    ~TSeriesTagRun() override;

    // Starts the run over every file of the list. False when it did not start: another run
    // works on the list (logged), or the list is empty (told).
    bool Start();
    bool Running() const { return FRunning; }
    // The window closes: the run ends at once, or after the file being saved, without a box.
    void Abandon();

    // What the last run did, for the caller's summary: files written and files left alone.
    int Saved() const { return FSaved; }
    int Skipped() const { return FSkipped; }

signals:
    void Finished();

private:
    void NextFile();
    void LoadFile();
    void LoadEpisode();
    void EpisodeLoaded(std::shared_ptr<TMovieData> Record);
    void EpisodeFailed(const TTmdbError &Error);
    void FileDone();
    void Finish(bool Completed);
    template <typename TStep> void Guarded(TStep Step);

    IStreamListHost &FHost;
    TTmdbClient *FClient = nullptr;
    TChooseSeriesShow FChooseShow;
    std::unique_ptr<TLongRun> FRun;
    std::unique_ptr<TVideoTagEditorModel> FEditor;
    QStringList FFiles;
    int FIndex = 0;
    int FSeason = 0;
    int FEpisode = 0;
    bool FRunning = false;
    bool FShowChosen = false;
    bool FInFile = false;
    bool FClosing = false;
    TSeriesShowChoice FChoice;
    bool FPosterFetched = false;
    QByteArray FPoster;
    int FSaved = 0;
    int FSkipped = 0;
};

} // namespace velmora
