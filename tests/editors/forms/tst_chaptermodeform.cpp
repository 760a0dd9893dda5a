/*
 * Qt Test cases for the video tag editor's chapter mode, run on the three-second film from
 * ChapterTestUtil.h, whose two editions give rows with and without frames. OpenForm builds, opens
 * and shows a window, or answers null when OpenFiles fails, so each case can QVERIFY it. init
 * restores the settings before every case, sets the default video target to 50 and turns off the
 * chapter hint and date tagging; only Hint turns the hint back on. The rows may not be filled when
 * the click returns, so captions are awaited with a 30-second QTRY_COMPARE_WITH_TIMEOUT. Saved
 * tags are checked by reading the file back through mkvextract.
 */
#include "../ChapterTestUtil.h"
#include "EditorWindowGeometry.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TDisplayScale.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TFormHintEditChapters.h"
#include "TMediaInfoVideo.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {


// A missing widget aborts the run with its name, so a renamed widget is reported by name and never
// used as null.
template <typename T> T *Child(QWidget *Form, const char *Name)
{
    T *Widget = Form->findChild<T *>(QLatin1String(Name));
    if (!Widget)
        qFatal("no widget %s", Name);
    return Widget;
}

// Answers the chapter list's captions in row order, each as "time - name".
QStringList Captions(QWidget *Form)
{
    auto *List = Child<QListWidget>(Form, "ListViewChapters");
    QStringList Texts;
    for (int i = 0; i < List->count(); ++i)
        Texts << List->item(i)->text();
    return Texts;
}

// What the " Selected chapter: " group shows: name, language and length.
QStringList SelectedChapter(QWidget *Form)
{
    return {Child<QLabel>(Form, "LabelChapterName")->text(), Child<QLabel>(Form, "LabelChapterLanguage")->text(),
            Child<QLabel>(Form, "LabelChapterLength")->text()};
}

// Replaces the text through real key events (select-all, Delete, then typing), so the edit reacts
// as it would to a user.
void ReplaceText(QLineEdit *Edit, const QString &Text)
{
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
}

// ClearAndSelect makes the row current and the only selected row, as a click would.
void SelectRow(QWidget *Form, int Row)
{
    auto *List = Child<QListWidget>(Form, "ListViewChapters");
    List->setCurrentRow(Row, QItemSelectionModel::ClearAndSelect);
}

} // namespace

class TestChapterModeForm : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;
    TPlainStreamListHost Host;
    TSettingsValues SavedSettings;
    QString IniFileName;

    QString MakeFilm(bool WithChapters = true) { return MakeChapterFilm(Builder, WithChapters); }

    // The unique_ptr owns the window, so a failed OpenFiles destroys it at once and answers null.
    std::unique_ptr<TFormEditMKVVideoTagDetails> OpenForm(const QStringList &Files)
    {
        auto Form = std::make_unique<TFormEditMKVVideoTagDetails>(Host, IniFileName);
        if (!Form->OpenFiles(Files))
            return nullptr;
        Form->show();
        QCoreApplication::processEvents();
        return Form;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // The whole run stops early if the MediaInfo library cannot be loaded.
        QVERIFY(LoadMediaInfoLibrary());
        SavedSettings = CurrentSettings();
        // Every window these cases open shares this one settings file under the builder's folder.
        IniFileName = Builder.Path(QStringLiteral("settings.ini"));
    }

    void init()
    {
        CurrentSettings() = SavedSettings;
        // Level 50 is what the target list shows outside chapter mode; after the panel closes it
        // is checked as "50 MOVIE".
        CurrentSettings().DefaultTargetTypeVideo = QStringLiteral("50");
        CurrentSettings().SetDateTimeTagged = false;
        CurrentSettings().HintEditChapterTags = false;
    }

    // The panel's texts, the window growing by the panel and back, and the first edition's rows
    // with their frames, sorted by caption.
    void PanelTexts()
    {
        TScriptedDialogs Dialogs;
        const auto Form = OpenForm({MakeFilm()});
        QVERIFY(Form);
        auto *Button = Child<QToolButton>(Form.get(), "ToolButtonChapters");
        auto *Panel = Child<QGroupBox>(Form.get(), "GroupBoxChapters");
        QVERIFY(Button->isEnabled() && Button->isCheckable());
        QVERIFY(!Panel->isVisible());
        // The height and minimum height are taken before the panel opens, so the test can show
        // that closing restores both exactly.
        const int Height = Form->height();
        const int MinimumHeight = Form->minimumSizeHint().height();

        Button->click();
        QVERIFY(Panel->isVisible());
        // Opening the panel grows the window by exactly the panel height at the current display
        // scale, and the minimum height by at least that much.
        QCOMPARE(Form->height(), Height + DisplayScale().Scaled(ChaptersPanelHeight96));
        QVERIFY(Form->minimumSizeHint().height() >= MinimumHeight + DisplayScale().Scaled(ChaptersPanelHeight96));
        QCOMPARE(Panel->title(), QStringLiteral(" Chapters: "));
        QCOMPARE(Child<QGroupBox>(Form.get(), "GroupBoxEditions")->title(), QStringLiteral(" Editions: "));
        QCOMPARE(Child<QGroupBox>(Form.get(), "GroupBoxSelectedChapter")->title(), QStringLiteral(" Selected chapter: "));
        QCOMPARE((QStringList{Child<QLabel>(Form.get(), "LabelChapterNameCaption")->text(),
                              Child<QLabel>(Form.get(), "LabelChapterLanguageCaption")->text(),
                              Child<QLabel>(Form.get(), "LabelChapterLengthCaption")->text()}),
                 (QStringList{"Name:", "Lang.:", "Length:"}));
        auto *Editions = Child<QComboBox>(Form.get(), "ComboBoxEditions");
        QVERIFY(!Editions->isEditable());
        QCOMPARE(Editions->count(), 2);
        QCOMPARE(Editions->currentText(), QStringLiteral("1001"));
        // Before any row is selected the group shows placeholders and a zero length. After the
        // panel closes, the length reads "None" instead.
        QCOMPARE(SelectedChapter(Form.get()), (QStringList{"No chapter selected", "None", "00:00:00.00"}));
        QVERIFY(!Child<QLabel>(Form.get(), "PanelNoChapters")->isVisible());
        // Rows are sorted by start: 0.00, 1.50, 2.00. The chapter with no display is captioned
        // "Unnamed chapter 2".
        QTRY_COMPARE_WITH_TIMEOUT(Captions(Form.get()),
                                  (QStringList{"00:00:00.00 - Intro", "00:00:01.50 - Unnamed chapter 2",
                                               "00:00:02.00 - Outro"}),
                                  30000);
        auto *List = Child<QListWidget>(Form.get(), "ListViewChapters");
        // An icon is present at the full icon size on the middle row, the chapter that has no
        // display.
        QCOMPARE(List->item(1)->icon().actualSize(List->iconSize()), List->iconSize());

        SelectRow(Form.get(), 1);
        // Row 1 is the chapter that starts at 1.50 with no end, so its length of 0.50 runs to the
        // next start at 2.00. It has no language, which shows as "Unspecified", and the target
        // switches to 30 CHAPTER.
        QCOMPARE(SelectedChapter(Form.get()), (QStringList{"Unnamed chapter 2", "Unspecified", "00:00:00.50"}));
        QCOMPARE(Child<QComboBox>(Form.get(), "ComboBoxEditTarget")->currentText(), QStringLiteral("30 CHAPTER"));

        // Closing the panel restores both heights, returns the target to level 50, and clears the
        // list and the selection.
        Button->click();
        QVERIFY(!Panel->isVisible());
        QCOMPARE(Form->height(), Height);
        QCOMPARE(Form->minimumSizeHint().height(), MinimumHeight);
        QVERIFY(Child<QComboBox>(Form.get(), "ComboBoxEditTarget")->currentText().startsWith("50 MOVIE"));
        QCOMPARE(SelectedChapter(Form.get()), (QStringList{"No chapter selected", "None", "None"}));
        QCOMPARE(Captions(Form.get()), QStringList());
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    // A chapter without a frame leaves no row, so the rows after it sit one place higher than
    // their chapters; typing on a row still reaches the chapter the row shows, after an edition
    // switch as well.
    void RowsKeepTheirChapter()
    {
        TScriptedDialogs Dialogs;
        const QString Film = MakeFilm();
        const auto Form = OpenForm({Film});
        QVERIFY(Form);
        auto *Title = Child<QLineEdit>(Form.get(), "EditTitle");
        Child<QToolButton>(Form.get(), "ToolButtonChapters")->click();
        // Waits until edition 1001's three rows are in before selecting one.
        QTRY_COMPARE_WITH_TIMEOUT(Captions(Form.get()).size(), 3, 30000);
        SelectRow(Form.get(), 1);
        // The title typed on row 1 goes to chapter UID 12 of edition 1001, as the saved line "30
        // 1001 12" shows.
        ReplaceText(Title, QStringLiteral("Second of 1001"));

        auto *Editions = Child<QComboBox>(Form.get(), "ComboBoxEditions");
        // setCurrentIndex alone does not emit activated, so the test emits it to run the edition
        // switch as a user's pick would.
        Editions->setCurrentIndex(1);
        emit Editions->activated(1);
        // The switch clears the selection and the title edit.
        QCOMPARE(SelectedChapter(Form.get()), (QStringList{"No chapter selected", "None", "00:00:00.00"}));
        QCOMPARE(Title->text(), QString());
        // Edition 2002 lists three chapters, but the one at 50 s lies past the 3 s film and gets
        // no row. That moves "Cut end" (UID 23) up to row 1.
        QTRY_COMPARE_WITH_TIMEOUT(Captions(Form.get()), (QStringList{"00:00:00.00 - Cut start", "00:00:02.00 - Cut end"}),
                                  30000);
        SelectRow(Form.get(), 1);
        QCOMPARE(SelectedChapter(Form.get())[0], QStringLiteral("Cut end"));
        ReplaceText(Title, QStringLiteral("Ending"));
        // Saving writes both chapter titles and keeps the film's level 50 title. ExtractedTagLines
        // sorts its lines, which gives this order.
        Form->SaveClick();
        QCOMPARE(ExtractedTagLines(Film), (QStringList{"30 1001 12 TITLE=Second of 1001", "30 2002 23 TITLE=Ending",
                                                       "50 - - TITLE=Film"}));
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    void FileWithoutChapters()
    {
        TScriptedDialogs Dialogs;
        const auto Form = OpenForm({MakeFilm(false)});
        QVERIFY(Form);
        Child<QToolButton>(Form.get(), "ToolButtonChapters")->click();
        auto *NoChapters = Child<QLabel>(Form.get(), "PanelNoChapters");
        QVERIFY(NoChapters->isVisible());
        QCOMPARE(NoChapters->text(), QStringLiteral("No chapters found in file"));
        auto *List = Child<QListWidget>(Form.get(), "ListViewChapters");
        // The label covers the list inside its one-pixel border.
        QCOMPARE(NoChapters->geometry(), List->rect().adjusted(1, 1, -1, -1));
        // Without chapters the editions list is empty, and the title from level 50 still shows.
        QCOMPARE(Child<QComboBox>(Form.get(), "ComboBoxEditions")->count(), 0);
        QCOMPARE(Child<QLineEdit>(Form.get(), "EditTitle")->text(), QStringLiteral("Film"));
    }

    void SeveralFilesDisableTheCommand()
    {
        TScriptedDialogs Dialogs;
        // This is set here because init restores saved settings and does not touch this flag.
        CurrentSettings().HintMultipleTagEdit = false;
        const auto Form = OpenForm({MakeFilm(), MakeFilm()});
        QVERIFY(Form);
        QVERIFY(!Child<QToolButton>(Form.get(), "ToolButtonChapters")->isEnabled());
    }

    // The hint comes on entering while its flag is on; "Do not show this dialog again" turns the
    // flag off, and the settings file is written.
    void Hint_data()
    {
        QTest::addColumn<bool>("DoNotShow");
        QTest::newRow("show again") << false;
        QTest::newRow("do not show again") << true;
    }

    void Hint()
    {
        QFETCH(bool, DoNotShow);
        CurrentSettings().HintEditChapterTags = true;
        const auto Form = OpenForm({MakeFilm()});
        QVERIFY(Form);
        int Saved = 0;
        // The save hook is replaced by a counter, so the test counts how many times the settings
        // file is written.
        Form->SaveSettingsFile = [&] { ++Saved; };
        QString Shown;
        // The hint runs modal inside the click, so this zero-delay timer fires from the modal loop
        // to read, set and close it. If no modal widget is up, the timer does nothing and Shown
        // stays empty.
        QTimer::singleShot(0, [&] {
            auto *Hint = qobject_cast<TFormHintEditChapters *>(QApplication::activeModalWidget());
            if (!Hint)
                return;
            Shown = Hint->windowTitle() + "|" + Hint->InformationText();
            Hint->SetDoNotShowAgain(DoNotShow);
            Child<QPushButton>(Hint, "ButtonOK")->click();
        });
        Child<QToolButton>(Form.get(), "ToolButtonChapters")->click();
        QVERIFY2(Shown.startsWith("Hint|  The editor is now in chapter tags edit mode. The target type is "
                                  "automatically set to 30"),
                 qPrintable(Shown));
        QVERIFY(Shown.endsWith("If no chapter is selected the tags are set for the edition."));
        // The flag stays on for "show again" and goes off for "do not show again"; in both rows
        // the settings file is written exactly once.
        QCOMPARE(CurrentSettings().HintEditChapterTags, !DoNotShow);
        QCOMPARE(Saved, 1);
    }
};

QTEST_MAIN(TestChapterModeForm)
#include "tst_chaptermodeform.moc"
