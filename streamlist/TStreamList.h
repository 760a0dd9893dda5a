#pragma once

#include "TStreamItem.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace velmora {

// Told of every change of a stream list's rows, before and after it happens, so a view model can
// follow the list without a second list of its own.
class IStreamListObserver
{
public:
    virtual ~IStreamListObserver() = default;
    virtual void BeginInsert(int Row) = 0;
    virtual void EndInsert() = 0;
    virtual void BeginRemove(int First, int Last) = 0;
    virtual void EndRemove() = 0;
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
    virtual void RowChanged(int Row) = 0;
};

// The files loaded into the main window, in the order they were added; the list owns its items.
// File names are the key and are compared exactly: Linux file names are case-sensitive, so
// "Show.mkv" and "show.mkv" are two files. A name is listed at most once, and every look-up by
// name goes through a hash index, so lists of tens of thousands of files stay fast.
class TStreamList
{
public:
    TStreamList() = default;
    TStreamList(const TStreamList &) = delete;
    TStreamList &operator=(const TStreamList &) = delete;

    // Appends a new, empty item for FileName; nullptr when the name is already listed.
    TStreamItem *Add(const QString &FileName);
    // Appends an item made elsewhere (loaded before it enters the list, so the list never shows
    // a half-made entry); nullptr, and the item is freed, when its name is already listed.
    TStreamItem *Add(std::unique_ptr<TStreamItem> Item);
    TStreamItem *Find(const QString &FileName) const;
    int FindIndex(const QString &FileName) const;
    bool Delete(const QString &FileName);
    // Frees the items of rows First to Last.
    void DeleteRange(int First, int Last);
    void Clear();
    // Gives the entry of OldName the name NewName everywhere it is kept: the item, its document,
    // its row texts and the index. False when OldName is not listed or NewName already is.
    bool Rename(const QString &OldName, const QString &NewName);
    void ClearVideoFrameThumbnailCaches();

    int Count() const { return int(FItems.size()); }
    TStreamItem *Item(int Index) const { return FItems.at(size_t(Index)).get(); }
    const std::vector<std::unique_ptr<TStreamItem>> &Items() const { return FItems; }
    // Every entry's file name, in list order.
    QStringList FileNames() const;

    // Not owned; nullptr for none.
    void SetObserver(IStreamListObserver *Observer) { FObserver = Observer; }

private:
    void ReindexFrom(int Row);

    std::vector<std::unique_ptr<TStreamItem>> FItems;
    QHash<QString, int> FIndex;
    IStreamListObserver *FObserver = nullptr;
};

} // namespace velmora
