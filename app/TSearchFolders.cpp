#include "TSearchFolders.h"

#include "TIniFile.h"

#include <QFile>

namespace velmora {

namespace {

// Every entry ends with "/", so a prefix test is a test by whole folder names: "/srv/Video/"
// is inside "/srv/" but not inside "/srv/Vid/", and "/Video/" is not inside "/home/u/Video/".
bool Inside(const QString &Folder, const QString &Parent)
{
    return Folder.startsWith(Parent);
}

} // namespace

void TSearchFolders::Merge(QStringList &List, const QString &Path)
{
    if (Path.isEmpty())
        return;
    bool Known = false;
    for (QString &Entry : List) {
        if (Inside(Entry, Path)) {
            Entry = Path;
            Known = true;
        }
    }
    bool First = true;
    for (qsizetype i = 0; i < List.size();) {
        if (List.at(i) == Path) {
            if (!First) {
                List.removeAt(i);
                continue;
            }
            First = false;
        }
        ++i;
    }
    for (const QString &Entry : std::as_const(List))
        if (Inside(Path, Entry))
            Known = true;
    if (!Known)
        List.append(Path);
}

QStringList TSearchFolders::LoadFromFile(const QString &FileName)
{
    const TIniFile File(FileName, TIniFile::TEncoding::Utf8);
    QStringList List;
    for (int i = 0;; ++i) {
        const QString Value = File.ReadString(QStringLiteral("Paths"), QStringLiteral("StreamPath%1").arg(i), QString());
        if (Value.isEmpty())
            break;
        List << Value;
    }
    return List;
}

bool TSearchFolders::SaveToFile(const QString &FileName, const QStringList &List)
{
    // The old list is replaced in memory and the file only when the new one is written whole: a
    // failed write (full disk, no permission) leaves the user's favourites as they were.
    TIniFile File(FileName, TIniFile::TEncoding::Utf8);
    File.EraseSection(QStringLiteral("Paths"));
    // Numbered without gaps: reading stops at the first missing number, so a folder the file cannot
    // hold (a line break in its name) is left out rather than leaving a hole.
    int Number = 0;
    for (const QString &Folder : List)
        if (File.WriteString(QStringLiteral("Paths"), QStringLiteral("StreamPath%1").arg(Number), Folder))
            ++Number;
    return File.UpdateFile();
}

} // namespace velmora
