/*
 * Drives the video tag editor form through its tool buttons to test copying tags between two open
 * windows and importing tags from an XML file. Each test builds an MKV fixture whose tags come
 * from Simple and TagsXml, opens it with OpenForm and finds widgets by object name with Child.
 * initTestCase saves the settings and puts the ini file and XDG_RUNTIME_DIR in the fixture folder.
 * init restores those settings before each test, turns off SetDateTimeTagged and removes the tag
 * clipboard, so Paste starts disabled. TScriptedDialogs records in Asked the dialogs that reach
 * it.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"
#include "TagClipboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// The value is HTML-escaped, so a text such as "a & b" stays valid XML; the name is inserted as
// given.
QString Simple(const QString &Name, const QString &Value)
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String></Simple>")
        .arg(Name, Value.toHtmlEscaped());
}

// Every Simple goes into one Tag at TargetTypeValue 50, joined with no separator.
QString TagsXml(const QStringList &Simples)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
               "%1</Tag></Tags>\n")
        .arg(Simples.join(QString()));
}

// A missing widget ends the whole run through qFatal instead of returning null, so callers use the
// result without checking it.
template <typename T> T *Child(QWidget *Form, const char *Name)
{
    T *Widget = Form->findChild<T *>(QLatin1String(Name));
    if (!Widget)
        qFatal("no widget %s", Name);
    return Widget;
}

// Every text of the tree page, depth first.
QStringList TreeTexts(QTreeWidget *Tree)
{
    QStringList Texts;
    // Add is a std::function so the lambda can call itself through its reference capture; each
    // item is listed before its children, e.g. a Tag and then its Simples.
    const std::function<void(QTreeWidgetItem *)> Add = [&](QTreeWidgetItem *Item) {
        Texts << Item->text(0);
        for (int i = 0; i < Item->childCount(); ++i)
            Add(Item->child(i));
    };
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        Add(Tree->topLevelItem(i));
    return Texts;
}

} // namespace

class TestVideoEditorClipboardForm : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;
    // The same host is given to every form this test opens.
    TPlainStreamListHost Host;
    // Taken once in initTestCase and copied back in init, so changes made by one test do not reach
    // the next.
    TSettingsValues SavedSettings;
    QString IniFileName;

    // A failed fixture build stops the run and prints the builder's last error.
    QString MakeFile(const QStringList &Simples)
    {
        FixtureRecipe Recipe;
        Recipe.TagsXml = TagsXml(Simples);
        const QString File = Builder.Make(Recipe);
        if (File.isEmpty())
            qFatal("fixture: %s", qPrintable(Builder.LastError()));
        return File;
    }

    // The unique_ptr owns the form; a failed OpenFiles is fatal, so callers always get an opened,
    // shown form.
    std::unique_ptr<TFormEditMKVVideoTagDetails> OpenForm(const QString &File)
    {
        auto Form = std::make_unique<TFormEditMKVVideoTagDetails>(Host, IniFileName);
        // Without this, closing the window would delete a form the unique_ptr still owns.
        Form->setAttribute(Qt::WA_DeleteOnClose, false);
        Form->Model.DummyFileName = QStringLiteral(VELMORA_DUMMY_MKV);
        if (!Form->OpenFiles({File}))
            qFatal("cannot open %s", qPrintable(File));
        Form->show();
        return Form;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        SavedSettings = CurrentSettings();
        IniFileName = Builder.Path(QStringLiteral("settings.ini"));
        // Set for the whole run, so anything the code under test puts in the runtime directory
        // lands in the fixture folder.
        qputenv("XDG_RUNTIME_DIR", Builder.Dir().toLocal8Bit());
    }

    void init()
    {
        CurrentSettings() = SavedSettings;
        CurrentSettings().SetDateTimeTagged = false;
        // Paste must start disabled, which the first test checks before copying.
        RemoveTagClipboard();
    }

    void cleanupTestCase() { RemoveTagClipboard(); }

    // Copy in one window offers Paste in every window; Paste asks through the merge question and
    // shows the pasted tags in the fields and on the tree page.
    void CopyInOneWindowPasteInAnother()
    {
        TScriptedDialogs Dialogs;
        auto Source =
            OpenForm(MakeFile({Simple("TITLE", "Source title"), Simple("ARTIST", "Source artist")}));
        auto Target = OpenForm(MakeFile({Simple("TITLE", "Target title")}));
        // Before any copy, Import, Export and Copy are enabled in the target window and Paste is
        // not.
        for (const char *Name : {"ToolButtonImport", "ToolButtonExport", "ToolButtonCopy"})
            QVERIFY2(Child<QToolButton>(Target.get(), Name)->isEnabled(), Name);
        QVERIFY(!Child<QToolButton>(Target.get(), "ToolButtonPaste")->isEnabled());

        // What was typed and not yet stored is copied too.
        Child<QLineEdit>(Source.get(), "EditComposer")->setText(QStringLiteral("Typed composer"));
        // The composer was only typed into the field, yet it must reach the target after the
        // paste.
        Child<QToolButton>(Source.get(), "ToolButtonCopy")->click();
        QVERIFY(TagClipboardHasTags());
        QVERIFY(Child<QToolButton>(Target.get(), "ToolButtonPaste")->isEnabled());
        // Paste is enabled in both windows, including the one that did the copy.
        QVERIFY(Child<QToolButton>(Source.get(), "ToolButtonPaste")->isEnabled());

        auto *Tabs = Child<QTabWidget>(Target.get(), "PageControl");
        Tabs->setCurrentWidget(Child<QWidget>(Target.get(), "TabSheetTree"));
        Child<QRadioButton>(Target.get(), "RadioButtonCurrent")->setChecked(true);
        // The real question, answered by clicking "Keep all existing tags and add any new tags".
        QStringList Shown;
        // The timer fires inside the modal question opened by the Paste click below; it records
        // the question's title and answers "keep existing and add new". If no modal widget is
        // active, nothing is recorded and the comparison on Shown fails.
        QTimer::singleShot(0, [&] {
            QWidget *Question = QApplication::activeModalWidget();
            if (!Question)
                return;
            Shown << Question->windowTitle();
            Child<QRadioButton>(Question, "RadioButtonMergeKeep")->setChecked(true);
            Child<QPushButton>(Question, "ButtonOK")->click();
        });
        Child<QToolButton>(Target.get(), "ToolButtonPaste")->click();
        QCOMPARE(Shown, QStringList{"Confirmation"});
        // With "keep", the target's own TITLE survives, while ARTIST and the typed composer come
        // from the copy.
        QCOMPARE(Child<QLineEdit>(Target.get(), "EditTitle")->text(), QStringLiteral("Target title"));
        QCOMPARE(Child<QLineEdit>(Target.get(), "EditArtist")->text(), QStringLiteral("Source artist"));
        QCOMPARE(Child<QLineEdit>(Target.get(), "EditComposer")->text(), QStringLiteral("Typed composer"));
        const QStringList Tree = TreeTexts(Child<QTreeWidget>(Target.get(), "TreeViewTags"));
        QVERIFY2(Tree.contains(QStringLiteral("ARTIST: Source artist")), qPrintable(Tree.join('|')));
        QVERIFY2(Tree.contains(QStringLiteral("TITLE: Target title")), qPrintable(Tree.join('|')));
        // The question was a real dialog, so the scripted dialogs recorded nothing.
        QCOMPARE(Dialogs.Asked, QStringList());
    }

    // Import through the button replaces what the fields show; a failed one leaves them.
    void ImportButton()
    {
        TScriptedDialogs Dialogs;
        auto Form = OpenForm(MakeFile({Simple("TITLE", "Film")}));
        const QString Tags =
            Builder.WriteText(QStringLiteral("import.xml"),
                              QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>\n<Tag>\n<Targets/>\n<Simple>\n"
                                             "<Name>TITLE</Name>\n<String>Imported</String>\n</Simple>\n"
                                             "</Tag>\n</Tags>\n"));
        // The first chosen file does not exist, so the import fails and the title stays "Film".
        Dialogs.Files.enqueue({Builder.Path(QStringLiteral("missing.xml"))});
        Child<QToolButton>(Form.get(), "ToolButtonImport")->click();
        QCOMPARE(Child<QLineEdit>(Form.get(), "EditTitle")->text(), QStringLiteral("Film"));
        Dialogs.Files.enqueue({Tags});
        Child<QToolButton>(Form.get(), "ToolButtonImport")->click();
        QCOMPARE(Child<QLineEdit>(Form.get(), "EditTitle")->text(), QStringLiteral("Imported"));
        // Three dialogs are recorded, with the load error at index 1, between the two imports.
        QCOMPARE(Dialogs.Asked.size(), 3);
        QVERIFY(Dialogs.Asked.at(1).startsWith(
            QStringLiteral("Error: Error while loading MKV tags from file: ")));
    }
};

QTEST_MAIN(TestVideoEditorClipboardForm)
#include "tst_videoeditorclipboardform.moc"
