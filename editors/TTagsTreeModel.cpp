/*
 * Presents a TMKVTags document as a one-column Qt item model of TTagsTreeNode objects, and edits
 * the document through it. Each node points at the root tag, tag, target or detail it shows, and
 * each index's internal pointer is its node. Rebuild remakes the whole tree inside a model reset.
 * The edit methods change the document and then insert, remove or recaption only the affected
 * rows, keeping each node's Parent and Row in step through Adopt and Renumber. The detailed view
 * adds a node for each non-empty language or binary field, and the simple-tag display wraps each
 * SimpleTag node in a "Simple tag" node. Indexes stay usable only until their rows are removed or
 * the model is reset.
 */
#include "TTagsTreeModel.h"

#include "TMKVTags.h"
#include "TagNames.h"

#include <algorithm>

namespace velmora {

namespace {

using K = TTagsTreeNodeKind;

// Detail nodes are made in this order. ShowDetail places a new detail node by comparing enum
// values, so the nodes only stay consistent while this list follows the enumerators' order.
constexpr TTagDetail AllDetails[] = {TTagDetail::TagLanguage, TTagDetail::TagLanguageIETF,
                                     TTagDetail::DefaultLanguage, TTagDetail::Binary};

// Returns a reference so callers can both read and clear the field (DeleteNode clears it). Binary
// and any unlisted value land on Binary.
QString &DetailField(TMKVTag &Tag, TTagDetail Detail)
{
    switch (Detail) {
    case TTagDetail::TagLanguage: return Tag.TagLanguage;
    case TTagDetail::TagLanguageIETF: return Tag.TagLanguageIETF;
    case TTagDetail::DefaultLanguage: return Tag.DefaultLanguage;
    case TTagDetail::Binary: break;
    }
    return Tag.Binary;
}

QString DetailCaption(TTagDetail Detail)
{
    switch (Detail) {
    case TTagDetail::TagLanguage: return QStringLiteral("TagLanguage: ");
    case TTagDetail::TagLanguageIETF: return QStringLiteral("TagLanguageIETF: ");
    case TTagDetail::DefaultLanguage: return QStringLiteral("DefaultLanguage: ");
    case TTagDetail::Binary: break;
    }
    return QStringLiteral("Binary: ");
}

std::unique_ptr<TTagsTreeNode> MakeNode(K Kind, TMKVRootTag *RootTag, TMKVTag *Tag = nullptr)
{
    auto Node = std::make_unique<TTagsTreeNode>();
    Node->Kind = Kind;
    Node->RootTag = RootTag;
    Node->Tag = Tag;
    return Node;
}

// Row must equal the child's position in Children: index() and IndexOfNode rely on it.
void Adopt(TTagsTreeNode &Parent, std::vector<std::unique_ptr<TTagsTreeNode>> Children)
{
    Parent.Children = std::move(Children);
    for (size_t i = 0; i < Parent.Children.size(); ++i) {
        Parent.Children[i]->Parent = &Parent;
        Parent.Children[i]->Row = int(i);
    }
}

// The node that shows a SimpleTag's own caption: the tag node, not its "Simple tag" wrapper.
bool ShowsTag(const TTagsTreeNode &Node)
{
    // A root tag node counts because its Tag is the root tag itself.
    return Node.Kind == K::SimpleTag || Node.Kind == K::RootTag;
}

} // namespace

TTagsTreeModel::TTagsTreeModel(TMKVTags &Document, QObject *Parent)
    : QAbstractItemModel(Parent), FDocument(Document), FRoot(std::make_unique<TTagsTreeNode>())
{
    // Built at once, so the view can query rows before any command; the document must already be
    // constructed.
    Rebuild();
}

TTagsTreeModel::~TTagsTreeModel() = default;

void TTagsTreeModel::SetView(bool DisplaySimpleTags, bool Detailed)
{
    FDisplaySimpleTags = DisplaySimpleTags;
    FDetailed = Detailed;
    Rebuild();
}

void TTagsTreeModel::Rebuild()
{
    // Replacing FRoot's children frees every node that old indexes point at, so the swap must stay
    // inside the reset.
    beginResetModel();
    TNodeList Top;
    // An empty document shows one "No tags found." row instead of a blank view; AddRootTag removes
    // it.
    if (FDocument.Tags.empty()) {
        Top.push_back(MakeNode(K::NoTags, nullptr));
    } else {
        Top.reserve(FDocument.Tags.size());
        for (const auto &RootTag : FDocument.Tags) {
            auto Node = MakeNode(K::RootTag, RootTag.get(), RootTag.get());
            Adopt(*Node, RootTagChildren(RootTag.get()));
            Top.push_back(std::move(Node));
        }
    }
    Adopt(*FRoot, std::move(Top));
    endResetModel();
}

TTagsTreeModel::TNodeList TTagsTreeModel::RootTagChildren(TMKVRootTag *RootTag) const
{
    TNodeList Children;
    // The Targets node is always a root tag's first child (TargetsIndex relies on it). Targets
    // with an empty name get no node.
    auto Targets = MakeNode(K::Targets, RootTag);
    TNodeList TargetNodes;
    for (const auto &Target : RootTag->Targets)
        if (!Target->Name.isEmpty())
            TargetNodes.push_back(TargetNode(Target.get()));
    Adopt(*Targets, std::move(TargetNodes));
    Children.push_back(std::move(Targets));
    AddSimpleTagNodes(*RootTag, RootTag, Children);
    return Children;
}

std::unique_ptr<TTagsTreeNode> TTagsTreeModel::TargetNode(TMKVTarget *Target) const
{
    auto Node = MakeNode(K::Target, Target->Parent);
    Node->Target = Target;
    return Node;
}

TTagsTreeModel::TNodeList TTagsTreeModel::TagChildren(TMKVTag *Tag, TMKVRootTag *RootTag) const
{
    TNodeList Children;
    // Detail nodes come before the SimpleTag nodes, which AddTag and ShowDetail rely on when
    // placing new rows.
    if (FDetailed)
        for (const TTagDetail Detail : AllDetails)
            if (!DetailField(*Tag, Detail).isEmpty()) {
                auto Node = MakeNode(K::Detail, RootTag, Tag);
                Node->Detail = Detail;
                Children.push_back(std::move(Node));
            }
    AddSimpleTagNodes(*Tag, RootTag, Children);
    return Children;
}

void TTagsTreeModel::AddSimpleTagNodes(const TMKVTagBase &Parent, TMKVRootTag *RootTag, TNodeList &Into) const
{
    Into.reserve(Into.size() + Parent.Tags.size());
    for (const auto &Tag : Parent.Tags)
        Into.push_back(SimpleTagNode(Tag.get(), RootTag));
}

std::unique_ptr<TTagsTreeNode> TTagsTreeModel::SimpleTagNode(TMKVTag *Tag, TMKVRootTag *RootTag) const
{
    auto Node = MakeNode(K::SimpleTag, RootTag, Tag);
    Adopt(*Node, TagChildren(Tag, RootTag));
    // With the display switch on, a tag "TITLE: x" appears as "Simple tag" with "TITLE: x" beneath
    // it; both nodes point at the same tag.
    if (!FDisplaySimpleTags)
        return Node;
    auto Wrapper = MakeNode(K::SimpleTagList, RootTag, Tag);
    TNodeList Wrapped;
    Wrapped.push_back(std::move(Node));
    Adopt(*Wrapper, std::move(Wrapped));
    return Wrapper;
}

TTagsTreeNode *TTagsTreeModel::NodeAt(const QModelIndex &Index) const
{
    // Indexes from another model would carry a foreign internal pointer, so they are rejected.
    if (!Index.isValid() || Index.model() != this)
        return nullptr;
    return static_cast<TTagsTreeNode *>(Index.internalPointer());
}

const TTagsTreeNode *TTagsTreeModel::Node(const QModelIndex &Index) const { return NodeAt(Index); }

TTagsTreeNodeKind TTagsTreeModel::Kind(const QModelIndex &Index) const
{
    const TTagsTreeNode *Node = NodeAt(Index);
    // An invalid or foreign index reads as NoTags, so kind checks treat it as "no tag".
    return Node ? Node->Kind : K::NoTags;
}

QModelIndex TTagsTreeModel::IndexOfNode(const TTagsTreeNode *Node) const
{
    if (!Node || Node == FRoot.get())
        return {};
    // The invisible root maps to the invalid index, which Qt uses as the parent of top-level rows.
    return createIndex(Node->Row, 0, const_cast<TTagsTreeNode *>(Node));
}

QModelIndex TTagsTreeModel::index(int Row, int Column, const QModelIndex &Parent) const
{
    const TTagsTreeNode *Owner = Parent.isValid() ? NodeAt(Parent) : FRoot.get();
    if (!Owner || Column != 0 || Row < 0 || Row >= int(Owner->Children.size()))
        return {};
    return createIndex(Row, 0, Owner->Children[size_t(Row)].get());
}

QModelIndex TTagsTreeModel::parent(const QModelIndex &Index) const
{
    const TTagsTreeNode *Node = NodeAt(Index);
    return Node ? IndexOfNode(Node->Parent) : QModelIndex();
}

int TTagsTreeModel::rowCount(const QModelIndex &Parent) const
{
    const TTagsTreeNode *Owner = Parent.isValid() ? NodeAt(Parent) : FRoot.get();
    // An invalid parent has column -1 and means the top level; only column 0 items have children.
    return Owner && Parent.column() <= 0 ? int(Owner->Children.size()) : 0;
}

int TTagsTreeModel::columnCount(const QModelIndex &) const { return 1; }

QVariant TTagsTreeModel::data(const QModelIndex &Index, int Role) const
{
    const TTagsTreeNode *Node = NodeAt(Index);
    if (!Node || (Role != Qt::DisplayRole && Role != Qt::ToolTipRole))
        return {};
    // The tooltip repeats the caption.
    return Caption(*Node);
}

QString TTagsTreeModel::Caption(const TTagsTreeNode &Node)
{
    switch (Node.Kind) {
    case K::NoTags: return QStringLiteral("No tags found.");
    case K::RootTag: return QStringLiteral("Root tag");
    case K::Targets: return QStringLiteral("Targets");
    case K::Target: return Node.Target->Name + QStringLiteral(": ") + Node.Target->Value;
    case K::SimpleTagList: return QStringLiteral("Simple tag");
    case K::SimpleTag:
        // E.g. "ARTIST: Someone", or just "ARTIST" when the value is empty.
        return Node.Tag->Value.isEmpty() ? Node.Tag->Name : Node.Tag->Name + QStringLiteral(": ") + Node.Tag->Value;
    case K::Detail: return DetailCaption(Node.Detail) + DetailField(*Node.Tag, Node.Detail);
    }
    return {};
}

template <typename TMatch>
const TTagsTreeNode *TTagsTreeModel::FindNode(const TTagsTreeNode &From, const TMatch &Match) const
{
    for (const auto &Child : From.Children) {
        if (Match(*Child))
            return Child.get();
        if (const TTagsTreeNode *Found = FindNode(*Child, Match))
            return Found;
    }
    return nullptr;
}

QModelIndex TTagsTreeModel::IndexOfTag(const TMKVTagBase *Tag) const
{
    if (!Tag)
        return {};
    // Wrapper and detail nodes share the same Tag pointer, so ShowsTag makes sure the tag's own
    // node is found.
    return IndexOfNode(FindNode(*FRoot, [Tag](const TTagsTreeNode &Node) { return ShowsTag(Node) && Node.Tag == Tag; }));
}

QModelIndex TTagsTreeModel::IndexOfTarget(const TMKVTarget *Target) const
{
    if (!Target)
        return {};
    return IndexOfNode(FindNode(*FRoot, [Target](const TTagsTreeNode &Node) { return Node.Target == Target; }));
}

QModelIndex TTagsTreeModel::TargetsIndex(const TMKVRootTag *RootTag) const
{
    // Relies on the Targets node being the first child of a root tag node.
    for (const auto &Top : FRoot->Children)
        if (Top->Kind == K::RootTag && Top->RootTag == RootTag && !Top->Children.empty())
            return IndexOfNode(Top->Children.front().get());
    return {};
}

TMKVTag *TTagsTreeModel::EditedTag(const QModelIndex &Index) const
{
    const TTagsTreeNode *Node = NodeAt(Index);
    // A detail node's Tag is its owning tag, so editing from a detail row edits that tag.
    return Node && (Node->Kind == K::SimpleTag || Node->Kind == K::Detail) ? Node->Tag : nullptr;
}

TMKVTag *TTagsTreeModel::BranchTag(const QModelIndex &Index) const
{
    const TTagsTreeNode *Node = NodeAt(Index);
    return Node && ShowsTag(*Node) ? Node->Tag : nullptr;
}

TMKVRootTag *TTagsTreeModel::TargetRootTag(const QModelIndex &Index) const
{
    const TTagsTreeNode *Node = NodeAt(Index);
    return Node && (Node->Kind == K::Targets || Node->Kind == K::Target) ? Node->RootTag : nullptr;
}

void TTagsTreeModel::NodeChanged(const TTagsTreeNode *Node)
{
    const QModelIndex Index = IndexOfNode(Node);
    if (Index.isValid())
        emit dataChanged(Index, Index, {Qt::DisplayRole, Qt::ToolTipRole});
}

void TTagsTreeModel::Renumber(TTagsTreeNode &Parent, int From)
{
    // Rows before From are unchanged by an insert or erase at From; a negative From starts at 0.
    for (size_t i = size_t(std::max(0, From)); i < Parent.Children.size(); ++i) {
        Parent.Children[i]->Parent = &Parent;
        Parent.Children[i]->Row = int(i);
    }
}

void TTagsTreeModel::InsertNodes(TTagsTreeNode *Parent, int At, TNodeList Nodes)
{
    if (Nodes.empty())
        return;
    // E.g. inserting two nodes at row 3 announces rows 3 to 4.
    beginInsertRows(IndexOfNode(Parent), At, At + int(Nodes.size()) - 1);
    Parent->Children.insert(Parent->Children.begin() + At, std::make_move_iterator(Nodes.begin()),
                            std::make_move_iterator(Nodes.end()));
    Renumber(*Parent, At);
    endInsertRows();
}

void TTagsTreeModel::RemoveNodes(TTagsTreeNode *Parent, int First, int Last, const std::function<void()> &Free)
{
    // An empty range, such as 0 to -1 for a childless node, still runs Free, so the document
    // change happens even when no row goes.
    if (Last < First) {
        if (Free)
            Free();
        return;
    }
    beginRemoveRows(IndexOfNode(Parent), First, Last);
    // The removed nodes are kept in Gone until after endRemoveRows, so they outlive Free and the
    // notification.
    TNodeList Gone(std::make_move_iterator(Parent->Children.begin() + First),
                   std::make_move_iterator(Parent->Children.begin() + Last + 1));
    Parent->Children.erase(Parent->Children.begin() + First, Parent->Children.begin() + Last + 1);
    Renumber(*Parent, First);
    if (Free)
        Free();
    endRemoveRows();
}

bool TTagsTreeModel::SetTagText(const QModelIndex &Index, TTagText Field, const QString &Text)
{
    TTagsTreeNode *Node = NodeAt(Index);
    TMKVTag *Tag = EditedTag(Index);
    if (!Tag)
        return false;
    // For a detail row the tag's node is its parent, whose caption shows the changed name or
    // value.
    TTagsTreeNode *TagNode = Node->Kind == K::Detail ? Node->Parent : Node;
    switch (Field) {
    case TTagText::Name:
        Tag->Name = Text;
        NodeChanged(TagNode);
        return true;
    case TTagText::Value:
        Tag->Value = Text;
        NodeChanged(TagNode);
        return true;
    // A Field not handled below returns false without changing anything.
    case TTagText::TagLanguage: Tag->TagLanguage = Text; ShowDetail(TagNode, TTagDetail::TagLanguage); return true;
    case TTagText::DefaultLanguage:
        Tag->DefaultLanguage = Text;
        ShowDetail(TagNode, TTagDetail::DefaultLanguage);
        return true;
    }
    return false;
}

// In the detailed view the field's node is recaptioned, or added in its place among the other
// detail nodes once the field has a text. A node whose field was emptied stays until the tree is
// made again, so the node being typed into never vanishes under the user's hands.
void TTagsTreeModel::ShowDetail(TTagsTreeNode *TagNode, TTagDetail Detail)
{
    if (!FDetailed)
        return;
    int At = 0;
    // Detail nodes lead the children in enum order. For example, with nodes for a smaller and a
    // larger enumerator present, the loop passes the smaller (At = 1) and stops at the larger, so
    // the new node goes to row 1.
    for (const auto &Child : TagNode->Children) {
        if (Child->Kind != K::Detail || Child->Detail > Detail)
            break;
        if (Child->Detail == Detail) {
            NodeChanged(Child.get());
            return;
        }
        ++At;
    }
    // An emptied field with no node needs nothing.
    if (DetailField(*TagNode->Tag, Detail).isEmpty())
        return;
    auto Node = MakeNode(K::Detail, TagNode->RootTag, TagNode->Tag);
    Node->Detail = Detail;
    TNodeList Nodes;
    Nodes.push_back(std::move(Node));
    InsertNodes(TagNode, At, std::move(Nodes));
}

QString TTagsTreeModel::TargetText(const QModelIndex &Index, const QString &Name) const
{
    const TTagsTreeNode *Node = NodeAt(Index);
    const TMKVRootTag *RootTag = TargetRootTag(Index);
    if (!RootTag)
        return {};
    // The selected target is preferred when its name matches, so of two same-named targets the
    // selected one is read; otherwise FindTarget looks the name up.
    if (Node->Kind == K::Target && NamesMatch(Node->Target->Name, Name))
        return Node->Target->Value;
    const TMKVTarget *Target = RootTag->FindTarget(Name);
    return Target ? Target->Value : QString();
}

QModelIndex TTagsTreeModel::SetTargetText(const QModelIndex &Index, const QString &Name, const QString &Text)
{
    TTagsTreeNode *Node = NodeAt(Index);
    TMKVRootTag *RootTag = TargetRootTag(Index);
    if (!RootTag)
        return {};
    // The Targets node is the selected node itself or the selected target's parent.
    TTagsTreeNode *TargetsNode = Node->Kind == K::Targets ? Node : Node->Parent;
    TMKVTarget *Target =
        Node->Kind == K::Target && NamesMatch(Node->Target->Name, Name) ? Node->Target : RootTag->FindTarget(Name);
    // An existing target with text gets the new value; an existing one with empty text is deleted;
    // a missing one with text is added; a missing one with empty text changes nothing.
    if (Target && !Text.isEmpty()) {
        Target->Value = Text;
        // A target with no node (empty name) has nothing to recaption; NodeChanged(nullptr) does
        // nothing.
        NodeChanged(IndexOfTarget(Target).isValid() ? NodeAt(IndexOfTarget(Target)) : nullptr);
        return Index;
    }
    if (Target) {
        // When the deleted target was the selected node, the Targets node is returned, because
        // Index would point at a freed node.
        const bool WasSelected = Node->Target == Target;
        const QModelIndex TargetIndex = IndexOfTarget(Target);
        if (TargetIndex.isValid())
            RemoveNodes(TargetsNode, TargetIndex.row(), TargetIndex.row(), [Target] { Target->Delete(); });
        else
            Target->Delete();
        return WasSelected ? IndexOfNode(TargetsNode) : Index;
    }
    if (Text.isEmpty())
        return Index;
    TMKVTarget *Added = RootTag->AddTarget(Name, Text);
    TNodeList Nodes;
    Nodes.push_back(TargetNode(Added));
    InsertNodes(TargetsNode, int(TargetsNode->Children.size()), std::move(Nodes));
    return Index;
}

QModelIndex TTagsTreeModel::AddRootTag()
{
    // The first root tag of an empty document first drops the "No tags found." row.
    if (FDocument.Tags.empty())
        RemoveNodes(FRoot.get(), 0, int(FRoot->Children.size()) - 1);
    FDocument.Tags.push_back(std::make_unique<TMKVRootTag>(&FDocument));
    TMKVRootTag *RootTag = FDocument.Tags.back().get();
    auto Node = MakeNode(K::RootTag, RootTag, RootTag);
    Adopt(*Node, RootTagChildren(RootTag));
    TNodeList Nodes;
    Nodes.push_back(std::move(Node));
    InsertNodes(FRoot.get(), int(FRoot->Children.size()), std::move(Nodes));
    return IndexOfNode(FRoot->Children.back().get());
}

QModelIndex TTagsTreeModel::AddTag(const QModelIndex &Index)
{
    TTagsTreeNode *Node = NodeAt(Index);
    TMKVTag *Parent = BranchTag(Index);
    if (!Parent)
        return {};
    // The new tag goes last both in the document and among the node's children, matching
    // TagChildren's order.
    auto Tag = std::make_unique<TMKVTag>(Parent);
    Tag->Name = QStringLiteral("Please select a tag name");
    Parent->Tags.push_back(std::move(Tag));
    TMKVTag *Added = Parent->Tags.back().get();
    TNodeList Nodes;
    Nodes.push_back(SimpleTagNode(Added, Node->RootTag));
    InsertNodes(Node, int(Node->Children.size()), std::move(Nodes));
    // Answers the new SimpleTag node itself, inside its wrapper when the display switch is on.
    return IndexOfTag(Added);
}

bool TTagsTreeModel::DeleteNode(const QModelIndex &Index, QModelIndex *SelectAfter)
{
    TTagsTreeNode *Node = NodeAt(Index);
    if (!Node || Node->Kind == K::NoTags)
        return false;
    QModelIndex After;
    switch (Node->Kind) {
    case K::NoTags: return false;
    case K::RootTag: {
        TMKVRootTag *RootTag = Node->RootTag;
        // Deleting the last root tag rebuilds, which brings back the "No tags found." row; nothing
        // is selected.
        if (FDocument.Tags.size() == 1) {
            FDocument.Delete(RootTag);
            Rebuild();
        } else {
            // The tag that moves up into the deleted one's place (or the new last one) is selected,
            // so deleting several tags in a row needs no click in between.
            const int Row = Node->Row;
            RemoveNodes(FRoot.get(), Row, Row, [this, RootTag] { FDocument.Delete(RootTag); });
            // E.g. with 3 root tags, deleting row 1 selects the new row 1, and deleting row 2
            // selects row 1, as min(2, 2 - 1) gives 1.
            After = index(std::min(Row, rowCount() - 1), 0);
        }
        break;
    }
    case K::Targets: {
        TMKVRootTag *RootTag = Node->RootTag;
        // All target nodes go and every target is cleared, while the Targets node stays selected.
        RemoveNodes(Node, 0, int(Node->Children.size()) - 1, [RootTag] { RootTag->ClearTargets(); });
        After = Index;
        break;
    }
    case K::Target: {
        TTagsTreeNode *Parent = Node->Parent;
        TMKVTarget *Target = Node->Target;
        RemoveNodes(Parent, Node->Row, Node->Row, [Target] { Target->Delete(); });
        After = IndexOfNode(Parent);
        break;
    }
    case K::SimpleTag:
    case K::SimpleTagList: {
        // A tag shown inside its "Simple tag" node goes with that node.
        TTagsTreeNode *Shown = Node->Kind == K::SimpleTag && Node->Parent->Kind == K::SimpleTagList ? Node->Parent : Node;
        TTagsTreeNode *Parent = Shown->Parent;
        TMKVTag *Tag = Node->Tag;
        RemoveNodes(Parent, Shown->Row, Shown->Row, [Tag] { Tag->Delete(); });
        After = IndexOfNode(Parent);
        break;
    }
    case K::Detail: {
        TTagsTreeNode *Parent = Node->Parent;
        TMKVTag *Tag = Node->Tag;
        const TTagDetail Detail = Node->Detail;
        // Only the field is cleared; typing into it again makes ShowDetail add the node back.
        RemoveNodes(Parent, Node->Row, Node->Row, [Tag, Detail] { DetailField(*Tag, Detail).clear(); });
        After = IndexOfNode(Parent);
        break;
    }
    }
    if (SelectAfter)
        *SelectAfter = After;
    return true;
}

void TTagsTreeModel::RefreshBranch(const QModelIndex &Index)
{
    TTagsTreeNode *Node = NodeAt(Index);
    // A "Simple tag" wrapper is not refreshed; only root tag and SimpleTag nodes are.
    if (!Node || !ShowsTag(*Node))
        return;
    // All children are dropped and remade from the document, so indexes below this node become
    // stale.
    RemoveNodes(Node, 0, int(Node->Children.size()) - 1);
    InsertNodes(Node, 0, Node->Kind == K::RootTag ? RootTagChildren(Node->RootTag) : TagChildren(Node->Tag, Node->RootTag));
    NodeChanged(Node);
}

} // namespace velmora
