#include "TFileIntake.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace velmora::FileIntake {

namespace {

const char *const Extensions[] = {".MKV", ".MKA", ".MKS", ".MK3D"};

QString AsciiUpper(const QString &Text)
{
    QString Result = Text;
    for (QChar &Char : Result)
        if (Char >= QLatin1Char('a') && Char <= QLatin1Char('z'))
            Char = QChar(Char.unicode() - 'a' + 'A');
    return Result;
}

QString Fold(const QString &Text, TFolding Folding)
{
    return Folding == TFolding::Unicode ? Text.toUpper() : AsciiUpper(Text);
}

// Closes the listing on every way out of a walk, a stop included.
class TDirHandle
{
public:
    explicit TDirHandle(const QString &DirPath) : FDir(::opendir(QFile::encodeName(DirPath).constData())) {}
    ~TDirHandle()
    {
        if (FDir)
            ::closedir(FDir);
    }
    TDirHandle(const TDirHandle &) = delete;
    TDirHandle &operator=(const TDirHandle &) = delete;

    bool IsOpen() const { return FDir != nullptr; }
    DIR *Get() const { return FDir; }

private:
    DIR *FDir;
};

struct TEntry
{
    QString Name;
    bool IsFolder = false;
};

// The next entry other than "." and ".."; false at the end of the listing.
bool NextEntry(const TDirHandle &Dir, const QString &DirPath, TEntry &Entry)
{
    while (dirent *Raw = ::readdir(Dir.Get())) {
        if (std::strcmp(Raw->d_name, ".") == 0 || std::strcmp(Raw->d_name, "..") == 0)
            continue;
        Entry.Name = QFile::decodeName(Raw->d_name);
        if (Raw->d_type == DT_DIR) {
            Entry.IsFolder = true;
        } else if (Raw->d_type == DT_REG) {
            Entry.IsFolder = false;
        } else {
            // Links and file systems that do not report the kind: ask for the target's kind.
            struct stat Info {};
            const QByteArray Path = QFile::encodeName(DirPath + Entry.Name);
            Entry.IsFolder = ::stat(Path.constData(), &Info) == 0 && S_ISDIR(Info.st_mode);
        }
        return true;
    }
    return false;
}

// A key for "the same folder", whatever name it was reached by.
QString FolderIdentity(const QString &DirPath)
{
    struct stat Info {};
    if (::stat(QFile::encodeName(DirPath).constData(), &Info) != 0)
        return QString();
    return QString::number(qulonglong(Info.st_dev)) + QLatin1Char(':') + QString::number(qulonglong(Info.st_ino));
}

class TWalk
{
public:
    TWalk(int FileTypeIndex, const TWalkCallbacks &Callbacks, bool Adding)
        : FFileTypeIndex(FileTypeIndex), FCallbacks(Callbacks), FAdding(Adding)
    {
    }

    qint64 Count = 0;

    // False when stopped.
    bool Folder(const QString &DirPath, bool Recurse)
    {
        const QString Identity = FolderIdentity(DirPath);
        if (!Identity.isEmpty() && FVisited.contains(Identity)) {
            Skip(DirPath, QStringLiteral("already walked (a link leads back to it)"));
            return true;
        }
        if (!Identity.isEmpty())
            FVisited.insert(Identity);
        if (FCallbacks.OnFolder)
            FCallbacks.OnFolder(DirPath);
        TDirHandle Dir(DirPath);
        if (!Dir.IsOpen()) {
            Skip(DirPath, QString::fromLocal8Bit(std::strerror(errno)));
            return true;
        }
        TEntry Entry;
        if (FAdding) {
            while (NextEntry(Dir, DirPath, Entry)) {
                if (FCallbacks.ShouldStop && FCallbacks.ShouldStop())
                    return false;
                if (Entry.IsFolder) {
                    if (Recurse && !Folder(DirPath + Entry.Name + QLatin1Char('/'), true))
                        return false;
                } else if (WalkAccepts(FFileTypeIndex, Entry.Name)) {
                    ++Count;
                    if (FCallbacks.OnFile)
                        FCallbacks.OnFile(DirPath + Entry.Name);
                }
            }
            return true;
        }
        // Counting: the files of this folder first, then its sub-folders, each listing closed
        // before the next one opens so deep trees do not pile up open listings.
        QStringList SubFolders;
        while (NextEntry(Dir, DirPath, Entry)) {
            if (Entry.IsFolder)
                SubFolders << Entry.Name;
            else if (WalkAccepts(FFileTypeIndex, Entry.Name))
                ++Count;
        }
        if (Recurse)
            for (const QString &Name : std::as_const(SubFolders))
                Folder(DirPath + Name + QLatin1Char('/'), true);
        return true;
    }

private:
    void Skip(const QString &DirPath, const QString &Reason)
    {
        if (FAdding && FCallbacks.OnSkippedFolder)
            FCallbacks.OnSkippedFolder(DirPath, Reason);
    }

    int FFileTypeIndex;
    const TWalkCallbacks &FCallbacks;
    bool FAdding;
    QSet<QString> FVisited;
};

} // namespace

QString FileTypeText(int FileTypeIndex)
{
    switch (FileTypeIndex) {
    case 0: return QStringLiteral("All supported file formats");
    case 1: return QStringLiteral("MKV video files");
    case 2: return QStringLiteral("MKA audio files");
    case 3: return QStringLiteral("MKS subtitle files");
    case 4: return QStringLiteral("MK3D video files");
    }
    return QString();
}

QString FileTypeKindWord(int FileTypeIndex)
{
    switch (FileTypeIndex) {
    case 1: return QStringLiteral("MKV video files");
    case 2: return QStringLiteral("MKA audio files");
    case 3: return QStringLiteral("MKS subtitle files");
    case 4: return QStringLiteral("MK3D video files");
    }
    return QStringLiteral("Matroska files");
}

QString FileExtension(const QString &FileName)
{
    const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype Dot = FileName.lastIndexOf(QLatin1Char('.'));
    return Dot > Slash ? FileName.mid(Dot) : QString();
}

bool IsMatroskaExtension(const QString &FileName, TFolding Folding)
{
    const QString Extension = Fold(FileExtension(FileName), Folding);
    for (const char *Accepted : Extensions)
        if (Extension == QLatin1String(Accepted))
            return true;
    return false;
}

bool WalkAccepts(int FileTypeIndex, const QString &FileName)
{
    if (FileTypeIndex == 0)
        return IsMatroskaExtension(FileName, TFolding::Unicode);
    if (FileTypeIndex < 1 || FileTypeIndex >= FileTypeCount)
        return false;
    return AsciiUpper(FileExtension(FileName)) == QLatin1String(Extensions[FileTypeIndex - 1]);
}

QStringList BrowserNameFilters(int FileTypeIndex)
{
    QStringList Filters;
    for (int i = 0; i < 4; ++i)
        if (FileTypeIndex < 1 || FileTypeIndex >= FileTypeCount || FileTypeIndex == i + 1)
            Filters << QStringLiteral("*") + QString::fromLatin1(Extensions[i]).toLower();
    return Filters;
}

QString FolderQuestion(const QString &DirPath, int Count, int FileTypeIndex)
{
    return DirPath + QStringLiteral("\r\n") +
           QStringLiteral("contains %1 %2.").arg(Count).arg(FileTypeKindWord(FileTypeIndex)) +
           QStringLiteral("\r\nRecurse all subfolders?");
}

QString UnsupportedDropText(const QString &Path)
{
    return Path + QStringLiteral("\r\nFile format not supported.");
}

bool DroppedNameAccepted(const QString &Path)
{
    return IsMatroskaExtension(Path, TFolding::Ascii) && !QFileInfo(Path).isDir();
}

QString DeleteFilesQuestion(int Count)
{
    return QStringLiteral("Are you sure you want to permanently delete selected ") + QString::number(Count) +
           QStringLiteral(" files?");
}

QString OpenDialogTitle()
{
    return QStringLiteral("Open Matroska file...");
}

QString OpenDialogFilter()
{
    return QStringLiteral("All supported files (*.mkv,*.mka,*.mks,*.mk3d)|*.mkv;*.mka;*.mks;*.mk3d|"
                          "MKV video files (*.mkv)|*.mkv|MKA audio files (*.mka)|*.mka|"
                          "MKS subtitle files (*.mks)|*.mks|MK3D video files (*.mk3d)|*.mk3d|"
                          "All files (*.*)|*.*");
}

QString ToQtFilter(const QString &PipeFilter)
{
    const QStringList Parts = PipeFilter.split(QLatin1Char('|'));
    QStringList Filters;
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
        QStringList Patterns;
        for (const QString &Pattern : Parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString Trimmed = Pattern.trimmed();
            if (Trimmed == QLatin1String("*.*")) {
                Patterns << QStringLiteral("*");
                continue;
            }
            Patterns << Trimmed;
            // Native dialogs match case-sensitively; the filter was written for names in any case.
            if (Trimmed.toUpper() != Trimmed)
                Patterns << Trimmed.toUpper();
        }
        Filters << Parts.at(i) + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return Filters.join(QStringLiteral(";;"));
}

QString WithTrailingDelimiter(const QString &DirPath)
{
    QString Result = DirPath;
    while (Result.size() > 1 && Result.endsWith(QLatin1Char('/')))
        Result.chop(1);
    return Result.endsWith(QLatin1Char('/')) ? Result : Result + QLatin1Char('/');
}

qint64 CountFiles(const QString &DirPath, bool Recurse, int FileTypeIndex, const TWalkCallbacks &Callbacks)
{
    TWalk Walk(FileTypeIndex, Callbacks, false);
    Walk.Folder(WithTrailingDelimiter(DirPath), Recurse);
    return Walk.Count;
}

bool WalkFiles(const QString &DirPath, bool Recurse, int FileTypeIndex, const TWalkCallbacks &Callbacks)
{
    TWalk Walk(FileTypeIndex, Callbacks, true);
    return Walk.Folder(WithTrailingDelimiter(DirPath), Recurse);
}

bool ReadLastList(const QString &FileName, QStringList &Lines)
{
    Lines.clear();
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        return false;
    // The list is written in UTF-16 LE; its mark before a name that starts with U+0000 looks like
    // the UTF-32 LE mark, in which no list is ever written.
    QStringDecoder::Encoding Encoding = QStringDecoder::Utf8;
    if (Bytes.startsWith("\xFF\xFE"))
        Encoding = QStringDecoder::Utf16LE;
    else if (const auto FromMark = QStringConverter::encodingForData(Bytes))
        Encoding = *FromMark;
    QStringDecoder Decoder(Encoding, QStringConverter::Flag::Default); // drops the mark
    QString Text = Decoder.decode(Bytes);
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Lines = Text.split(QLatin1Char('\n'));
    // A line end after the last line does not start another line.
    if (!Lines.isEmpty() && Lines.last().isEmpty())
        Lines.removeLast();
    return true;
}

bool HoldsLineBreak(const QString &Name)
{
    return Name.contains(QLatin1Char('\n')) || Name.contains(QLatin1Char('\r'));
}

QString OneLine(const QString &Name)
{
    QString Result;
    Result.reserve(Name.size());
    for (const QChar Char : Name) {
        if (Char == QLatin1Char('\n'))
            Result += QStringLiteral("\\n");
        else if (Char == QLatin1Char('\r'))
            Result += QStringLiteral("\\r");
        else if (Char.unicode() < 0x20 || Char.unicode() == 0x7F)
            Result += QStringLiteral("\\x%1").arg(Char.unicode(), 2, 16, QLatin1Char('0'));
        else
            Result += Char;
    }
    return Result;
}

bool WriteLastList(const QString &FileName, const QStringList &Names, QStringList *Skipped)
{
    QString Text;
    for (const QString &Name : Names) {
        if (HoldsLineBreak(Name)) {
            if (Skipped)
                *Skipped << Name;
            continue;
        }
        Text += Name + QStringLiteral("\r\n");
    }
    QStringEncoder Encoder(QStringEncoder::Utf16LE);
    QByteArray Bytes("\xFF\xFE", 2);
    Bytes.append(QByteArray(Encoder.encode(Text)));
    // Written beside and renamed over the name, so a crash mid-write never leaves half a list.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        return false;
    if (File.write(Bytes) != Bytes.size()) {
        File.cancelWriting();
        return false;
    }
    return File.commit();
}

} // namespace velmora::FileIntake
