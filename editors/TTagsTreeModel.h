#pragma once

#include "TTagsTreeNode.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>

namespace velmora {

class TMKVTagBase;
class TMKVTags;

// The tags tree editor's tree over a tag document: root tags, their "Targets" with one node per
// named target, and the SimpleTags at every depth, optionally each inside a "Simple tag" node
// ("Display simple tags") and with its language fields as nodes of their own ("Detailed").
// Every node carries the object it shows (TTagsTreeNode), so an edit goes to exactly that object,
// whatever the captions of its neighbours. Captions are made from the objects when asked, so an
// edit of a name or value only has to tell the views which node changed.
//
// The edits change the document at once and keep the tree in step node by node; the views keep
// their selection and expanded branches. Nothing here asks the user anything.
class TTagsTreeModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The fields a user may type; the IETF language is shown only, as no tags file written here holds it.
    enum class TTagText { Name, Value, TagLanguage, DefaultLanguage };

    explicit TTagsTreeModel(TMKVTags &Document, QObject *Parent = nullptr);
    ~TTagsTreeModel() override;

    bool DisplaySimpleTags() const { return FDisplaySimpleTags; }
    bool Detailed() const { return FDetailed; }
    // Changing either makes the whole tree again.
    void SetView(bool DisplaySimpleTags, bool Detailed);
    // The whole tree again from the document (after it changed as a whole).
    void Rebuild();

    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &Index) const override;
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;

    // The node behind an index of this model; nullptr for an invalid one.
    const TTagsTreeNode *Node(const QModelIndex &Index) const;
    TTagsTreeNodeKind Kind(const QModelIndex &Index) const;
    static QString Caption(const TTagsTreeNode &Node);

    // The node showing Tag itself (a SimpleTag or a root tag), the node of Target, the "Targets"
    // node of RootTag; invalid when the tree has none.
    QModelIndex IndexOfTag(const TMKVTagBase *Tag) const;
    QModelIndex IndexOfTarget(const TMKVTarget *Target) const;
    QModelIndex TargetsIndex(const TMKVRootTag *RootTag) const;

    // The SimpleTag whose fields a node's edits change: that of a SimpleTag or detail node.
    TMKVTag *EditedTag(const QModelIndex &Index) const;
    // The tag a branch command (add, copy, paste, duplicates) works on: a root tag or SimpleTag node's.
    TMKVTag *BranchTag(const QModelIndex &Index) const;
    // The root tag whose targets a "Targets" or target node's edits change.
    TMKVRootTag *TargetRootTag(const QModelIndex &Index) const;

    // Sets a text field of the node's SimpleTag (EditedTag); false, changing nothing, for any
    // other node. The text is kept exactly as given.
    bool SetTagText(const QModelIndex &Index, TTagText Field, const QString &Text);

    // The target named Name (name match) that the target panel shows for a "Targets" or target
    // node: the selected target itself when it has that name (a root tag may hold several of one
    // name), else the root tag's first of that name. Empty when there is none.
    QString TargetText(const QModelIndex &Index, const QString &Name) const;
    // Types Text into that target: a non-empty text sets its value, or adds the target at the
    // end of the list when there is none; an empty text deletes it. Answers the node to select
    // afterwards: the "Targets" node when the selected target went, else Index. Invalid, changing
    // nothing, for a node that is neither a "Targets" nor a target node.
    QModelIndex SetTargetText(const QModelIndex &Index, const QString &Name, const QString &Text);

    // A new root tag without targets or SimpleTags at the end of the document; answers its node.
    QModelIndex AddRootTag();
    // A new SimpleTag named "Please select a tag name" at the end of a root tag's or SimpleTag's
    // children; answers its node, or an invalid index (nothing added) for any other node.
    QModelIndex AddTag(const QModelIndex &Index);
    // Deletes what the node shows: a root tag or SimpleTag with its subtree (a SimpleTag's
    // "Simple tag" node goes with it), a target, all targets of a "Targets" node (which stays),
    // the SimpleTag a "Simple tag" node holds, a detail node's field. Answers the node to select
    // afterwards (the parent's, or the "Targets" node for a target); false for "No tags found."
    bool DeleteNode(const QModelIndex &Index, QModelIndex *SelectAfter = nullptr);
    // The node's caption and children made again from its object, after the object changed as a
    // whole (a paste, duplicates removed).
    void RefreshBranch(const QModelIndex &Index);

private:
    using TNodeList = std::vector<std::unique_ptr<TTagsTreeNode>>;

    TTagsTreeNode *NodeAt(const QModelIndex &Index) const;
    QModelIndex IndexOfNode(const TTagsTreeNode *Node) const;
    TNodeList RootTagChildren(TMKVRootTag *RootTag) const;
    TNodeList TagChildren(TMKVTag *Tag, TMKVRootTag *RootTag) const;
    void AddSimpleTagNodes(const TMKVTagBase &Parent, TMKVRootTag *RootTag, TNodeList &Into) const;
    // A SimpleTag's node with its subtree, inside its "Simple tag" node when those are shown.
    std::unique_ptr<TTagsTreeNode> SimpleTagNode(TMKVTag *Tag, TMKVRootTag *RootTag) const;
    std::unique_ptr<TTagsTreeNode> TargetNode(TMKVTarget *Target) const;
    void InsertNodes(TTagsTreeNode *Parent, int At, TNodeList Nodes);
    // Takes the rows out of the tree; Free runs between the views being told and the end, when
    // no view can ask for the nodes' objects any more.
    void RemoveNodes(TTagsTreeNode *Parent, int First, int Last, const std::function<void()> &Free = {});
    void ShowDetail(TTagsTreeNode *TagNode, TTagDetail Detail);
    void NodeChanged(const TTagsTreeNode *Node);
    static void Renumber(TTagsTreeNode &Parent, int From);
    template <typename TMatch>
    const TTagsTreeNode *FindNode(const TTagsTreeNode &From, const TMatch &Match) const;

    TMKVTags &FDocument;
    std::unique_ptr<TTagsTreeNode> FRoot;
    bool FDisplaySimpleTags = true;
    bool FDetailed = false;
};

} // namespace velmora
