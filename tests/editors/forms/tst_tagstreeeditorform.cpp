// The tags tree editor's window: the widgets reach the node the view has selected, the view
// choices and the window's place are kept, and a save closes the window only when it succeeded.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TFormEditTagsTree.h"
#include "TIniFile.h"
#include "TPlainStreamListHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// One tag at target type 30 carrying two TrackUIDs and two simple tags, so the tree has two
// "TrackUID" targets side by side and a SUBTITLE beside TITLE.
const QString FilmTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>"
    "<Tag><Targets><TargetTypeValue>30</TargetTypeValue><TrackUID>111</TrackUID><TrackUID>222</TrackUID></Targets>"
    "<Simple><Name>TITLE</Name><String>Film</String></Simple>"
    "<Simple><Name>SUBTITLE</Name><String>Sub</String></Simple></Tag></Tags>\n");

QString ExtractedTags(const QString &Media)
{
    // Runs mkvextract on the saved file. On a nonzero exit it returns a marker text that none of
    // the later contains() checks match, so a failed extraction fails the test instead of passing
    // an empty check.
    const ToolRun Run = FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Media});
    return Run.ExitCode == 0 ? QString::fromUtf8(Run.Output) : QStringLiteral("<mkvextract failed>");
}

// The node of the view whose caption is Caption, searched depth first.
QModelIndex FindCaption(const QAbstractItemModel &Model, const QString &Caption, const QModelIndex &Parent = {})
{
    // Pre-order walk over column 0 only. A node is tested before its children, so the first match
    // in row order wins. An invalid index comes back when nothing matches, and callers test that
    // with isValid().
    for (int Row = 0; Row < Model.rowCount(Parent); ++Row) {
        const QModelIndex Child = Model.index(Row, 0, Parent);
        if (Model.data(Child).toString() == Caption)
            return Child;
        const QModelIndex Found = FindCaption(Model, Caption, Child);
        if (Found.isValid())
            return Found;
    }
    return {};
}

// The window's widgets by their names.
struct TWidgets
{
    QWidget &Form;
    template <typename T>
    T *Get(const char *Name) const
    {
        // A missing or renamed widget stops the whole run through qFatal with its name, rather
        // than crashing later on a null pointer.
        T *Widget = Form.findChild<T *>(QLatin1String(Name));
        if (!Widget)
            qFatal("no widget %s", Name);
        return Widget;
    }
    QTreeView *TreeView() const { return Get<QTreeView>("TreeView"); }
    QStackedWidget *Panels() const { return Get<QStackedWidget>("Panels"); }
    QWidget *PageTarget() const { return Get<QWidget>("PageTarget"); }
    QWidget *PageSimpleTag() const { return Get<QWidget>("PageSimpleTag"); }
    QLineEdit *EditTrackUID() const { return Get<QLineEdit>("EditTrackUID"); }
    QLineEdit *EditAttachmentUID() const { return Get<QLineEdit>("EditAttachmentUID"); }
    QLineEdit *EditTargetTypeValue() const { return Get<QLineEdit>("EditTargetTypeValue"); }
    QComboBox *ComboBoxTagName() const { return Get<QComboBox>("ComboBoxTagName"); }
    QPlainTextEdit *MemoTagValue() const { return Get<QPlainTextEdit>("MemoTagValue"); }
    QGroupBox *GroupBoxSimpleTag() const { return Get<QGroupBox>("GroupBoxSimpleTag"); }
    QCheckBox *CheckBoxDetailed() const { return Get<QCheckBox>("CheckBoxDetailed"); }
    QCheckBox *CheckBoxDisplaySimpleTags() const { return Get<QCheckBox>("CheckBoxDisplaySimpleTags"); }
    QPushButton *ButtonSave() const { return Get<QPushButton>("ButtonSave"); }
    QPushButton *ButtonCancel() const { return Get<QPushButton>("ButtonCancel"); }
};

} // namespace

class TestTagsTreeEditorForm : public QObject
{
    Q_OBJECT

    FixtureBuilder FBuilder;
    // Holds the settings file, so each run reads and writes its own ini rather than a shared one.
    QTemporaryDir FSettingsDir;
    TScriptedDialogs FDialogs;

    QString Ini() const { return FSettingsDir.filePath(QStringLiteral("velmora.ini")); }

    QString Film()
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.TagsXml = FilmTags;
        return FBuilder.Make(Recipe);
    }

private slots:
    void initTestCase() { SetToolPathsFromProgramFolder(QString()); }
    // Deleting the ini before every test makes each window start from default view choices and
    // size.
    void init() { QFile::remove(Ini()); }

    void PanelsEditTheSelectedNode_data()
    {
        // Each row runs the same edits with the simple-tag nodes either shown or hidden, so node
        // lookup by caption must work in both tree shapes.
        QTest::addColumn<bool>("DisplaySimpleTags");
        QTest::newRow("simple tags shown") << true;
        QTest::newRow("bare tags") << false;
    }

    // With two targets of one name the panel shows and edits the selected one; a name typed
    // beside "SUBTITLE" renames the selected TITLE alone, exactly as typed.
    void PanelsEditTheSelectedNode()
    {
        QFETCH(bool, DisplaySimpleTags);
        TPlainStreamListHost Host;
        TFormEditTagsTree Form(Host, Ini());
        const TWidgets W{Form};
        // Set before OpenFiles, so the tree is built with this choice already applied.
        W.CheckBoxDisplaySimpleTags()->setChecked(DisplaySimpleTags);
        const QString File = Film();
        QVERIFY(Form.OpenFiles({File}));
        // The form lives on the stack, so it must not delete itself when a successful save closes
        // it. Alive at the end checks that it survived.
        Form.setAttribute(Qt::WA_DeleteOnClose, false);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(Form.windowTitle(), QStringLiteral("Edit MKV tags tree-view for: ") + QFileInfo(File).fileName());
        const QAbstractItemModel &Tree = *W.TreeView()->model();
        // A "Simple tag" node exists only when the checkbox was on. This ties the tree shape to
        // the data row.
        QCOMPARE(FindCaption(Tree, QStringLiteral("Simple tag")).isValid(), DisplaySimpleTags);

        Form.SelectNode(FindCaption(Tree, QStringLiteral("TrackUID: 222")));
        QCOMPARE(W.Panels()->currentWidget(), W.PageTarget());
        QCOMPARE(W.EditTrackUID()->text(), QStringLiteral("222"));
        QCOMPARE(W.EditTargetTypeValue()->text(), QStringLiteral("30"));
        W.EditTrackUID()->setFocus();
        W.EditTrackUID()->selectAll();
        // Typed key by key, so the panel pushes each edit into the tree. The new caption shows at
        // once while the other TrackUID, 111, stays untouched.
        QTest::keyClicks(W.EditTrackUID(), QStringLiteral("333"));
        QVERIFY(FindCaption(Tree, QStringLiteral("TrackUID: 333")).isValid());
        QVERIFY(FindCaption(Tree, QStringLiteral("TrackUID: 111")).isValid());
        // Emptied, the selected target goes; the "Targets" node is selected and the panel shows
        // what it now edits, the other TrackUID.
        W.EditTrackUID()->selectAll();
        // Backspace on the fully selected text empties the field. The test expects that to remove
        // the target node and move the selection up to its "Targets" parent.
        QTest::keyClick(W.EditTrackUID(), Qt::Key_Backspace);
        QVERIFY(!FindCaption(Tree, QStringLiteral("TrackUID: 333")).isValid());
        QCOMPARE(Tree.data(Form.SelectedNode()).toString(), QStringLiteral("Targets"));
        QCOMPARE(W.EditTrackUID()->text(), QStringLiteral("111"));
        QCOMPARE(W.EditTargetTypeValue()->text(), QStringLiteral("30"));
        // The AttachmentUID field starts empty here. Typing "9" is expected to add a new target
        // node under the same Targets.
        QTest::keyClicks(W.EditAttachmentUID(), QStringLiteral("9"));
        QVERIFY(FindCaption(Tree, QStringLiteral("AttachmentUID: 9")).isValid());

        // Chosen with the mouse, as a user does.
        const QModelIndex Title = FindCaption(Tree, QStringLiteral("TITLE: Film"));
        // Clicks the centre of the node's rectangle in the viewport. Selection then comes from the
        // view itself rather than from SelectNode.
        QTest::mouseClick(W.TreeView()->viewport(), Qt::LeftButton, {}, W.TreeView()->visualRect(Title).center());
        QCOMPARE(Form.SelectedNode(), Title);
        QCOMPARE(W.Panels()->currentWidget(), W.PageSimpleTag());
        QVERIFY(W.GroupBoxSimpleTag()->isEnabled());
        QCOMPARE(W.ComboBoxTagName()->currentText(), QStringLiteral("TITLE"));
        W.ComboBoxTagName()->lineEdit()->selectAll();
        // Replaces only the TITLE name. SUBTITLE, whose name contains TITLE, must keep its own
        // caption.
        QTest::keyClicks(W.ComboBoxTagName()->lineEdit(), QStringLiteral("Name"));
        QVERIFY(FindCaption(Tree, QStringLiteral("Name: Film")).isValid());
        QVERIFY(FindCaption(Tree, QStringLiteral("SUBTITLE: Sub")).isValid());
        W.MemoTagValue()->moveCursor(QTextCursor::End);
        QTest::keyClicks(W.MemoTagValue(), QStringLiteral("!"));
        QVERIFY(FindCaption(Tree, QStringLiteral("Name: Film!")).isValid());

        // A root tag's fields cannot be typed: nothing typed may vanish unsaved.
        Form.SelectNode(Tree.index(0, 0));
        QVERIFY(!W.GroupBoxSimpleTag()->isEnabled());

        QPointer<TFormEditTagsTree> Alive(&Form);
        // A successful save hides the window. Alive confirms the object was not destroyed.
        W.ButtonSave()->click();
        QVERIFY(Alive && !Form.isVisible());
        const QString Saved = ExtractedTags(File);
        // Each edit made above (renamed name, appended value, surviving TrackUID 111, removed 333,
        // added AttachmentUID 9, untouched SUBTITLE) must reach the file written by the save.
        QVERIFY(Saved.contains(QStringLiteral("<Name>Name</Name>")));
        QVERIFY(Saved.contains(QStringLiteral("<String>Film!</String>")));
        QVERIFY(Saved.contains(QStringLiteral("<TrackUID>111</TrackUID>")));
        QVERIFY(!Saved.contains(QStringLiteral("<TrackUID>333</TrackUID>")));
        QVERIFY(Saved.contains(QStringLiteral("<AttachmentUID>9</AttachmentUID>")));
        QVERIFY(Saved.contains(QStringLiteral("<Name>SUBTITLE</Name>")));
    }

    // The two view choices and the window's size are read when the window is made and written
    // when it closes, in [Tree view editor].
    void SettingsKept()
    {
        {
            // Scoped so the ini is written and released before the form reads it.
            TIniFile File(Ini());
            File.WriteBool(QStringLiteral("Tree view editor"), QStringLiteral("Detailed view"), true);
            File.WriteBool(QStringLiteral("Tree view editor"), QStringLiteral("Display simple tag"), false);
            File.WriteInteger(QStringLiteral("Tree view editor"), QStringLiteral("Width"), 700);
            File.WriteInteger(QStringLiteral("Tree view editor"), QStringLiteral("Height"), 500);
            QVERIFY(File.UpdateFile());
        }
        TPlainStreamListHost Host;
        // On the heap because Cancel is expected to close and free the window. Alive below turns
        // null once that happens.
        auto *Form = new TFormEditTagsTree(Host, Ini());
        const TWidgets W{*Form};
        QVERIFY(W.CheckBoxDetailed()->isChecked());
        QVERIFY(!W.CheckBoxDisplaySimpleTags()->isChecked());
        // The model is checked as well as the checkboxes, so the read settings reach the tree and
        // not just the widgets.
        QVERIFY(Form->Model.Tree.Detailed());
        QVERIFY(!Form->Model.Tree.DisplaySimpleTags());
        QVERIFY(Form->OpenFiles({Film()}));
        QVERIFY(!FindCaption(*W.TreeView()->model(), QStringLiteral("Simple tag")).isValid());
        Form->show();
        W.CheckBoxDetailed()->setChecked(false);
        W.CheckBoxDisplaySimpleTags()->setChecked(true);
        QVERIFY(FindCaption(*W.TreeView()->model(), QStringLiteral("Simple tag")).isValid());
        // The width is read back after resize, since the platform may not give exactly 720. The
        // reopened window is compared with that actual value.
        Form->resize(720, 480);
        const int Width = Form->width();
        QPointer<TFormEditTagsTree> Alive(Form);
        W.ButtonCancel()->click();
        // Deletion is deferred, so the test polls until the window is gone and its settings have
        // been written.
        QTRY_VERIFY(!Alive);
        const TIniFile File(Ini());
        // The defaults passed are the opposite of the expected values, so a missing key cannot
        // make the comparison pass.
        QCOMPARE(File.ReadBool(QStringLiteral("Tree view editor"), QStringLiteral("Detailed view"), true), false);
        QCOMPARE(File.ReadBool(QStringLiteral("Tree view editor"), QStringLiteral("Display simple tag"), false), true);
        QVERIFY(File.ReadInteger(QStringLiteral("Tree view editor"), QStringLiteral("Width"), 0) > 0);
        TFormEditTagsTree Again(Host, Ini());
        QCOMPARE(Again.width(), Width);
    }

    // A failed save keeps the window and the edits; closing is refused while a save runs.
    void FailedSaveKeepsTheWindow()
    {
        TPlainStreamListHost Host;
        QStringList Log;
        Host.OnLog = [&](const QString &Text) { Log << Text; };
        const QString File = Film();
        TFormEditTagsTree Form(Host, Ini());
        Form.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(Form.OpenFiles({File}));
        // Writes a file named after the media with .xml appended through the builder. With it in
        // place the save is expected to fail, and the checks below depend on that failure.
        FBuilder.WriteText(QFileInfo(File).fileName() + QStringLiteral(".xml"), QStringLiteral("the user's"));
        Form.show();
        bool ClosedDuringSave = false;
        // Runs only once events are processed, which the test relies on happening inside
        // SaveClick. close() must return false while the save is running.
        QTimer::singleShot(0, &Form, [&] { ClosedDuringSave = Form.close(); });
        Form.SaveClick();
        QVERIFY(!ClosedDuringSave);
        QVERIFY(Form.isVisible());
        QCOMPARE(FDialogs.Asked.size(), 1);
        // The single dialog and the last log line carry the error. The window stays visible with
        // the edits kept.
        QVERIFY(FDialogs.Asked.first().startsWith(QStringLiteral("Error: Error: ")));
        QVERIFY(Log.last().startsWith(QStringLiteral("Error while saving MKV tag to file: ") + File));
        // Cleared so the scripted dialogs end the test with nothing left recorded.
        FDialogs.Asked.clear();
    }
};

QTEST_MAIN(TestTagsTreeEditorForm)
#include "tst_tagstreeeditorform.moc"
