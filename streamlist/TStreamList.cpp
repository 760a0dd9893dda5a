/*
 * Keeps the loaded entries as owned items in a vector, with a hash from exact file name to row
 * that every look-up uses. Each change of rows is bracketed by the observer's begin and end calls.
 * The hash always holds each item's current row: after a removal the rows behind it are
 * renumbered, and a rename moves the key.
 */
#include "TStreamList.h"

#include "TStreamItemData.h"

namespace velmora {

TStreamItem *TStreamList::Add(const QString &FileName)
{
    auto Item = std::make_unique<TStreamItem>();
    Item->FileName = FileName;
    return Add(std::move(Item));
}

TStreamItem *TStreamList::Add(std::unique_ptr<TStreamItem> Item)
{
    // A null item or a name already listed is refused; the item, still owned by the parameter, is
    // freed on return.
    if (!Item || FIndex.contains(Item->FileName))
        return nullptr;
    // The row's texts exist before anyone is told of the row.
    SetItemData(*Item, Item->Data);
    // The new row is the count before appending, e.g. 3 for a list of three rows.
    const int Row = Count();
    if (FObserver)
        FObserver->BeginInsert(Row);
    FItems.push_back(std::move(Item));
    FIndex.insert(FItems.back()->FileName, Row);
    if (FObserver)
        FObserver->EndInsert();
    return FItems.back().get();
}

int TStreamList::FindIndex(const QString &FileName) const
{
    return FIndex.value(FileName, -1);
}

TStreamItem *TStreamList::Find(const QString &FileName) const
{
    const int Index = FindIndex(FileName);
    return Index < 0 ? nullptr : FItems[size_t(Index)].get();
}

bool TStreamList::Delete(const QString &FileName)
{
    const int Index = FindIndex(FileName);
    if (Index < 0)
        return false;
    DeleteRange(Index, Index);
    return true;
}

void TStreamList::DeleteRange(int First, int Last)
{
    // A bad range is ignored without any notice to the observer.
    if (First < 0 || Last >= Count() || First > Last)
        return;
    if (FObserver)
        FObserver->BeginRemove(First, Last);
    // Taken out of the list first and freed afterwards, so no one finds an item being freed.
    std::vector<std::unique_ptr<TStreamItem>> Gone;
    Gone.reserve(size_t(Last - First + 1));
    for (int Row = First; Row <= Last; ++Row) {
        FIndex.remove(FItems[size_t(Row)]->FileName);
        Gone.push_back(std::move(FItems[size_t(Row)]));
    }
    FItems.erase(FItems.begin() + First, FItems.begin() + Last + 1);
    // Rows behind the gap move down: removing rows 2 to 3 of six turns old rows 4 and 5 into 2 and
    // 3, so their index entries are rewritten.
    ReindexFrom(First);
    if (FObserver)
        FObserver->EndRemove();
}

void TStreamList::Clear()
{
    if (FObserver)
        FObserver->BeginReset();
    // The items are freed when Gone goes out of scope, after the reset has been reported.
    std::vector<std::unique_ptr<TStreamItem>> Gone = std::move(FItems);
    FItems.clear();
    FIndex.clear();
    if (FObserver)
        FObserver->EndReset();
}

bool TStreamList::Rename(const QString &OldName, const QString &NewName)
{
    const int Row = FindIndex(OldName);
    // Renaming to the same name is refused too, since NewName is then already indexed.
    if (Row < 0 || FIndex.contains(NewName))
        return false;
    TStreamItem &Item = *FItems[size_t(Row)];
    FIndex.remove(OldName);
    FIndex.insert(NewName, Row);
    Item.FileName = NewName;
    if (Item.MKVTags && Item.MKVTags->FileName == OldName)
        Item.MKVTags->FileName = NewName;
    // Done after the name change so the row texts show NewName.
    SetItemData(Item, Item.Data);
    if (FObserver)
        FObserver->RowChanged(Row);
    return true;
}

void TStreamList::ReindexFrom(int Row)
{
    for (int i = Row; i < Count(); ++i)
        FIndex.insert(FItems[size_t(i)]->FileName, i);
}

QStringList TStreamList::FileNames() const
{
    QStringList Names;
    Names.reserve(qsizetype(FItems.size()));
    for (const auto &Item : FItems)
        Names << Item->FileName;
    return Names;
}

void TStreamList::ClearVideoFrameThumbnailCaches()
{
    for (const auto &Item : FItems)
        Item->ClearVideoFrameThumbnailCache();
}

} // namespace velmora
