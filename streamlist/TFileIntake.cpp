/*
 * Brings file names into the list and keeps the list of last files. Names are judged by their
 * extension against a file type index (0 for all kinds, 1 to 4 for one kind each). TWalk walks
 * folders: it lists each folder whole, enters sub-folders before files, and skips folders it has
 * already walked. CountFiles only counts matching files; WalkFiles also reports files, skipped
 * folders and stops through the callbacks. A name whose bytes do not survive decoding is carried
 * as U+0000 followed by its escaped bytes, so it can be reported but never opened.
 */
#include "TFileIntake.h"

#include "TNaturalOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace velmora::FileIntake {

namespace {

// The order matters: file type index i (1 to 4) selects Extensions[i - 1] in both WalkAccepts and
// BrowserNameFilters.
const char *const Extensions[] = {".MKV", ".MKA", ".MKS", ".MK3D"};

// Leads an undecodable name; see NameFromBytes.
constexpr QChar UndecodableMark(u'\0');

// Only a to z are changed, so non-ASCII letters such as "ä" stay as they are.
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

// Closes the listing on every way out, an error included.
class TDirHandle
{
public:
    // A failed opendir leaves FDir null, and ListFolder reads errno at once.
    explicit TDirHandle(const QByteArray &DirPath) : FDir(::opendir(DirPath.constData())) {}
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
    QString Name;         // the escaped bytes when the name is not UTF-8
    QByteArray Bytes;     // the name as the file system holds it
    bool IsFolder = false;
    bool Decodable = true;
};

// The entries of DirPath other than "." and "..", sub-folders first, then files, each part in
// natural order. The listing is read whole and closed before anything is done with it, so a
// deep walk never holds more than one listing open. Answers 0, or the error number when the folder
// cannot be listed.
int ListFolder(const QString &DirPath, const TNaturalOrder &Order, QList<TEntry> &Entries)
{
    Entries.clear();
    const QByteArray DirBytes = QFile::encodeName(DirPath);
    TDirHandle Dir(DirBytes);
    if (!Dir.IsOpen())
        return errno;
    while (const dirent *Raw = ::readdir(Dir.Get())) {
        if (std::strcmp(Raw->d_name, ".") == 0 || std::strcmp(Raw->d_name, "..") == 0)
            continue;
        TEntry Entry;
        Entry.Bytes = QByteArray(Raw->d_name);
        Entry.Name = QFile::decodeName(Entry.Bytes);
        // Bytes that do not come back the same after decoding mark the name undecodable. For
        // example, 'a', 0xE9, 'b' is shown as "a\xE9b".
        if (QFile::encodeName(Entry.Name) != Entry.Bytes) {
            Entry.Decodable = false;
            Entry.Name = EscapedBytes(Entry.Bytes);
        }
        // Kinds other than a folder or a regular file are asked of stat, which follows links.
        if (Raw->d_type == DT_DIR) {
            Entry.IsFolder = true;
        } else if (Raw->d_type != DT_REG) {
            // Links and file systems that do not report the kind: ask for the target's kind.
            struct stat Info {};
            // DirBytes always ends in '/', since every path given to Folder does, so appending the
            // entry's bytes forms the full path.
            Entry.IsFolder = ::stat((DirBytes + Entry.Bytes).constData(), &Info) == 0 && S_ISDIR(Info.st_mode);
        }
        Entries << Entry;
    }
    // A stable sort keeps the read order for names that Order ranks as equal.
    std::stable_sort(Entries.begin(), Entries.end(), [&Order](const TEntry &Left, const TEntry &Right) {
        if (Left.IsFolder != Right.IsFolder)
            return Left.IsFolder;
        return Order(Left.Name, Right.Name);
    });
    return 0;
}

// One walk from a single start folder; FVisited is shared by all its recursion levels.
class TWalk
{
public:
    TWalk(int FileTypeIndex, const TWalkCallbacks &Callbacks, bool Adding)
        : FFileTypeIndex(FileTypeIndex), FCallbacks(Callbacks), FAdding(Adding)
    {
    }

    // Each accepted file is counted, whether or not it is reported.
    qint64 Count = 0;

    // False when stopped.
    bool Folder(const QString &DirPath, bool Recurse)
    {
        const QString Identity = FolderIdentity(DirPath);
        // A link back to an ancestor would otherwise recurse without end. When stat fails, the
        // identity is empty, so the folder is neither recorded nor recognised, but it is still
        // listed.
        if (!Identity.isEmpty() && FVisited.contains(Identity)) {
            Skip(DirPath, QStringLiteral("already walked (a link leads back to it)"));
            return true;
        }
        if (!Identity.isEmpty())
            FVisited.insert(Identity);
        // OnFolder is called while counting too.
        if (FCallbacks.OnFolder)
            FCallbacks.OnFolder(DirPath);
        QList<TEntry> Entries;
        if (const int Error = ListFolder(DirPath, FOrder, Entries)) {
            Skip(DirPath, QString::fromLocal8Bit(std::strerror(Error)));
            return true;
        }
        for (const TEntry &Entry : std::as_const(Entries)) {
            // ShouldStop is asked only when adding, before each entry; false then unwinds every
            // level of the recursion.
            if (FAdding && FCallbacks.ShouldStop && FCallbacks.ShouldStop())
                return false;
            if (Entry.IsFolder) {
                if (!Recurse)
                    continue;
                // An undecodable folder is not entered. An undecodable file is still reported,
                // under its marked, escaped name.
                if (!Entry.Decodable)
                    Skip(DirPath + Entry.Name + QLatin1Char('/'), QStringLiteral("the folder name is not valid UTF-8"));
                else if (!Folder(DirPath + Entry.Name + QLatin1Char('/'), true))
                    return false;
            } else if (WalkAccepts(FFileTypeIndex, Entry.Name)) {
                ++Count;
                if (FAdding && FCallbacks.OnFile)
                    FCallbacks.OnFile(Entry.Decodable ? DirPath + Entry.Name
                                                      : NameFromBytes(QFile::encodeName(DirPath) + Entry.Bytes));
            }
        }
        return true;
    }

private:
    // Skips are reported only when adding; counting stays silent.
    void Skip(const QString &DirPath, const QString &Reason)
    {
        if (FAdding && FCallbacks.OnSkippedFolder)
            FCallbacks.OnSkippedFolder(DirPath, Reason);
    }

    int FFileTypeIndex;
    // Held by reference, so the callbacks must outlive the walk.
    const TWalkCallbacks &FCallbacks;
    bool FAdding;
    QSet<QString> FVisited;
    TNaturalOrder FOrder;
};

} // namespace

// Answers "device:inode", or empty when stat fails. Because stat follows links, a link and its
// target have the same identity.
QString FolderIdentity(const QString &DirPath)
{
    struct stat Info {};
    if (::stat(QFile::encodeName(DirPath).constData(), &Info) != 0)
        return QString();
    return QString::number(qulonglong(Info.st_dev)) + QLatin1Char(':') + QString::number(qulonglong(Info.st_ino));
}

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

// Index 0 and any unknown index give the general "Matroska files".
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

// Answers the extension with its dot only when the dot follows the last slash: "/x/y.mkv" gives
// ".mkv", and "/a.b/c" gives empty.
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

// Index 0 folds with Unicode rules, a single kind with ASCII rules. Indexes from FileTypeCount on
// accept nothing.
bool WalkAccepts(int FileTypeIndex, const QString &FileName)
{
    if (FileTypeIndex == 0)
        return IsMatroskaExtension(FileName, TFolding::Unicode);
    if (FileTypeIndex < 1 || FileTypeIndex >= FileTypeCount)
        return false;
    return AsciiUpper(FileExtension(FileName)) == QLatin1String(Extensions[FileTypeIndex - 1]);
}

// Index 0 or any unknown index lists all four lower-case patterns; index 2 gives only "*.mka".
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
    return ShownName(Path) + QStringLiteral("\r\nFile format not supported.");
}

bool DroppedNameAccepted(const QString &Path)
{
    // Only ASCII letters are folded, and a folder named like a Matroska file is refused.
    return IsMatroskaExtension(Path, TFolding::Ascii) && !QFileInfo(Path).isDir();
}

QString DeleteFilesQuestion(int Count)
{
    return QStringLiteral("Are you sure you want to move selected ") + QString::number(Count) +
           QStringLiteral(" files to the trash?");
}

QString NoApplicationText(const QString &Path, bool Folder)
{
    return (Folder ? QStringLiteral("No application is set up to open this folder:\r\n")
                   : QStringLiteral("No application is set up to open this file:\r\n")) +
           Path;
}

QString AddingStoppedText(qint64 Added, qint64 Total)
{
    return QStringLiteral("Adding files stopped: %1 of %2 added.").arg(Added).arg(Total);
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

// Turns "Description|patterns|..." pairs into Qt's ";;"-joined form. For example, "MKV video files
// (*.mkv)|*.mkv" becomes "MKV video files (*.mkv *.MKV)". A last part without a partner is
// dropped.
QString ToQtFilter(const QString &PipeFilter)
{
    const QStringList Parts = PipeFilter.split(QLatin1Char('|'));
    QStringList Filters;
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
        // The description shows its patterns for a dialog that hides them; Qt's dialogs show the
        // pattern list themselves, so the description's copy goes.
        QString Description = Parts.at(i).trimmed();
        const qsizetype Open = Description.lastIndexOf(QStringLiteral(" ("));
        if (Open > 0 && Description.endsWith(QLatin1Char(')')))
            Description.truncate(Open);
        QStringList Patterns;
        QStringList UpperPatterns;
        for (const QString &Pattern : Parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString Trimmed = Pattern.trimmed();
            // "*.*" becomes "*" and gets no upper-case copy.
            if (Trimmed == QLatin1String("*.*")) {
                Patterns << QStringLiteral("*");
                continue;
            }
            Patterns << Trimmed;
            // The upper-case copies follow the lower-case ones, so extensions written in either
            // case match.
            if (Trimmed.toUpper() != Trimmed)
                UpperPatterns << Trimmed.toUpper();
        }
        Patterns << UpperPatterns;
        Patterns.removeDuplicates();
        Filters << Description + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return Filters.join(QStringLiteral(";;"));
}

QString EntryName(const QString &Name)
{
    // An empty name stays empty rather than becoming the current folder.
    if (Name.isEmpty())
        return Name;
    // The escapes hold no "/", so the escaped text of an undecodable name is made absolute the
    // same way; it still names no file, but the report about it names the folder.
    if (IsUndecodableName(Name))
        return UndecodableMark + EntryName(ShownName(Name));
    return QDir::cleanPath(QFileInfo(Name).absoluteFilePath());
}

// The mark U+0000 cannot occur in a decoded file name, since file names hold no zero byte.
QString NameFromBytes(const QByteArray &Bytes)
{
    const QString Name = QFile::decodeName(Bytes);
    if (QFile::encodeName(Name) == Bytes)
        return Name;
    return UndecodableMark + EscapedBytes(Bytes);
}

bool IsUndecodableName(const QString &Name)
{
    return Name.startsWith(UndecodableMark);
}

QString EscapedBytes(const QByteArray &Bytes)
{
    QString Result;
    qsizetype i = 0;
    while (i < Bytes.size()) {
        const uchar Lead = uchar(Bytes.at(i));
        // The sequence length comes from the lead byte: 1, 2, 3 or 4 for the UTF-8 lead patterns.
        // A stray continuation byte or a byte from 0xF8 up gives 0 and is escaped alone.
        const int Length = Lead < 0x80 ? 1 : (Lead & 0xE0) == 0xC0 ? 2 : (Lead & 0xF0) == 0xE0 ? 3 : (Lead & 0xF8) == 0xF0 ? 4 : 0;
        if (Length > 0 && i + Length <= Bytes.size()) {
            // Overlong forms, surrogates and cut sequences do not come back as the same bytes.
            const QByteArray Sequence = Bytes.mid(i, Length);
            const QString Character = QString::fromUtf8(Sequence);
            if (Character.toUtf8() == Sequence) {
                Result += Character;
                i += Length;
                continue;
            }
        }
        // Each such byte becomes "\x" and two upper-case hex digits, and the scan moves on by one
        // byte: 0xE9 gives "\xE9".
        Result += QStringLiteral("\\x") + QString::number(Lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++i;
    }
    return Result;
}

QString ShownName(const QString &Name)
{
    return IsUndecodableName(Name) ? Name.mid(1) : Name;
}

QString UndecodableNameText(const QString &Name)
{
    return QStringLiteral("Error loading, file name is not valid UTF-8 and cannot be opened: ") + ShownName(Name);
}

QString DroppedName(const QUrl &Url)
{
    // Names that are not local files keep their display form and are not marked.
    if (!Url.isLocalFile())
        return Url.toDisplayString();
    // The address holds the name's bytes percent-encoded; its decoded text would already have
    // lost the bytes that are no UTF-8.
    return NameFromBytes(QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()));
}

QString WithTrailingDelimiter(const QString &DirPath)
{
    // Trailing slashes are folded into one: "/a//" becomes "/a/", and "/" stays "/".
    QString Result = DirPath;
    while (Result.size() > 1 && Result.endsWith(QLatin1Char('/')))
        Result.chop(1);
    return Result.endsWith(QLatin1Char('/')) ? Result : Result + QLatin1Char('/');
}

qint64 CountFiles(const QString &DirPath, bool Recurse, int FileTypeIndex, const TWalkCallbacks &Callbacks)
{
    TWalk Walk(FileTypeIndex, Callbacks, false);
    // Counting reports no files or skips and never asks ShouldStop.
    Walk.Folder(WithTrailingDelimiter(DirPath), Recurse);
    return Walk.Count;
}

bool WalkFiles(const QString &DirPath, bool Recurse, int FileTypeIndex, const TWalkCallbacks &Callbacks)
{
    TWalk Walk(FileTypeIndex, Callbacks, true);
    // Answers false only when ShouldStop stopped the walk.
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
    // CRLF is replaced before lone CR, so "a\r\nb" gives two lines rather than three.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Lines = Text.split(QLatin1Char('\n'));
    // A line end after the last line does not start another line.
    if (!Lines.isEmpty() && Lines.last().isEmpty())
        Lines.removeLast();
    return true;
}

// Listed names come before NotLoaded ones. Each name is made absolute first, so two spellings of
// one file count once, and the first is kept. A file that no longer exists is left out and counted
// once in Failed.
QStringList LastListToSave(const QStringList &Listed, const QStringList &NotLoaded, int &Failed)
{
    Failed = 0;
    QStringList Names;
    QSet<QString> Taken;
    for (const QStringList *Part : {&Listed, &NotLoaded})
        for (const QString &Given : *Part) {
            const QString Name = EntryName(Given);
            if (Taken.contains(Name))
                continue;
            Taken.insert(Name);
            if (QFileInfo::exists(Name))
                Names << Name;
            else
                ++Failed;
        }
    return Names;
}

bool HoldsLineBreak(const QString &Name)
{
    return Name.contains(QLatin1Char('\n')) || Name.contains(QLatin1Char('\r'));
}

// Control characters are escaped: a tab becomes "\x09", a line feed "\n".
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
        // A line break would split the name across two lines when read back, so such names are
        // left out and returned through Skipped when it is given.
        if (HoldsLineBreak(Name)) {
            if (Skipped)
                *Skipped << Name;
            continue;
        }
        Text += Name + QStringLiteral("\r\n");
    }
    QStringEncoder Encoder(QStringEncoder::Utf16LE);
    // Written as UTF-16 LE with its mark, which ReadLastList recognises before any other check.
    QByteArray Bytes("\xFF\xFE", 2);
    Bytes.append(QByteArray(Encoder.encode(Text)));
    // Written beside and renamed over the name, so a crash mid-write never leaves half a list.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        return false;
    if (File.write(Bytes) != Bytes.size()) {
        // On a short write, the file is left as it was.
        File.cancelWriting();
        return false;
    }
    return File.commit();
}

} // namespace velmora::FileIntake
