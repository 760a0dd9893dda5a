#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The search folders of the quick search, kept as a list of top-most folders, and their file.
class TSearchFolders
{
public:
    // Merges Path (a folder with a trailing "/") into List: a listed folder inside Path is
    // replaced by Path, Path inside a listed folder changes nothing, and Path is listed once.
    // Folders compare exactly and by whole leading path components, as Linux names them.
    static void Merge(QStringList &List, const QString &Path);

    // [Paths] "StreamPath0", "StreamPath1", ... until the first missing or empty value.
    static QStringList LoadFromFile(const QString &FileName);
    // Rewrites the file (UTF-8 without a byte-order mark) with every entry in list order.
    static bool SaveToFile(const QString &FileName, const QStringList &List);
};

} // namespace velmora
