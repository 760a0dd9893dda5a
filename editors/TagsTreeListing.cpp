/*
 * Builds the editor's read-only tree of a tag document as plain text nodes. ListTagsTree walks the
 * root tags, adds a Targets node when there are targets and hands each tag to AddSimpleTags. That
 * function recurses through nested SimpleTags, each level appending to its parent node's Children.
 * Nodes are built by value and moved into place, so the result keeps no reference to the document.
 */
#include "TagsTreeListing.h"

#include "TMKVTags.h"

namespace velmora {

namespace {

TTextTreeNode Leaf(const QString &Text)
{
    // Leaves are never expanded and have no children.
    return TTextTreeNode{Text, false, {}};
}

void AddSimpleTags(const TMKVTagBase &Parent, bool Detailed, std::vector<TTextTreeNode> &Into)
{
    for (const auto &Tag : Parent.Tags) {
        TTextTreeNode Node{QStringLiteral("Simple tag"), true, {}};
        // A SimpleTag with an empty name still gets its "Simple tag" node, without a name line;
        // its details and nested tags are still listed.
        if (!Tag->Name.isEmpty())
            Node.Children.push_back(Leaf(Tag->Value.isEmpty() ? Tag->Name : Tag->Name + QStringLiteral(": ") + Tag->Value));
        if (Detailed) {
            // Pointers into the tag keep the fixed order of the detail lines without copying the
            // strings.
            const std::pair<const char *, const QString *> Details[] = {{"TagLanguage: ", &Tag->TagLanguage},
                                                                        {"TagLanguageIETF: ", &Tag->TagLanguageIETF},
                                                                        {"DefaultLanguage: ", &Tag->DefaultLanguage},
                                                                        {"Binary: ", &Tag->Binary}};
            for (const auto &[Caption, Value] : Details)
                if (!Value->isEmpty())
                    Node.Children.push_back(Leaf(QString::fromLatin1(Caption) + *Value));
        }
        // Recursing into the node's own Children puts nested SimpleTags below their parent.
        AddSimpleTags(*Tag, Detailed, Node.Children);
        Into.push_back(std::move(Node));
    }
}

} // namespace

std::vector<TTextTreeNode> ListTagsTree(const TMKVTags &MKVTags, bool Detailed)
{
    std::vector<TTextTreeNode> Top;
    if (MKVTags.Tags.empty()) {
        Top.push_back(Leaf(QStringLiteral("No tags found.")));
        return Top;
    }
    // One top node per root tag, so the size is known in advance.
    Top.reserve(MKVTags.Tags.size());
    for (const auto &RootTag : MKVTags.Tags) {
        TTextTreeNode TagNode{QStringLiteral("Tag"), true, {}};
        // The Targets node is added whenever targets exist, so it can stay empty when every target
        // name is empty.
        if (!RootTag->Targets.empty()) {
            TTextTreeNode Targets{QStringLiteral("Targets"), true, {}};
            for (const auto &Target : RootTag->Targets)
                if (!Target->Name.isEmpty())
                    Targets.Children.push_back(Leaf(Target->Name + QStringLiteral(": ") + Target->Value));
            TagNode.Children.push_back(std::move(Targets));
        }
        AddSimpleTags(*RootTag, Detailed, TagNode.Children);
        Top.push_back(std::move(TagNode));
    }
    return Top;
}

} // namespace velmora
