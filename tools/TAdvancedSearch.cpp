#include "TAdvancedSearch.h"

#include "TFileIntake.h"
#include "MKVToolCommands.h"
#include "TFilesProcess.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

TAdvancedSearch::TAdvancedSearch(const TSearchCriteria &Criteria, TAdvancedSearchHost Host)
    : Matcher(Criteria), FHost(std::move(Host))
{
}

void TAdvancedSearch::Log(const QString &Text) const
{
    if (FHost.Log)
        FHost.Log(Text);
}

bool TAdvancedSearch::Cancelled() const
{
    return FHost.Cancelled && FHost.Cancelled();
}

void TAdvancedSearch::LetEventsRun()
{
    if (FSinceEvents.isValid() && FSinceEvents.elapsed() < EventInterval)
        return;
    if (FHost.ProcessEvents)
        FHost.ProcessEvents();
    FSinceEvents.restart();
}

bool TAdvancedSearch::FileTypeFits(const QString &FileName) const
{
    return FileIntake::WalkAccepts(Matcher.Criteria().FileType, FileName);
}

int TAdvancedSearch::Percent(qint64 Progress, qint64 Count)
{
    if (Count <= 0 || Progress <= 0)
        return 0;
    if (Progress >= Count)
        return 100;
    return int(std::llround(double(Progress) * 100.0 / double(Count)));
}

QStringList TAdvancedSearch::SearchLocations(bool UseFavourites, QStringList &Favourites, const QString &Folder)
{
    if (!UseFavourites)
        return {Folder};
    if (Favourites.isEmpty())
        Favourites << FileIntake::WithTrailingDelimiter(QDir::homePath());
    return Favourites;
}

std::optional<bool> TAdvancedSearch::AwaitMatch(TOrderedJobs<bool> &Jobs)
{
    for (;;) {
        if (Jobs.Pending() == 0)
            return false;
        // Waits no longer than until events are due again.
        const qint64 Left = EventInterval - (FSinceEvents.isValid() ? FSinceEvents.elapsed() : EventInterval);
        try {
            if (const std::optional<bool> Match = Jobs.TakeNext(int(std::max<qint64>(1, Left))))
                return Match;
        } catch (...) {
            // The matcher never throws; a file that broke a test anyway is no match.
            return false;
        }
        LetEventsRun();
        if (Cancelled()) {
            Jobs.Cancel();
            return std::nullopt;
        }
    }
}

void TAdvancedSearch::DoSearch(const QStringList &Folders)
{
    SearchFileCount = 0;
    SearchFileProgress = 0;
    SearchFileFoundCount = 0;
    FShownPercent = -1;
    FSinceEvents.start();
    Log(QStringLiteral("Advanced search started..."));

    const auto KeepWalking = [this](TFilesProcess &, const QString &, bool &Abort) {
        LetEventsRun();
        Abort = Cancelled();
    };

    // One walk: the counting pass keeps the files it counted, in walk order, with the sizes its
    // own stat saw when the size is asked, and the search tests those. A second walk of the same
    // tree, or a second stat of each file, would cost as much again as the whole of a search by
    // name or size.
    std::vector<TCandidate> Candidates;
    std::vector<size_t> FolderEnds;
    TFilesProcess FilesProcessCount;
    FilesProcessCount.StatFiles = Matcher.FileSizeActive();
    FilesProcessCount.OnFolder = KeepWalking;
    FilesProcessCount.OnSkipped = [this](TFilesProcess &, const QString &Path, const QString &Reason) {
        Log(QStringLiteral("Search skipped: ") + FileIntake::OneLine(Path) + QStringLiteral(" (") + Reason +
            QStringLiteral(")"));
    };
    FilesProcessCount.FileProcessCallback = [this, &Candidates](TFilesProcess &Sender, const QString &FileName, qint64,
                                                                bool &Abort) {
        if (FileTypeFits(FileName)) {
            ++SearchFileCount;
            Candidates.push_back({FileName, Sender.FileSize(), false});
        }
        LetEventsRun();
        Abort = Cancelled();
    };

    for (qsizetype i = 0; i < Folders.size(); ++i) {
        if (Cancelled())
            break;
        Log(QStringLiteral("Counting files for search..."));
        FilesProcessCount.Path = Folders.at(i);
        FilesProcessCount.Execute();
        FolderEnds.push_back(Candidates.size());
    }

    // Tests that read files run on worker threads, a few files ahead of the one whose turn it
    // is, while this thread keeps the window alive; their answers are taken in walk order, so
    // hits, progress and log lines come exactly as if the files were tested one at a time.
    std::optional<TOrderedJobs<bool>> Jobs;
    if (Matcher.NeedsMedia())
        Jobs.emplace(TOrderedJobs<bool>::DefaultWorkers());
    const qsizetype Window = Jobs ? 2 * Jobs->Workers() : 0;
    // How far the feeding may look past the current file for files to hand to the workers: a
    // name criterion that rejects almost everything must not turn into a long stretch here.
    constexpr size_t LookAhead = 256;
    size_t Fed = 0;
    const auto Feed = [&](size_t Current) {
        while (Fed < Candidates.size() &&
               (Fed <= Current || (Jobs && Jobs->Pending() < Window && Fed <= Current + LookAhead))) {
            TCandidate &Candidate = Candidates[Fed++];
            Candidate.BasicMatch = Matcher.BasicMatch(Candidate.FileName, Candidate.FileSize);
            if (Candidate.BasicMatch && Jobs) {
                Jobs->Add([this, FileName = Candidate.FileName](const std::atomic<bool> &Cancel) {
                    // Stop ends the tool this worker waits on, not only the files after it.
                    const TReadingCancelScope Scope(&Cancel);
                    return Matcher.MediaMatch(FileName);
                });
            }
        }
    };

    size_t Index = 0;
    for (size_t i = 0; i < FolderEnds.size(); ++i) {
        if (Cancelled())
            break;
        Log(QStringLiteral("Searching..."));
        for (; Index < FolderEnds[i]; ++Index) {
            ++SearchFileProgress;
            const int Shown = Percent(SearchFileProgress, SearchFileCount);
            if (Shown != FShownPercent && FHost.Progress) {
                FShownPercent = Shown;
                FHost.Progress(Shown, 100);
            }
            LetEventsRun();
            if (Cancelled())
                break;
            Feed(Index);
            const TCandidate &Candidate = Candidates[Index];
            if (!Candidate.BasicMatch)
                continue;
            if (Jobs) {
                const std::optional<bool> Match = AwaitMatch(*Jobs);
                if (!Match)
                    break;
                if (!*Match)
                    continue;
            }
            ++SearchFileFoundCount;
            if (FHost.AddFileToList)
                FHost.AddFileToList(Candidate.FileName);
        }
    }
    // Tools still running for files after a Stop are ended before the outcome is told.
    Jobs.reset();

    if (Cancelled())
        FOutcome = QStringLiteral("Search aborted by user request.");
    else if (SearchFileFoundCount == 0)
        FOutcome = QStringLiteral("Search returned no matches.");
    else
        FOutcome = QStringLiteral("Search successful, found: ") + QString::number(SearchFileFoundCount) +
                   QStringLiteral(" matches.");
    Log(FOutcome);
    if (FHost.Progress)
        FHost.Progress(0, 100);
}

} // namespace velmora
