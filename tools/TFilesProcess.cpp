/*
 * Walks folder trees with POSIX directory calls and hands each accepted file to the caller's
 * callbacks. Run resets the state of one walk, chooses the roots (Path, or every real volume when
 * Path is empty) and calls Walk for each root. Walk reads a folder's listing whole, recurses into
 * its subfolders first, then filters its files by Criteria and OnFileAcceptCallback before calling
 * the count or process callback. FCancel is shared by every level of the recursion: once any
 * callback sets Abort, each pending level returns false. FVisited keeps folder identities, so a
 * folder reached twice is walked only once.
 */
#include "TFilesProcess.h"

#include "TFileIntake.h"
#include "TNaturalOrder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <numeric>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace velmora {

namespace {

// Kernel and runtime trees: their "files" are not the user's, some block when read, and /proc
// holds links to every folder of every process.
const char *const SystemTrees[] = {"/proc/", "/sys/", "/dev/", "/run/"};

// File systems that hold no user files.
const char *const PseudoTypes[] = {"proc",      "sysfs",   "devtmpfs", "devpts",     "cgroup",
                                   "cgroup2",   "securityfs", "pstore", "debugfs",   "tracefs",    "configfs",
                                   "fusectl",   "mqueue",  "hugetlbfs", "binfmt_misc", "autofs",   "bpf",
                                   "efivarfs",  "nsfs",    "rpc_pipefs", "ramfs",     "squashfs"};

// Compares by prefix, and each tree ends in '/': "/proc/12/" is inside, "/process/" is not.
bool InSystemTree(const QString &DirPath)
{
    for (const char *Tree : SystemTrees)
        if (DirPath.startsWith(QLatin1String(Tree)))
            return true;
    return false;
}

bool IsPseudo(const QByteArray &Type)
{
    for (const char *Pseudo : PseudoTypes)
        if (Type == Pseudo)
            return true;
    return false;
}

// Closes the listing on every way out.
struct TDirHandle
{
    // Null when opendir failed; Walk checks this before reading.
    DIR *Dir;
    explicit TDirHandle(const QByteArray &Path) : Dir(::opendir(Path.constData())) {}
    ~TDirHandle()
    {
        if (Dir)
            ::closedir(Dir);
    }
    TDirHandle(const TDirHandle &) = delete;
    TDirHandle &operator=(const TDirHandle &) = delete;
};

// Every callback runs through this, so a throwing callback ends only its own call.
template <typename Call> void Guarded(Call &&Function)
{
    try {
        Function();
    } catch (...) {
        // A callback's failure concerns one file; the walk goes on with the next.
    }
}

} // namespace

// The lexical sort puts "/" before "/home" because a prefix sorts first, which lets the first
// mount of a volume win.
QStringList TFilesProcess::AllDriveRoots()
{
    QStringList Roots;
    QSet<QByteArray> Devices;
    QList<QStorageInfo> Volumes = QStorageInfo::mountedVolumes();
    // Outer mount points first, so that "/" comes before the volumes mounted inside it.
    std::sort(Volumes.begin(), Volumes.end(),
              [](const QStorageInfo &A, const QStorageInfo &B) { return A.rootPath() < B.rootPath(); });
    for (const QStorageInfo &Volume : std::as_const(Volumes)) {
        if (!Volume.isValid() || !Volume.isReady() || IsPseudo(Volume.fileSystemType()))
            continue;
        const QString Root = FileIntake::WithTrailingDelimiter(Volume.rootPath());
        if (InSystemTree(Root) || Roots.contains(Root))
            continue;
        // The same volume mounted a second time (a bind mount) is walked at its first place only.
        const QByteArray Device = Volume.device();
        // Only a device given as a path is compared; an empty device or any other device text
        // never merges two roots.
        if (!Device.isEmpty() && Device.startsWith('/') && Devices.contains(Device))
            continue;
        Devices.insert(Device);
        Roots << Root;
    }
    return Roots;
}

bool TFilesProcess::Execute()
{
    return Run(false);
}

// The result of Run is ignored: after an Abort this still answers the files counted up to that
// point.
qint64 TFilesProcess::Count()
{
    Run(true);
    return FFileCount;
}

// Runs on the state as it stands: counters, FVisited, FCancel and FAllDrives are not reset here,
// unlike in Run.
bool TFilesProcess::RecurseProcess(const QString &DirPath, const QString &Criteria, bool Recurse)
{
    this->Criteria = Criteria;
    return Walk(FileIntake::WithTrailingDelimiter(DirPath), Recurse, false);
}

bool TFilesProcess::CountFiles(const QString &DirPath, const QString &Criteria, bool Recurse)
{
    this->Criteria = Criteria;
    return Walk(FileIntake::WithTrailingDelimiter(DirPath), Recurse, true);
}

bool TFilesProcess::Run(bool Counting)
{
    // FVisited is cleared on every run, so a second Execute walks the same tree again.
    FProgress = 0;
    FFileCount = 0;
    FCancel = false;
    FFileSize = -1;
    FVisited.clear();
    FAllDrives = Path.isEmpty();
    FExcluded.clear();
    bool Completed = true;
    try {
        QStringList Roots;
        if (FAllDrives) {
            Roots = AllDriveRoots();
            // Pseudo volumes mounted inside real roots are skipped by path during an all-drives
            // walk; "/" is left out because excluding it would skip the whole walk.
            for (const QStorageInfo &Volume : QStorageInfo::mountedVolumes())
                if (IsPseudo(Volume.fileSystemType()) && Volume.rootPath() != QLatin1String("/"))
                    FExcluded << FileIntake::WithTrailingDelimiter(Volume.rootPath());
        } else {
            Roots << FileIntake::WithTrailingDelimiter(Path);
        }
        for (const QString &Root : std::as_const(Roots)) {
            if (!Walk(Root, Recurse, Counting)) {
                Completed = false;
                break;
            }
        }
    } catch (...) {
        Completed = false;
    }
    if (OnProcessingFinished)
        Guarded([this] { OnProcessingFinished(*this); });
    // A walk that reached every root still answers false when a callback set Abort.
    return Completed && !FCancel;
}

bool TFilesProcess::Fits(const QString &Name) const
{
    // These patterns take every name, including "README": the wildcard "*.*" on its own needs a
    // dot.
    if (Criteria.isEmpty() || Criteria == QLatin1String("*.*") || Criteria == QLatin1String("*"))
        return true;
    return QDir::match(Criteria, Name);
}

bool TFilesProcess::Walk(const QString &DirPath, bool Recurse, bool Counting)
{
    if (FCancel)
        return false;
    const auto Skip = [this](const QString &What, const QString &Reason) {
        if (OnSkipped)
            Guarded([&] { OnSkipped(*this, What, Reason); });
    };
    // Excluded trees end the walk of that branch silently, with no OnSkipped report.
    if (FAllDrives && (InSystemTree(DirPath) || FExcluded.contains(DirPath)))
        return true;
    const QString Identity = FileIntake::FolderIdentity(DirPath);
    // An empty identity is never recorded, so such a folder is not protected against a second
    // walk.
    if (!Identity.isEmpty()) {
        if (FVisited.contains(Identity)) {
            Skip(DirPath, QStringLiteral("already walked (a link leads back to it)"));
            return true;
        }
        FVisited.insert(Identity);
    }
    // OnFolder runs before the listing, so Stop is seen even in folders that hold no matching
    // file.
    if (OnFolder) {
        bool Abort = false;
        Guarded([&] { OnFolder(*this, DirPath, Abort); });
        if (Abort)
            FCancel = true;
        if (FCancel)
            return false;
    }

    // The listing is read whole and closed first, so a deep walk holds one listing open at most
    // and no descriptor is open while callbacks start programs.
    QStringList Folders;
    QStringList Files;
    QList<qint64> Sizes;
    {
        const QByteArray DirBytes = QFile::encodeName(DirPath);
        TDirHandle Dir(DirBytes);
        if (!Dir.Dir) {
            // errno still holds the value set by opendir here, because the message is built before
            // OnSkipped runs.
            Skip(DirPath, QString::fromLocal8Bit(std::strerror(errno)));
            return true;
        }
        const int DirFd = ::dirfd(Dir.Dir);
        while (const dirent *Raw = ::readdir(Dir.Dir)) {
            if (std::strcmp(Raw->d_name, ".") == 0 || std::strcmp(Raw->d_name, "..") == 0)
                continue;
            const QByteArrayView Bytes(Raw->d_name);
            // Most names are ASCII, which needs no decoding; only a name with other bytes can
            // fail to decode.
            const bool Ascii = std::all_of(Bytes.begin(), Bytes.end(), [](char Byte) { return (Byte & 0x80) == 0; });
            QString Name;
            if (Ascii) {
                Name = QString::fromLatin1(Bytes);
            } else {
                const QByteArray Encoded = Bytes.toByteArray();
                Name = QFile::decodeName(Encoded);
                // A name whose bytes change on a decode and encode round trip could not be reached
                // again through its QString path, so it is reported and left out.
                if (QFile::encodeName(Name) != Encoded) {
                    Skip(DirPath + FileIntake::EscapedBytes(Encoded), QStringLiteral("the name is not valid UTF-8"));
                    continue;
                }
            }
            bool IsFolder = Raw->d_type == DT_DIR;
            bool IsFile = Raw->d_type == DT_REG;
            qint64 Size = -1;
            // DT_LNK and DT_UNKNOWN need a stat to tell folder from file, and sizes need one only
            // when StatFiles is set.
            if ((Raw->d_type != DT_DIR && Raw->d_type != DT_REG) || (IsFile && StatFiles)) {
                // Links and file systems that do not tell the kind: the target's kind counts.
                struct stat Info {};
                // Flags of 0 follow links, so a broken link fails here and is dropped without a
                // report.
                if (::fstatat(DirFd, Raw->d_name, &Info, 0) != 0)
                    continue;
                IsFolder = S_ISDIR(Info.st_mode);
                IsFile = S_ISREG(Info.st_mode);
                // A regular file read without StatFiles keeps a Size of -1, and so does a link
                // when StatFiles is off.
                if (StatFiles)
                    Size = qint64(Info.st_size);
            }
            if (IsFolder) {
                Folders << Name;
            } else if (IsFile) {
                Files << Name;
                Sizes << Size;
            }
        }
    }
    // Counting needs no order; the testing pass hands files on in the order people see.
    QList<qsizetype> FolderOrder;
    QList<qsizetype> FileOrder;
    if (Counting) {
        FolderOrder.resize(Folders.size());
        std::iota(FolderOrder.begin(), FolderOrder.end(), 0);
        FileOrder.resize(Files.size());
        std::iota(FileOrder.begin(), FileOrder.end(), 0);
    } else {
        // Made on the first ordered pass and kept on this object for its later runs.
        if (!FOrder)
            FOrder.emplace();
        FolderOrder = FOrder->Arrange(Folders);
        FileOrder = FOrder->Arrange(Files);
    }

    // Subfolders go first, and a false answer from any depth ends every level above it.
    if (Recurse) {
        for (const qsizetype Position : std::as_const(FolderOrder)) {
            if (FCancel)
                return false;
            if (!Walk(DirPath + Folders.at(Position) + QLatin1Char('/'), true, Counting))
                return false;
        }
    }
    for (const qsizetype Position : std::as_const(FileOrder)) {
        if (FCancel)
            return false;
        const QString &Name = Files.at(Position);
        if (!Fits(Name))
            continue;
        const QString FileName = DirPath + Name;
        // Set before the callbacks, so FileSize() inside them answers for this file.
        FFileSize = Sizes.at(Position);
        bool Abort = false;
        bool Accept = true;
        if (OnFileAcceptCallback)
            Guarded([&] { OnFileAcceptCallback(*this, FileName, Abort, Accept); });
        if (Abort) {
            FCancel = true;
            return false;
        }
        if (!Accept)
            continue;
        // Both grow only for accepted files, so within one run they stay equal.
        ++FFileCount;
        ++FProgress;
        if (Counting) {
            if (FileCountProgressCallback)
                Guarded([&] { FileCountProgressCallback(*this, FProgress, Abort); });
        } else if (FileProcessCallback) {
            Guarded([&] { FileProcessCallback(*this, FileName, FProgress, Abort); });
        }
        // An Abort from the count or process callback takes effect at the next file or folder
        // check.
        if (Abort)
            FCancel = true;
    }
    return !FCancel;
}

} // namespace velmora
