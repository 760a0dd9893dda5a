#include "TAdvancedSearch.h"

#include "TFileIntake.h"
#include "TFilesProcess.h"

#include <vector>

#include <QDir>

#include <cmath>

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

    // One walk: the counting pass keeps the files it counted, in walk order, and the search
    // tests those. A second walk of the same tree would cost as much again as the whole of a
    // search by name or size.
    std::vector<QStringList> Candidates(size_t(Folders.size()));
    TFilesProcess FilesProcessCount;
    FilesProcessCount.OnFolder = KeepWalking;
    FilesProcessCount.OnSkipped = [this](TFilesProcess &, const QString &Path, const QString &Reason) {
        Log(QStringLiteral("Search skipped: ") + FileIntake::OneLine(Path) + QStringLiteral(" (") + Reason +
            QStringLiteral(")"));
    };
    QStringList *Counted = nullptr;
    FilesProcessCount.FileProcessCallback = [this, &Counted](TFilesProcess &, const QString &FileName, qint64,
                                                             bool &Abort) {
        if (FileTypeFits(FileName)) {
            ++SearchFileCount;
            Counted->append(FileName);
        }
        LetEventsRun();
        Abort = Cancelled();
    };

    for (qsizetype i = 0; i < Folders.size(); ++i) {
        if (Cancelled())
            break;
        Log(QStringLiteral("Counting files for search..."));
        Counted = &Candidates[size_t(i)];
        FilesProcessCount.Path = Folders.at(i);
        FilesProcessCount.Execute();
    }
    for (qsizetype i = 0; i < Folders.size(); ++i) {
        if (Cancelled())
            break;
        Log(QStringLiteral("Searching..."));
        for (const QString &FileName : Candidates[size_t(i)]) {
            ++SearchFileProgress;
            const int Shown = Percent(SearchFileProgress, SearchFileCount);
            if (Shown != FShownPercent && FHost.Progress) {
                FShownPercent = Shown;
                FHost.Progress(Shown, 100);
            }
            LetEventsRun();
            if (Cancelled())
                break;
            if (Matcher.CheckFileMatch(FileName)) {
                ++SearchFileFoundCount;
                if (FHost.AddFileToList)
                    FHost.AddFileToList(FileName);
            }
        }
    }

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
