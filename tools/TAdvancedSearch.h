#pragma once

#include "TOrderedJobs.h"
#include "TSearchCriteria.h"
#include "TSearchMatcher.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

// What a search asks of the window it runs in. Every member may be empty.
struct TAdvancedSearchHost
{
    std::function<void(const QString &Text)> Log;
    // The progress bar in percent; (0, 100) also puts it back to rest at the end.
    std::function<void(qint64 Position, qint64 Maximum)> Progress;
    // Lets pending window events run (repaints, the Stop command).
    std::function<void()> ProcessEvents;
    // The Stop flag of the window's long run.
    std::function<bool()> Cancelled;
    // Hands a match to the list; the answer does not change the count of matches.
    std::function<bool(const QString &FileName)> AddFileToList;
};

// The two passes of a search over a list of folders: counting the candidate files, then testing
// each and handing the matches on in walk order (a subfolder's files before its parent's). Runs
// on the caller's thread and lets events run at least every EventInterval milliseconds in both
// passes, so the window stays alive and Stop is seen between files. Tests that read files (tags,
// play time) run on one worker thread per core, a few files ahead; every callback of the host
// still comes on the caller's thread, in walk order.
class TAdvancedSearch
{
public:
    TAdvancedSearch(const TSearchCriteria &Criteria, TAdvancedSearchHost Host);

    static constexpr int EventInterval = 50;

    TSearchMatcher Matcher;
    qint64 SearchFileCount = 0;
    qint64 SearchFileProgress = 0;
    qint64 SearchFileFoundCount = 0;

    void DoSearch(const QStringList &Folders);
    // The last outcome line logged by DoSearch.
    QString Outcome() const { return FOutcome; }

    // Whether the extension fits the file-type choice (ASCII case ignored).
    bool FileTypeFits(const QString &FileName) const;
    // round(Progress / Count * 100), 0 for a count of 0, never above 100.
    static int Percent(qint64 Progress, qint64 Count);
    // The folders a search walks: the favourite list, made the home folder when it is empty (and
    // then answered in Favourites, for the caller to keep), or the one folder given.
    static QStringList SearchLocations(bool UseFavourites, QStringList &Favourites, const QString &Folder);

private:
    struct TCandidate
    {
        QString FileName;
        // As the walk saw it; -1 when the search does not ask for the size.
        qint64 FileSize = -1;
        // The name and size tests' answer, once the file was handed on for testing.
        bool BasicMatch = false;
    };

    // The answer for the oldest file handed to the workers, letting events run while it waits;
    // nullopt when Stop came first (the workers are then cancelled).
    std::optional<bool> AwaitMatch(TOrderedJobs<bool> &Jobs);
    void Log(const QString &Text) const;
    bool Cancelled() const;
    // Lets events run when EventInterval has passed since they last did.
    void LetEventsRun();

    TAdvancedSearchHost FHost;
    QElapsedTimer FSinceEvents;
    int FShownPercent = -1;
    QString FOutcome;
};

} // namespace velmora
