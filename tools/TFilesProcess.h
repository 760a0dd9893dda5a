#pragma once

#include "TNaturalOrder.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

// Walks a folder tree, or every mounted volume that holds a real file system, and calls back for
// every file whose name fits a pattern: subfolders first, each walked completely before the files
// of its parent, both in the order a file manager shows them. A folder reached twice (a link back
// up the tree, a volume mounted twice) is walked once; a folder that cannot be listed is reported
// and skipped. Callbacks may set Abort to end the walk; an exception from a callback is swallowed
// and the walk goes on.
class TFilesProcess
{
public:
    using TFileProcessCallback = std::function<void(TFilesProcess &Sender, const QString &FileName, qint64 Progress, bool &Abort)>;
    using TFileCountProgressCallback = std::function<void(TFilesProcess &Sender, qint64 Progress, bool &Abort)>;
    using TFileAcceptCallback = std::function<void(TFilesProcess &Sender, const QString &FileName, bool &Abort, bool &Accept)>;
    using TFolderCallback = std::function<void(TFilesProcess &Sender, const QString &DirPath, bool &Abort)>;
    using TSkippedCallback = std::function<void(TFilesProcess &Sender, const QString &Path, const QString &Reason)>;

    // The folder to walk; empty: the roots of AllDriveRoots().
    QString Path;
    // File-name pattern with the file system's wildcards; "*.*" and "*" take every file.
    QString Criteria = QStringLiteral("*.*");
    bool Recurse = true;
    // Looks at every file with stat while its folder is listed, so FileSize() can answer in the
    // callbacks without a second look at the file. Off, most files need no stat at all.
    bool StatFiles = false;

    TFileProcessCallback FileProcessCallback;
    TFileCountProgressCallback FileCountProgressCallback;
    TFileAcceptCallback OnFileAcceptCallback;
    // Before each folder is listed: where the caller lets pending events run, so a tree of many
    // folders with few matching files still answers Stop.
    TFolderCallback OnFolder;
    // A folder that could not be listed or was already walked, or an entry that cannot be named.
    TSkippedCallback OnSkipped;
    std::function<void(TFilesProcess &Sender)> OnProcessingFinished;

    // Calls FileProcessCallback for every accepted file; true when the walk ran to its end.
    bool Execute();
    // Counts the accepted files (calling FileCountProgressCallback as it goes), nothing else.
    qint64 Count();

    // The recursive steps of Execute and Count for one folder; false when the walk was ended.
    bool RecurseProcess(const QString &DirPath, const QString &Criteria, bool Recurse);
    bool CountFiles(const QString &DirPath, const QString &Criteria, bool Recurse);

    qint64 Progress() const { return FProgress; }
    qint64 FileCount() const { return FFileCount; }
    // In FileProcessCallback and OnFileAcceptCallback: the size of the file handed over, as the
    // walk saw it; -1 unless StatFiles is set.
    qint64 FileSize() const { return FFileSize; }
    bool Cancelled() const { return FCancel; }
    void Cancel() { FCancel = true; }

    // "All drives" on this system: the mount points of the mounted volumes that hold real file
    // systems, each volume once, never under /proc, /sys, /dev or /run.
    static QStringList AllDriveRoots();

private:
    bool Run(bool Counting);
    bool Walk(const QString &DirPath, bool Recurse, bool Counting);
    bool Fits(const QString &Name) const;

    qint64 FProgress = 0;
    qint64 FFileCount = 0;
    qint64 FFileSize = -1;
    bool FCancel = false;
    bool FAllDrives = false;
    QSet<QString> FVisited;
    QStringList FExcluded;
    // Made once per walk: a collator costs more to set up than a folder costs to sort.
    std::optional<TNaturalOrder> FOrder;
};

} // namespace velmora
