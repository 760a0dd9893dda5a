#include "TQuickSearchThread.h"

#include "LoadTags.h"
#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "TFilesProcess.h"
#include "TMKVTags.h"
#include "TMediaCache.h"
#include "TMediaInfoVideo.h"
#include "TOrderedJobs.h"

#include <QThread>

#include <deque>

namespace velmora {

namespace {

const QString Extensions[] = {QStringLiteral(".MKV"), QStringLiteral(".MKA"), QStringLiteral(".MKS"),
                              QStringLiteral(".MK3D")};

// The tag texts a quick search looks at besides the name: the artist of the album or movie
// level and the titles of the levels people name things by.
struct TCandidateTag
{
    const char *Name;
    const char *Level;
};
const TCandidateTag CandidateTags[] = {{"ARTIST", "30"}, {"ARTIST", "50"}, {"TITLE", "30"}, {"TITLE", "50"}, {"TITLE", "70"}, {"TITLE", "60"}};

QString FileNameOnly(const QString &FileName)
{
    return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}

// Files handed to the workers per worker ahead of the one whose answer is reported next.
constexpr int FilesPerWorker = 4;
// How long the search thread waits for an answer before it looks at Terminate again.
constexpr int TakeIntervalMs = 50;

} // namespace

TQuickSearchThread::TQuickSearchThread(const QString &SearchString, bool CountFiles, const QStringList &Folders)
    : FSearchString(SearchString), FCountFiles(CountFiles), FFolders(Folders)
{
    // Deep copies: the caller's strings may change while the walk runs.
    FSearchString.detach();
    FFolders.detach();
}

TQuickSearchThread::~TQuickSearchThread()
{
    Terminate();
    WaitFor();
}

void TQuickSearchThread::Start()
{
    if (FThread)
        return;
    FThread.reset(QThread::create([this] { Execute(); }));
    FThread->start();
}

void TQuickSearchThread::WaitFor()
{
    if (FThread)
        FThread->wait();
}

bool TQuickSearchThread::AcceptedExtension(const QString &FileName)
{
    const QString Name = FileNameOnly(FileName);
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    if (Dot < 0)
        return false;
    const QString Extension = Name.mid(Dot).toUpper();
    for (const QString &Accepted : Extensions)
        if (Extension == Accepted)
            return true;
    return false;
}

bool TQuickSearchThread::Examine(const QString &FileName) const
{
    // The name needs no tool run: a file it matches is a hit whatever its tags say.
    if (FileNameOnly(FileName).contains(FSearchString, Qt::CaseInsensitive))
        return true;
    // A search only reads: an unchanged file is answered from the tag cache.
    TMKVTags Tags;
    if (LoadTags(Tags, FileName, false, TLoadPurpose::Display) != mkvrcSuccess)
        return false;
    for (const TCandidateTag &Tag : CandidateTags)
        if (Tags.GetText(QLatin1String(Tag.Name), QLatin1String(Tag.Level)).contains(FSearchString, Qt::CaseInsensitive)) {
            // The window lists every hit on its own thread; with what it shows already in the
            // cache, that takes a look-up instead of the tool runs of a whole entry.
            if (TMediaCache::Active()) {
                TMKVTags Shown;
                TMediaInfoVideo Facts;
                LoadEntryFactsForDisplay(Shown, Facts, FileName);
            }
            return true;
        }
    return false;
}

void TQuickSearchThread::Execute()
{
    qint64 Matches = 0;
    // Nothing may leave the thread: an exception there ends the program.
    try {
        FProgress = 0;
        qint64 Total = 0;
        const auto Prepare = [this](TFilesProcess &Walk, const QString &Folder) {
            Walk.Path = Folder;
            Walk.OnFolder = [this](TFilesProcess &, const QString &, bool &Abort) { Abort = Terminated(); };
            Walk.OnFileAcceptCallback = [this](TFilesProcess &, const QString &FileName, bool &Abort, bool &Accept) {
                Abort = Terminated();
                Accept = AcceptedExtension(FileName);
            };
        };

        emit FReports.StatusMessage(QStringLiteral("Counting files for search..."));
        if (FCountFiles) {
            for (const QString &Folder : std::as_const(FFolders)) {
                // An empty folder would make the walk take every drive.
                if (Folder.isEmpty() || Terminated())
                    continue;
                TFilesProcess Walk;
                Prepare(Walk, Folder);
                Total += Walk.Count();
            }
        }

        // The files are examined on the reading workers, a few ahead of the one whose answer
        // is due; answers are reported in walk order, so progress and hits come as they would
        // one file at a time.
        TOrderedJobs<bool> Jobs(TOrderedJobs<bool>::DefaultWorkers());
        const qsizetype Ahead = qsizetype(Jobs.Workers()) * FilesPerWorker;
        std::deque<QString> Examined;
        // Reports the oldest answer; false when the search was told to end first.
        const auto ReportNext = [&]() {
            for (;;) {
                if (Terminated())
                    return false;
                std::optional<bool> Hit;
                try {
                    Hit = Jobs.TakeNext(TakeIntervalMs);
                } catch (...) {
                    Hit = false; // a file that cannot be examined is a miss
                }
                if (!Hit)
                    continue;
                const QString FileName = std::move(Examined.front());
                Examined.pop_front();
                if (Total != 0)
                    emit FReports.QuickSearchProgress(++FProgress, Total);
                if (*Hit) {
                    ++Matches;
                    emit FReports.QuickSearchMatch(FileName);
                }
                return true;
            }
        };

        emit FReports.StatusMessage(QStringLiteral("Searching for: \"") + FSearchString + QStringLiteral("\"..."));
        for (const QString &Folder : std::as_const(FFolders)) {
            if (Folder.isEmpty() || Terminated())
                continue;
            // A walk per folder: a file in two listed folders is met, and reported, twice, while
            // a link inside one folder back up its own tree is walked once.
            TFilesProcess Walk;
            Prepare(Walk, Folder);
            Walk.FileProcessCallback = [&](TFilesProcess &, const QString &FileName, qint64, bool &Abort) {
                if (Terminated()) {
                    Abort = true;
                    return;
                }
                Jobs.Add([this, FileName](const std::atomic<bool> &Cancel) {
                    // Terminate ends the tool this worker waits on, not only the files after it.
                    const TReadingCancelScope Scope(&Cancel);
                    return Examine(FileName);
                });
                Examined.push_back(FileName);
                while (qsizetype(Examined.size()) >= Ahead)
                    if (!ReportNext()) {
                        Abort = true;
                        return;
                    }
            };
            Walk.Execute();
        }
        while (!Examined.empty())
            if (!ReportNext())
                break;
        // Tools still running after Terminate end before the count is told.
        Jobs.Cancel();
    } catch (...) {
        // The count found so far is still reported, and the window still hears the end.
    }
    try {
        emit FReports.StatusMessage(QStringLiteral("Quick search found %1 matches for \"%2\".").arg(QString::number(Matches), FSearchString));
    } catch (...) {
    }
    FFinished.store(true);
    try {
        emit FReports.QuickSearchFinished();
    } catch (...) {
    }
}

} // namespace velmora
