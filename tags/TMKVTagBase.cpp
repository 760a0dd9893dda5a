/*
 * Implements the tree node shared by tags and root tags: an owned, ordered list of child
 * SimpleTags that are found, changed, added and removed by name. Children are held by unique_ptr,
 * so every erase frees the child with its subtree and leaves pointers to it dangling. Added or
 * updated tags get their name upper-cased in ASCII, while lookups compare names through
 * NamesMatch. Delete asks the node's parent to remove it, and MergeTags recurses into matching
 * children.
 */
#include "TMKVTagBase.h"

#include "TMKVTag.h"
#include "TagNames.h"

#include <QHash>

#include <stdexcept>

namespace velmora {

TMKVTagBase::TMKVTagBase(TMKVTagBase *Parent) : Parent(Parent) {}

TMKVTagBase::~TMKVTagBase() = default;

void TMKVTagBase::Clear()
{
    Tags.clear();
}

int TMKVTagBase::IndexOf(const TMKVTagBase *MKVTag) const
{
    // Comparison is by address, so the result is -1 unless MKVTag is a direct child; grandchildren
    // are not found.
    for (size_t i = 0; i < Tags.size(); ++i) {
        if (Tags[i].get() == MKVTag)
            return int(i);
    }
    return -1;
}

TMKVTag *TMKVTagBase::FindTagByName(const QString &Name) const
{
    for (const auto &Tag : Tags) {
        if (NamesMatch(Tag->Name, Name))
            return Tag.get();
    }
    return nullptr;
}

QString TMKVTagBase::FindValueByName(const QString &Name) const
{
    const TMKVTag *Tag = FindTagByName(Name);
    return Tag ? Tag->Value : QString();
}

TMKVTag *TMKVTagBase::SetValueByName(const QString &Name, const QString &Value)
{
    TMKVTag *Tag = FindTagByName(Name);
    if (!Tag)
        return AddValueByName(Name, Value);
    // An existing tag keeps its own spelling, upper-cased, rather than taking the spelling of
    // Name.
    Tag->Name = AsciiUpperCase(Tag->Name);
    Tag->Value = Value;
    return Tag;
}

TMKVTag *TMKVTagBase::AddValueByName(const QString &Name, const QString &Value)
{
    // Any exception, such as a failed allocation, gives nullptr instead of a new tag; MergeTags
    // skips such a null result.
    try {
        auto Tag = std::make_unique<TMKVTag>(this);
        Tag->Name = AsciiUpperCase(Name);
        Tag->Value = Value;
        Tags.push_back(std::move(Tag));
        return Tags.back().get();
    } catch (...) {
        return nullptr;
    }
}

bool TMKVTagBase::DeleteTag(int Index)
{
    // Unlike the deletes by name, a bad index throws std::out_of_range rather than returning
    // false.
    if (Index < 0 || size_t(Index) >= Tags.size())
        throw std::out_of_range("tag index out of range");
    Tags.erase(Tags.begin() + Index);
    return true;
}

bool TMKVTagBase::DeleteTagByName(const QString &Name)
{
    for (size_t i = 0; i < Tags.size(); ++i) {
        // Only the first matching tag is removed.
        if (NamesMatch(Tags[i]->Name, Name)) {
            Tags.erase(Tags.begin() + qsizetype(i));
            return true;
        }
    }
    return false;
}

bool TMKVTagBase::DeleteAllTagsByName(const QString &Name)
{
    bool Deleted = false;
    // Walking from the end keeps the indices still to be visited valid after each erase.
    for (size_t i = Tags.size(); i-- > 0;) {
        if (NamesMatch(Tags[i]->Name, Name)) {
            Tags.erase(Tags.begin() + qsizetype(i));
            Deleted = true;
        }
    }
    return Deleted;
}

bool TMKVTagBase::DeleteAllTags()
{
    // Returns false only when there was nothing to delete.
    if (Tags.empty())
        return false;
    while (!Tags.empty())
        Tags.pop_back();
    return true;
}

bool TMKVTagBase::Delete(const TMKVTagBase *MKVTag)
{
    const int Index = IndexOf(MKVTag);
    if (Index < 0)
        return false;
    Tags.erase(Tags.begin() + Index);
    return true;
}

bool TMKVTagBase::Delete()
{
    TMKVTagBase *Owner = Parent;
    // A node without a parent, or a root tag that is its own parent, cannot remove itself here and
    // returns false.
    if (!Owner || Owner == this)
        return false;
    return Owner->Delete(this);
}

int TMKVTagBase::DeleteAllDuplicateTags(TMKVDuplicateIgnoreTypes IgnoreTypes)
{
    // A tag goes when an earlier one of the list duplicates it. Only tags whose names match can
    // be duplicates, so each tag is compared with the earlier tags of its name alone: a root tag
    // of thousands of differently named tags costs one pass, not a comparison of every pair.
    QHash<QString, std::vector<size_t>> EarlierByName;
    std::vector<bool> Duplicate(Tags.size(), false);
    int Count = 0;
    for (size_t i = 0; i < Tags.size(); ++i) {
        // Tags are bucketed by their ASCII upper-cased name; for example, with the names A, B and
        // a, the third tag is compared only with the first.
        std::vector<size_t> &Earlier = EarlierByName[AsciiUpperCase(Tags[i]->Name)];
        for (const size_t j : Earlier) {
            if (Tags[j]->DuplicateTag(Tags[i].get(), IgnoreTypes)) {
                Duplicate[i] = true;
                ++Count;
                break;
            }
        }
        // Flagged tags are pushed too, so a tag may be dropped as the duplicate of one that is
        // itself dropped.
        Earlier.push_back(i);
    }
    if (Count > 0) {
        size_t Index = 0;
        // One pass removes all flagged tags and keeps the survivors in their order.
        std::erase_if(Tags, [&](const std::unique_ptr<TMKVTag> &) { return Duplicate[Index++]; });
    }
    return Count;
}

bool TMKVTagBase::MergeTags(const TMKVTagBase *MKVTag, TMKVMergeMode MergeMode)
{
    // A null source or any other merge mode leaves this list unchanged and still returns true.
    if (!MKVTag || (MergeMode != mkvmmReplace && MergeMode != mkvmmKeepOriginal))
        return true;
    // The count is taken once: a source inside this subtree may grow while it is merged, and
    // what it gains must not be merged again.
    const size_t Count = MKVTag->Tags.size();
    for (size_t i = 0; i < Count && i < MKVTag->Tags.size(); ++i) {
        const TMKVTag *Source = MKVTag->Tags[i].get();
        // Each source tag matches the first tag of its name here, so several source tags with one
        // name all merge into that one tag.
        TMKVTag *Target = FindTagByName(Source->Name);
        if (!Target)
            Target = AddValueByName(Source->Name, Source->Value);
        else if (MergeMode == mkvmmReplace)
            Target->Value = Source->Value;
        if (!Target)
            continue;
        // When a node merges into itself, a tag can find itself here, and copying its fields onto
        // itself is skipped.
        if (Target != Source) {
            Target->TagLanguage = Source->TagLanguage;
            Target->TagLanguageIETF = Source->TagLanguageIETF;
            Target->DefaultLanguage = Source->DefaultLanguage;
            Target->Binary = Source->Binary;
        }
        // The recursion merges the source's children into the target's children with the same
        // mode.
        Target->MergeTags(Source, MergeMode);
    }
    return true;
}

} // namespace velmora
