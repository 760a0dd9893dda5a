#pragma once

#include <QString>

#include <vector>

namespace velmora {

class TMKVTags;

// One node of the editor's read-only tree of a tag document, as texts; the form turns it into
// its tree widget's items.
struct TTextTreeNode
{
    QString Text;
    bool Expanded = false;
    std::vector<TTextTreeNode> Children;

    bool operator==(const TTextTreeNode &) const = default;
};

// The top nodes of the tree: "No tags found." alone for a document without root tags, else one
// expanded "Tag" node per root tag with its "Targets" (one "Name: Value" child per named target)
// and one expanded "Simple tag" node per SimpleTag ("Name: Value", the name alone for an empty
// value; in Detailed mode also the language, IETF language, default language and binary texts
// that are not empty), nested SimpleTags below their parent's node.
std::vector<TTextTreeNode> ListTagsTree(const TMKVTags &MKVTags, bool Detailed);

} // namespace velmora
