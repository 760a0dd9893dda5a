#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace velmora {

class TMKVTag;
using TMKVTagList = std::vector<std::unique_ptr<TMKVTag>>;

enum TMKVDuplicateIgnoreType {
    mkvdiValue = 0x1,
    mkvdiTagLanguage = 0x2,
    mkvdiTagLanguageIETF = 0x4,
    mkvdiDefaultLanguage = 0x8,
    mkvdiBinary = 0x10,
};
// A bit mask of TMKVDuplicateIgnoreType values; 0 compares everything.
using TMKVDuplicateIgnoreTypes = int;

enum TMKVMergeMode { mkvmmReplace, mkvmmKeepOriginal };

// A node that owns a list of SimpleTags. Children are owned through unique_ptr, so a node frees
// its whole subtree when it is cleared or destroyed.
class TMKVTagBase
{
public:
    explicit TMKVTagBase(TMKVTagBase *Parent);
    virtual ~TMKVTagBase();
    TMKVTagBase(const TMKVTagBase &) = delete;
    TMKVTagBase &operator=(const TMKVTagBase &) = delete;

    TMKVTagBase *Parent = nullptr;
    TMKVTagList Tags;

    virtual void Clear();

    TMKVTag *FindTagByName(const QString &Name) const;
    QString FindValueByName(const QString &Name) const;
    TMKVTag *SetValueByName(const QString &Name, const QString &Value);
    TMKVTag *AddValueByName(const QString &Name, const QString &Value);

    bool DeleteTag(int Index); // throws std::out_of_range for an index outside the list
    bool DeleteTagByName(const QString &Name);
    bool DeleteAllTagsByName(const QString &Name);
    bool DeleteAllTags();
    bool Delete(const TMKVTagBase *MKVTag);
    // Frees this node through its owner; the node must not be used afterwards.
    virtual bool Delete();

    int DeleteAllDuplicateTags(TMKVDuplicateIgnoreTypes IgnoreTypes);
    bool MergeTags(const TMKVTagBase *MKVTag, TMKVMergeMode MergeMode);

protected:
    int IndexOf(const TMKVTagBase *MKVTag) const;
};

} // namespace velmora
