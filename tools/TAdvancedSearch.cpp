#include "TAdvancedSearch.h"

#include "TFileIntake.h"
#include "TFilesProcess.h"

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

    TFilesProcess FilesProcessCount;
    FilesProcessCount.OnFolder = KeepWalking;
    FilesProcessCount.FileProcessCallback = [this](TFilesProcess &, const QString &FileName, qint64, bool &Abort) {
        if (FileTypeFits(FileName))
            ++SearchFileCount;
        LetEventsRun();
        Abort = Cancelled();
    };

    TFilesProcess FilesProcess;
    FilesProcess.OnFolder = KeepWalking;
    FilesProcess.OnSkipped = [this](TFilesProcess &, const QString &Path, const QString &Reason) {
        Log(QStringLiteral("Search skipped: ") + FileIntake::OneLine(Path) + QStringLiteral(" (") + Reason +
            QStringLiteral(")"));
    };
    FilesProcess.FileProcessCallback = [this](TFilesProcess &, const QString &FileName, qint64, bool &Abort) {
        if (FileTypeFits(FileName)) {
            ++SearchFileProgress;
            const int Shown = Percent(SearchFileProgress, SearchFileCount);
            if (Shown != FShownPercent && FHost.Progress) {
                FShownPercent = Shown;
                FHost.Progress(Shown, 100);
            }
            LetEventsRun();
            if (!Cancelled() && Matcher.CheckFileMatch(FileName)) {
                ++SearchFileFoundCount;
                if (FHost.AddFileToList)
                    FHost.AddFileToList(FileName);
            }
        }
        Abort = Cancelled();
    };

    for (const QString &Folder : Folders) {
        if (Cancelled())
            break;
        Log(QStringLiteral("Counting files for search..."));
        FilesProcessCount.Path = Folder;
        FilesProcessCount.Execute();
    }
    for (const QString &Folder : Folders) {
        if (Cancelled())
            break;
        Log(QStringLiteral("Searching..."));
        FilesProcess.Path = Folder;
        FilesProcess.Execute();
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
