/*
 * A standalone window for editing the tag tree of Matroska files through TTagsTreeEditorModel: a
 * tree view over Model.Tree, and beside it a panel that shows either the selected SimpleTag's
 * texts or the selected target's fields. The selection drives the panel. ShowSelection fills it
 * while FFilling is set, and typed edits reach the model only while FFilling is clear, so filling
 * the panel never writes back. Toolbar commands call the model and then select the index it
 * returns. Every handler runs in Guarded, which logs errors through the host. The window closes
 * only after a successful save, and never while a save is running.
 */
#include "TFormEditTagsTree.h"

#include "ClampToScreens.h"
#include "FieldEncodings.h"
#include "IStreamListHost.h"
#include "TDisplayScale.h"
#include "TFormDialogDuplicateTags.h"
#include "TFormDialogMergeTagsMKV.h"
#include "TTagClipboardNotifier.h"
#include "TTagsTreeEditorSettings.h"
#include "TWindowContentLock.h"
#include "TagsTreeNames.h"
#include "ui_TFormEditTagsTree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QFile>
#include <QScreen>
#include <QUrl>

#include <exception>
#include <limits>

namespace velmora {

namespace {

using K = TTagsTreeNodeKind;
using TText = TTagsTreeModel::TTagText;

// Where "More info..." leads: Matroska's own explanation of the target levels.
const QString TargetTypesUrl = QStringLiteral("https://www.matroska.org/technical/tagging.html#targettypes");

// Tool runs and whole-document operations take a moment; the cursor says so on every way out.
struct TWaitCursor
{
    // The override cursor is pushed here and popped in the destructor, so an exception out of the
    // work still restores it.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Clears FFilling-like flags on every way out.
struct TFlagScope
{
    bool &Flag;
    // The destructor leaves the flag false, not at its earlier value, so it is only taken while
    // the flag is clear, as ShowSelection and TargetEdited check.
    explicit TFlagScope(bool &F) : Flag(F) { Flag = true; }
    ~TFlagScope() { Flag = false; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;
};

} // namespace

TFormEditTagsTree::TFormEditTagsTree(IStreamListHost &Host, const QString &IniFileName, QWidget *Parent)
    : QWidget(Parent, Qt::Window), Model(Host), FUi(std::make_unique<Ui::TFormEditTagsTree>()), FHost(Host),
      FIniFileName(IniFileName)
{
    FUi->setupUi(this);
    // Closing deletes the window; SetDirectMode turns this off.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString Icon = QStringLiteral(":/icons/TREE.svg");
    // The icon is set only when the resource exists.
    if (QFile::exists(Icon))
        setWindowIcon(QIcon(Icon));
    const TDisplayScale &Scale = DisplayScale();
    // This is the default size, 1000 by 640 at 96 dpi, which LoadSettings may replace.
    resize(Scale.Scaled(1000), Scale.Scaled(640));
    FUi->Splitter->setSizes({Scale.Scaled(520), Scale.Scaled(480)});
    // The view shows the model's tree; the destructor detaches it again.
    FUi->TreeView->setModel(&Model.Tree);
    FUi->ComboBoxTagName->addItems(TreeTagNameEntries());
    // A typed name must stay exactly as typed, never completed into a listed one.
    FUi->ComboBoxTagName->setCompleter(nullptr);
    // With no item selected, the name box starts empty.
    FUi->ComboBoxTagName->setCurrentIndex(-1);
    // Each target edit is paired with the name passed to TargetText and SetTargetText.
    FTargetEdits = {{FUi->EditTargetTypeValue, QStringLiteral("TargetTypeValue")},
                    {FUi->EditTargetType, QStringLiteral("TargetType")},
                    {FUi->EditTrackUID, QStringLiteral("TrackUID")},
                    {FUi->EditEditionUID, QStringLiteral("EditionUID")},
                    {FUi->EditChapterUID, QStringLiteral("ChapterUID")},
                    {FUi->EditAttachmentUID, QStringLiteral("AttachmentUID")}};
    // Raises the line-edit limit above Qt's default of 32767 characters, so long values are not
    // cut short.
    for (QLineEdit *Edit : findChildren<QLineEdit *>())
        Edit->setMaxLength(std::numeric_limits<int>::max());

    // A cancelled merge dialog gives nullopt; otherwise the stored choice is returned.
    Model.AskMergeChoice = [this]() -> std::optional<TPasteChoice> {
        TMergeTagsMKVSettings Answer;
        if (!TFormDialogMergeTagsMKV::Ask(this, FIniFileName, Answer))
            return std::nullopt;
        return Answer.Choice();
    };
    // When a branch is not allowed, the dialog offers whole files only. Anything but Yes gives
    // nullopt.
    Model.AskDuplicates = [this](bool BranchAllowed) -> std::optional<TTagsTreeEditorModel::TDuplicateAnswer> {
        TFormDialogDuplicateTags Dialog(this);
        if (!BranchAllowed)
            Dialog.SetWholeFilesOnly();
        Dialog.exec();
        if (!Dialog.YesClicked)
            return std::nullopt;
        return TTagsTreeEditorModel::TDuplicateAnswer{Dialog.GlobalChecked(), Dialog.IgnoreTypes()};
    };
    // The settings are loaded before the handlers are connected, and the view boxes are set with
    // their signals blocked.
    LoadSettings();
    ConnectHandlers();
    ShowSelection();
    setWindowTitle(Model.Caption());
}

TFormEditTagsTree::~TFormEditTagsTree()
{
    // The view must let go of the model before the model goes with the window's members.
    if (FUi)
        FUi->TreeView->setModel(nullptr);
}

void TFormEditTagsTree::ConnectHandlers()
{
    Ui::TFormEditTagsTree &U = *FUi;
    // A click makes the node current before it selects it: the panel follows the selection.
    connect(U.TreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded("selection", [&] { ShowSelection(); }); });
    // A tree made again shows every branch open, as a new one does.
    connect(&Model.Tree, &QAbstractItemModel::modelReset, this, [this] {
        ExpandAll();
        ShowSelection();
    });
    // Inserted rows are opened together with their parent and everything below them, so pasted or
    // added branches show in full.
    connect(&Model.Tree, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &Parent, int First, int Last) {
        FUi->TreeView->expand(Parent);
        for (int Row = First; Row <= Last; ++Row)
            FUi->TreeView->expandRecursively(Model.Tree.index(Row, 0, Parent));
    });

    // editTextChanged and the memo's textChanged also fire when ShowSelection sets the text, so
    // TagTextEdited checks FFilling. The edits below use textEdited, which fires only when the
    // user types.
    connect(U.ComboBoxTagName, &QComboBox::editTextChanged, this,
            [this](const QString &Text) { TagTextEdited(TText::Name, Text); });
    connect(U.MemoTagValue, &QPlainTextEdit::textChanged, this,
            [this] { TagTextEdited(TText::Value, MemoToValue(FUi->MemoTagValue->toPlainText())); });
    connect(U.EditTagLanguage, &QLineEdit::textEdited, this,
            [this](const QString &Text) { TagTextEdited(TText::TagLanguage, Text); });
    connect(U.EditDefaultLanguage, &QLineEdit::textEdited, this,
            [this](const QString &Text) { TagTextEdited(TText::DefaultLanguage, Text); });
    for (const TTargetEdit &Target : FTargetEdits) {
        // The name is copied into the lambda by value.
        const QString Name = Target.Name;
        connect(Target.Edit, &QLineEdit::textEdited, this, [this, Name](const QString &Text) { TargetEdited(Name, Text); });
    }
    connect(U.LabelMoreInfo, &QLabel::linkActivated, this,
            [this] { Guarded("More info", [] { QDesktopServices::openUrl(QUrl(TargetTypesUrl)); }); });
    for (QCheckBox *Box : {U.CheckBoxDetailed, U.CheckBoxDisplaySimpleTags})
        connect(Box, &QCheckBox::toggled, this, [this] { Guarded("view", [&] { ViewChanged(); }); });

    // Each button is paired with its handler; all of them are connected with the same call.
    const std::pair<QToolButton *, void (TFormEditTagsTree::*)()> Commands[] = {
        {U.ToolButtonImport, &TFormEditTagsTree::ImportClick},
        {U.ToolButtonExport, &TFormEditTagsTree::ExportClick},
        {U.ToolButtonCopy, &TFormEditTagsTree::CopyClick},
        {U.ToolButtonPaste, &TFormEditTagsTree::PasteClick},
        {U.ToolButtonAddRootTag, &TFormEditTagsTree::AddRootTagClick},
        {U.ToolButtonAddTag, &TFormEditTagsTree::AddTagClick},
        {U.ToolButtonDeleteNode, &TFormEditTagsTree::DeleteNodeClick},
        {U.ToolButtonCopyNode, &TFormEditTagsTree::CopyNodeClick},
        {U.ToolButtonPasteNode, &TFormEditTagsTree::PasteNodeClick},
        {U.ToolButtonUnify, &TFormEditTagsTree::UnifyClick},
        {U.ToolButtonSort, &TFormEditTagsTree::SortClick},
        {U.ToolButtonRemoveDuplicates, &TFormEditTagsTree::RemoveDuplicatesClick},
    };
    for (const auto &[Button, Handler] : Commands)
        connect(Button, &QToolButton::clicked, this, Handler);
    connect(U.ButtonSave, &QPushButton::clicked, this, &TFormEditTagsTree::SaveClick);
    connect(U.ButtonCancel, &QPushButton::clicked, this, &TFormEditTagsTree::CancelClick);
    // Paste is offered once something was copied, in this window or any other.
    U.ToolButtonPaste->setEnabled(TagClipboardHasTags());
    connect(&TTagClipboardNotifier::Instance(), &TTagClipboardNotifier::Changed, this,
            [this] { FUi->ToolButtonPaste->setEnabled(TagClipboardHasTags()); });
}

// An exception is logged with the action's name, and the window stays open. A non-standard
// exception is logged without a message.
void TFormEditTagsTree::Guarded(const char *What, const std::function<void()> &Handler)
{
    try {
        Handler();
    } catch (const std::exception &Error) {
        FHost.Log(QStringLiteral("Error in the tags tree editor (%1): %2")
                      .arg(QLatin1String(What), QString::fromLocal8Bit(Error.what())));
    } catch (...) {
        FHost.Log(QStringLiteral("Error in the tags tree editor (%1).").arg(QLatin1String(What)));
    }
}

bool TFormEditTagsTree::OpenFiles(const QStringList &FileList)
{
    // The caption is updated whether or not opening succeeded.
    const bool Opened = Model.OpenFiles(FileList);
    setWindowTitle(Model.Caption());
    return Opened;
}

void TFormEditTagsTree::SetDirectMode(bool DirectMode)
{
    Model.DirectMode = DirectMode;
    // The window is the program's one window then, with its own task bar button.
    setAttribute(Qt::WA_DeleteOnClose, !DirectMode);
}

// The current index counts only while it is also selected. After the selection is cleared the
// current index can remain, and then an invalid index is returned.
QModelIndex TFormEditTagsTree::SelectedNode() const
{
    const QModelIndex Current = FUi->TreeView->selectionModel()->currentIndex();
    return FUi->TreeView->selectionModel()->isSelected(Current) ? Current : QModelIndex();
}

void TFormEditTagsTree::SelectNode(const QModelIndex &Index)
{
    // An invalid index clears the selection and empties the panel.
    if (!Index.isValid()) {
        FUi->TreeView->selectionModel()->clear();
        ShowSelection();
        return;
    }
    // The parent is opened so the node can be seen.
    FUi->TreeView->expand(Index.parent());
    FUi->TreeView->selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect);
    FUi->TreeView->scrollTo(Index);
    // The panel is filled explicitly, because selecting a node that is already selected emits no
    // selectionChanged.
    ShowSelection();
}

void TFormEditTagsTree::ExpandAll() { FUi->TreeView->expandAll(); }

void TFormEditTagsTree::ViewChanged()
{
    // Only SimpleTag and root-tag nodes are found again through their tag; any other selection is
    // lost when the view changes.
    const QModelIndex Selected = SelectedNode();
    const TTagsTreeNode *Node = Model.Tree.Node(Selected);
    // The same object stays selected across the new tree where it still shows.
    const TMKVTag *Tag = Node && (Node->Kind == K::SimpleTag || Node->Kind == K::RootTag) ? Node->Tag : nullptr;
    // SetView takes the simple-tags flag first and the detailed flag second, the same order as in
    // LoadSettings.
    Model.Tree.SetView(FUi->CheckBoxDisplaySimpleTags->isChecked(), FUi->CheckBoxDetailed->isChecked());
    if (Tag)
        SelectNode(Model.Tree.IndexOfTag(Tag));
}

void TFormEditTagsTree::ShowSelection()
{
    // Nodes that change under a target being typed move the selection; the panel stays.
    if (FFilling)
        return;
    // The flag stays set for the whole fill, so setting the name and value texts does not write
    // them back.
    const TFlagScope Filling(FFilling);
    Ui::TFormEditTagsTree &U = *FUi;
    const QModelIndex Node = SelectedNode();
    const K Kind = Model.Tree.Kind(Node);
    // Every field is cleared first, so no value from the previous node stays visible.
    U.ComboBoxTagName->setEditText(QString());
    U.MemoTagValue->clear();
    for (QLineEdit *Edit : {U.EditTagLanguage, U.EditTagLanguageIETF, U.EditDefaultLanguage})
        Edit->clear();
    for (const TTargetEdit &Target : FTargetEdits)
        Target.Edit->clear();
    // A Targets or Target node shows the target page instead of the tag page.
    if (Node.isValid() && (Kind == K::Targets || Kind == K::Target)) {
        for (const TTargetEdit &Target : FTargetEdits)
            Target.Edit->setText(Model.Tree.TargetText(Node, Target.Name));
        U.Panels->setCurrentWidget(U.PageTarget);
        return;
    }
    U.Panels->setCurrentWidget(U.PageSimpleTag);
    // EditedTag is null for any node that is not a SimpleTag.
    const TMKVTag *Tag = Model.Tree.EditedTag(Node);
    // Only a SimpleTag's fields can be typed; a root tag or a "Simple tag" node shows them empty.
    U.GroupBoxSimpleTag->setEnabled(Tag != nullptr);
    if (!Tag)
        return;
    U.ComboBoxTagName->setEditText(Tag->Name);
    U.MemoTagValue->setPlainText(ValueToMemo(Tag->Value));
    U.EditTagLanguage->setText(Tag->TagLanguage);
    U.EditTagLanguageIETF->setText(Tag->TagLanguageIETF);
    U.EditDefaultLanguage->setText(Tag->DefaultLanguage);
}

void TFormEditTagsTree::TagTextEdited(TText Field, const QString &Text)
{
    // Changes made while the panel is being filled are not edits.
    if (FFilling)
        return;
    Guarded("tag edit", [&] { Model.Tree.SetTagText(SelectedNode(), Field, Text); });
}

void TFormEditTagsTree::TargetEdited(const QString &Name, const QString &Text)
{
    if (FFilling)
        return;
    Guarded("target edit", [&] {
        // A target emptied goes with its node; when it was the selected one the "Targets" node is
        // selected instead. The panel is not filled while the nodes change under the typing, and
        // then shows what it now edits: the root tag's first target of each name.
        bool Moved = false;
        {
            const TFlagScope Filling(FFilling);
            const QModelIndex Selected = SelectedNode();
            const QModelIndex After = Model.Tree.SetTargetText(Selected, Name, Text);
            // The selection moves when the model returns a different valid index, for example the
            // "Targets" node after an emptied target's node goes.
            Moved = After.isValid() && After != Selected;
            if (Moved)
                FUi->TreeView->selectionModel()->setCurrentIndex(After, QItemSelectionModel::ClearAndSelect);
            if (After.isValid())
                FUi->TreeView->expand(After);
        }
        // The panel is filled only after the flag is cleared, because ShowSelection returns at
        // once while it is set.
        if (Moved)
            ShowSelection();
    });
}

void TFormEditTagsTree::AddRootTagClick()
{
    Guarded("Add root tag", [&] { SelectNode(Model.AddRootTagClick()); });
}

void TFormEditTagsTree::AddTagClick()
{
    Guarded("Add tag", [&] {
        // An invalid index means nothing was added.
        const QModelIndex Added = Model.AddTagClick(SelectedNode());
        if (!Added.isValid())
            return;
        SelectNode(Added);
        // Focus goes to the name box, so the user can type the new tag's name at once.
        FUi->ComboBoxTagName->setFocus();
    });
}

void TFormEditTagsTree::DeleteNodeClick()
{
    Guarded("Delete node", [&] {
        const QModelIndex Selected = SelectedNode();
        // The model returns the node to select after the delete; an invalid one clears the
        // selection.
        if (Selected.isValid())
            SelectNode(Model.DeleteNodeClick(Selected));
    });
}

void TFormEditTagsTree::CopyNodeClick()
{
    Guarded("Copy node", [&] { Model.CopyNodeClick(SelectedNode()); });
}

void TFormEditTagsTree::PasteNodeClick()
{
    Guarded("Paste node", [&] {
        const QModelIndex Selected = SelectedNode();
        // After a paste into the selected node it is opened fully, and the panel is filled again.
        if (Model.PasteNodeClick(Selected)) {
            FUi->TreeView->expandRecursively(Selected);
            ShowSelection();
        }
    });
}

void TFormEditTagsTree::UnifyClick()
{
    Guarded("Unify", [&] {
        const TWaitCursor Wait;
        Model.UnifySameTargetsClick();
    });
}

void TFormEditTagsTree::SortClick()
{
    Guarded("Sort", [&] {
        const TWaitCursor Wait;
        Model.SortAllByTargetClick();
    });
}

void TFormEditTagsTree::RemoveDuplicatesClick()
{
    Guarded("Remove duplicates", [&] {
        const QModelIndex Selected = SelectedNode();
        // The branch tag is taken before the removal and selected again afterwards, but only when
        // the model returns zero or more.
        const TMKVTag *Branch = Model.Tree.BranchTag(Selected);
        if (Model.RemoveDuplicateTagsClick(Selected) >= 0 && Branch)
            SelectNode(Model.Tree.IndexOfTag(Branch));
    });
}

void TFormEditTagsTree::ImportClick()
{
    Guarded("Import", [&] { Model.ImportClick(); });
}

void TFormEditTagsTree::ExportClick()
{
    Guarded("Export", [&] { Model.ExportClick(); });
}

void TFormEditTagsTree::CopyClick()
{
    Guarded("Copy", [&] {
        const TWaitCursor Wait;
        Model.CopyClick();
    });
}

void TFormEditTagsTree::PasteClick()
{
    Guarded("Paste", [&] {
        const TWaitCursor Wait;
        Model.PasteClick();
    });
}

void TFormEditTagsTree::SaveClick()
{
    Guarded("Save", [&] {
        // A click while a save is running does nothing.
        if (Model.Saving())
            return;
        bool Saved = false;
        {
            // The content lock is held only while the changes are applied.
            const TWindowContentLock Lock(*this);
            Saved = Model.ApplyChanges();
        }
        // A failed save keeps the window and its edits.
        if (Saved)
            close();
    });
}

void TFormEditTagsTree::CancelClick()
{
    Guarded("Cancel", [&] { close(); });
}

void TFormEditTagsTree::closeEvent(QCloseEvent *Event)
{
    // A save lets events run; the window and its document must outlive it.
    if (Model.Saving()) {
        Event->ignore();
        return;
    }
    // The settings are saved before the base close, even if the close is later refused.
    SaveSettings();
    QWidget::closeEvent(Event);
    // The direct-mode callback runs only when the close was accepted.
    if (Event->isAccepted() && Model.DirectMode && OnDirectModeEnd)
        OnDirectModeEnd();
}

bool TFormEditTagsTree::LoadSettings()
{
    try {
        TTagsTreeEditorSettings Settings;
        // Without stored settings the window keeps its defaults and false is returned.
        if (!Settings.Load(FIniFileName, DisplayScale().UIScale))
            return false;
        {
            // The boxes are set with their signals blocked, so ViewChanged does not run; the view
            // is set once below.
            const QSignalBlocker BlockDetailed(FUi->CheckBoxDetailed);
            const QSignalBlocker BlockDisplay(FUi->CheckBoxDisplaySimpleTags);
            FUi->CheckBoxDetailed->setChecked(Settings.DetailedView);
            FUi->CheckBoxDisplaySimpleTags->setChecked(Settings.DisplaySimpleTags);
        }
        Model.Tree.SetView(Settings.DisplaySimpleTags, Settings.DetailedView);
        if (!Settings.SizeStored)
            return true;
        QRect Rect = Settings.Geometry;
        QList<QRect> Screens;
        for (const QScreen *Screen : QGuiApplication::screens())
            Screens << Screen->availableGeometry();
        // With no stored position, the current top-left is used only so the stored size can be
        // clamped.
        if (!Settings.PositionStored)
            Rect.moveTopLeft(geometry().topLeft());
        // The rectangle is clamped to the screens' available areas.
        const QRect Clamped = ClampToScreens(Rect, Screens);
        // Without a stored place the window manager places the window.
        if (Settings.PositionStored)
            setGeometry(Clamped);
        else
            resize(Clamped.size());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TFormEditTagsTree::SaveSettings()
{
    try {
        TTagsTreeEditorSettings Settings;
        Settings.DetailedView = FUi->CheckBoxDetailed->isChecked();
        Settings.DisplaySimpleTags = FUi->CheckBoxDisplaySimpleTags->isChecked();
        // The window's geometry and both view flags are stored together with the UI scale.
        return Settings.Save(FIniFileName, geometry(), DisplayScale().UIScale);
    } catch (const std::exception &) {
        return false;
    }
}

// Esc reaches the window only when no control wanted it (an edit being typed takes its own
// Esc), and then closes it, as in a dialog.
void TFormEditTagsTree::keyPressEvent(QKeyEvent *Event)
{
    // Only a plain Esc closes the window; Esc with any modifier goes on to QWidget.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        CancelClick();
        return;
    }
    QWidget::keyPressEvent(Event);
}

} // namespace velmora
