#pragma once

#include <memory>
#include <vector>

namespace velmora {

class TMKVRootTag;
class TMKVTag;
class TMKVTarget;

// What a node of the tags tree shows. A node is never told by its caption: it carries the object.
enum class TTagsTreeNodeKind {
    NoTags,        // "No tags found.": the document has no root tag
    RootTag,       // "Root tag": RootTag
    Targets,       // "Targets": RootTag's target list
    Target,        // "Name: Value": Target
    SimpleTagList, // "Simple tag": the wrapper of Tag in its parent's list ("Display simple tags")
    SimpleTag,     // "Name: Value" or "Name": Tag
    Detail,        // "TagLanguage: ..." and the like ("Detailed"): a text field of Tag
};

// The text fields of a SimpleTag that the detailed view shows as nodes of their own, in their order.
enum class TTagDetail { TagLanguage, TagLanguageIETF, DefaultLanguage, Binary };

struct TTagsTreeNode
{
    TTagsTreeNodeKind Kind = TTagsTreeNodeKind::NoTags;
    // The root tag the node belongs to (nullptr only for NoTags).
    TMKVRootTag *RootTag = nullptr;
    TMKVTarget *Target = nullptr;
    // The SimpleTag of SimpleTag, SimpleTagList and Detail nodes; the root tag of a RootTag node.
    TMKVTag *Tag = nullptr;
    TTagDetail Detail = TTagDetail::TagLanguage;
    TTagsTreeNode *Parent = nullptr;
    // The node's place among its parent's children, kept current by the model.
    int Row = 0;
    std::vector<std::unique_ptr<TTagsTreeNode>> Children;
};

} // namespace velmora
