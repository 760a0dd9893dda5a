#include "TStreamList.h"

namespace velmora {

TStreamItem *TStreamList::Add(const QString &FileName)
{
    auto Item = std::make_unique<TStreamItem>();
    Item->FileName = FileName;
    Items.push_back(std::move(Item));
    return Items.back().get();
}

int TStreamList::FindIndex(const QString &FileName) const
{
    // A linear walk is fine for lists of a few thousand entries; the intake asks once per file.
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i]->FileName == FileName)
            return int(i);
    return -1;
}

TStreamItem *TStreamList::Find(const QString &FileName) const
{
    const int Index = FindIndex(FileName);
    return Index < 0 ? nullptr : Items[size_t(Index)].get();
}

bool TStreamList::Delete(const QString &FileName)
{
    const int Index = FindIndex(FileName);
    if (Index < 0)
        return false;
    Items.erase(Items.begin() + Index);
    return true;
}

void TStreamList::Clear()
{
    Items.clear();
}

void TStreamList::ClearVideoFrameThumbnailCaches()
{
    for (const auto &Item : Items)
        Item->ClearVideoFrameThumbnailCache();
}

} // namespace velmora
