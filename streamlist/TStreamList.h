#pragma once

#include "TStreamItem.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmora {

// The files loaded into the main window, in the order they were added. File names are the key
// and are compared exactly: Linux file names are case-sensitive, so "Show.mkv" and "show.mkv"
// are two files. Adding refuses a name already listed before it calls Add.
class TStreamList
{
public:
    TStreamItem *Add(const QString &FileName); // does not check for duplicates
    TStreamItem *Find(const QString &FileName) const;
    int FindIndex(const QString &FileName) const;
    bool Delete(const QString &FileName);
    void Clear();
    void ClearVideoFrameThumbnailCaches();

    int Count() const { return int(Items.size()); }
    TStreamItem *Item(int Index) const { return Items.at(size_t(Index)).get(); }

    std::vector<std::unique_ptr<TStreamItem>> Items;
};

} // namespace velmora
