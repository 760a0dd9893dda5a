/*
 * Tests the video tag editor's clipboard, import and export of Matroska tags. A copy runs
 * TVideoEditorClipboard on a TVideoTagEditorModel opened on a fixture and writes a clipboard
 * Matroska file, built from the tag-less dummy file, into a private folder under XDG_RUNTIME_DIR
 * when that exists. It then signals TTagClipboardNotifier. A paste reads that file back with a
 * merge choice from AskMergeChoice or from remembered ini settings. Import and export answer
 * scripted file dialogs, and results are checked by reloading with TMKVTags, listing with mkvmerge
 * -J or comparing raw bytes. init restores settings, removes the ini and clears the clipboard
 * before each test.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"
#include "TTagClipboardNotifier.h"
#include "TVideoEditorClipboard.h"
#include "TVideoTagEditorModel.h"
#include "TagClipboard.h"
#include "TagFileTransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>

using namespace velmora;
using namespace velmora::test;

namespace {

// Only the value is escaped, so names must be plain tag names.
QString Simple(const QString &Name, const QString &Value)
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String></Simple>")
        .arg(Name, Value.toHtmlEscaped());
}

QString Tag(const QString &Level, const QStringList &Simples)
{
    // An empty level writes an empty Targets element, which the tests expect to read back as level
    // 50.
    const QString Targets =
        Level.isEmpty() ? QString() : QStringLiteral("<TargetTypeValue>%1</TargetTypeValue>").arg(Level);
    return QStringLiteral("<Tag><Targets>%1</Targets>%2</Tag>").arg(Targets, Simples.join(QString()));
}

QString TagsXml(const QStringList &Tags)
{
    // All root tags go into a single Tags element, one per line.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>%1</Tags>\n").arg(Tags.join(QLatin1Char('\n')));
}

QByteArray FileBytes(const QString &Name)
{
    QFile File(Name);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QStringList DocumentXML(const TMKVTags &Document)
{
    QStringList Lines;
    // Lines of the document's XML form, compared before and after an action to show the editor's
    // document did not change.
    Document.GenerateXML(Lines);
    return Lines;
}

// The file's tags as a fresh load reads them: "level:NAME=value" for every SimpleTag, in order.
QStringList TagsOf(TMKVTags &Document)
{
    QStringList Lines;
    for (const auto &Root : Document.Tags)
        for (const auto &Simple : Root->Tags)
            Lines << Root->GetTargetTypeValue() + QLatin1Char(':') + Simple->Name + QLatin1Char('=') +
                         Simple->Value;
    return Lines;
}

QStringList TagsInFile(const QString &Media)
{
    TMKVTags Document;
    // The returned marker never equals an expected tag list, so a failed load shows in the
    // comparison.
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return {QStringLiteral("<load failed>")};
    return TagsOf(Document);
}

int RootTagsAtLevel(const QString &Media, const QString &Level)
{
    TMKVTags Document;
    // -1 marks a failed load, so it cannot be mistaken for a count of zero.
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return -1;
    int Count = 0;
    for (const auto &Root : Document.Tags)
        Count += Root->GetTargetTypeValue() == Level ? 1 : 0;
    return Count;
}

// "type" of every track and "file_name" of every attachment, as mkvmerge identifies the file.
QStringList Contents(const QString &Media)
{
    const ToolRun Run = FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), Media});
    // Output that is not JSON gives an empty object and so an empty list.
    const QJsonObject Root = QJsonDocument::fromJson(Run.Output).object();
    QStringList Lines;
    for (const QJsonValue &Track : Root.value(QStringLiteral("tracks")).toArray())
        Lines << QStringLiteral("track ") + Track.toObject().value(QStringLiteral("type")).toString();
    for (const QJsonValue &Attachment : Root.value(QStringLiteral("attachments")).toArray())
        Lines << QStringLiteral("attachment ") +
                     Attachment.toObject().value(QStringLiteral("file_name")).toString();
    return Lines;
}

struct TRecordingHost
{
    TPlainStreamListHost Host;
    QStringList Log;
    TRecordingHost()
    {
        // The lambda captures this, so a copy of the struct would keep logging into the original's
        // list.
        Host.OnLog = [this](const QString &Text) { Log << Text; };
    }
};

} // namespace

class TestTagClipboard : public QObject
{
    Q_OBJECT

private:
    // One builder for the whole test class, so later tests share its folder with earlier ones.
    FixtureBuilder FBuilder;
    // Settings captured once with SetDateTimeTagged off and written back in init before every
    // test.
    TSettingsValues FSettings;
    // Private temporary folder used as XDG_RUNTIME_DIR for this process and any child it starts.
    QTemporaryDir FRuntime;

    QString MakeFile(const QStringList &Tags, const QString &Name = {},
                     const QList<FixtureAttachment> &Attachments = {})
    {
        FixtureRecipe Recipe;
        Recipe.FileName = Name;
        Recipe.Attachments = Attachments;
        // Without tags no TagsXml is set, giving a Matroska file without tags.
        if (!Tags.isEmpty())
            Recipe.TagsXml = TagsXml(Tags);
        const QString Media = FBuilder.Make(Recipe);
        if (Media.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Media;
    }

    // The ini lives in the fixture folder and is removed in init, so each test starts with no
    // remembered merge choice.
    QString Ini() const { return FBuilder.Path(QStringLiteral("velmora.ini")); }

    // A clipboard that holds Source's tags, copied through an editor opened on it.
    bool CopyFrom(const QString &Source, const QString &Poster = {})
    {
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        // The clipboard file is built from this tag-less Matroska file.
        Model.DummyFileName = QStringLiteral(VELMORA_DUMMY_MKV);
        if (!Model.OpenFiles({Source}))
            return false;
        // A set poster replaces the large portrait cover in the copy, as CopyTakesCoverArts
        // checks.
        Model.CoverArtTempFileName = Poster;
        const bool Copied = TVideoEditorClipboard(Model, Host.Host).CopyClicked();
        Model.CoverArtTempFileName.clear(); // the poster belongs to the test
        return Copied;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // Every copy needs the dummy file, so a missing one ends the whole class here.
        QVERIFY(QFileInfo(QStringLiteral(VELMORA_DUMMY_MKV)).isFile());
        FSettings = CurrentSettings();
        FSettings.SetDateTimeTagged = false;
        // A run started by FolderGoesWithTheProgram uses the runtime folder of the run that
        // started it, which outlives it.
        if (!qEnvironmentVariableIsSet("VELMORA_CLIPBOARD_CHILD"))
            qputenv("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit());
    }

    void init()
    {
        CurrentSettings() = FSettings;
        QFile::remove(Ini());
        RemoveTagClipboard();
    }

    void cleanupTestCase() { RemoveTagClipboard(); }

    // The clipboard lives in a folder only this user can enter, under the runtime folder when
    // there is one, and goes away with everything in it.
    void ClipboardFolder_data()
    {
        QTest::addColumn<QString>("Runtime");
        QTest::addColumn<bool>("UnderRuntime");
        QTest::newRow("runtime folder") << FRuntime.path() << true;
        QTest::newRow("no runtime folder") << QString() << false;
        QTest::newRow("runtime folder missing") << FRuntime.filePath(QStringLiteral("gone")) << false;
    }

    void ClipboardFolder()
    {
        QFETCH(QString, Runtime);
        QFETCH(bool, UnderRuntime);
        // Each row sets its own runtime folder; the guard puts FRuntime back even when a check
        // fails.
        qputenv("XDG_RUNTIME_DIR", Runtime.toLocal8Bit());
        const auto Restore =
            qScopeGuard([this] { qputenv("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit()); });
        const QString Source = MakeFile({Tag("50", {Simple("TITLE", "Film")})});
        QSignalSpy Changed(&TTagClipboardNotifier::Instance(), &TTagClipboardNotifier::Changed);
        QVERIFY(CopyFrom(Source));
        const QString Folder = TagClipboardFolder();
        // The clipboard folder sits directly under the runtime folder, or under the system temp
        // folder when the variable is empty or names a folder that does not exist.
        QCOMPARE(QFileInfo(Folder).absolutePath(),
                 QFileInfo(UnderRuntime ? Runtime : QDir::tempPath()).absoluteFilePath());
        // No group or other permission bits at all.
        QCOMPARE(QFileInfo(Folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFileDevice::Permissions());
        QCOMPARE(TagClipboardFileName(), Folder + QStringLiteral("/MKV_Tag_Clipboard.mkv"));
        QCOMPARE(TagsInFile(TagClipboardFileName()), QStringList{"50:TITLE=Film"});
        // One Changed signal per copy, carrying the clipboard file name.
        QCOMPARE(Changed.size(), 1);
        QCOMPARE(Changed.first().first().toString(), TagClipboardFileName());

        // Removing deletes the folder with its contents and leaves no file name and no tags to
        // paste.
        RemoveTagClipboard();
        QVERIFY(!QFileInfo::exists(Folder));
        QVERIFY(TagClipboardFileName().isEmpty());
        QVERIFY(!TagClipboardHasTags());
    }

    // The folder goes when the program ends; here the program is this test run again, asked to
    // copy once and print where the clipboard was.
    void FolderGoesWithTheProgram()
    {
        // The child branch: copy once, print the folder, return; the parent parses that line.
        if (qEnvironmentVariableIsSet("VELMORA_CLIPBOARD_CHILD")) {
            QVERIFY(CopyFrom(MakeFile({Tag("50", {Simple("TITLE", "Film")})})));
            QVERIFY(QFileInfo::exists(TagClipboardFileName()));
            std::printf("clipboard=%s\n", qPrintable(TagClipboardFolder()));
            std::fflush(stdout);
            return;
        }
        QProcess Child;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("VELMORA_CLIPBOARD_CHILD"), QStringLiteral("1"));
        Child.setProcessEnvironment(Environment);
        // The child runs only this test function, with VELMORA_CLIPBOARD_CHILD set so it takes the
        // branch above.
        Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("FolderGoesWithTheProgram")});
        QVERIFY(Child.waitForFinished(120000));
        QCOMPARE(Child.exitCode(), 0);
        const QString Output = QString::fromLocal8Bit(Child.readAllStandardOutput());
        const qsizetype At = Output.indexOf(QStringLiteral("clipboard="));
        QVERIFY2(At >= 0, qPrintable(Output));
        // Skips the 10 characters of "clipboard=" and keeps the rest of that line.
        const QString Folder = Output.mid(At + 10).section(QLatin1Char('\n'), 0, 0);
        // The child used the parent's runtime folder, and once it exited the folder is gone.
        QCOMPARE(QFileInfo(Folder).absolutePath(), QFileInfo(FRuntime.path()).absoluteFilePath());
        QVERIFY2(!QFileInfo::exists(Folder), qPrintable(Folder));
    }

    // Whatever an earlier copy left in the folder (the file itself, the tags file written beside
    // it) never stands in the way of the next copy; a copy that fails leaves nothing to paste.
    void LeftoversAndFailedCopies()
    {
        const QString First = MakeFile({Tag("50", {Simple("TITLE", "First")})});
        const QString Second = MakeFile({Tag("50", {Simple("TITLE", "Second")})});
        QVERIFY(CopyFrom(First));
        const QString Clipboard = TagClipboardFileName();
        FBuilder.WriteText(QStringLiteral("leftover.xml"), QStringLiteral("<Tags></Tags>"));
        // A stale tags file named like the clipboard plus ".xml" stands beside it before the next
        // copy.
        QVERIFY(
            QFile::copy(FBuilder.Path(QStringLiteral("leftover.xml")), Clipboard + QStringLiteral(".xml")));
        QVERIFY(CopyFrom(Second));
        QCOMPARE(TagClipboardFileName(), Clipboard);
        QCOMPARE(TagsInFile(Clipboard), QStringList{"50:TITLE=Second"});
        // The second copy reuses the same name, holds only the new tags and removes the stale tags
        // file.
        QVERIFY(!QFileInfo::exists(Clipboard + QStringLiteral(".xml")));

        // Without the tag-less file there is nothing to copy into.
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({First}));
        // With the dummy file missing the copy fails, and the earlier clipboard is gone too rather
        // than left to paste.
        Model.DummyFileName = FBuilder.Path(QStringLiteral("no-such-Dummy.mkv"));
        QVERIFY(!TVideoEditorClipboard(Model, Host.Host).CopyClicked());
        QVERIFY(TagClipboardFileName().isEmpty());
        QVERIFY(!QFileInfo::exists(Clipboard));
        QVERIFY(Host.Log.last().startsWith(QStringLiteral("Error while copying MKV tags to clipboard.")));
    }

    // Copy from one film, paste into another with each choice and save: one level-50 root tag
    // holding what the choice promises.
    void CopyAndPaste_data()
    {
        QTest::addColumn<int>("Choice");
        QTest::addColumn<QStringList>("Expected");
        // ClearAll keeps only the source's tags; Merge keeps the target's order, replaces TITLE
        // and appends ARTIST and COMMENT; MergeKeepExisting does the same but keeps "Target
        // title".
        QTest::newRow("clear all") << int(TPasteChoice::ClearAll)
                                   << QStringList{"50:TITLE=Source title", "50:ARTIST=Source artist",
                                                  "50:COMMENT=Source comment"};
        QTest::newRow("merge, replacing values")
            << int(TPasteChoice::Merge)
            << QStringList{"50:TITLE=Source title", "50:DIRECTOR=Target director", "50:MY_OWN_TAG=kept",
                           "50:ARTIST=Source artist", "50:COMMENT=Source comment"};
        QTest::newRow("merge, keeping values")
            << int(TPasteChoice::MergeKeepExisting)
            << QStringList{"50:TITLE=Target title", "50:DIRECTOR=Target director", "50:MY_OWN_TAG=kept",
                           "50:ARTIST=Source artist", "50:COMMENT=Source comment"};
    }

    void CopyAndPaste()
    {
        QFETCH(int, Choice);
        QFETCH(QStringList, Expected);
        const QString Source =
            MakeFile({Tag("50", {Simple("TITLE", "Source title"), Simple("ARTIST", "Source artist"),
                                 Simple("COMMENT", "Source comment")})});
        // The target's film tag has no level in the file, as mkvextract shows level 50.
        const QString Target =
            MakeFile({Tag("", {Simple("TITLE", "Target title"), Simple("DIRECTOR", "Target director"),
                               Simple("MY_OWN_TAG", "kept")})});
        QVERIFY(CopyFrom(Source));

        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Target}));
        TVideoEditorClipboard Clipboard(Model, Host.Host);
        Clipboard.IniFileName = Ini();
        QStringList Asked;
        // Records the preset as given, then answers with the row's choice and confirms.
        Clipboard.AskMergeChoice = [&](TMergeTagsMKVSettings &Settings) {
            Asked << QStringLiteral("ask, preset %1").arg(int(Settings.Choice()));
            Settings.SetChoice(TPasteChoice(Choice));
            return true;
        };
        QVERIFY(Clipboard.PasteClicked());
        // Asked once; the preset is whatever the settings give with no ini present.
        QCOMPARE(Asked, QStringList{"ask, preset 0"});
        // The fields show the pasted document at once.
        QCOMPARE(Model.Values.Title, Expected.first().section('=', 1));
        QCOMPARE(Model.Values.Artist, QStringLiteral("Source artist"));
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        // A single level-50 root tag after saving, not one per source.
        QCOMPARE(RootTagsAtLevel(Target, "50"), 1);
        QCOMPARE(TagsInFile(Target), Expected);
        // A successful paste and save show no box.
        QCOMPARE(Dialogs.Asked, QStringList());
    }

    // The question switched off: the remembered choice is used without asking; cancelling the
    // question changes nothing.
    void RememberedChoiceAndCancel()
    {
        const QString Source =
            MakeFile({Tag("50", {Simple("TITLE", "Source title"), Simple("ARTIST", "Source artist")})});
        const QString Target = MakeFile({Tag("50", {Simple("TITLE", "Target title")})});
        QVERIFY(CopyFrom(Source));
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Target}));
        TVideoEditorClipboard Clipboard(Model, Host.Host);
        Clipboard.IniFileName = Ini();
        int Asked = 0;
        Clipboard.AskMergeChoice = [&](TMergeTagsMKVSettings &) {
            ++Asked;
            // Returning false cancels the paste.
            return false;
        };
        const QStringList Before = DocumentXML(Model.MKVTags);
        QVERIFY(!Clipboard.PasteClicked());
        QCOMPARE(Asked, 1);
        QCOMPARE(DocumentXML(Model.MKVTags), Before);
        QCOMPARE(Model.Values.Title, QStringLiteral("Target title"));

        TMergeTagsMKVSettings Remembered;
        // With the dialog switched off, saving the settings also updates the current settings, as
        // the next check shows.
        Remembered.DisplayDialog = false;
        Remembered.SetChoice(TPasteChoice::MergeKeepExisting);
        QVERIFY(Remembered.Save(Ini()));
        QVERIFY(!CurrentSettings().DisplayMergeTagsDialog);
        // The remembered MergeKeepExisting is applied without calling AskMergeChoice: the title
        // stays, the artist is added.
        QVERIFY(Clipboard.PasteClicked());
        QCOMPARE(Asked, 1);
        QCOMPARE(Model.Values.Title, QStringLiteral("Target title"));
        QCOMPARE(Model.Values.Artist, QStringLiteral("Source artist"));
    }

    // Paste with nothing copied does nothing at all; a clipboard that cannot be read any more
    // leaves the editor's document as it was, so a later save keeps the file's tags.
    void PasteThatCannotHappen()
    {
        const QString Target =
            MakeFile({Tag("50", {Simple("TITLE", "Target title"), Simple("ARTIST", "Band")})});
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Target}));
        TVideoEditorClipboard Clipboard(Model, Host.Host);
        Clipboard.IniFileName = Ini();
        int Asked = 0;
        Clipboard.AskMergeChoice = [&](TMergeTagsMKVSettings &Settings) {
            ++Asked;
            Settings.SetChoice(TPasteChoice::ClearAll);
            return true;
        };
        const QStringList Before = DocumentXML(Model.MKVTags);
        // Nothing copied (init removed the clipboard), so paste fails before asking for a choice.
        QVERIFY(!Clipboard.PasteClicked());
        QCOMPARE(Asked, 0);
        QCOMPARE(DocumentXML(Model.MKVTags), Before);
        QCOMPARE(Dialogs.Asked, QStringList());

        QVERIFY(CopyFrom(MakeFile({Tag("50", {Simple("TITLE", "Source title")})})));
        QFile Broken(TagClipboardFileName());
        // The clipboard file is overwritten with text so the paste cannot read it.
        QVERIFY(Broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Broken.write("not a Matroska file any more");
        Broken.close();
        QVERIFY(!Clipboard.PasteClicked());
        // The choice is asked before the clipboard is read, so Asked is 1 even though the paste
        // fails.
        QCOMPARE(Asked, 1);
        QCOMPARE(DocumentXML(Model.MKVTags), Before);
        QCOMPARE(Model.Values.Title, QStringLiteral("Target title"));
        QCOMPARE(Dialogs.Asked.size(), 1);
        QVERIFY(Dialogs.Asked.first().startsWith(
            QStringLiteral("Error: Error while pasting MKV tags from clipboard: ")));
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        // The document stayed untouched, so saving writes back the file's own tags.
        QCOMPARE(TagsInFile(Target), (QStringList{"50:TITLE=Target title", "50:ARTIST=Band"}));
    }

    // The video editor's copy takes the first file's covers along, a pending poster in place of
    // the large portrait one.
    void CopyTakesCoverArts()
    {
        const QString Cover = FBuilder.MakePicture(QStringLiteral("cover.jpg"), 60, 60);
        const QString SmallCover = FBuilder.MakePicture(QStringLiteral("small_cover.jpg"), 20, 20);
        // A 40 by 60 picture: portrait, unlike the square covers.
        const QString Poster = FBuilder.MakePicture(QStringLiteral("poster.png"), 40, 60);
        const QString Source = MakeFile(
            {Tag("50", {Simple("TITLE", "Film")})}, {},
            {{Cover, QStringLiteral("cover.jpg"), {}}, {SmallCover, QStringLiteral("small_cover.jpg"), {}}});
        QVERIFY(CopyFrom(Source));
        QCOMPARE(Contents(TagClipboardFileName()),
                 (QStringList{"track subtitles", "attachment cover.jpg", "attachment small_cover.jpg"}));
        QVERIFY(CopyFrom(Source, Poster));
        QStringList WithPoster = Contents(TagClipboardFileName());
        WithPoster.sort();
        // With a poster, cover.jpg gives way to cover.png named after the poster's ending; the
        // list is sorted because the attachment order changes.
        QCOMPARE(WithPoster,
                 (QStringList{"attachment cover.png", "attachment small_cover.jpg", "track subtitles"}));
        // The poster file stays where it was after the copy.
        QVERIFY(QFileInfo::exists(Poster));
    }

    // Import: a file that cannot be read leaves the editor exactly as it was, with an error box
    // naming the file.
    void ImportThatFails_data()
    {
        QTest::addColumn<QString>("Name");
        // An empty value means the file is not created, so the row tests a missing file.
        QTest::addColumn<QByteArray>("Content"); // none: no such file
        QTest::newRow("missing Matroska file") << "missing.mkv" << QByteArray();
        QTest::newRow("missing tags file") << "missing.xml" << QByteArray();
        QTest::newRow("text named .mkv") << "notes.mkv" << QByteArray("just some notes\n");
        QTest::newRow("picture") << "picture.jpg" << QByteArray("\xFF\xD8\xFF\xE0 not really");
        QTest::newRow("chapters file")
            << "chapters.xml"
            << QByteArray("<?xml version=\"1.0\"?>\n<Chapters>\n<EditionEntry>\n<ChapterAtom>\n"
                          "<ChapterTimeStart>00:00:00.000</ChapterTimeStart>\n"
                          "<ChapterDisplay><ChapterString>One</ChapterString></ChapterDisplay>\n"
                          "</ChapterAtom>\n</EditionEntry>\n</Chapters>\n");
        QTest::newRow("not XML") << "broken.xml" << QByteArray("<Tags><Tag><Simple><Name>TITLE");
    }

    void ImportThatFails()
    {
        QFETCH(QString, Name);
        QFETCH(QByteArray, Content);
        const QString Film = MakeFile({Tag("50", {Simple("TITLE", "Film"), Simple("ARTIST", "Band")})});
        const QString Chosen = FBuilder.Path(Name);
        // Removed first because the shared fixture folder may still hold a file of this name.
        QFile::remove(Chosen);
        if (!Content.isEmpty()) {
            QFile File(Chosen);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write(Content);
        }
        TScriptedDialogs Dialogs;
        // The scripted open dialog returns this path.
        Dialogs.Files.enqueue({Chosen});
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        // A value typed but not yet stored must survive a failed import.
        Model.Values.Title = QStringLiteral("typed, not stored");
        const QStringList Before = DocumentXML(Model.MKVTags);
        QVERIFY(!TVideoEditorClipboard(Model, Host.Host).ImportClicked());
        QCOMPARE(DocumentXML(Model.MKVTags), Before);
        QCOMPARE(Model.Values.Title, QStringLiteral("typed, not stored"));
        // Two boxes: the open dialog and the error.
        QCOMPARE(Dialogs.Asked.size(), 2);
        QCOMPARE(Dialogs.Asked.first(), QStringLiteral("Open: Import Matroska tags from..."));
        QVERIFY2(Dialogs.Asked.last().startsWith(
                     QStringLiteral("Error: Error while loading MKV tags from file: ") + Chosen),
                 qPrintable(Dialogs.Asked.last()));
        QVERIFY(
            Host.Log.last().startsWith(QStringLiteral("Error while loading MKV tags from file: ") + Chosen));
    }

    // Import of tags files as people write them, and of Matroska files; tags without a level
    // show at level 50, and the imported tags are what a save writes.
    void Import_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QByteArray>("Content"); // none: a Matroska file with the tags below
        const QByteArray Latin1 =
            QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                       "<!DOCTYPE Tags SYSTEM \"matroskatags.dtd\">\n<!-- written by hand -->\n"
                       "<Tags>\n  <!-- the film -->\n  <Tag>\n    <Targets/>\n"
                       "    <Simple>\n      <Name>TITLE</Name>\n      <String>Caf\xE9</String>\n"
                       "    </Simple>\n\n    <Simple> <!-- who -->\n      <Name>ARTIST</Name>\n"
                       "      <String>Band</String>\n    </Simple>\n  </Tag>\n</Tags>\n");
        // Declared encoding, doctype, comments, an empty Targets element and blank lines must all
        // be accepted.
        QTest::newRow("tags file in Latin-1 with comments") << "hand.XML" << Latin1;
        QTest::newRow("Matroska file") << "other.mkv" << QByteArray();
    }

    void Import()
    {
        QFETCH(QString, Name);
        QFETCH(QByteArray, Content);
        QString Chosen;
        if (Content.isEmpty()) {
            Chosen = MakeFile({Tag("", {Simple("TITLE", "Café"), Simple("ARTIST", "Band")})}, Name);
        } else {
            Chosen = FBuilder.Path(Name);
            QFile File(Chosen);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write(Content);
        }
        const QString Film = MakeFile({Tag("50", {Simple("TITLE", "Film"), Simple("COMMENT", "old")})});
        TScriptedDialogs Dialogs;
        Dialogs.Files.enqueue({Chosen});
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        QVERIFY(Model.OpenFiles({Film}));
        QVERIFY(TVideoEditorClipboard(Model, Host.Host).ImportClicked());
        QCOMPARE(Model.Values.Title, QStringLiteral("Café"));
        QCOMPARE(Model.Values.Artist, QStringLiteral("Band"));
        // Import replaces the document, so the film's old COMMENT is gone.
        QVERIFY(Model.Values.Comment.isEmpty());
        QCOMPARE(Dialogs.Asked, QStringList{"Open: Import Matroska tags from..."});
        QCOMPARE(Model.SaveClicked(), TVideoTagEditorModel::TSaveOutcome::Saved);
        // The save writes only the imported tags, both at level 50.
        QCOMPARE(TagsInFile(Film), (QStringList{"50:TITLE=Café", "50:ARTIST=Band"}));
    }

    // Export of a single root tag to a tags file, to a new Matroska file and into an existing
    // one, which keeps its tracks and attachments; the save dialog's filter supplies a missing
    // extension.
    void Export_data()
    {
        QTest::addColumn<QString>("Typed");
        // Index into the export dialog's filters: 0 is the MKV entry, 1 the XML entry.
        QTest::addColumn<int>("Filter");
        QTest::addColumn<QString>("Written");
        QTest::addColumn<bool>("Existing");
        QTest::newRow("tags file") << "out.xml" << 0 << "out.xml" << false;
        // "tags" with the XML filter is written as tags.xml; "film" with the MKV filter as
        // film.mkv.
        QTest::newRow("tags file by its filter") << "tags" << 1 << "tags.xml" << false;
        QTest::newRow("new Matroska file") << "new.mkv" << 0 << "new.mkv" << false;
        QTest::newRow("new Matroska file by its filter") << "film" << 0 << "film.mkv" << false;
        // A name with its own ending keeps it even under the XML filter, and is written as
        // Matroska.
        QTest::newRow("other ending stays Matroska") << "audio.mka" << 1 << "audio.mka" << false;
        QTest::newRow("existing Matroska file") << "existing.mkv" << 0 << "existing.mkv" << true;
    }

    void Export()
    {
        QFETCH(QString, Typed);
        QFETCH(int, Filter);
        QFETCH(QString, Written);
        QFETCH(bool, Existing);
        const QString Film = MakeFile({Tag("50", {Simple("TITLE", "Film"), Simple("ARTIST", "Band")})});
        const QString Target = FBuilder.Path(Written);
        // Removed first so new-file rows really create the file.
        QFile::remove(Target);
        QStringList ContentsBefore;
        if (Existing) {
            const QString Cover = FBuilder.MakePicture(QStringLiteral("existing-cover.jpg"), 20, 20);
            QCOMPARE(MakeFile({Tag("50", {Simple("TITLE", "Old"), Simple("MY_OWN_TAG", "old")})}, Written,
                              {{Cover, QStringLiteral("cover.jpg"), {}}}),
                     Target);
            ContentsBefore = Contents(Target);
            // The existing target's listing before export, compared afterwards.
            QCOMPARE(ContentsBefore.size(), 3);
        }
        TScriptedDialogs Dialogs;
        Dialogs.Files.enqueue({FBuilder.Path(Typed)});
        Dialogs.FilterIndexes.enqueue(Filter);
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        Model.DummyFileName = QStringLiteral(VELMORA_DUMMY_MKV);
        QVERIFY(Model.OpenFiles({Film}));
        const QStringList Before = DocumentXML(Model.MKVTags);
        QVERIFY(TVideoEditorClipboard(Model, Host.Host).ExportClicked());
        QCOMPARE(Dialogs.Asked, QStringList{"Save: Export Matroska tags as..."});
        QCOMPARE(Host.Log.last(), QStringLiteral("Successfully saved MKV tags to file: ") + Target);
        // Exporting must not change the editor's document.
        QCOMPARE(DocumentXML(Model.MKVTags), Before);
        const QStringList Expected{"50:TITLE=Film", "50:ARTIST=Band"};
        if (Written.endsWith(QStringLiteral(".xml"))) {
            QVERIFY(FileBytes(Target).startsWith("\xEF\xBB\xBF<?xml"));
            TMKVTags Exported;
            QCOMPARE(Exported.LoadFromXMLFile(Target), mkvrcSuccess);
            QCOMPARE(TagsOf(Exported), Expected);
        } else {
            QCOMPARE(TagsInFile(Target), Expected);
            // An existing file keeps its tracks and attachments; a new one has only the subtitle
            // track.
            if (Existing)
                QCOMPARE(Contents(Target), ContentsBefore);
            else
                QCOMPARE(Contents(Target), QStringList{"track subtitles"});
        }
    }

    // Nothing to export, and a file that cannot take the tags: an error box, nothing written.
    void ExportThatFails()
    {
        const QString Empty = MakeFile({});
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        Model.DummyFileName = QStringLiteral(VELMORA_DUMMY_MKV);
        QVERIFY(Model.OpenFiles({Empty}));
        TVideoEditorClipboard Clipboard(Model, Host.Host);
        // With no tags the export stops at an error box and never opens the save dialog.
        QVERIFY(!Clipboard.ExportClicked());
        QCOMPARE(Dialogs.Asked, QStringList{"Error: No tags, nothing to export."});

        // A typed title is enough to give the export something to write.
        Model.Values.Title = QStringLiteral("Film");
        const QString Text = FBuilder.WriteText(QStringLiteral("text.mkv"), QStringLiteral("not Matroska\n"));
        const QByteArray TextBefore = FileBytes(Text);
        Dialogs.Asked.clear();
        Dialogs.Files.enqueue({Text});
        // Saving into a text file named .mkv fails after the save dialog, leaving its bytes and no
        // tags file beside it.
        QVERIFY(!Clipboard.ExportClicked());
        QCOMPARE(Dialogs.Asked.size(), 2);
        QVERIFY2(Dialogs.Asked.last().startsWith(
                     QStringLiteral("Error: Error while saving MKV tags to file: ") + Text),
                 qPrintable(Dialogs.Asked.last()));
        QCOMPARE(FileBytes(Text), TextBefore);
        QVERIFY(!QFileInfo::exists(Text + QStringLiteral(".xml")));

        // A new file that cannot be made from the tag-less file is not left behind.
        Model.DummyFileName = FBuilder.Path(QStringLiteral("no-such-Dummy.mkv"));
        Dialogs.Files.enqueue({FBuilder.Path(QStringLiteral("never.mkv"))});
        QVERIFY(!Clipboard.ExportClicked());
        QVERIFY(!QFileInfo::exists(FBuilder.Path(QStringLiteral("never.mkv"))));
    }

    // The save dialog asks only about the name as typed: an existing file that the added ending
    // names is replaced only when the user says so.
    void ExportAsksBeforeReplacingTheCompletedName()
    {
        const QString Source = MakeFile({});
        TScriptedDialogs Dialogs;
        TRecordingHost Host;
        TVideoTagEditorModel Model(Host.Host);
        Model.DummyFileName = QStringLiteral(VELMORA_DUMMY_MKV);
        QVERIFY(Model.OpenFiles({Source}));
        Model.Values.Title = QStringLiteral("Film");
        TVideoEditorClipboard Clipboard(Model, Host.Host);
        const QString Existing = FBuilder.WriteText(QStringLiteral("kept.xml"), QStringLiteral("<Tags/>\n"));
        // Drops the 4 characters of ".xml", so the typed name is kept.xml's path without its
        // ending.
        const QString Typed = Existing.chopped(4);
        const QByteArray Before = FileBytes(Existing);

        Dialogs.Files.enqueue({Typed});
        Dialogs.FilterIndexes.enqueue(1);
        Dialogs.Buttons.enqueue(IDialogs::dbNo);
        // The XML filter completes the name to the existing kept.xml; answering No leaves it
        // untouched.
        QVERIFY(!Clipboard.ExportClicked());
        QVERIFY2(Dialogs.Asked.last().startsWith(QStringLiteral("Confirmation: The file \"") + Existing),
                 qPrintable(Dialogs.Asked.join(QLatin1Char('|'))));
        QCOMPARE(FileBytes(Existing), Before);

        Dialogs.Files.enqueue({Typed});
        Dialogs.FilterIndexes.enqueue(1);
        Dialogs.Buttons.enqueue(IDialogs::dbYes);
        // Answering Yes replaces it with the exported tags.
        QVERIFY(Clipboard.ExportClicked());
        QVERIFY(FileBytes(Existing).contains("Film"));
    }

    void FilterExtension_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Filter");
        QTest::addColumn<QString>("Expected");
        // The filter entries in order, split on ";;": index 0 is the MKV entry, 1 the XML entry.
        const QStringList Filters = ExportDialogFilter().split(QStringLiteral(";;"));
        QTest::newRow("XML entry") << "/f/tags" << Filters.value(1) << "/f/tags.xml";
        QTest::newRow("MKV entry") << "/f/tags" << Filters.value(0) << "/f/tags.mkv";
        QTest::newRow("has an ending") << "/f/tags.mkv" << Filters.value(1) << "/f/tags.mkv";
        // A trailing full stop is completed without doubling it, and a full stop in a folder name
        // is not taken as an ending.
        QTest::newRow("trailing full stop") << "/f/tags." << Filters.value(1) << "/f/tags.xml";
        QTest::newRow("folder with a full stop") << "/f.d/tags" << Filters.value(1) << "/f.d/tags.xml";
        // A filter whose pattern is just * adds nothing.
        QTest::newRow("all files") << "/f/tags"
                                   << "All files (*)"
                                   << "/f/tags";
    }

    void FilterExtension()
    {
        QFETCH(QString, Name);
        QFETCH(QString, Filter);
        QFETCH(QString, Expected);
        QCOMPARE(WithFilterExtension(Name, Filter), Expected);
    }

    void DialogFilters()
    {
        // Seven filter entries, starting with all supported files and ending with XML tag files
        // and all files.
        QCOMPARE(ImportDialogFilter().split(QStringLiteral(";;")).size(), 7);
        QVERIFY(ImportDialogFilter().startsWith(
            QStringLiteral("All supported files (*.mkv *.mka *.mks *.mk3d *.xml ")));
        QVERIFY(
            ImportDialogFilter().contains(QStringLiteral(";;XML tag files (*.xml *.XML);;All files (*)")));
        QCOMPARE(ExportDialogFilter(), QStringLiteral("MKV file (*.mkv *.MKV);;XML tag file (*.xml *.XML)"));
    }
};

// Runs without a GUI application object, since the tests drive models and scripted dialogs.
QTEST_GUILESS_MAIN(TestTagClipboard)
#include "tst_tagclipboard.moc"
