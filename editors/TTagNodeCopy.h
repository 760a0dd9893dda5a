#pragma once

#include <memory>

namespace velmora {

class TMKVRootTag;
class TMKVTag;

// The tags tree editors' node copy: one root tag or one SimpleTag with its whole subtree, kept
// until the next copy replaces it or the program ends, so a branch copied in one window can be
// pasted in another opened later. A deep copy, so it never points into a document.
class TTagNodeCopy
{
public:
    static TTagNodeCopy &Instance();

    // A copy of RootTag with its targets and SimpleTags.
    void CopyRootTag(const TMKVRootTag &RootTag);
    // A copy of Tag with its texts and children.
    void CopyTag(const TMKVTag &Tag);
    void Clear();

    bool Empty() const { return !FRootTag && !FTag; }
    // The copy when it is a root tag, else nullptr.
    const TMKVRootTag *RootTag() const { return FRootTag.get(); }
    // The copy when it is a SimpleTag, else nullptr.
    const TMKVTag *Tag() const { return FTag.get(); }

private:
    std::unique_ptr<TMKVRootTag> FRootTag;
    std::unique_ptr<TMKVTag> FTag;
};

} // namespace velmora
