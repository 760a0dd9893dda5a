/*
 * Qt Test cases for the cover-art editor window, run over audio files that hold a JPEG and a PNG
 * attachment. initTestCase sets TMPDIR to a "-fixtures" folder while the FixtureBuilder is made,
 * then points TMPDIR at a private temp folder. cleanup, run after each case, requires that private
 * folder to be empty. init clears FLines, which gathers the host's log lines, so each case can
 * check only what the window reported during that case.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TDisplayScale.h"
#include "TFormEditCoverArts.h"
#include "TPlainStreamListHost.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Answers empty bytes when the file cannot be opened.
QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

// The cover-art editor's window: its texts, its buttons bound to the model, Esc, its kept size
// and the copies it leaves behind (none).
class TestCoverArtsForm : public QObject
{
    Q_OBJECT

    QTemporaryDir FPrivateTemp{QDir::tempPath() + QStringLiteral("/velmora-coverform-XXXXXX")};
    // Held by pointer so it is built in initTestCase after TMPDIR is set, and destroyed in
    // cleanupTestCase before its folder is removed.
    std::unique_ptr<FixtureBuilder> FBuilder;
    QString FJpeg;
    QString FPng;
    QString FIni;
    TPlainStreamListHost FHost;
    QStringList FLines;

    // Attaches the 60x90 JPEG as "cover.jpg" and the 32x18 PNG as "small_cover_land.png", and
    // answers the builder's result, which is empty on failure.
    QString MakeMedia(const QString &Name)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.FileName = Name;
        Recipe.Attachments << FixtureAttachment{FJpeg, QStringLiteral("cover.jpg"), QString()}
                           << FixtureAttachment{FPng, QStringLiteral("small_cover_land.png"), QString()};
        return FBuilder->Make(Recipe);
    }

    // Answers every entry in the private temp folder, hidden ones included, but not "." or "..".
    QStringList TempLeftovers() const
    {
        return QDir(FPrivateTemp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FPrivateTemp.isValid());
        const QString FixtureParent = FPrivateTemp.path() + QStringLiteral("-fixtures");
        QVERIFY(QDir().mkpath(FixtureParent));
        // The builder is created while TMPDIR points at the "-fixtures" folder, so the folder
        // cleanup checks holds only what is written after the next line.
        qputenv("TMPDIR", QFile::encodeName(FixtureParent));
        FBuilder = std::make_unique<FixtureBuilder>();
        // From here on, QDir::tempPath and anything else that reads TMPDIR point at the private
        // folder.
        qputenv("TMPDIR", QFile::encodeName(FPrivateTemp.path()));
        SetToolPathsFromProgramFolder(QString());
        DisplayScale().SetScale(96);
        FJpeg = FBuilder->MakePicture(QStringLiteral("front.jpeg"), 60, 90);
        FPng = FBuilder->MakePicture(QStringLiteral("thumb.png"), 32, 18);
        QVERIFY(!FJpeg.isEmpty() && !FPng.isEmpty());
        FIni = FBuilder->Path(QStringLiteral("velmora.ini"));
        FHost.OnLog = [this](const QString &Line) { FLines << Line; };
    }

    void cleanupTestCase()
    {
        FBuilder.reset();
        // The fixtures folder sits beside FPrivateTemp, not inside it, so it has to be removed
        // here.
        QDir(FPrivateTemp.path() + QStringLiteral("-fixtures")).removeRecursively();
    }

    void init() { FLines.clear(); }
    // The window's copies of the covers go with the window.
    void cleanup() { QCOMPARE(TempLeftovers(), QStringList()); }

    void Texts()
    {
        TFormEditCoverArts Form(FHost, FIni);
        QCOMPARE(Form.windowTitle(), "Edit Cover Arts");
        QVERIFY(Form.isModal());
        QStringList Groups;
        for (const QGroupBox *Box : Form.findChildren<QGroupBox *>())
            Groups << Box->objectName() + '=' + Box->title();
        Groups.sort();
        // The entries are sorted by object name, and each title is compared together with its
        // spaces.
        QCOMPARE(Groups, (QStringList{"GroupBoxLandscape= Landscape: ", "GroupBoxPortrait= Portrait: ",
                                      "PanelLandscape120= Thumbnail: ", "PanelLandscape600= Full size:",
                                      "PanelPortraitSquare120= Thumbnail: ", "PanelPortraitSquare600= Full size: "}));
        // With no file open, each of the four panels shows Unknown for width, height and format,
        // the size advice for its kind, and the three buttons in this order.
        for (const QString Kind : {"PortraitSquare600", "PortraitSquare120", "Landscape600", "Landscape120"}) {
            QStringList Texts;
            for (const QLabel *Label : Form.findChild<QGroupBox *>("Panel" + Kind)->findChildren<QLabel *>())
                if (!Label->objectName().startsWith("Image"))
                    Texts << Label->text();
            for (const QPushButton *Button : Form.findChild<QGroupBox *>("Panel" + Kind)->findChildren<QPushButton *>())
                Texts << Button->text();
            const QString Advice = Kind.endsWith("600") ? "Smallest side should be 600 pixels."
                                                        : "Smallest side should be 120 pixels.";
            QCOMPARE(Texts, (QStringList{"Width:", "Unknown", "Height:", "Unknown", "Format:", "Unknown", Advice,
                                         "Extract...", "Replace...", "Delete"}));
        }
        QCOMPARE(Form.findChild<QPushButton *>("ButtonSave")->text(), "Save");
        QCOMPARE(Form.findChild<QPushButton *>("ButtonCancel")->text(), "Cancel");
    }

    void ShowsAndSaves()
    {
        TScriptedDialogs Dialogs;
        const QString Media = MakeMedia(QStringLiteral("shows.mkv"));
        QVERIFY(!Media.isEmpty());
        auto Form = std::make_unique<TFormEditCoverArts>(FHost, FIni);
        Form->OpenFiles({Media});
        Form->show();
        QCOMPARE(Form->windowTitle(), "Edit cover arts for shows.mkv");
        // The 60x90 JPEG fills the portrait 600 panel and reads "60", "90", "JPEG"; the PNG named
        // small_cover_land fills the landscape 120 panel.
        QCOMPARE(Form->WidthLabel(mkvcatPortraitSquare600)->text() + Form->HeightLabel(mkvcatPortraitSquare600)->text() +
                     Form->FormatLabel(mkvcatPortraitSquare600)->text(),
                 "6090JPEG");
        QCOMPARE(Form->FormatLabel(mkvcatLandscape120)->text(), "PNG");
        QVERIFY(!Form->PictureLabel(mkvcatPortraitSquare600)->pixmap().isNull());
        QVERIFY(Form->PictureLabel(mkvcatPortraitSquare120)->pixmap().isNull());
        QVERIFY(!Form->ExtractButton(mkvcatPortraitSquare120)->isEnabled()); // nothing to extract

        // The buttons reach the model: Replace asks for a picture, Delete empties the panel.
        Dialogs.Files.enqueue({FPng});
        Form->findChild<QPushButton *>("ButtonReplacePortraitSquare120")->click();
        QCOMPARE(Form->FormatLabel(mkvcatPortraitSquare120)->text(), "PNG");
        QVERIFY(Form->ExtractButton(mkvcatPortraitSquare120)->isEnabled());
        Form->findChild<QPushButton *>("ButtonDeletePortraitSquare600")->click();
        QCOMPARE(Form->FormatLabel(mkvcatPortraitSquare600)->text(), "Unknown");
        QVERIFY(Form->PictureLabel(mkvcatPortraitSquare600)->pixmap().isNull());
        QVERIFY(!Form->ExtractButton(mkvcatPortraitSquare600)->isEnabled());

        // Saving accepts and hides the dialog and logs one line. mkvmerge -i then shows cover.jpg
        // gone, the new portrait thumbnail as small_cover.png, and the landscape thumbnail kept.
        Form->findChild<QPushButton *>("ButtonSave")->click();
        QCOMPARE(Form->result(), int(QDialog::Accepted));
        QVERIFY(!Form->isVisible());
        QCOMPARE(FLines, QStringList{"Successfuly saved cover arts for: " + Media});
        const ToolRun Identify = FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-i"), Media});
        QVERIFY(!Identify.Output.contains("'cover.jpg'"));
        QVERIFY(Identify.Output.contains("file name 'small_cover.png'"));
        QVERIFY(Identify.Output.contains("file name 'small_cover_land.png'"));
        // The window is destroyed here, before cleanup checks the temp folder.
        Form.reset();
    }

    void EscapeCancels()
    {
        TScriptedDialogs Dialogs;
        const QString Media = MakeMedia(QStringLiteral("escape.mkv"));
        const QByteArray Before = ReadFile(Media);
        TFormEditCoverArts Form(FHost, FIni);
        // The same path given twice counts as two files in the caption.
        Form.OpenFiles({Media, Media});
        QCOMPARE(Form.windowTitle(), "Edit cover arts for 2 files");
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        Form.findChild<QPushButton *>("ButtonDeleteLandscape120")->click();
        // Esc after a delete rejects the dialog; the file stays byte for byte as it was, and
        // nothing is asked or logged.
        QTest::keyClick(&Form, Qt::Key_Escape);
        QVERIFY(!Form.isVisible());
        QCOMPARE(Form.result(), int(QDialog::Rejected));
        QCOMPARE(ReadFile(Media), Before);
        QCOMPARE(Dialogs.Asked, QStringList());
        QCOMPARE(FLines, QStringList());
    }

    void SizeKept()
    {
        // Removing the ini first means the restored size can only come from what the first window
        // writes.
        QFile::remove(FIni);
        {
            TFormEditCoverArts Form(FHost, FIni);
            Form.show();
            Form.resize(912, 764);
            // The first window closes by reject and is destroyed at the end of this block; the
            // second window then reads 912x764 back from the ini.
            Form.reject();
        }
        TFormEditCoverArts Again(FHost, FIni);
        QCOMPARE(Again.size(), QSize(912, 764));
    }
};

QTEST_MAIN(TestCoverArtsForm)
#include "tst_coverartsform.moc"
