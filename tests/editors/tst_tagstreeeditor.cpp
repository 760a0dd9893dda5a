// The tags tree editor's model on real files: every command is run on the node a user would
// select, the document is saved with mkvpropedit, and what mkvextract then finds in the file is
// compared with what it finds in a file made straight from the expected tags.
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TPlainStreamListHost.h"
#include "TStreamItem.h"
#include "TStreamList.h"
#include "TTagNodeCopy.h"
#include "TTagsTreeEditorModel.h"
#include "TagsTreeNames.h"

#include <QFile>
#include <QHash>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

using K = TTagsTreeNodeKind;
using TText = TTagsTreeModel::TTagText;

// Wraps a body of Tag elements in the XML declaration and the Tags root element. Every fixture
// file and every reference goes through it, so the expected body and the edited body are written
// out the same way.
QString TagsXml(const QString &Body)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>%1</Tags>\n").arg(Body);
}

// Two TrackUID targets (legal: the tags are for both tracks), TITLE beside SUBTITLE (one caption
// inside the other), a nested actor and character, and a second root tag with a TITLE too.
const QString FilmTags = QStringLiteral(
    "<Tag><Targets><TargetTypeValue>50</TargetTypeValue><TrackUID>111</TrackUID><TrackUID>222</TrackUID></Targets>"
    "<Simple><Name>TITLE</Name><String>Film</String></Simple>"
    "<Simple><Name>SUBTITLE</Name><String>Sub</String><TagLanguage>eng</TagLanguage></Simple>"
    "<Simple><Name>ACTOR</Name><String>Anna</String>"
    "<Simple><Name>CHARACTER</Name><String>Hero</String><TagLanguage>ger</TagLanguage></Simple></Simple></Tag>"
    "<Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>"
    "<Simple><Name>TITLE</Name><String>Track</String></Simple></Tag>");

// Duplicates at the top of two root tags of one level and one nested pair.
const QString DuplicateTags = QStringLiteral(
    "<Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
    "<Simple><Name>TITLE</Name><String>A</String></Simple>"
    "<Simple><Name>TITLE</Name><String>A</String></Simple>"
    "<Simple><Name>ACTOR</Name><String>X</String>"
    "<Simple><Name>CHARACTER</Name><String>H</String></Simple>"
    "<Simple><Name>CHARACTER</Name><String>H</String></Simple></Simple></Tag>"
    "<Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>"
    "<Simple><Name>TITLE</Name><String>T</String></Simple></Tag>"
    "<Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
    "<Simple><Name>COMMENT</Name><String>C</String></Simple>"
    "<Simple><Name>COMMENT</Name><String>C</String></Simple></Tag>");

// Returns Text with its one occurrence of From changed to To. For example,
// "<TrackUID>222</TrackUID>" occurs once in FilmTags and is replaced. "<Name>TITLE</Name>" occurs
// twice, which is why the rename cases add "<String>Film" to make From unique.
QString Replaced(const QString &Text, const QString &From, const QString &To)
{
    // An empty From is how a case says the file must not change, so the tags come back as they
    // were.
    if (From.isEmpty())
        return Text;
    // If From is missing or occurs more than once, a message naming From is returned in place of
    // the edited tags, so no case is checked against a replacement at the wrong place.
    if (Text.count(From) != 1)
        return QStringLiteral("<the case's text is not once in the tags: %1>").arg(From);
    // Works on a copy, because replace() changes the string it is called on and the shared
    // constants must stay as they are.
    QString Result = Text;
    return Result.replace(From, To);
}

// Returns an empty array when the file cannot be opened. A missing file therefore reads the same
// before and after, as LoadFailure expects.
QByteArray FileBytes(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// What mkvextract finds, line by line (a failed comparison then names the first line that differs).
QStringList ExtractedTags(const QString &Media)
{
    // Runs "mkvextract tags" on the file and keeps its standard output. Any nonzero exit code
    // gives a single marker line instead, so a failed extraction never equals a reference.
    const ToolRun Run = FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Media});
    return Run.ExitCode == 0 ? QString::fromUtf8(Run.Output).split(QLatin1Char('\n')) : QStringList{"<mkvextract failed>"};
}

// The node a user finds by its caption path. "Simple tag" nodes are gone through without being
// named; "Name#n" is the n-th node of that caption; a final "^" is the "Simple tag" node around
// the found tag when there is one.
QModelIndex FindNode(const TTagsTreeModel &Tree, const QStringList &Path)
{
    // An invalid index is the tree's root, so the first step searches the root tags.
    QModelIndex Current;
    for (const QString &Step : Path) {
        // "^" moves up only when the parent is a "Simple tag" wrapper. In views without wrappers
        // it leaves the selection where it is.
        if (Step == QLatin1String("^")) {
            if (Tree.Kind(Current.parent()) == K::SimpleTagList)
                Current = Current.parent();
            continue;
        }
        // The last '#' splits off the number. "Root tag#1" gives caption "Root tag" and Wanted 1,
        // while "TrackUID: 111" has no '#' and asks for the first match.
        const qsizetype Hash = Step.lastIndexOf(QLatin1Char('#'));
        const QString Caption = Hash < 0 ? Step : Step.left(Hash);
        int Wanted = Hash < 0 ? 0 : Step.mid(Hash + 1).toInt();
        QList<QModelIndex> Level;
        // Builds the captions a user sees at this depth. A "Simple tag" wrapper is replaced by its
        // first child, so one path finds the same tag whether wrappers are shown or not.
        for (int Row = 0; Row < Tree.rowCount(Current); ++Row) {
            const QModelIndex Child = Tree.index(Row, 0, Current);
            if (Tree.Kind(Child) == K::SimpleTagList)
                Level << Tree.index(0, 0, Child);
            else
                Level << Child;
        }
        QModelIndex Found;
        for (const QModelIndex &Candidate : Level)
            if (Tree.data(Candidate).toString() == Caption && Wanted-- == 0) {
                Found = Candidate;
                break;
            }
        // A step with no match makes the whole path give an invalid index. The callers check this
        // before using the node.
        if (!Found.isValid())
            return {};
        Current = Found;
    }
    return Current;
}

// The tree as indented captions, one line per node.
void DumpTree(const TTagsTreeModel &Tree, const QModelIndex &Parent, int Depth, QStringList &Lines)
{
    // Visits the nodes depth first in row order and indents each one by two spaces per level. This
    // is the same layout as the expected strings in TreeLayout_data.
    for (int Row = 0; Row < Tree.rowCount(Parent); ++Row) {
        const QModelIndex Child = Tree.index(Row, 0, Parent);
        Lines << QString(Depth * 2, QLatin1Char(' ')) + Tree.data(Child).toString();
        DumpTree(Tree, Child, Depth + 1, Lines);
    }
}

// Joins the lines without a trailing newline. That is why each expected tree string ends without
// "\n", and why an empty tree shows only the model's single placeholder row.
QString DumpTree(const TTagsTreeModel &Tree)
{
    QStringList Lines;
    DumpTree(Tree, {}, 0, Lines);
    return Lines.join(QLatin1Char('\n'));
}

// Collects every log line the host emits, so tests can check Host.Log.last() or search the log.
// The handler captures this, so a THost is built in place and never copied or moved.
struct THost
{
    TPlainStreamListHost Host;
    QStringList Log;
    THost()
    {
        Host.OnLog = [this](const QString &Text) { Log << Text; };
    }
};

// Selects the command NodeEdits runs on the node found for a case.
enum class TEdit { Name, Value, Language, DefaultLanguage, Target, Delete, AddTag };

} // namespace

// Registers TEdit with Qt's meta-type system, which QTest::addColumn<TEdit> and QFETCH need for a
// data column.
Q_DECLARE_METATYPE(TEdit)

class TestTagsTreeEditor : public QObject
{
    Q_OBJECT

    FixtureBuilder FBuilder;
    // Maps each tag body to the lines mkvextract reads from a file made straight from it. The test
    // object lives for the whole run, so each body costs one fixture and one extraction however
    // many rows expect it.
    QHash<QString, QStringList> FReferences;

    // A file holding Body, made fresh for each use.
    QString Media(const QString &Body)
    {
        // Every fixture is an audio-only file carrying the given tags. Each call makes a new file,
        // so no row sees another row's edits.
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.TagsXml = TagsXml(Body);
        return FBuilder.Make(Recipe);
    }

    // A file without tags.
    QString Bare()
    {
        // An audio-only file made without a tags element. It serves as a blank target to save
        // into.
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        return FBuilder.Make(Recipe);
    }

    // What mkvextract reads from a file made straight from Body.
    QStringList Reference(const QString &Body)
    {
        // Fills the cache on first use. Later rows with the same expected body reuse the stored
        // lines.
        if (!FReferences.contains(Body))
            FReferences.insert(Body, ExtractedTags(Media(Body)));
        return FReferences.value(Body);
    }

    // Saves the editor's document to its file and compares what the file then holds.
    void CheckSaved(TTagsTreeEditorModel &Editor, const QString &ExpectedBody)
    {
        // The save must report success before the comparison. On failure QVERIFY leaves this
        // helper early and the row is marked failed.
        QVERIFY(Editor.ApplyChanges());
        // Compares line lists rather than one string, so a difference is reported at the first
        // line that differs.
        QCOMPARE((ExtractedTags(Editor.FileName)), (Reference(ExpectedBody)));
    }

    // The view is set before OpenFiles, so the tree is first built in the layout the row asks for.
    static void Open(TTagsTreeEditorModel &Editor, const QString &File, bool DisplaySimpleTags, bool Detailed)
    {
        Editor.Tree.SetView(DisplaySimpleTags, Detailed);
        QVERIFY(Editor.OpenFiles({File}));
    }

private slots:
    void initTestCase()
    {
        // Sets where the mkv tools are found before any fixture is built or any file is read back.
        SetToolPathsFromProgramFolder(QString());
        TTagNodeCopy::Instance().Clear();
    }

    // QTest calls init before each row of each test function. Clearing the shared copy buffer here
    // keeps a node copied in one row from being pasted in the next.
    void init() { TTagNodeCopy::Instance().Clear(); }

    void TreeLayout_data()
    {
        QTest::addColumn<bool>("DisplaySimpleTags");
        QTest::addColumn<bool>("Detailed");
        QTest::addColumn<QString>("Tree");
        // mkvextract leaves level 50 out (Matroska's default); the load gives it back at the end.
        const QString Targets = QStringLiteral("Root tag\n  Targets\n    TrackUID: 111\n    TrackUID: 222\n    TargetTypeValue: 50\n");
        const QString Second = QStringLiteral("Root tag\n  Targets\n    TargetTypeValue: 30\n");
        QTest::newRow("simple tags shown") << true << false
                                           << Targets +
                                                  QStringLiteral("  Simple tag\n    TITLE: Film\n  Simple tag\n    SUBTITLE: Sub\n"
                                                                 "  Simple tag\n    ACTOR: Anna\n      Simple tag\n        CHARACTER: Hero\n") +
                                                  Second + QStringLiteral("  Simple tag\n    TITLE: Track");
        QTest::newRow("bare") << false << false
                              << Targets +
                                     QStringLiteral("  TITLE: Film\n  SUBTITLE: Sub\n  ACTOR: Anna\n    CHARACTER: Hero\n") +
                                     Second + QStringLiteral("  TITLE: Track");
        QTest::newRow("detailed") << false << true
                                  << Targets +
                                         QStringLiteral("  TITLE: Film\n    TagLanguageIETF: und\n  SUBTITLE: Sub\n    TagLanguage: eng\n"
                                                        "    TagLanguageIETF: en\n  ACTOR: Anna\n    TagLanguageIETF: und\n"
                                                        "    CHARACTER: Hero\n      TagLanguage: ger\n") +
                                         Second + QStringLiteral("  TITLE: Track\n    TagLanguageIETF: und");
    }

    // Checks the tree in one view, then deletes the first root tag until the document is empty.
    // Each deletion must select the tag that moved up into row 0.
    void TreeLayout()
    {
        QFETCH(bool, DisplaySimpleTags);
        QFETCH(bool, Detailed);
        QFETCH(QString, Tree);
        THost Host;
        TTagsTreeEditorModel Editor(Host.Host);
        Open(Editor, Media(FilmTags), DisplaySimpleTags, Detailed);
        QCOMPARE(DumpTree(Editor.Tree).split(QLatin1Char('\n')), Tree.split(QLatin1Char('\n')));
        // Left starts at the number of root tags, two for FilmTags. Each pass must leave one
        // fewer.
        for (size_t Left = Editor.MKVTags.Tags.size(); Left > 0; --Left) {
            // The tag that moved up is selected next; none once the last one went.
            const QModelIndex After = Editor.DeleteNodeClick(Editor.Tree.index(0, 0));
            QCOMPARE(Editor.MKVTags.Tags.size(), Left - 1);
            // Only the last deletion returns an invalid index, because no root tag is left to
            // select.
            QCOMPARE(After.isValid(), Left > 1);
            if (After.isValid())
                QCOMPARE(After, Editor.Tree.index(0, 0));
        }
        // An empty document shows a single placeholder node in place of any root tag.
        QCOMPARE(DumpTree(Editor.Tree), QStringLiteral("No tags found."));
    }

    // Each case is a command on the node found by Path, with From and To giving the single change
    // the saved file must show compared to FilmTags. Rows are generated for every combination of
    // wrapper display and detail level the case can run in.
    void NodeEdits_data()
    {
        QTest::addColumn<bool>("DisplaySimpleTags");
        QTest::addColumn<bool>("Detailed");
        QTest::addColumn<QStringList>("Path");
        QTest::addColumn<TEdit>("Edit");
        QTest::addColumn<QString>("TargetName");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        struct TCase
        {
            const char *Name;
            QStringList Path;
            TEdit Edit;
            QString TargetName;
            QString Text;
            QString From;
            QString To;
            // Set for cases whose path goes through a language detail node, which only the
            // detailed view shows.
            bool DetailedOnly = false;
            // Set for cases whose path ends in "^", which needs the "Simple tag" wrapper nodes.
            bool WrapperOnly = false;
        };
        const QString R0 = QStringLiteral("Root tag#0");
        const QString R1 = QStringLiteral("Root tag#1");
        const QString Tg = QStringLiteral("Targets");
        // An empty To means the element is gone from the file: clearing a value or a TrackUID, or
        // deleting a node. "language added" and "chapter target added" insert the new element
        // right after the String or TargetTypeValue. An added tag is appended as the last child,
        // named "Please select a tag name".
        const QList<TCase> Cases = {
            {"rename TITLE beside SUBTITLE, as typed", {R0, "TITLE: Film"}, TEdit::Name, {}, "Title",
             "<Name>TITLE</Name><String>Film", "<Name>Title</Name><String>Film"},
            {"rename SUBTITLE beside TITLE", {R0, "SUBTITLE: Sub"}, TEdit::Name, {}, "SUBTITLE2",
             "<Name>SUBTITLE</Name>", "<Name>SUBTITLE2</Name>"},
            {"value of the second root tag's TITLE", {R1, "TITLE: Track"}, TEdit::Value, {}, "Track 1",
             "<String>Track</String>", "<String>Track 1</String>"},
            {"value of a nested tag", {R0, "ACTOR: Anna", "CHARACTER: Hero"}, TEdit::Value, {}, "Villain",
             "<String>Hero</String>", "<String>Villain</String>"},
            {"emptied value", {R0, "ACTOR: Anna"}, TEdit::Value, {}, "", "<String>Anna</String>", ""},
            {"language of a tag", {R0, "SUBTITLE: Sub"}, TEdit::Language, {}, "fre", "<TagLanguage>eng",
             "<TagLanguage>fre"},
            {"language through its detail node", {R0, "ACTOR: Anna", "CHARACTER: Hero", "TagLanguage: ger"},
             TEdit::Language, {}, "ita", "<TagLanguage>ger", "<TagLanguage>ita", true},
            {"language added", {R0, "TITLE: Film"}, TEdit::Language, {}, "fre", "<String>Film</String>",
             "<String>Film</String><TagLanguage>fre</TagLanguage>"},
            {"default language flag", {R1, "TITLE: Track"}, TEdit::DefaultLanguage, {}, "0", "<String>Track</String>",
             "<String>Track</String><DefaultLanguage>0</DefaultLanguage>"},
            {"second of two TrackUIDs", {R0, Tg, "TrackUID: 222"}, TEdit::Target, "TrackUID", "333",
             "<TrackUID>222</TrackUID>", "<TrackUID>333</TrackUID>"},
            {"first of two TrackUIDs", {R0, Tg, "TrackUID: 111"}, TEdit::Target, "TrackUID", "444",
             "<TrackUID>111</TrackUID>", "<TrackUID>444</TrackUID>"},
            {"TrackUID cleared", {R0, Tg, "TrackUID: 222"}, TEdit::Target, "TrackUID", "", "<TrackUID>222</TrackUID>", ""},
            {"level through the Targets node", {R1, Tg}, TEdit::Target, "TargetTypeValue", "20",
             "<TargetTypeValue>30</TargetTypeValue>", "<TargetTypeValue>20</TargetTypeValue>"},
            {"chapter target added", {R1, Tg}, TEdit::Target, "ChapterUID", "77",
             "<TargetTypeValue>30</TargetTypeValue>", "<TargetTypeValue>30</TargetTypeValue><ChapterUID>77</ChapterUID>"},
            {"delete TITLE, SUBTITLE stays", {R0, "TITLE: Film"}, TEdit::Delete, {}, {},
             "<Simple><Name>TITLE</Name><String>Film</String></Simple>", ""},
            {"delete a nested tag", {R0, "ACTOR: Anna", "CHARACTER: Hero"}, TEdit::Delete, {}, {},
             "<Simple><Name>CHARACTER</Name><String>Hero</String><TagLanguage>ger</TagLanguage></Simple>", ""},
            {"delete through the Simple tag node", {R0, "SUBTITLE: Sub", "^"}, TEdit::Delete, {}, {},
             "<Simple><Name>SUBTITLE</Name><String>Sub</String><TagLanguage>eng</TagLanguage></Simple>", "", false, true},
            {"delete a target", {R0, Tg, "TrackUID: 111"}, TEdit::Delete, {}, {}, "<TrackUID>111</TrackUID>", ""},
            {"delete all targets", {R0, Tg}, TEdit::Delete, {}, {},
             "<Targets><TargetTypeValue>50</TargetTypeValue><TrackUID>111</TrackUID><TrackUID>222</TrackUID></Targets>", ""},
            {"delete a root tag", {R1}, TEdit::Delete, {}, {},
             "<Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets><Simple><Name>TITLE</Name><String>Track</String></Simple></Tag>",
             ""},
            {"delete a language detail", {R0, "SUBTITLE: Sub", "TagLanguage: eng"}, TEdit::Delete, {}, {},
             "<TagLanguage>eng</TagLanguage>", "", true},
            {"add a tag under a nested tag", {R0, "ACTOR: Anna", "CHARACTER: Hero"}, TEdit::AddTag, {}, "Hans",
             "<TagLanguage>ger</TagLanguage></Simple>",
             "<TagLanguage>ger</TagLanguage><Simple><Name>Please select a tag name</Name><String>Hans</String></Simple></Simple>"},
            {"add a tag to a root tag", {R1}, TEdit::AddTag, {}, "x",
             "<String>Track</String></Simple></Tag>",
             "<String>Track</String></Simple><Simple><Name>Please select a tag name</Name><String>x</String></Simple></Tag>"},
        };
        // Crosses each case with wrappers shown or hidden and detailed or not, giving up to four
        // rows per case.
        for (const TCase &Case : Cases)
            for (const bool Display : {true, false})
                for (const bool Detailed : {false, true}) {
                    // Skips combinations whose path would not exist in that view.
                    if ((Case.DetailedOnly && !Detailed) || (Case.WrapperOnly && !Display))
                        continue;
                    // The row name is the case name plus the view flags, so each generated row has
                    // a distinct name.
                    QTest::addRow("%s%s%s", Case.Name, Display ? ", simple tags shown" : "", Detailed ? ", detailed" : "")
                        << Display << Detailed << Case.Path << Case.Edit << Case.TargetName << Case.Text << Case.From
                        << Case.To;
                }
    }

    void NodeEdits()
    {
        QFETCH(bool, DisplaySimpleTags);
        QFETCH(bool, Detailed);
        QFETCH(QStringList, Path);
        QFETCH(TEdit, Edit);
        QFETCH(QString, TargetName);
        QFETCH(QString, Text);
        QFETCH(QString, From);
        QFETCH(QString, To);
        THost Host;
        TTagsTreeEditorModel Editor(Host.Host);
        Open(Editor, Media(FilmTags), DisplaySimpleTags, Detailed);
        // Finds the node exactly as a user would reach it in the current view, so the same command
        // is tried on wrapper, bare and detail nodes.
        const QModelIndex Node = FindNode(Editor.Tree, Path);
        // On failure the message is the path joined by " / ", naming the step that could not be
        // followed.
        QVERIFY2(Node.isValid(), qPrintable(Path.join(QLatin1String(" / "))));
        TTagsTreeModel &Tree = Editor.Tree;
        switch (Edit) {
        case TEdit::Name: QVERIFY(Tree.SetTagText(Node, TText::Name, Text)); break;
        case TEdit::Value: QVERIFY(Tree.SetTagText(Node, TText::Value, Text)); break;
        case TEdit::Language: QVERIFY(Tree.SetTagText(Node, TText::TagLanguage, Text)); break;
        case TEdit::DefaultLanguage: QVERIFY(Tree.SetTagText(Node, TText::DefaultLanguage, Text)); break;
        case TEdit::Target: {
            // A valid index returned means the target was written. For a row with two TrackUIDs,
            // the read-back below proves the edited one is shown.
            QVERIFY(Tree.SetTargetText(Node, TargetName, Text).isValid());
            // The panel shows the edited target, not another one of its name.
            if (!Text.isEmpty())
                QCOMPARE(Tree.TargetText(Node, TargetName), Text);
            break;
        }
        // Deletion is checked only through the saved file and the rebuilt tree below. The returned
        // selection is not looked at here.
        case TEdit::Delete: Editor.DeleteNodeClick(Node); break;
        case TEdit::AddTag: {
            // The new child starts with the placeholder name and no value. Once its value is set,
            // its caption becomes "name: value".
            const QModelIndex Added = Editor.AddTagClick(Node);
            QCOMPARE(Tree.data(Added).toString(), QStringLiteral("Please select a tag name"));
            QVERIFY(Tree.SetTagText(Added, TText::Value, Text));
            QCOMPARE(Tree.data(Added).toString(), QStringLiteral("Please select a tag name: ") + Text);
            break;
        }
        }
        // The tree still shows the document: made again from it, it reads the same.
        const QString Shown = DumpTree(Tree);
        // Rebuilds the tree from the document. A tree that was patched wrongly after the edit
        // would then read differently.
        Tree.Rebuild();
        // After a language or default-language edit, the rebuilt tree is not compared with the one
        // shown; the saved file below is still checked.
        if (Edit != TEdit::Language && Edit != TEdit::DefaultLanguage)
            QCOMPARE(Shown, DumpTree(Tree));
        // The file must hold FilmTags with only the case's change applied.
        CheckSaved(Editor, Replaced(FilmTags, From, To));
    }

    void NodesNotTags_data()
    {
        // Both paths lead to target nodes, which hold no SimpleTag. The wrappers are shown, as
        // NodesNotTags opens with them.
        QTest::addColumn<QStringList>("Path");
        QTest::newRow("Targets") << QStringList{"Root tag#0", "Targets"};
        QTest::newRow("target") << QStringList{"Root tag#0", "Targets", "TrackUID: 111"};
    }

    // Tag commands on a node that shows no tag ask the user to choose one and change nothing; the
    // tag edits do nothing there.
    void NodesNotTags()
    {
        QFETCH(QStringList, Path);
        THost Host;
        // Takes the place of the message boxes. Asked records each one as "Kind: text" in the
        // order shown.
        TScriptedDialogs Dialogs;
        TTagsTreeEditorModel Editor(Host.Host);
        Open(Editor, Media(FilmTags), true, false);
        const QModelIndex Node = FindNode(Editor.Tree, Path);
        QVERIFY(Node.isValid());
        // Renaming there fails without a message, which is why four messages follow five calls.
        QVERIFY(!Editor.Tree.SetTagText(Node, TText::Name, QStringLiteral("X")));
        QVERIFY(!Editor.AddTagClick(Node).isValid());
        QVERIFY(!Editor.CopyNodeClick(Node));
        QVERIFY(!Editor.PasteNodeClick(Node));
        // -1 means nothing was removed because no tag branch was selected.
        QCOMPARE(Editor.RemoveDuplicateTagsClick(Node), -1);
        // One message each for add, copy, paste and remove duplicates, in call order.
        QCOMPARE(Dialogs.Asked,
                 QStringList({"Information: Child sub-branches can be only added to tag branches.",
                              "Information: Please select a root tag or a tag branch first!",
                              "Information: Please select a root tag or a tag branch first!",
                              "Information: Please select a tag branch or none for global first!"}));
        // The save still succeeds, and the file keeps its tags unchanged.
        CheckSaved(Editor, FilmTags);
    }

    void CopyPaste_data()
    {
        QTest::addColumn<QStringList>("Source");
        QTest::addColumn<QStringList>("Target");
        // -1: the question must not come; else the answer (a TPasteChoice), or 3 for Cancel.
        QTest::addColumn<int>("Answer");
        QTest::addColumn<QString>("From");
        QTest::addColumn<QString>("To");
        const QString R0 = QStringLiteral("Root tag#0");
        const QString R1 = QStringLiteral("Root tag#1");
        const QString Track = QStringLiteral("<Simple><Name>TITLE</Name><String>Track</String></Simple>");
        const QString Hero =
            QStringLiteral("<Simple><Name>CHARACTER</Name><String>Hero</String><TagLanguage>ger</TagLanguage></Simple>");
        // The choices are stored as ints because the data column is int. The lambda in CopyPaste
        // turns them back into TPasteChoice.
        const int Clear = int(TPasteChoice::ClearAll);
        const int Merge = int(TPasteChoice::Merge);
        const int Keep = int(TPasteChoice::MergeKeepExisting);
        // A tag with no children pasted into a root tag is appended as a new child, with its
        // language, after the TITLE already there.
        QTest::newRow("tag without children merged into a root tag: itself")
            << QStringList{R0, "ACTOR: Anna", "CHARACTER: Hero"} << QStringList{R1} << Merge << Track << Track + Hero;
        QTest::newRow("tag kept-merged into a root tag: itself") << QStringList{R0, "ACTOR: Anna", "CHARACTER: Hero"}
                                                                 << QStringList{R1} << Keep << Track << Track + Hero;
        // Merging a tag of an existing name keeps one TITLE and takes the pasted value. The rows
        // keep-merged and cancelled use an empty From, so the file must not change.
        QTest::newRow("same name merged: the value replaced")
            << QStringList{R0, "TITLE: Film"} << QStringList{R1} << Merge << "<String>Track</String>" << "<String>Film</String>";
        QTest::newRow("same name kept-merged: nothing changes")
            << QStringList{R0, "TITLE: Film"} << QStringList{R1} << Keep << QString() << QString();
        // Clear all replaces every SimpleTag of root tag 1 with the copied ACTOR and its nested
        // CHARACTER.
        QTest::newRow("tag with children, all cleared")
            << QStringList{R0, "ACTOR: Anna"} << QStringList{R1} << Clear << Track
            << "<Simple><Name>ACTOR</Name><String>Anna</String>" + Hero + "</Simple>";
        QTest::newRow("cancelled") << QStringList{R0, "ACTOR: Anna"} << QStringList{R1} << 3 << QString() << QString();
        // Pasting onto a tag without children replaces that tag by the copy, and no question is
        // asked.
        QTest::newRow("tag onto a tag without children: becomes the copy")
            << QStringList{R0, "ACTOR: Anna", "CHARACTER: Hero"} << QStringList{R1, "TITLE: Track"} << -1 << Track << Hero;
        // Clear all on a tag with children swaps them for the copied root tag's SimpleTags. Here
        // CHARACTER under ACTOR becomes the TITLE of root tag 1.
        QTest::newRow("root tag onto a tag with children, all cleared: its tags")
            << QStringList{R1} << QStringList{R0, "ACTOR: Anna"} << Clear << Hero << Track;
        // A merged root tag brings only its SimpleTags. Root tag 1 keeps level 30 and gains root
        // tag 0's three top tags after its own TITLE.
        QTest::newRow("root tag merged into a root tag: tags, not targets")
            << QStringList{R0} << QStringList{R1} << Merge << Track
            << "<Simple><Name>TITLE</Name><String>Film</String></Simple>"
               "<Simple><Name>SUBTITLE</Name><String>Sub</String><TagLanguage>eng</TagLanguage></Simple>"
               "<Simple><Name>ACTOR</Name><String>Anna</String>" +
                   Hero + "</Simple>";
        // Clearing a root tag with a root tag copies the Targets too. Root tag 0 ends up with
        // level 30 and only the TITLE Track, while root tag 1 is unchanged.
        QTest::newRow("root tag onto a root tag, all cleared: targets too")
            << QStringList{R1} << QStringList{R0} << Clear
            << "<TargetTypeValue>50</TargetTypeValue><TrackUID>111</TrackUID><TrackUID>222</TrackUID></Targets>"
               "<Simple><Name>TITLE</Name><String>Film</String></Simple>"
               "<Simple><Name>SUBTITLE</Name><String>Sub</String><TagLanguage>eng</TagLanguage></Simple>"
               "<Simple><Name>ACTOR</Name><String>Anna</String>" +
                   Hero + "</Simple>"
            << "<TargetTypeValue>30</TargetTypeValue></Targets>" + Track;
    }

    // Runs in the detailed view without wrappers, so paths name tags directly.
    void CopyPaste()
    {
        QFETCH(QStringList, Source);
        QFETCH(QStringList, Target);
        QFETCH(int, Answer);
        QFETCH(QString, From);
        QFETCH(QString, To);
        THost Host;
        TTagsTreeEditorModel Editor(Host.Host);
        Open(Editor, Media(FilmTags), false, true);
        int Asked = 0;
        // Counts the questions asked. Values other than 0 to 2 answer with nullopt, which is how 3
        // cancels; -1 also maps there, but its rows must never ask.
        Editor.AskMergeChoice = [&]() -> std::optional<TPasteChoice> {
            ++Asked;
            if (Answer < 0 || Answer > 2)
                return std::nullopt;
            return TPasteChoice(Answer);
        };
        QVERIFY(Editor.CopyNodeClick(FindNode(Editor.Tree, Source)));
        const bool Pasted = Editor.PasteNodeClick(FindNode(Editor.Tree, Target));
        // Only a cancelled question leaves the paste undone.
        QCOMPARE(Pasted, Answer != 3);
        QCOMPARE(Asked, Answer < 0 ? 0 : 1);
        if (Pasted)
            QCOMPARE(Host.Log.last(), QStringLiteral("MKV tag node pasted from clipboard."));
        CheckSaved(Editor, Replaced(FilmTags, From, To));
    }

    // Paste with nothing copied changes nothing; a copied tag pasted onto a root tag without
    // SimpleTags becomes its first, with its language and children.
    void PasteOntoNewRootTag()
    {
        THost Host;
        TScriptedDialogs Dialogs;
        TTagsTreeEditorModel Editor(Host.Host);
        Open(Editor, Media(FilmTags), true, false);
        // Appends an empty root tag to the document and returns its node.
        const QModelIndex Root = Editor.AddRootTagClick();
        QCOMPARE(Editor.Tree.Kind(Root), K::RootTag);
        // Two pastes with an empty copy buffer, on the new root tag and on no selection, fail and
        // leave exactly one message between them.
        QVERIFY(!Editor.PasteNodeClick(Root));
        QVERIFY(!Editor.PasteNodeClick(QModelIndex()));
        QCOMPARE(Dialogs.Asked, QStringList{"Information: Please select a tag branch first!"});
        // The failed pastes left the new root tag without any SimpleTag.
        QCOMPARE(Editor.MKVTags.Tags.back()->Tags.size(), size_t(0));
        // Copied from its "Simple tag" node, which is where a user clicks in this view.
        QVERIFY(Editor.CopyNodeClick(FindNode(Editor.Tree, {"Root tag#0", "ACTOR: Anna", "^"})));
        QVERIFY(Editor.PasteNodeClick(Root));
        // The selection is still the root tag after the paste, not the pasted child.
        QVERIFY(Editor.Tree.Kind(Root) == K::RootTag);
        // Splitting by "Root tag" makes section 0 the empty text before the first one, so section
        // 3 is the third root tag's subtree, the new one. Its Targets node has no children.
        QCOMPARE(DumpTree(Editor.Tree).section(QStringLiteral("Root tag"), 3),
                 QStringLiteral("\n  Targets\n  Simple tag\n    ACTOR: Anna\n      Simple tag\n        CHARACTER: Hero"));
        // The new root tag is saved without a Targets element, after the two tags of FilmTags.
        CheckSaved(Editor, FilmTags +
                               "<Tag><Simple><Name>ACTOR</Name><String>Anna</String>"
                               "<Simple><Name>CHARACTER</Name><String>Hero</String><TagLanguage>ger</TagLanguage></Simple>"
                               "</Simple></Tag>");
    }

    void RootTagOperations_data()
    {
        QTest::addColumn<QString>("Operation");
        QTest::addColumn<QStringList>("Selected");
        QTest::addColumn<bool>("Global");
        QTest::addColumn<int>("Count");
        QTest::addColumn<QString>("Log");
        QTest::addColumn<QString>("Expected");
        const QString Title = QStringLiteral("<Simple><Name>TITLE</Name><String>A</String></Simple>");
        const QString Character = QStringLiteral("<Simple><Name>CHARACTER</Name><String>H</String></Simple>");
        const QString Comment = QStringLiteral("<Simple><Name>COMMENT</Name><String>C</String></Simple>");
        const QString Actor = "<Simple><Name>ACTOR</Name><String>X</String>" + Character + Character + "</Simple>";
        const QString Level50 = QStringLiteral("<Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>");
        const QString Level30 = QStringLiteral("<Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>"
                                               "<Simple><Name>TITLE</Name><String>T</String></Simple></Tag>");
        // Globally, only the top level of each root tag is checked: one duplicate TITLE and one
        // duplicate COMMENT go, while the nested CHARACTER pair stays, giving 2.
        QTest::newRow("duplicates, global: the top of every root tag")
            << "duplicates" << QStringList() << true << 2 << "Deleted 2 tag(s)."
            << Level50 + Title + Actor + "</Tag>" + Level30 + Level50 + Comment + "</Tag>";
        // Answering global while root tag 2 is selected gives the same result as no selection.
        QTest::newRow("duplicates, global with a branch selected")
            << "duplicates" << QStringList{"Root tag#2"} << true << 2 << "Deleted 2 tag(s)."
            << Level50 + Title + Actor + "</Tag>" + Level30 + Level50 + Comment + "</Tag>";
        // Only root tag 2's duplicate COMMENT goes.
        QTest::newRow("duplicates, selected root tag") << "duplicates" << QStringList{"Root tag#2"} << false << 1
                                                       << "Deleted 1 tag(s)."
                                                       << Replaced(DuplicateTags, Comment + Comment, Comment);
        // Only the CHARACTER pair under ACTOR is reduced.
        QTest::newRow("duplicates, selected nested branch")
            << "duplicates" << QStringList{"Root tag#0", "ACTOR: X"} << false << 1 << "Deleted 1 tag(s)."
            << Replaced(DuplicateTags, Character + Character, Character);
        // The two level-50 root tags become one, with the second's COMMENTs appended, and one
        // branch is counted. The level-30 tag then follows it.
        QTest::newRow("unify") << "unify" << QStringList() << true << 1 << "Unified 1 branch(es)."
                               << Level50 + Title + Title + Actor + Comment + Comment + "</Tag>" + Level30;
        // Sorting puts both level-50 root tags before the level-30 one and keeps their contents.
        // Count is not checked for this operation.
        QTest::newRow("sort") << "sort" << QStringList() << true << 0 << "Root nodes sorted by target."
                              << Level50 + Title + Title + Actor + "</Tag>" + Level50 + Comment + Comment + "</Tag>" +
                                     Level30;
    }

    void RootTagOperations()
    {
        QFETCH(QString, Operation);
        QFETCH(QStringList, Selected);
        QFETCH(bool, Global);
        QFETCH(int, Count);
        QFETCH(QString, Log);
        QFETCH(QString, Expected);
        THost Host;
        TTagsTreeEditorModel Editor(Host.Host);
        // Opens DuplicateTags with wrappers and details shown.
        Open(Editor, Media(DuplicateTags), true, true);
        const QModelIndex Node = Selected.isEmpty() ? QModelIndex() : FindNode(Editor.Tree, Selected);
        QCOMPARE(Node.isValid(), !Selected.isEmpty());
        QList<bool> BranchOffered;
        // Records whether a branch-only choice was offered, and answers with the row's global
        // choice plus the three language flags combined.
        Editor.AskDuplicates = [&](bool BranchAllowed) -> std::optional<TTagsTreeEditorModel::TDuplicateAnswer> {
            BranchOffered << BranchAllowed;
            return TTagsTreeEditorModel::TDuplicateAnswer{Global, mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage};
        };
        if (Operation == QLatin1String("duplicates")) {
            QCOMPARE(Editor.RemoveDuplicateTagsClick(Node), Count);
            // The question is asked once, and the branch option is offered only when a node is
            // selected.
            QCOMPARE(BranchOffered, QList<bool>{!Selected.isEmpty()});
        } else if (Operation == QLatin1String("unify")) {
            QCOMPARE(Editor.UnifySameTargetsClick(), Count);
        } else {
            Editor.SortAllByTargetClick();
        }
        QCOMPARE(Host.Log.last(), Log);
        CheckSaved(Editor, Expected);
    }

    // Import replaces the whole document and tree; a file that cannot be read leaves both alone.
    // Export writes a tags file, a new Matroska file, or the tags of an existing one.
    void ImportExport()
    {
        THost Host;
        TScriptedDialogs Dialogs;
        TTagsTreeEditorModel Editor(Host.Host);
        // Set to a file without tags before any import or export runs.
        Editor.DummyFileName = Bare();
        Open(Editor, Media(FilmTags), false, false);
        const QString Other = Media(DuplicateTags);

        // A plain-text file cannot be imported. The error names the file and the old tree is kept.
        const QString NotTags = FBuilder.WriteText(QStringLiteral("not tags.xml"), QStringLiteral("plain text"));
        QVERIFY(!Editor.ImportFromFile(NotTags));
        QVERIFY(Dialogs.Asked.last().startsWith(QStringLiteral("Error: Error while loading MKV tags from file: ") + NotTags));
        QVERIFY(DumpTree(Editor.Tree).contains(QStringLiteral("ACTOR: Anna")));

        // Queues the file the next open or save dialog returns.
        Dialogs.Files.enqueue({Other});
        QVERIFY(Editor.ImportClick());
        QCOMPARE(Dialogs.Asked.last(), QStringLiteral("Open: Import Matroska tags from..."));
        // The import replaced the document: the imported COMMENT is there and FilmTags' ACTOR is
        // gone.
        QVERIFY(DumpTree(Editor.Tree).contains(QStringLiteral("COMMENT: C")));
        QVERIFY(!DumpTree(Editor.Tree).contains(QStringLiteral("ACTOR: Anna")));

        // Path only names a file in the fixture folder; the export creates it.
        const QString Xml = FBuilder.Path(QStringLiteral("exported.XML"));
        QVERIFY(Editor.ExportToFile(Xml));
        const QString NewMkv = FBuilder.Path(QStringLiteral("exported.mkv"));
        Dialogs.Files.enqueue({NewMkv});
        QVERIFY(Editor.ExportClick());
        const QString Existing = Media(FilmTags);
        const QByteArray ExistingTracks =
            FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), Existing}).Output;
        // Export into an existing Matroska file replaces its tags. The count of "codec" keys in
        // mkvmerge's JSON shows its tracks are kept.
        QVERIFY(Editor.ExportToFile(Existing));
        QCOMPARE(FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), Existing}).Output.count("\"codec\""),
                 ExistingTracks.count("\"codec\""));
        // Makes sure the track comparison above is not between two zero counts.
        QVERIFY(ExistingTracks.count("\"codec\"") > 0);

        // Each of the three read back is the imported set.
        for (const QString &File : {NewMkv, Existing})
            QCOMPARE((ExtractedTags(File)), (Reference(DuplicateTags)));
        // The XML export is checked by importing it into a second editor and saving it onto a
        // tagless file, which mkvextract then reads.
        THost Back;
        TTagsTreeEditorModel FromXml(Back.Host);
        QVERIFY(FromXml.ImportFromFile(Xml));
        FromXml.FileName = Bare();
        QVERIFY(FromXml.ApplyChanges());
        QCOMPARE((ExtractedTags(FromXml.FileName)), (Reference(DuplicateTags)));
    }

    void SaveToThreeFiles_data()
    {
        QTest::addColumn<QString>("Failure");
        QTest::newRow("its tags file name is taken") << "taken";
        QTest::newRow("not a Matroska file") << "text";
    }

    // The document replaces the tags of all three; the middle one fails: the others are saved, the
    // failure names its file, and the failed file is left byte for byte as it was.
    void SaveToThreeFiles()
    {
        QFETCH(QString, Failure);
        THost Host;
        TScriptedDialogs Dialogs;
        const QString First = Media(FilmTags);
        QString Middle;
        // For "taken", the middle file is valid Matroska, but the fixture folder already holds a
        // file named after it with ".xml" added.
        if (Failure == QLatin1String("taken")) {
            Middle = Media(DuplicateTags);
            FBuilder.WriteText(QFileInfo(Middle).fileName() + QStringLiteral(".xml"), QStringLiteral("the user's"));
        } else {
            Middle = FBuilder.WriteText(QStringLiteral("text.mkv"), QStringLiteral("no Matroska here"));
        }
        const QString Last = Media(DuplicateTags);
        for (const QString &File : {First, Middle, Last})
            QVERIFY(Host.Host.AddFileToList(File) || File == Middle);
        // Snapshot of the middle file for the byte comparisons after both saves.
        const QByteArray MiddleBytes = FileBytes(Middle);
        TTagsTreeEditorModel Editor(Host.Host);
        // Opens all three. The tree shows FilmTags, the first file's tags, which is why "Root
        // tag#1" holds TITLE Track.
        QVERIFY(Editor.OpenFiles({First, Middle, Last}));
        QCOMPARE(Editor.Caption(), QStringLiteral("Edit MKV tags tree-view for 3 files"));
        QVERIFY(Editor.Tree.SetTagText(FindNode(Editor.Tree, {"Root tag#1", "TITLE: Track"}), TText::Value,
                                       QStringLiteral("Changed")));
        TLongRuns &Runs = Host.Host.LongRuns();
        QList<bool> RunningBetweenFiles;
        // With a zero interval the timer fires whenever the event loop runs during the save. It
        // records whether a long run was active at that moment.
        QTimer Probe;
        Probe.setInterval(0);
        QObject::connect(&Probe, &QTimer::timeout, [&] { RunningBetweenFiles << Runs.Running(); });
        Probe.start();
        QVERIFY(!Editor.ApplyChanges());
        Probe.stop();
        // The run was seen active while the files were saved, and it has ended once ApplyChanges
        // returns.
        QVERIFY(RunningBetweenFiles.contains(true));
        QVERIFY(!Runs.Running());

        const QString Expected = Replaced(FilmTags, "<String>Track</String>", "<String>Changed</String>");
        for (const QString &File : {First, Last})
            QCOMPARE((ExtractedTags(File)), (Reference(Expected)));
        QCOMPARE(FileBytes(Middle), MiddleBytes);
        // Takes the first log line with the failure prefix. It must name the middle file and then
        // carry further text after "\r\n".
        const QString FailureLine = Host.Log.filter(QStringLiteral("Error while saving MKV tag to file: ")).value(0);
        QVERIFY2(FailureLine.startsWith(QStringLiteral("Error while saving MKV tag to file: ") + Middle + "\r\n"),
                 qPrintable(FailureLine));
        // Longer than the prefix, the file name and the line break, so a reason follows them.
        QVERIFY(FailureLine.size() > QStringLiteral("Error while saving MKV tag to file: \r\n").size() + Middle.size());
        QVERIFY(Host.Log.contains(QStringLiteral("Successfully saved MKV tag to file: ") + First));
        QVERIFY(Host.Log.contains(QStringLiteral("Successfully saved MKV tag to file: ") + Last));
        QCOMPARE(Host.Log.last(), QStringLiteral("Tree-view MKV tag edit multiple files, success: 2, failed: 1"));
        // With several files no box stops the run; the list entries were read again.
        QVERIFY(Dialogs.Asked.isEmpty());
        // The list entry for the last file holds the changed TITLE at level 30, read again after
        // its save.
        QCOMPARE(Host.Host.Streams().Find(Last)->MKVTags->GetText(QStringLiteral("TITLE"), QStringLiteral("30")),
                 QStringLiteral("Changed"));

        // In direct mode the count is shown as well.
        Editor.DirectMode = true;
        // In direct mode the second save fails the same way and the summary also appears as an
        // information box. The middle file is still unchanged.
        QVERIFY(!Editor.ApplyChanges());
        QCOMPARE(Dialogs.Asked.last(),
                 QStringLiteral("Information: Tree-view MKV tag edit multiple files, success: 2, failed: 1."));
        QCOMPARE(FileBytes(Middle), MiddleBytes);
    }

    void LoadFailure_data()
    {
        QTest::addColumn<QString>("Kind");
        QTest::newRow("not a Matroska file") << "text";
        QTest::newRow("missing") << "missing";
    }

    // A file whose tags cannot be read opens no editor and can never be saved over.
    void LoadFailure()
    {
        QFETCH(QString, Kind);
        THost Host;
        TScriptedDialogs Dialogs;
        // "text" is a file that is not Matroska. "missing" names a file never created, so Before
        // is empty.
        const QString File = Kind == QLatin1String("text")
                                 ? FBuilder.WriteText(QStringLiteral("broken.mkv"), QStringLiteral("no Matroska here"))
                                 : FBuilder.Path(QStringLiteral("gone.mkv"));
        const QByteArray Before = FileBytes(File);
        TTagsTreeEditorModel Editor(Host.Host);
        // One unreadable file fails the whole open, even though the second file is valid.
        QVERIFY(!Editor.OpenFiles({File, Media(FilmTags)}));
        const QString Start = QStringLiteral("Error while loading MKV tags from file: ") + File + QStringLiteral(", ");
        // Exactly one error box, starting with the file name followed by ", ".
        QCOMPARE(Dialogs.Asked.size(), 1);
        QVERIFY2(Dialogs.Asked.first().startsWith(QStringLiteral("Error: ") + Start), qPrintable(Dialogs.Asked.first()));
        // More than eight characters must follow the file name, so the message carries a reason.
        QVERIFY(Dialogs.Asked.first().size() > Start.size() + 8);
        QVERIFY(Host.Log.last().startsWith(Start));
        // No stream names are kept, so ApplyChanges has nothing to save over.
        QVERIFY(Editor.StreamNames.isEmpty());
        QVERIFY(!Editor.ApplyChanges());
        QCOMPARE(FileBytes(File), Before);
    }

    // The names offered for a SimpleTag: every one as a reader looks for it, Matroska's own
    // spellings kept.
    void TagNameList()
    {
        const QStringList Names = TreeTagNameEntries();
        // The list holds 99 names, starting with ORIGINAL and ending with TERMS_OF_USE.
        QCOMPARE(Names.size(), 99);
        QCOMPARE(Names.first(), QStringLiteral("ORIGINAL"));
        QCOMPARE(Names.last(), QStringLiteral("TERMS_OF_USE"));
        QVERIFY(Names.contains(QStringLiteral("BARCODE")));
        // Matroska's spelling CHOREGRAPHER is kept as it stands in the list.
        QVERIFY(Names.contains(QStringLiteral("CHOREGRAPHER")));
        for (const QString &Name : Names)
            QVERIFY2(Name == Name.trimmed() && !Name.contains(QLatin1Char(' ')) && Names.count(Name) == 1, qPrintable(Name));
    }
};

// Builds main with a QCoreApplication, whose event loop drives the QTimer probe in
// SaveToThreeFiles.
QTEST_GUILESS_MAIN(TestTagsTreeEditor)
#include "tst_tagstreeeditor.moc"
