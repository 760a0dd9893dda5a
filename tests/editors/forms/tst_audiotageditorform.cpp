/*
 * Qt Test cases for the audio tag editor window. Each case builds its own window over a
 * TPlainStreamListHost, with song files made by FixtureBuilder. initTestCase sets the tool paths
 * and saves the settings once; init restores them before every case and turns off both
 * multiple-edit hint flags. TScriptedDialogs records every message the window raises in Asked, so
 * a case can check that nothing was asked or that exactly one error was. Each window lives on the
 * stack, so WA_DeleteOnClose is turned off to keep closing from deleting it.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TFormEditMKVAudioTagDetails.h"
#include "TIniFile.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

// The audio window over its model: what it shows, what it lets the user type, where it keeps its
// place.
class TestAudioTagEditorForm : public QObject
{
    Q_OBJECT

    FixtureBuilder FBuilder;
    // These are the settings as they stood after initTestCase. init copies them back into
    // CurrentSettings, so a change made in one case does not reach the next.
    TSettingsValues FSettings;

    // Makes an audio-only file with an album tag at level 50 (title "Album", TOTAL_PARTS 12) and a
    // song tag at level 30 (title "Song", PART_NUMBER 4, INITIAL_KEY "8A"). On failure it warns
    // with the builder's error and answers an empty path.
    QString MakeSong(const QString &Name)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.FileName = Name;
        Recipe.TagsXml = QStringLiteral(
            "<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
            "<Simple><Name>TITLE</Name><String>Album</String></Simple>"
            "<Simple><Name>TOTAL_PARTS</Name><String>12</String></Simple></Tag>"
            "<Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>"
            "<Simple><Name>TITLE</Name><String>Song</String></Simple>"
            "<Simple><Name>PART_NUMBER</Name><String>4</String></Simple>"
            "<Simple><Name>INITIAL_KEY</Name><String>8A</String></Simple></Tag></Tags>\n");
        const QString Media = FBuilder.Make(Recipe);
        if (Media.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Media;
    }

    // Answers null when the form has no child of that name and type.
    template <typename T> static T *Child(QWidget &Form, const char *Name)
    {
        return Form.findChild<T *>(QLatin1String(Name));
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        FSettings = CurrentSettings();
    }
    void init()
    {
        CurrentSettings() = FSettings;
        CurrentSettings().HintMultipleTagEdit = false;
        CurrentSettings().HintMultipleTagEditLockAllFields = false;
    }

    void PagesAndCaption_data()
    {
        QTest::addColumn<int>("Files");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QStringList>("Tabs");
        const QStringList Pages{"Basic information", "Comments and description", "Lyrics", "Sort order", "Misc",
                                "Purchase information"};
        // Zero files means a new template, which keeps the tree view page as a single file does;
        // with two files that page is dropped.
        QTest::newRow("template") << 0 << "Create MKV audio template" << (Pages + QStringList{"Tree view"});
        QTest::newRow("one file") << 1 << "Edit audio MKV tag details for: one.mka" << (Pages + QStringList{"Tree view"});
        QTest::newRow("two files") << 2 << "Edit audio MKV tag details for 2 files" << Pages;
    }
    void PagesAndCaption()
    {
        QFETCH(int, Files);
        QFETCH(QString, Caption);
        QFETCH(QStringList, Tabs);
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        TFormEditMKVAudioTagDetails Form(Host, QString());
        Form.setAttribute(Qt::WA_DeleteOnClose, false);
        // Both files are made on every row, and Files picks how many of them are opened, so the
        // one-file row opens only "one.mka".
        const QStringList Names{MakeSong("one.mka"), MakeSong("two.mka")};
        if (Files == 0)
            Form.StartNewTemplate();
        else
            QVERIFY(Form.OpenFiles(Names.mid(0, Files)));
        Form.show();
        // Lets the shown window run its queued events before the title and tabs are read.
        QCoreApplication::processEvents();
        QCOMPARE(Form.windowTitle(), Caption);
        auto *Pages = Child<QTabWidget>(Form, "PageControl");
        QStringList Shown;
        for (int i = 0; i < Pages->count(); ++i)
            Shown << Pages->tabText(i);
        QCOMPARE(Shown, Tabs);
        // For every file count the target list starts at level 30.
        QCOMPARE(Child<QComboBox>(Form, "ComboBoxEditTarget")->currentText(), QStringLiteral("30 TRACK / SONG (default)"));
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    // The track numbers show what the file holds and cannot be typed into; the key list shows
    // the stored key; lock-all locks the key and BPM too.
    void FieldsShowTheFile()
    {
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        TFormEditMKVAudioTagDetails Form(Host, QString());
        Form.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(Form.OpenFiles({MakeSong("fields.mka")}));
        QCOMPARE(Child<QLineEdit>(Form, "EditTitle")->text(), QStringLiteral("Song"));
        QCOMPARE(Child<QLineEdit>(Form, "EditAlbum")->text(), QStringLiteral("Album"));
        // Track 4 comes from PART_NUMBER at level 30 and total 12 from TOTAL_PARTS at level 50,
        // both from MakeSong's tags.
        for (auto [Name, Value] : {std::pair{"SpinEditTrack", 4}, std::pair{"SpinEditTotalTracks", 12}}) {
            auto *Box = Child<QSpinBox>(Form, Name);
            QCOMPARE(Box->value(), Value);
            QVERIFY2(Box->isReadOnly(), Name);
        }
        QVERIFY(!Child<QToolButton>(Form, "ToolButtonLockTrack")->isEnabled());
        // The stored INITIAL_KEY "8A" is shown as "A minor".
        QCOMPARE(Child<QComboBox>(Form, "ComboBoxKey")->currentText(), QStringLiteral("A minor"));
        QVERIFY(!Child<QLineEdit>(Form, "EditAlbumArtistSortOrder")->isEnabled());
        // After lock-all every listed widget is disabled and the model's AllLocked is set. The
        // album-artist sort lock is checked too, even though its edit was disabled before.
        Child<QToolButton>(Form, "ToolButtonLockAll")->click();
        for (const char *Name : {"ComboBoxKey", "SpinEditBPM", "EditAlbum", "SpinEditCD", "SpinEditTotalCDs"})
            QVERIFY2(!Child<QWidget>(Form, Name)->isEnabled(), Name);
        QVERIFY(Child<QToolButton>(Form, "ToolButtonLockAlbumArtistSortOrder")->isChecked());
        QVERIFY(Form.BaseModel().AllLocked);
    }

    // A file whose tags do not load opens nothing, so nothing can be saved over it.
    void AFileThatDoesNotLoad()
    {
        // WriteText writes plain text under a Matroska name, so loading tags from it fails.
        const QString Broken = FBuilder.WriteText("broken.mka", "not Matroska");
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        TFormEditMKVAudioTagDetails Form(Host, QString());
        Form.setAttribute(Qt::WA_DeleteOnClose, false);
        // OpenFiles answers false, and exactly one message is raised; it begins with the load
        // error followed by the path.
        QVERIFY(!Form.OpenFiles({Broken}));
        QCOMPARE(Dialogs.Asked.size(), 1);
        QVERIFY2(Dialogs.Asked[0].startsWith("Error: Error while loading MKV tags from file: " + Broken),
                 qPrintable(Dialogs.Asked[0]));
    }

    // The window keeps its place under keys of its own, beside the video editor's.
    void SettingsKeys()
    {
        const QString Ini = FBuilder.Path("audio.ini");
        TPlainStreamListHost Host;
        TFormEditMKVAudioTagDetails Form(Host, Ini);
        Form.setAttribute(Qt::WA_DeleteOnClose, false);
        // The resize gives SaveSettings a size to write. The keys must appear under
        // "EditAudioDetails" and none under the video editor's names.
        Form.resize(900, 500);
        QVERIFY(Form.SaveSettings());
        const TIniFile File(Ini);
        QVERIFY(File.ValueExists("Windows", "EditAudioDetailsWidth"));
        QVERIFY(File.ValueExists("Windows", "EditAudioDetailsY"));
        QVERIFY(!File.ValueExists("Windows", "EditVideoDetailsWidth"));
    }
};

QTEST_MAIN(TestAudioTagEditorForm)
#include "tst_audiotageditorform.moc"
