/*
 * Tests the video MKV tag editor form end to end: opening one or several files, its tabs, editing
 * fields and the actor table with mouse and keys, saving, cancelling, the multiple-file hint
 * dialog, lyrics files and the track box. Fixtures are built from nested Tag and Simple XML, and
 * OpenForm returns null when OpenFiles fails. Each test holds the form in a QPointer, so a save
 * that closes and deletes the form shows up as a null pointer, and a scope guard deletes whatever
 * form is left. Results are checked by reading the file back through TMKVTags or mkvextract. Host
 * log lines go to Log and an optional per-test OnLog hook.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TFormHintMultipleTagEdit.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Children is inserted unescaped inside the Simple, which nests a CHARACTER under an ACTOR; only
// Value is HTML-escaped.
QString Simple(const QString &Name, const QString &Value, const QString &Children = {})
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>").arg(Name, Value.toHtmlEscaped(), Children);
}

// Level is the TargetTypeValue; the tests use, for example, "70" for the show-level title and "50"
// for the film's own tags.
QString Tag(const QString &Level, const QStringList &Simples)
{
    return QStringLiteral("<Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>%2</Tag>")
        .arg(Level, Simples.join(QString()));
}

QString TagsXml(const QStringList &Tags)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>%1</Tags>\n").arg(Tags.join(QLatin1Char('\n')));
}

// Used to compare a file's tags before and after a save; a failed mkvextract run gives a fixed
// marker text instead of output.
QByteArray ExtractedTags(const QString &Media)
{
    const ToolRun Run = FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Media});
    return Run.ExitCode == 0 ? Run.Output : QByteArray("<mkvextract failed>");
}

// Reads the file afresh through TMKVTags, so the check sees what was written and not what the form
// still holds; a failed load returns a marker text.
QString TagInFile(const QString &Media, const QString &Name, const QString &Level)
{
    TMKVTags Document;
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return QStringLiteral("<load failed>");
    return Document.GetText(Name, Level);
}

// The ACTOR names and characters at level 50 of the file, "Name/Character" each.
QStringList ActorsInFile(const QString &Media)
{
    // Walks every root tag in Document.Tags and each of its Simples; the ACTOR match ignores case,
    // and CHARACTER is looked up by name from the ACTOR entry.
    TMKVTags Document;
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return {QStringLiteral("<load failed>")};
    QStringList Actors;
    for (const auto &Root : Document.Tags)
        for (const auto &Simple : Root->Tags)
            if (Simple->Name.compare(QLatin1String("ACTOR"), Qt::CaseInsensitive) == 0)
                Actors << Simple->Value + QLatin1Char('/') + Simple->FindValueByName(QStringLiteral("CHARACTER"));
    return Actors;
}

// A missing widget ends the run through qFatal, so callers never get null.
template <typename T> T *Child(QWidget *Form, const char *Name)
{
    T *Widget = Form->findChild<T *>(QLatin1String(Name));
    if (!Widget)
        qFatal("no widget %s", Name);
    return Widget;
}

// Lists the PageControl tab texts in order; the tests use the result to check which pages a form
// shows.
QStringList TabTitles(QWidget *Form)
{
    auto *Tabs = Child<QTabWidget>(Form, "PageControl");
    QStringList Titles;
    for (int i = 0; i < Tabs->count(); ++i)
        Titles << Tabs->tabText(i);
    return Titles;
}

// Clears and types through key events instead of setText, so the form handles the change as user
// typing.
void ReplaceText(QLineEdit *Edit, const QString &Text)
{
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
}

} // namespace

class TestVideoTagEditorForm : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;
    TPlainStreamListHost Host;
    // Every host log line, in order; init clears it for each test.
    QStringList Log;
    TSettingsValues SavedSettings;
    QString IniFileName;
    // Runs after each log line, so a test can look at the form in the middle of a save; init
    // resets it to null.
    std::function<void()> OnLog;

    QString MakeFile(const QString &Name, const QStringList &Tags)
    {
        FixtureRecipe Recipe;
        Recipe.FileName = Name;
        // An empty list gives an empty TagsXml, i.e. a fixture built without tag XML.
        Recipe.TagsXml = Tags.isEmpty() ? QString() : TagsXml(Tags);
        const QString File = Builder.Make(Recipe);
        if (File.isEmpty())
            qFatal("fixture: %s", qPrintable(Builder.LastError()));
        return File;
    }

    // The caller owns the returned form; when OpenFiles fails, the form is deleted and null is
    // returned, which the tests catch with QVERIFY(Form).
    TFormEditMKVVideoTagDetails *OpenForm(const QStringList &Files)
    {
        auto *Form = new TFormEditMKVVideoTagDetails(Host, IniFileName);
        if (!Form->OpenFiles(Files)) {
            delete Form;
            return nullptr;
        }
        return Form;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        SavedSettings = CurrentSettings();
        IniFileName = Builder.Path(QStringLiteral("settings.ini"));
        // The lambda checks OnLog on each call, so a test can set or clear the hook at any time.
        Host.OnLog = [this](const QString &Text) {
            Log << Text;
            if (OnLog)
                OnLog();
        };
    }
    void init()
    {
        CurrentSettings() = SavedSettings;
        // Level 50 is the default video target for every test; the edit-target and tree checks
        // below depend on it.
        CurrentSettings().DefaultTargetTypeVideo = QStringLiteral("50");
        CurrentSettings().SetDateTimeTagged = false;
        Log.clear();
        // Cleared so that a hook capturing an earlier test's locals is never called.
        OnLog = nullptr;
    }

    void OneFileShowsEveryTabAndSaveKeepsWhatTheFieldsDoNotShow()
    {
        TScriptedDialogs Dialogs;
        // Level 70 holds the show title shown in EditShow; level 50 has fields plus IMDB_ID and
        // MY_OWN_TAG, which the save must keep unchanged.
        const QString File = MakeFile(QStringLiteral("The Film.mkv"),
                                      {Tag(QStringLiteral("70"), {Simple("TITLE", "The Show")}),
                                       Tag(QStringLiteral("50"), {Simple("TITLE", "Old title"), Simple("ARTIST", "An Artist"),
                                                                  Simple("ACTOR", "Ann Actor", Simple("CHARACTER", "Queen")),
                                                                  Simple("IMDB_ID", "tt0000001"),
                                                                  Simple("MY_OWN_TAG", "kept as it is")})});
        QPointer<TFormEditMKVVideoTagDetails> Form;
        // Deletes whatever form is still alive when the test ends, even after a failed check; the
        // QPointer is null once the form has deleted itself, so nothing is freed twice.
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm({File});
        QVERIFY(Form);
        Form->show();
        QCoreApplication::processEvents();
        QCOMPARE(Form->windowTitle(), QStringLiteral("Edit video MKV tag details for: The Film.mkv"));
        // A single file gets all nine pages, with the tree view last.
        QCOMPARE(TabTitles(Form), (QStringList{"Basic information", "Involved people", "Actors", "Comments and description",
                                               "Lyrics", "Sort order", "Misc", "Account and purchase", "Tree view"}));
        QCOMPARE(Child<QLineEdit>(Form, "EditTitle")->text(), QStringLiteral("Old title"));
        QCOMPARE(Child<QLineEdit>(Form, "EditShow")->text(), QStringLiteral("The Show"));
        QCOMPARE(Child<QLineEdit>(Form, "EditArtist")->text(), QStringLiteral("An Artist"));
        auto *Actors = Child<QTableWidget>(Form, "ListViewActors");
        QCOMPARE(Actors->rowCount(), 1);
        QCOMPARE(Actors->item(0, 0)->text(), QStringLiteral("Ann Actor"));
        QCOMPARE(Actors->item(0, 1)->text(), QStringLiteral("Queen"));
        QCOMPARE(Child<QComboBox>(Form, "ComboBoxTrackUID")->currentText(), QStringLiteral("Default"));
        QVERIFY(!Child<QComboBox>(Form, "ComboBoxCountry")->isEnabled());
        QVERIFY(Child<QToolButton>(Form, "ToolButtonChapters")->isEnabled());

        // The tree page lists the file's tags as read.
        auto *Tabs = Child<QTabWidget>(Form, "PageControl");
        // Index 8 is the tree view page; it holds one top-level item for each of the file's two
        // Tag elements.
        Tabs->setCurrentIndex(8);
        auto *Tree = Child<QTreeWidget>(Form, "TreeViewTags");
        QCOMPARE(Tree->topLevelItemCount(), 2);
        QCOMPARE(Tree->topLevelItem(0)->text(0), QStringLiteral("Tag"));
        Tabs->setCurrentIndex(0);

        ReplaceText(Child<QLineEdit>(Form, "EditTitle"), QStringLiteral("New title"));
        QTest::mouseClick(Child<QPushButton>(Form, "ButtonSave"), Qt::LeftButton);
        // The form's deletion is posted, so running the posted DeferredDelete events is what makes
        // the QPointer null.
        QVERIFY2(!Form || !Form->isVisible(), "a successful save closes the window");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!Form, "and frees it");
        QCOMPARE(Dialogs.Asked, QStringList());
        // Only the level-50 TITLE changed; the level-70 title, the tags without a field and the
        // actor with its character are written back as read.
        QCOMPARE(TagInFile(File, "TITLE", "50"), QStringLiteral("New title"));
        QCOMPARE(TagInFile(File, "TITLE", "70"), QStringLiteral("The Show"));
        QCOMPARE(TagInFile(File, "ARTIST", "50"), QStringLiteral("An Artist"));
        QCOMPARE(TagInFile(File, "IMDB_ID", "50"), QStringLiteral("tt0000001"));
        QCOMPARE(TagInFile(File, "MY_OWN_TAG", "50"), QStringLiteral("kept as it is"));
        QCOMPARE(ActorsInFile(File), QStringList{QStringLiteral("Ann Actor/Queen")});
    }

    void SeveralFilesHintAndLockAll_data()
    {
        // When the hint is shown, its answer decides the lock; when it is not, the remembered
        // LockAllSetting decides. In row four AnswerLockAll is never used.
        QTest::addColumn<bool>("HintOn");
        QTest::addColumn<bool>("LockAllSetting");
        QTest::addColumn<bool>("AnswerLockAll"); // the hint dialog's answer, when it is shown
        QTest::addColumn<bool>("ExpectLocked");
        QTest::newRow("hint shown, lock chosen") << true << false << true << true;
        QTest::newRow("hint shown, no lock chosen") << true << true << false << false;
        QTest::newRow("no hint, lock remembered") << false << true << false << true;
        QTest::newRow("no hint, no lock remembered") << false << false << true << false;
    }
    void SeveralFilesHintAndLockAll()
    {
        QFETCH(bool, HintOn);
        QFETCH(bool, LockAllSetting);
        QFETCH(bool, AnswerLockAll);
        QFETCH(bool, ExpectLocked);
        TScriptedDialogs Dialogs;
        CurrentSettings().HintMultipleTagEdit = HintOn;
        CurrentSettings().HintMultipleTagEditLockAllFields = LockAllSetting;
        QStringList Files;
        QList<QByteArray> Before;
        // Three files with different titles and artists; Before keeps each file's extracted tags,
        // to show that a fully locked save changes nothing.
        for (int i = 1; i <= 3; ++i) {
            Files << MakeFile(QStringLiteral("Episode %1.mkv").arg(i),
                              {Tag(QStringLiteral("50"), {Simple("TITLE", QStringLiteral("Title %1").arg(i)),
                                                          Simple("ARTIST", QStringLiteral("Artist %1").arg(i))})});
            Before << ExtractedTags(Files.last());
        }
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm(Files);
        QVERIFY(Form);
        int SettingsWrites = 0;
        // Counts settings writes instead of writing the ini file.
        Form->SaveSettingsFile = [&] { ++SettingsWrites; };
        Form->show();
        bool HintShown = false;
        // The timer runs once control is back in an event loop; if the hint is not the active
        // modal widget, it returns and HintShown stays false.
        QTimer::singleShot(0, this, [&] {
            auto *Hint = qobject_cast<TFormHintMultipleTagEdit *>(QApplication::activeModalWidget());
            if (!Hint)
                return;
            HintShown = true;
            Child<QRadioButton>(Hint, AnswerLockAll ? "RadioButtonLockAll" : "RadioButtonDoNotLockAll")->setChecked(true);
            Child<QCheckBox>(Hint, "CheckBoxDoNotShowAgain")->setChecked(true);
            QTest::mouseClick(Child<QPushButton>(Hint, "ButtonOK"), Qt::LeftButton);
        });
        QCoreApplication::processEvents();
        QCOMPARE(HintShown, HintOn);
        if (HintOn) {
            // Answering the hint writes the settings once, turns the hint off ("do not show
            // again") and stores the chosen lock.
            QCOMPARE(SettingsWrites, 1);
            QCOMPARE(CurrentSettings().HintMultipleTagEdit, false);
            QCOMPARE(CurrentSettings().HintMultipleTagEditLockAllFields, AnswerLockAll);
        }
        QCOMPARE(Form->windowTitle(), QStringLiteral("Edit video MKV tag details for 3 files"));
        // With several files there are eight pages, and the tree view is left out.
        QCOMPARE(TabTitles(Form).size(), 8);
        QVERIFY(!TabTitles(Form).contains(QStringLiteral("Tree view")));
        QCOMPARE(Child<QToolButton>(Form, "ToolButtonLockAll")->isChecked(), ExpectLocked);
        // Lock-all disables these fields and checks the per-field lock buttons; the country box
        // stays disabled in every row.
        for (const char *Field : {"EditTitle", "EditArtist", "EditDirectedBy", "EditPurchaseDate"})
            QCOMPARE(Child<QLineEdit>(Form, Field)->isEnabled(), !ExpectLocked);
        QCOMPARE(Child<QToolButton>(Form, "ToolButtonLockTitle")->isChecked(), ExpectLocked);
        QCOMPARE(Child<QToolButton>(Form, "ToolButtonLockActors")->isChecked(), ExpectLocked);
        QVERIFY2(!Child<QComboBox>(Form, "ComboBoxCountry")->isEnabled(), "the country lock is not lock-all's");

        if (!ExpectLocked) {
            // Unlocked fields reach every file; a field locked by its own button keeps each file's value.
            QTest::mouseClick(Child<QToolButton>(Form, "ToolButtonLockArtist"), Qt::LeftButton);
            QVERIFY(!Child<QLineEdit>(Form, "EditArtist")->isEnabled());
            ReplaceText(Child<QLineEdit>(Form, "EditTitle"), QStringLiteral("Same title"));
        }
        QTest::mouseClick(Child<QPushButton>(Form, "ButtonSave"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Form);
        QCOMPARE(Dialogs.Asked, QStringList());
        for (int i = 0; i < 3; ++i) {
            if (ExpectLocked) {
                // Fully locked: every file's extracted tags must match, byte for byte, what they
                // were before the save.
                QCOMPARE(ExtractedTags(Files[i]), Before[i]);
            } else {
                QCOMPARE(TagInFile(Files[i], "TITLE", "50"), QStringLiteral("Same title"));
                QCOMPARE(TagInFile(Files[i], "ARTIST", "50"), QStringLiteral("Artist %1").arg(i + 1));
            }
        }
    }

    void ActorsAreEditedInPlaceWithMouseAndKeys()
    {
        TScriptedDialogs Dialogs;
        const QString File = MakeFile(QStringLiteral("Actors.mkv"), {Tag(QStringLiteral("50"), {Simple("TITLE", "A film")})});
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm({File});
        QVERIFY(Form);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form));
        // Index 2 is the Actors page.
        Child<QTabWidget>(Form, "PageControl")->setCurrentIndex(2);
        auto *Actors = Child<QTableWidget>(Form, "ListViewActors");

        // "Add " opens the name editor; Tab moves to the character; Enter closes.
        QTest::mouseClick(Child<QPushButton>(Form, "ButtonAddActor"), Qt::LeftButton);
        // Adding a row opens the name editor at once, holding the placeholder text and having
        // focus.
        QCOMPARE(Actors->rowCount(), 1);
        auto *Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(Editor);
        QCOMPARE(Editor->text(), QStringLiteral("> Enter actor's name <"));
        QCOMPARE(Actors->currentColumn(), 0);
        // The placeholder is selected so the typed name replaces it.
        Editor->selectAll();
        QTest::keyClicks(Editor, QStringLiteral("Jane Doe"));
        QTest::keyClick(Editor, Qt::Key_Tab);
        Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(Editor);
        QCOMPARE(Actors->currentColumn(), 1);
        Editor->selectAll();
        QTest::keyClicks(Editor, QStringLiteral("Heroine"));
        QTest::keyClick(Editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate closes its editor through a queued call
        QVERIFY(!Editor->isVisible());
        // After Return, the edits are in Model.ActorRows and not only in the table cells.
        QCOMPARE(Form->Model.ActorRows.size(), size_t(1));
        QCOMPARE(Form->Model.ActorRows[0].Name, QStringLiteral("Jane Doe"));
        QCOMPARE(Form->Model.ActorRows[0].Character, QStringLiteral("Heroine"));

        // A click on the selected row opens the editor of the column under the mouse.
        for (int Column : {1, 0}) {
            // Clicks the centre of the cell in row 0, first the character column and then the name
            // column, so each column's editor is opened by the mouse.
            const QRect Cell = Actors->visualRect(Actors->model()->index(0, Column));
            QTest::mouseClick(Actors->viewport(), Qt::LeftButton, {}, Cell.center());
            Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY2(Editor, "a click opens an editor");
            QCOMPARE(Actors->currentColumn(), Column);
            Editor->selectAll();
            QTest::keyClicks(Editor, Column == 0 ? QStringLiteral("John Roe") : QStringLiteral("Hero"));
            // Focus leaving the editor closes it and keeps the text.
            Child<QPushButton>(Form, "ButtonActorDown")->setFocus();
        }
        QCOMPARE(Actors->item(0, 0)->text(), QStringLiteral("John Roe"));
        QCOMPARE(Actors->item(0, 1)->text(), QStringLiteral("Hero"));

        // Esc in a cell's editor leaves the cell as it was and the window open; Esc on the window
        // itself is Cancel (EscapeClosesWithoutSaving).
        QTest::mouseClick(Actors->viewport(), Qt::LeftButton, {}, Actors->visualRect(Actors->model()->index(0, 0)).center());
        Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(Editor);
        // "zzz" is appended and then dropped by Escape; the cell keeps "John Roe" and the form
        // stays open.
        QTest::keyClicks(Editor, QStringLiteral("zzz"));
        QTest::keyClick(Editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(Form);
        QCOMPARE(Actors->item(0, 0)->text(), QStringLiteral("John Roe"));

        QTest::mouseClick(Child<QPushButton>(Form, "ButtonSave"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Form);
        QCOMPARE(Dialogs.Asked, QStringList());
        // Only the last committed name and character reach the file, and the title stays as read.
        QCOMPARE(ActorsInFile(File), QStringList{QStringLiteral("John Roe/Hero")});
        QCOMPARE(TagInFile(File, "TITLE", "50"), QStringLiteral("A film"));
    }

    void EscapeClosesWithoutSaving()
    {
        TScriptedDialogs Dialogs;
        const QString File = MakeFile(QStringLiteral("Escape.mkv"), {Tag(QStringLiteral("50"), {Simple("TITLE", "Kept")})});
        // An unreadable file gives an empty array, so the comparison at the end fails instead of
        // passing.
        const auto FileBytes = [](const QString &Name) {
            QFile Media(Name);
            return Media.open(QIODevice::ReadOnly) ? Media.readAll() : QByteArray();
        };
        const QByteArray Before = FileBytes(File);
        QPointer<TFormEditMKVVideoTagDetails> Form = OpenForm({File});
        QVERIFY(Form);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form));
        auto *Title = Child<QLineEdit>(Form, "EditTitle");
        Title->setFocus();
        QTest::keyClicks(Title, QStringLiteral(" changed"));
        // Escape in a field closes the form; once the posted delete runs, the file bytes must
        // equal those read before.
        QTest::keyClick(Title, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Form);
        QCOMPARE(FileBytes(File), Before);
    }

    void TypingIsStoredByTabChangeAndDroppedByTargetChange_data()
    {
        QTest::addColumn<bool>("ChangeTabFirst");
        QTest::newRow("edit target changed at once: typing dropped") << false;
        QTest::newRow("tab changed first: typing kept") << true;
    }
    void TypingIsStoredByTabChangeAndDroppedByTargetChange()
    {
        QFETCH(bool, ChangeTabFirst);
        TScriptedDialogs Dialogs;
        // Two targets: level 50 with TITLE "Stored" and level 30 with TITLE "Chapter".
        const QString File = MakeFile(QStringLiteral("Store.mkv"), {Tag(QStringLiteral("50"), {Simple("TITLE", "Stored")}),
                                                                    Tag(QStringLiteral("30"), {Simple("TITLE", "Chapter")})});
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm({File});
        QVERIFY(Form);
        Form->show();
        QCoreApplication::processEvents();
        auto *Title = Child<QLineEdit>(Form, "EditTitle");
        auto *Target = Child<QComboBox>(Form, "ComboBoxEditTarget");
        // Under the default target 50 set in init, the edit target starts at index 3; index 5 is
        // the target whose title reads "Chapter".
        QCOMPARE(Target->currentIndex(), 3);
        ReplaceText(Title, QStringLiteral("Typed"));
        if (ChangeTabFirst) {
            Child<QTabWidget>(Form, "PageControl")->setCurrentIndex(1);
            Child<QTabWidget>(Form, "PageControl")->setCurrentIndex(0);
            QCOMPARE(Title->text(), QStringLiteral("Typed"));
        }
        // setCurrentIndex does not emit activated, so it is emitted by hand to run the form's
        // target-change handler.
        Target->setCurrentIndex(5);
        emit Target->activated(5);
        QCOMPARE(Title->text(), QStringLiteral("Chapter"));
        Target->setCurrentIndex(3);
        emit Target->activated(3);
        // Typing survives the round trip only if a tab change stored it first; otherwise the field
        // reloads "Stored".
        QCOMPARE(Title->text(), ChangeTabFirst ? QStringLiteral("Typed") : QStringLiteral("Stored"));
        // Neither path writes to the file, and closing without Save leaves it as it was.
        QCOMPARE(TagInFile(File, "TITLE", "50"), QStringLiteral("Stored"));
        Form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Form);
        QCOMPARE(TagInFile(File, "TITLE", "50"), QStringLiteral("Stored"));
    }

    void SaveAndClosingAreRefusedWhileSaving()
    {
        TScriptedDialogs Dialogs;
        const QString File = MakeFile(QStringLiteral("Busy.mkv"), {Tag(QStringLiteral("50"), {Simple("TITLE", "Before")})});
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm({File});
        QVERIFY(Form);
        Form->show();
        QCoreApplication::processEvents();
        ReplaceText(Child<QLineEdit>(Form, "EditTitle"), QStringLiteral("After"));
        // Looked at from inside the save, when its log line is written.
        QStringList Seen;
        // Runs on each log line of the save; while Model.Saving() is true it records the Save
        // button state and the result of close(), then calls SaveClick again. The empty-Seen check
        // makes it act once, even for later log lines.
        OnLog = [&] {
            if (!Form || !Form->Model.Saving() || !Seen.isEmpty())
                return;
            Seen << QStringLiteral("save enabled: %1").arg(Child<QPushButton>(Form, "ButtonSave")->isEnabled());
            Seen << QStringLiteral("closed: %1").arg(Form->close());
            Form->SaveClick(); // a second save must do nothing
        };
        QTest::mouseClick(Child<QPushButton>(Form, "ButtonSave"), Qt::LeftButton);
        // Cleared right after the save, so no later log line runs the hook.
        OnLog = nullptr;
        // During the save, the Save button is disabled and close() returns false.
        QCOMPARE(Seen, (QStringList{"save enabled: 0", "closed: 0"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Form);
        // A single "Saving MKV tag to file: " line shows the nested SaveClick saved nothing.
        QCOMPARE(Log.filter(QStringLiteral("Saving MKV tag to file: ")).size(), 1);
        QCOMPARE(TagInFile(File, "TITLE", "50"), QStringLiteral("After"));
    }

    void HintDialogAnswers_data()
    {
        QTest::addColumn<QString>("Way");
        QTest::addColumn<bool>("HintAfter");
        QTest::addColumn<bool>("LockAllAfter");
        // The dialog is set to "Do not lock all fields" with "Remember" checked before it is left.
        QTest::newRow("OK") << "ok" << false << false;
        // Escape counts as OK: both store "do not lock" and "do not show again".
        QTest::newRow("Esc answers like OK") << "esc" << false << false;
        // Closing by the window frame keeps both settings true.
        QTest::newRow("window frame changes nothing") << "frame" << true << true;
    }
    void HintDialogAnswers()
    {
        QFETCH(QString, Way);
        QFETCH(bool, HintAfter);
        QFETCH(bool, LockAllAfter);
        CurrentSettings().HintMultipleTagEdit = true;
        CurrentSettings().HintMultipleTagEditLockAllFields = true;
        int Writes = 0;
        // The callback stands in for writing the settings file; in all three ways it runs exactly
        // once.
        TFormHintMultipleTagEdit Hint([&] { ++Writes; });
        Hint.show();
        // The dialog starts from the stored lock-all setting, which is true here.
        QVERIFY(Hint.LockAllChosen());
        Hint.SetLockAllChosen(false);
        Hint.SetDoNotShowAgain(true);
        if (Way == QLatin1String("ok"))
            QTest::mouseClick(Child<QPushButton>(&Hint, "ButtonOK"), Qt::LeftButton);
        else if (Way == QLatin1String("esc"))
            QTest::keyClick(&Hint, Qt::Key_Escape);
        else
            Hint.close();
        QVERIFY(!Hint.isVisible());
        QCOMPARE(Writes, 1);
        QCOMPARE(CurrentSettings().HintMultipleTagEdit, HintAfter);
        QCOMPARE(CurrentSettings().HintMultipleTagEditLockAllFields, LockAllAfter);
    }

    void LyricsFilesAreUtf8AndLeaveTheDocumentAlone()
    {
        TScriptedDialogs Dialogs;
        const QString File = MakeFile(QStringLiteral("Lyrics.mkv"), {Tag(QStringLiteral("50"), {Simple("TITLE", "Song")})});
        // Mixes accents, an en dash, CJK characters, a CRLF line end and a line starting with '#'.
        const QString Text = QStringLiteral("Amélie – première ligne\r\n#Alive 日本");
        const QString In = Builder.WriteText(QStringLiteral("in.txt"), Text);
        const QString Out = Builder.Path(QStringLiteral("out.txt"));
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm({File});
        QVERIFY(Form);
        Form->show();
        QCoreApplication::processEvents();
        // Two file-dialog answers are queued: the file to load, then the file to save to.
        Dialogs.Files.enqueue({In});
        Dialogs.Files.enqueue({Out});
        QTest::mouseClick(Child<QPushButton>(Form, "ButtonLoadLyrics"), Qt::LeftButton);
        // The memo shows the text with CRLF turned into LF.
        QCOMPARE(Child<QPlainTextEdit>(Form, "MemoLyrics")->toPlainText(), QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Loading lyrics fills only the memo; the document's level-50 LYRICS stays empty.
        QCOMPARE(Form->Model.MKVTags.GetText(QStringLiteral("LYRICS"), QStringLiteral("50")), QString());
        QTest::mouseClick(Child<QPushButton>(Form, "ButtonSaveLyrics"), Qt::LeftButton);
        QFile Saved(Out);
        QVERIFY(Saved.open(QIODevice::ReadOnly));
        // The saved file is UTF-8 with CRLF line ends and a trailing CRLF, e.g. the memo's
        // "…ligne\n#Alive 日本" is written as Text plus "\r\n".
        QCOMPARE(QString::fromUtf8(Saved.readAll()), Text + QStringLiteral("\r\n"));
        // Two dialogs are recorded, one for each file choice.
        QCOMPARE(Dialogs.Asked.size(), 2);
        // The memo reaches the file only through Save, as the lyrics field.
        QTest::mouseClick(Child<QPushButton>(Form, "ButtonSave"), Qt::LeftButton);
        // After Save, the stored LYRICS has CRLF line ends again and equals the loaded Text.
        QCOMPARE(TagInFile(File, "LYRICS", "50"), Text);
    }

    void TrackBoxEnterTakesOnlyTheFilesOwnTracks()
    {
        TScriptedDialogs Dialogs;
        const QString File = MakeFile(QStringLiteral("Tracks.mkv"), {Tag(QStringLiteral("50"), {Simple("TITLE", "Film")})});
        QPointer<TFormEditMKVVideoTagDetails> Form;
        const auto Cleanup = qScopeGuard([&] { delete Form.data(); });
        Form = OpenForm({File});
        QVERIFY(Form);
        // The tests below need at least one track UID that belongs to the file.
        QVERIFY(!Form->Model.FileTrackUIDs.isEmpty());
        Form->show();
        QCoreApplication::processEvents();
        auto *Track = Child<QComboBox>(Form, "ComboBoxTrackUID");
        // A UID that the form refuses on Enter puts the box back to Default, keeps the title and
        // records one dialog.
        ReplaceText(Track->lineEdit(), QStringLiteral("12345"));
        QTest::keyClick(Track->lineEdit(), Qt::Key_Return);
        QCOMPARE(Track->currentText(), QStringLiteral("Default"));
        QCOMPARE(Child<QLineEdit>(Form, "EditTitle")->text(), QStringLiteral("Film"));
        QCOMPARE(Dialogs.Asked.size(), 1);

        // One of the file's own UIDs is accepted: it becomes Model.ContextTrackUID, and the title
        // empties because no tag is shown for that track.
        const QString Own = Form->Model.FileTrackUIDs.first();
        ReplaceText(Track->lineEdit(), Own);
        QTest::keyClick(Track->lineEdit(), Qt::Key_Return);
        QCOMPARE(Track->currentText(), Own);
        QCOMPARE(Form->Model.ContextTrackUID, Own);
        QCOMPARE(Child<QLineEdit>(Form, "EditTitle")->text(), QString());
        // Closed without Save; the posted delete must free the form.
        Form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Form);
    }
};

QTEST_MAIN(TestVideoTagEditorForm)
#include "tst_videotageditorform.moc"
