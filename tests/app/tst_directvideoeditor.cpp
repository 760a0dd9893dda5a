/*
 * Exercises the video and audio tag editors in direct mode within the test process.
 * TDirectMode::StartDirectMode takes the switch and file list, a stream list host and a slot for
 * the window it makes, while TScriptedDialogs keeps in Asked the message texts the run produced.
 * Each row types a title, leaves by Save, Cancel or closing, then checks the end callback ran
 * once, the title stored in the file, the settings file and the last message. initTestCase points
 * the data folder at the fixture folder before taking a settings snapshot, and cleanup writes that
 * snapshot back after every row.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TDirectMode.h"
#include "TFormEditMKVAudioTagDetails.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Reads the file back through TMKVTags and returns TITLE at target level 50; a load that does not
// succeed returns a marker string, so it can never equal an expected title.
QString TitleInFile(const QString &Media)
{
    TMKVTags Document;
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return QStringLiteral("<load failed>");
    return Document.GetText(QStringLiteral("TITLE"), QStringLiteral("50"));
}

} // namespace

// The video and audio editors opened from the command line: their own window on the named files,
// ending the program however it is left, and no window at all on a file whose tags do not load.
class TestDirectVideoEditor : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;
    // Snapshot taken in initTestCase; cleanup copies it back so the hint flags a row switches off
    // do not carry into later rows or tests.
    TSettingsValues SavedSettings;

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // The window keeps its place in the settings file: a folder of the test's own.
        QDir().mkpath(Builder.Path(QStringLiteral("data")));
        // Set before the snapshot and before any window, so the settings file the editor writes is
        // in the test's folder, where SettingsFileName is checked later.
        TAppPaths::SetDataFolder(Builder.Path(QStringLiteral("data")));
        SavedSettings = CurrentSettings();
    }
    void cleanup() { CurrentSettings() = SavedSettings; }

    void EveryWayOutEndsTheProgram_data()
    {
        QTest::addColumn<QString>("Switch");
        QTest::addColumn<QString>("Way");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QStringList>("Asked");
        // Three rows per switch, six in all: only "save" expects "Typed" in the file and a summary
        // message; cancel and close expect "Before" and an empty Asked list.
        for (const char *Switch : {"-editvideotags", "-editaudiotags"}) {
            // The second file is plain text, so saving both gives one success and one failure;
            // Asked here holds only the expected last message.
            QTest::addRow("%s save, the second file not Matroska", Switch)
                << Switch << "save" << "Typed"
                << QStringList{QStringLiteral("Information: Detailed MKV tag edit multiple files, success: 1, failed: 1.")};
            QTest::addRow("%s cancel", Switch) << Switch << "cancel" << "Before" << QStringList();
            QTest::addRow("%s closing the window", Switch) << Switch << "close" << "Before" << QStringList();
        }
    }
    void EveryWayOutEndsTheProgram()
    {
        QFETCH(QString, Switch);
        QFETCH(QString, Way);
        QFETCH(QString, Title);
        QFETCH(QStringList, Asked);
        const bool Audio = Switch == QLatin1String("-editaudiotags");
        // Switched off before the editor opens because cancel and close rows compare the whole
        // Asked list; cleanup restores the saved values.
        CurrentSettings().HintMultipleTagEdit = false;
        CurrentSettings().HintMultipleTagEditLockAllFields = false;
        FixtureRecipe Recipe;
        Recipe.TagsXml = QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue>"
                                        "</Targets><Simple><Name>TITLE</Name><String>Before</String></Simple></Tag></Tags>\n");
        const QString Good = Builder.Make(Recipe);
        QVERIFY2(!Good.isEmpty(), qPrintable(Builder.LastError()));
        // The name carries switch and way, so each of the six rows writes its own bad file.
        const QString Bad =
            Builder.WriteText(QStringLiteral("%1 %2 not matroska.mkv").arg(Switch, Way), QStringLiteral("plain text"));

        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        std::unique_ptr<QWidget> Window;
        // Switch first, then the good file before the bad one; on success the window comes back
        // through Window, so the test owns it.
        QVERIFY(TDirectMode::StartDirectMode({Switch, Good, Bad}, Host, &Window));
        // The audio form is upcast to the shared TTagDetailsForm base so one pointer serves both;
        // qobject_cast gives null on a wrong type, which the next check catches.
        TTagDetailsForm *Editor = Audio ? static_cast<TTagDetailsForm *>(qobject_cast<TFormEditMKVAudioTagDetails *>(Window.get()))
                                        : qobject_cast<TFormEditMKVVideoTagDetails *>(Window.get());
        QVERIFY(Editor);
        QVERIFY(Editor->isVisible());
        QVERIFY2(!Editor->testAttribute(Qt::WA_DeleteOnClose), "the program owns the window");
        // The count includes the file that is not Matroska, so the title says 2 files.
        QCOMPARE(Editor->windowTitle(),
                 QStringLiteral("Edit %1 MKV tag details for 2 files").arg(Audio ? "audio" : "video"));
        int Ended = 0;
        // Set after the window opens, so only the way out below can raise Ended.
        Editor->OnDirectModeEnd = [&] { ++Ended; };
        QCoreApplication::processEvents();

        // The field of TITLE at 50: the audio editor works at track level, where its album is 50.
        auto *TitleEdit = Editor->findChild<QLineEdit *>(Audio ? QStringLiteral("EditAlbum") : QStringLiteral("EditTitle"));
        TitleEdit->setText(QStringLiteral("Typed"));
        if (Way == QLatin1String("save"))
            QTest::mouseClick(Editor->findChild<QPushButton *>(QStringLiteral("ButtonSave")), Qt::LeftButton);
        else if (Way == QLatin1String("cancel"))
            QTest::mouseClick(Editor->findChild<QPushButton *>(QStringLiteral("ButtonCancel")), Qt::LeftButton);
        else
            Editor->close();
        QCOMPARE(Ended, 1);
        QVERIFY(!Editor->isVisible());
        // Save wrote "Typed" to the good file; cancel and close left "Before".
        QCOMPARE(TitleInFile(Good), Title);
        QVERIFY2(QFile::exists(TAppPaths::SettingsFileName()), "however it is left, the window keeps its place");
        // Removed so the next row's existence check proves that row wrote it again.
        QFile::remove(TAppPaths::SettingsFileName());
        // The failed file's own error box comes first; the summary is the last thing asked.
        if (Asked.isEmpty())
            QCOMPARE(Dialogs.Asked, QStringList());
        else
            QCOMPARE(Dialogs.Asked.mid(Dialogs.Asked.size() - 1), Asked);
    }

    // The first file's tags do not load: the error box is all there is, and the run ends.
    void AFirstFileThatDoesNotLoadOpensNothing_data()
    {
        QTest::addColumn<QString>("Switch");
        QTest::newRow("video") << "-editvideotags";
        QTest::newRow("audio") << "-editaudiotags";
    }
    void AFirstFileThatDoesNotLoadOpensNothing()
    {
        QFETCH(QString, Switch);
        // The bad file is first in the list; the good audio-only file after it is never reached.
        const QString Bad = Builder.WriteText(Switch + QStringLiteral(" first.mka"), QStringLiteral("plain text"));
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        const QString Good = Builder.Make(Recipe);
        QVERIFY2(!Good.isEmpty(), qPrintable(Builder.LastError()));
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        std::unique_ptr<QWidget> Window;
        // A first file whose tags fail to load makes StartDirectMode return false and leave Window
        // empty.
        QVERIFY(!TDirectMode::StartDirectMode({Switch, Bad, Good}, Host, &Window));
        QVERIFY(!Window);
        QCOMPARE(Dialogs.Asked.size(), 1);
        // The one error names the bad file and the text of mkvrcProcessCrashed, the result code
        // this plain-text file is expected to give.
        QVERIFY2(Dialogs.Asked[0].startsWith("Error: Error while loading MKV tags from file: " + Bad + ", " +
                                             ResultCodeToText(mkvrcProcessCrashed)),
                 qPrintable(Dialogs.Asked[0]));
    }
};

QTEST_MAIN(TestDirectVideoEditor)
#include "tst_directvideoeditor.moc"
