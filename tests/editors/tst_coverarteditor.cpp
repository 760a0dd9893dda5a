/*
 * Tests the cover-art editor model on Matroska files built with chosen attachments. It covers what
 * the four panels show (size, format, proposed extract name), pending Replace and Delete changes,
 * extracting to a file the user picks, and saving to one or several files, some of them not
 * Matroska. TCoverHost stands in for the list window and records log lines, picture requests,
 * refreshes, and long-run start, stop and progress through TRunRecorder. TMPDIR is moved so that
 * fixtures live in a sibling folder and the model's temporary copies land alone in FPrivateTemp,
 * which cleanup checks is empty after every test. Results are read back with mkvmerge and
 * mkvextract, and each attachment is named by the token of the source whose bytes it matches.
 */
#include "FixtureBuilder.h"
#include "IStreamListHost.h"
#include "LoadStreamItem.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TCoverArtEditorModel.h"
#include "TLongRun.h"
#include "TStreamItem.h"
#include "TStreamListModel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Gives empty bytes when the file cannot be opened, including a missing one, so a file that was
// never written compares as empty.
QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Records every LongRunChanged and LongRunProgress call in order, so a test can compare the whole
// sequence, such as {true, false} for one run.
class TRunRecorder final : public ILongRunHost
{
public:
    QList<bool> Changes;
    QList<QPair<qint64, qint64>> Progress;
    void LongRunChanged(bool Running) override { Changes << Running; }
    void LongRunProgress(qint64 Position, qint64 Maximum) override { Progress << qMakePair(Position, Maximum); }
};

// A list without a window: records log lines, picture refreshes and the long run.
class TCoverHost final : public IStreamListHost
{
public:
    // The long runs report to Recorder from construction on; StopBetweenFiles later swaps in its
    // own host.
    TCoverHost() { FRuns.SetHost(&Recorder); }

    QStringList Lines;
    QStringList PicturesMade;
    int Refreshes = 0;
    TRunRecorder Recorder;
    TStreamListModel Model;

    void Log(const QString &Text, bool) override { Lines << Text; }
    QStringList StreamNames(bool) const override { return Model.StreamList().FileNames(); }
    TStreamList &Streams() override { return Model.StreamList(); }
    bool AddFileToList(const QString &FileName) override
    {
        // The message callback ignores what it is given; the result is true when an item was added
        // to the list.
        return AddFileToStreamList(Streams(), FileName, [](const QString &) {}) != nullptr;
    }
    void UpdateAllStreamListItems() override { ++Refreshes; }
    bool GetCoverArtForStream(TStreamItem *StreamItem) override
    {
        // Records each entry the model asks a new picture for, marked when it still had a
        // thumbnail at that moment. Returning false makes no picture, so Save's check of plain
        // names shows the old thumbnail was dropped before each request.
        PicturesMade << StreamItem->FileName + (StreamItem->Thumbnail ? QStringLiteral(" (old picture kept)") : QString());
        return false;
    }
    bool RenameEntry(const QString &, const QString &) override { return false; }
    TLongRuns &LongRuns() override { return FRuns; }

private:
    TLongRuns FRuns;
};

} // namespace

// The cover-art editor's model on real files: what the panels show, the pending changes,
// extracting, and saving to one or several files with failures among them.
class TestCoverArtEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir FPrivateTemp{QDir::tempPath() + QStringLiteral("/velmora-coveredit-XXXXXX")};
    // Held by pointer so it can be built only after TMPDIR points at the fixture folder, and
    // destroyed in cleanupTestCase before that folder is removed.
    std::unique_ptr<FixtureBuilder> FBuilder;
    // Token -> file: J large JPEG, P small PNG, L landscape PNG, S small landscape JPEG, N the new
    // "front.jpeg", W the new "art.webp", T a text file, F a font.
    QMap<QString, QString> FSources;
    // One counter shared by MakeMedia and MakeBroken, so every made file gets its own name, such
    // as media1.mkv and then broken2.mkv.
    int FMade = 0;

    QString Source(const QString &Token) const { return FSources.value(Token); }

    // A file with the covers of all four kinds, a font and a text file.
    QString MakeMedia(const QStringList &Attachments = {"cover.jpg=J", "small_cover.png=P", "cover_land.png=L",
                                                       "small_cover_land.jpg=S", "font.ttf=F", "notes.txt=T"})
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.FileName = QStringLiteral("media%1.mkv").arg(++FMade);
        for (const QString &Attachment : Attachments) {
            // "cover.jpg=J" gives token J (after the last '=') and attachment name cover.jpg
            // (everything before it). Only the font token gets an explicit MIME type; the others
            // pass an empty one.
            const QString Token = Attachment.section(QLatin1Char('='), -1);
            Recipe.Attachments << FixtureAttachment{Source(Token), Attachment.section(QLatin1Char('='), 0, -2),
                                                  Token == QLatin1String("F") ? QStringLiteral("font/ttf") : QString()};
        }
        const QString Media = FBuilder->Make(Recipe);
        if (Media.isEmpty())
            qWarning() << FBuilder->LastError();
        return Media;
    }

    // A ".mkv" that is not Matroska: every tool run on it fails.
    QString MakeBroken()
    {
        return FBuilder->WriteText(QStringLiteral("broken%1.mkv").arg(++FMade), QStringLiteral("not Matroska"));
    }

    // The file's attachments as "name=token", sorted; "?" for bytes that match no source.
    QStringList AttachmentsOf(const QString &Media)
    {
        // mkvmerge -J prints a JSON identification whose "attachments" array gives each
        // attachment's id and file_name.
        const ToolRun Identify = FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), Media});
        const QJsonArray Attachments = QJsonDocument::fromJson(Identify.Output).object().value("attachments").toArray();
        QStringList Result;
        for (const QJsonValue &Value : Attachments) {
            const QJsonObject Attachment = Value.toObject();
            const QString Out = FBuilder->Path(QStringLiteral("extracted.bin"));
            // Every attachment is extracted to the same scratch file, which is read and removed
            // before the next one.
            FixtureBuilder::Run(QStringLiteral("mkvextract"),
                                {Media, QStringLiteral("attachments"),
                                 QStringLiteral("%1:%2").arg(Attachment.value("id").toInt()).arg(Out)});
            const QByteArray Bytes = ReadFile(Out);
            QFile::remove(Out);
            QString Token = QStringLiteral("?");
            // FSources is a QMap, so sources are tried in key order. An attachment whose bytes
            // match no source keeps the token "?".
            for (auto It = FSources.cbegin(); It != FSources.cend(); ++It)
                if (ReadFile(It.value()) == Bytes)
                    Token = It.key();
            Result << Attachment.value("file_name").toString() + QLatin1Char('=') + Token;
        }
        // Sorted so that the comparison does not depend on the order of the attachments in the
        // file.
        Result.sort();
        return Result;
    }

    QStringList TempLeftovers() const
    {
        // Hidden entries are listed too, so any dot-file the editor leaves behind also fails
        // cleanup.
        return QDir(FPrivateTemp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Applies "R<kind>:<token>" (replace) and "D<kind>" (delete) to the model.
    void Apply(TCoverArtEditorModel &Model, const QStringList &Operations)
    {
        for (const QString &Operation : Operations) {
            // The digit after the letter is the kind: "R3:N" replaces kind 3 with the N picture
            // and "D0" deletes kind 0. Any operation not starting with R is taken as a delete.
            const auto Kind = TMKVCoverArtType(Operation.mid(1, 1).toInt());
            if (Operation.startsWith(QLatin1Char('R')))
                Model.Replace(Kind, Source(Operation.section(QLatin1Char(':'), 1)));
            else
                Model.Delete(Kind);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FPrivateTemp.isValid());
        // The fixtures live outside the code's temporary folder, so its copies show on their own.
        const QString FixtureParent = FPrivateTemp.path() + QStringLiteral("-fixtures");
        QVERIFY(QDir().mkpath(FixtureParent));
        // TMPDIR points at the fixture folder only while FixtureBuilder is constructed, then at
        // FPrivateTemp for the code under test. The order of these three lines matters.
        qputenv("TMPDIR", QFile::encodeName(FixtureParent));
        FBuilder = std::make_unique<FixtureBuilder>();
        qputenv("TMPDIR", QFile::encodeName(FPrivateTemp.path()));
        SetToolPathsFromProgramFolder(QString());
        QDir().mkpath(FBuilder->Path(QStringLiteral("pictures")));
        const auto Picture = [this](const char *Token, const char *Name, int Width, int Height) {
            FSources.insert(QLatin1String(Token),
                            FBuilder->MakePicture(QStringLiteral("pictures/") + QLatin1String(Name), Width, Height));
        };
        // J 60x90 and P 20x30 are portrait, L 96x54 and S 48x26 are landscape, N is square and W
        // is a WebP. The panel texts expected below repeat these sizes.
        Picture("J", "large.jpg", 60, 90);
        Picture("P", "small.png", 20, 30);
        Picture("L", "land.png", 96, 54);
        Picture("S", "smallland.jpg", 48, 26);
        Picture("N", "front.jpeg", 40, 40);
        Picture("W", "art.webp", 32, 18);
        FSources.insert(QStringLiteral("T"), FBuilder->WriteText(QStringLiteral("pictures/notes.txt"), "notes\n"));
        FSources.insert(QStringLiteral("F"), FBuilder->WriteText(QStringLiteral("pictures/font.ttf"), "no font"));
        // Each source must have bytes, so two empty reads can never count as a match in
        // AttachmentsOf.
        for (const QString &File : std::as_const(FSources))
            QVERIFY2(ReadFile(File).size() > 0, qPrintable(File));
    }

    void cleanupTestCase()
    {
        // The builder goes first, then its folder, which sits beside FPrivateTemp rather than
        // inside it.
        FBuilder.reset();
        QDir(FPrivateTemp.path() + QStringLiteral("-fixtures")).removeRecursively();
    }

    // Whatever a test did, the editor's copies went with it.
    void cleanup() { QCOMPARE(TempLeftovers(), QStringList()); }

    void ShowsTheFirstFilesCovers()
    {
        TCoverHost Host;
        const QString Media = MakeMedia();
        const QString Bare = MakeMedia({"font.ttf=F"});
        QVERIFY(!Media.isEmpty() && !Bare.isEmpty());
        {
            TCoverArtEditorModel Model(Host);
            // With three files (the bare one twice), the caption counts the files while the panels
            // show only the first file's covers.
            Model.OpenFiles({Media, Bare, Bare});
            QCOMPARE(Model.Caption(), QStringLiteral("Edit cover arts for 3 files"));
            const QStringList Expected{"60x90 JPEG PortraitSquare600.jpg", "20x30 PNG PortraitSquare120.png",
                                       "96x54 PNG Landscape600.png", "48x26 JPEG Landscape120.jpg"};
            QStringList Shown;
            // AllCoverArtTypes runs large portrait, small portrait, large landscape, small
            // landscape, which is kinds 0 to 3 as Apply numbers them, matching the row order of
            // Expected.
            for (const TMKVCoverArtType Kind : AllCoverArtTypes)
                Shown << Model.WidthText(Kind) + 'x' + Model.HeightText(Kind) + ' ' + Model.FormatText(Kind) + ' ' +
                             Model.ProposedExtractName(Kind);
            QCOMPARE(Shown, Expected);
            // The panels show temporary copies that exist while the model lives; after the block
            // closes, the folder must be empty again.
            QVERIFY(!TempLeftovers().isEmpty()); // the copies the panels show
            QVERIFY(!Model.HasChanges());

            // A replacement shows at once, with its own format; a WebP is no JPEG or PNG.
            Model.Replace(mkvcatPortraitSquare600, Source("W"));
            Model.Replace(mkvcatLandscape600, Source("N"));
            Model.Delete(mkvcatLandscape120);
            // For the WebP the width 32 is read but the format is Unknown, so the proposed name
            // falls back to the ".pic" extension; the JPEG replacement gives ".jpg".
            QCOMPARE(Model.WidthText(mkvcatPortraitSquare600) + Model.FormatText(mkvcatPortraitSquare600), "32Unknown");
            QCOMPARE(Model.ProposedExtractName(mkvcatPortraitSquare600), "PortraitSquare600.pic");
            QCOMPARE(Model.ProposedExtractName(mkvcatLandscape600), "Landscape600.jpg");
            QCOMPARE(Model.WidthText(mkvcatLandscape120) + Model.HeightText(mkvcatLandscape120) +
                         Model.FormatText(mkvcatLandscape120),
                     "UnknownUnknownUnknown");
            // A deleted kind shows Unknown for every text and has no shown file.
            QCOMPARE(Model.ShownFile(mkvcatLandscape120), QString());
            QVERIFY(Model.HasChanges());
        }
        QCOMPARE(TempLeftovers(), QStringList());

        TCoverArtEditorModel Model(Host);
        Model.OpenFiles({Bare});
        // With one file, the caption names the file instead of counting.
        QCOMPARE(Model.Caption(), QStringLiteral("Edit cover arts for ") + QFileInfo(Bare).fileName());
        for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
            QCOMPARE(Model.WidthText(Kind) + Model.HeightText(Kind) + Model.FormatText(Kind), "UnknownUnknownUnknown");
            QVERIFY(Model.Shown(Kind).Picture.isNull());
        }
    }

    void Extract_data()
    {
        QTest::addColumn<QStringList>("Operations");
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("Written"); // token of the bytes written, empty for nothing
        QTest::newRow("the file's own cover") << QStringList{} << 1 << "P";
        QTest::newRow("a pending replacement, not the old cover") << QStringList{"R1:N"} << 1 << "N";
        QTest::newRow("a WebP replacement as it is") << QStringList{"R3:W"} << 3 << "W";
        QTest::newRow("nothing after Delete") << QStringList{"D0"} << 0 << "";
        QTest::newRow("Delete, then Replace") << QStringList{"D2", "R2:N"} << 2 << "N";
    }
    void Extract()
    {
        QFETCH(QStringList, Operations);
        QFETCH(int, Kind);
        QFETCH(QString, Written);
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        const QString Media = MakeMedia();
        TCoverArtEditorModel Model(Host);
        Model.OpenFiles({Media});
        Apply(Model, Operations);
        // An existing file there is replaced by the picture once the user chose it.
        const QString Target = FBuilder->WriteText(QStringLiteral("extract-target.jpg"), "old");
        // The scripted dialog answers the save prompt with Target, which already holds "old", so a
        // successful extract must overwrite it.
        Dialogs.Files.enqueue({Target});
        QCOMPARE(Model.ExtractClicked(TMKVCoverArtType(Kind)), !Written.isEmpty());
        if (Written.isEmpty()) {
            QCOMPARE(Dialogs.Asked, QStringList()); // nothing to extract: not even asked where
            QCOMPARE(ReadFile(Target), QByteArray("old"));
        } else {
            QCOMPARE(Dialogs.Asked, QStringList{"Save: Save album cover art picture as..."});
            QCOMPARE(ReadFile(Target), ReadFile(Source(Written)));
        }
        QVERIFY(QFile::remove(Target));
        // Extracting keeps the pending changes: a kind that had operations still has a non-empty
        // pending entry, which includes a Delete, and a kind with none stays empty.
        QCOMPARE(Model.PendingChange(TMKVCoverArtType(Kind)).isEmpty(), Operations.isEmpty());
    }

    void ExtractCancelledOrUnwritable()
    {
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        const QString Media = MakeMedia({"cover.jpg=J"});
        TCoverArtEditorModel Model(Host);
        Model.OpenFiles({Media});
        // No file is queued, so the save prompt is cancelled and nothing is extracted; the prompt
        // still counts as one asked dialog.
        QVERIFY(!Model.ExtractClicked(mkvcatPortraitSquare600)); // cancelled
        const QString Target = FBuilder->Path(QStringLiteral("no-such-folder/x.jpg"));
        // Extracting straight to a path in a missing folder fails, writes nothing and shows a
        // warning, the second dialog.
        QVERIFY(!Model.Extract(mkvcatPortraitSquare600, Target));
        QVERIFY(!QFileInfo::exists(Target));
        QCOMPARE(Dialogs.Asked.size(), 2);
        QVERIFY(Dialogs.Asked.last().startsWith("Warning: Error while extracting cover art to: " + Target));
    }

    void ReplaceAsksForAnExistingPicture()
    {
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        const QString Media = MakeMedia({"cover.jpg=J"});
        TCoverArtEditorModel Model(Host);
        Model.OpenFiles({Media});
        Dialogs.Files.enqueue({FBuilder->Path(QStringLiteral("gone.png"))});
        // A chosen picture that does not exist is refused and sets nothing; the second prompt
        // picks front.jpeg, which becomes kind 1's pending change, shown as JPEG.
        QVERIFY(!Model.ReplaceClicked(mkvcatPortraitSquare120));
        Dialogs.Files.enqueue({Source("N")});
        QVERIFY(Model.ReplaceClicked(mkvcatPortraitSquare120));
        QCOMPARE(Dialogs.Asked, QStringList(2, "Open: Add album cover art pictures..."));
        QCOMPARE(Model.PendingChange(mkvcatPortraitSquare120), Source("N"));
        QCOMPARE(Model.PendingChange(mkvcatPortraitSquare600), QString());
        QCOMPARE(Model.FormatText(mkvcatPortraitSquare120), "JPEG");
    }

    void SaveWithoutChanges()
    {
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        const QString Media = MakeMedia();
        const QByteArray Before = ReadFile(Media);
        TCoverArtEditorModel Model(Host);
        Model.OpenFiles({Media});
        // Without changes, the information box is the only effect: the file keeps its bytes,
        // nothing is logged and no long run starts.
        QCOMPARE(Model.ApplyChanges(), TCoverArtEditorModel::TSaveOutcome::NothingToSave);
        QCOMPARE(Dialogs.Asked, QStringList{"Information: Nothing to save. No changes made to cover arts."});
        QCOMPARE(ReadFile(Media), Before);
        QCOMPARE(Host.Lines, QStringList());
        QCOMPARE(Host.Recorder.Changes, QList<bool>());
    }

    // Each operation on one file and on three with a broken one in the middle: the good files
    // get the change, every other attachment stays, the broken file is named and left as it was.
    void Save_data()
    {
        QTest::addColumn<QStringList>("Operations");
        QTest::addColumn<int>("Files");
        QTest::addColumn<QStringList>("After");
        const QStringList Others{"font.ttf=F", "notes.txt=T"};
        // A replacement takes the new file's extension into the attachment name, so replacing
        // small_cover_land.jpg with front.jpeg leaves small_cover_land.jpeg.
        const QStringList Replaced = QStringList{"cover.jpg=J", "cover_land.png=L", "small_cover.png=P",
                                                 "small_cover_land.jpeg=N"} + Others;
        const QStringList Deleted = QStringList{"cover_land.png=L", "small_cover.png=P", "small_cover_land.jpg=S"} + Others;
        const QStringList AllNew = QStringList{"cover.webp=W", "cover_land.jpeg=N", "small_cover.jpeg=N",
                                               "small_cover_land.webp=W"} + Others;
        const QStringList Mixed = QStringList{"cover_land.webp=W", "small_cover.png=P", "small_cover_land.jpg=S"} + Others;
        for (const int Files : {1, 3}) {
            const QByteArray Count = QByteArray::number(Files);
            QTest::newRow(Count + " file(s), replace small landscape by front.jpeg") << QStringList{"R3:N"} << Files << Replaced;
            QTest::newRow(Count + " file(s), delete large portrait") << QStringList{"D0"} << Files << Deleted;
            QTest::newRow(Count + " file(s), all four new") << QStringList{"R0:W", "R1:N", "R2:N", "R3:W"} << Files << AllNew;
            QTest::newRow(Count + " file(s), delete one, replace another by art.webp")
                << QStringList{"D0", "R2:W"} << Files << Mixed;
        }
    }
    void Save()
    {
        QFETCH(QStringList, Operations);
        QFETCH(int, Files);
        QFETCH(QStringList, After);
        After.sort();
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        // In the three-file case the broken file sits between two good ones and is not added to
        // the stream list. In the one-file case Broken stays empty and ReadFile gives empty bytes
        // for it.
        QStringList Names{MakeMedia()};
        QString Broken;
        if (Files == 3) {
            Broken = MakeBroken();
            Names << Broken << MakeMedia();
        }
        for (const QString &Name : Names)
            if (Name != Broken)
                QVERIFY(Host.AddFileToList(Name));
        const QByteArray BrokenBefore = ReadFile(Broken);
        {
            TCoverArtEditorModel Model(Host);
            Model.OpenFiles(Names);
            Apply(Model, Operations);
            // One failed file makes the outcome Failed even though the other two were saved.
            QCOMPARE(Model.ApplyChanges(),
                     Files == 1 ? TCoverArtEditorModel::TSaveOutcome::Saved : TCoverArtEditorModel::TSaveOutcome::Failed);
        }
        QStringList ExpectedLines;
        QStringList ExpectedPictures;
        for (const QString &Name : Names) {
            if (Name == Broken) {
                QCOMPARE(ReadFile(Broken), BrokenBefore);
                continue;
            }
            QCOMPARE(AttachmentsOf(Name), After);
            ExpectedLines << "Successfuly saved cover arts for: " + Name;
            ExpectedPictures << Name;
        }
        // One picture request per saved file that is in the list; the broken file is in neither
        // group and causes none.
        QCOMPARE(Host.PicturesMade, ExpectedPictures); // each entry's old picture dropped first
        // The list is refreshed once for the whole save, not once per file.
        QCOMPARE(Host.Refreshes, 1);
        if (Files == 1) {
            QCOMPARE(Host.Lines, ExpectedLines);
            QCOMPARE(Dialogs.Asked, QStringList());
            return;
        }
        // A failure after a success is one box, naming the file.
        QCOMPARE(Dialogs.Asked.size(), 1);
        QVERIFY2(Dialogs.Asked.first().startsWith("Warning: Error while saving cover arts for: " + Broken + ", "),
                 qPrintable(Dialogs.Asked.first()));
        // Log order for three files: success, the broken file's error, success, then the summary
        // with the counts.
        QCOMPARE(Host.Lines.size(), 4);
        QCOMPARE(Host.Lines.at(0), ExpectedLines.at(0));
        QVERIFY(Host.Lines.at(1).startsWith("Error while saving cover arts for: " + Broken + ", "));
        QCOMPARE(Host.Lines.at(2), ExpectedLines.at(1));
        QCOMPARE(Host.Lines.at(3), "Set cover art multiple files, success: 2, failed: 1");
        // Under the long run, with the main progress bar from 0 to the count, put back at the end.
        QCOMPARE(Host.Recorder.Changes, (QList<bool>{true, false}));
        // Progress starts at 0 of 3, steps once per file to 3 of 3, and is reset to 0 of 0 when
        // the run ends.
        QCOMPARE(Host.Recorder.Progress,
                 (QList<QPair<qint64, qint64>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 0}}));
    }

    // Deleting a cover the file does not have leaves the file as wanted: a success, no box.
    void DeletingAMissingCoverIsSuccess()
    {
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        const QString Full = MakeMedia();
        const QString Bare = MakeMedia({"font.ttf=F", "notes.txt=T"});
        const QByteArray BareBefore = ReadFile(Bare);
        TCoverArtEditorModel Model(Host);
        Model.OpenFiles({Full, Bare});
        // Kind 1 is the small portrait. Full loses small_cover.png, while Bare, which has no such
        // cover, keeps exactly its bytes and still counts as saved.
        Model.Delete(mkvcatPortraitSquare120);
        QCOMPARE(Model.ApplyChanges(), TCoverArtEditorModel::TSaveOutcome::Saved);
        QCOMPARE(Dialogs.Asked, QStringList());
        QCOMPARE(AttachmentsOf(Full), (QStringList{"cover.jpg=J", "cover_land.png=L", "font.ttf=F", "notes.txt=T",
                                                   "small_cover_land.jpg=S"}));
        QCOMPARE(ReadFile(Bare), BareBefore);
        QCOMPARE(Host.Lines, (QStringList{"Successfuly saved cover arts for: " + Full,
                                          "Successfuly saved cover arts for: " + Bare,
                                          "Set cover art multiple files, success: 2, failed: 0"}));
    }

    // A failure that has hit every file so far asks once whether to abort, instead of a box for
    // each file.
    void FailureOnEveryFileOffersAbort_data()
    {
        QTest::addColumn<int>("Answer");
        QTest::addColumn<int>("Attempted");
        QTest::addColumn<QString>("Last");
        // Abort or closing the box stops after the first file, so only one error line is logged
        // and three files stay unsaved. Ignore goes on through all four files without further
        // boxes.
        QTest::newRow("abort") << int(IDialogs::dbAbort) << 1 << "Saving cover arts stopped, files not saved: 3";
        QTest::newRow("box closed") << int(IDialogs::dbCancel) << 1 << "Saving cover arts stopped, files not saved: 3";
        QTest::newRow("go on without more boxes") << int(IDialogs::dbIgnore) << 4
                                                  << "Set cover art multiple files, success: 1, failed: 3";
    }
    void FailureOnEveryFileOffersAbort()
    {
        QFETCH(int, Answer);
        QFETCH(int, Attempted);
        QFETCH(QString, Last);
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        Dialogs.Buttons.enqueue(IDialogs::TButton(Answer));
        const QString Good = MakeMedia({"cover.jpg=J"});
        // Three broken files come first, so the first failure happens when no file has been saved
        // yet; the good file is last and is reached only if saving goes on.
        const QStringList Names{MakeBroken(), MakeBroken(), MakeBroken(), Good};
        TCoverArtEditorModel Model(Host);
        Model.OpenFiles(Names);
        Model.Replace(mkvcatLandscape600, Source("N"));
        Model.ApplyChanges();
        QCOMPARE(Dialogs.Asked.size(), 1);
        QVERIFY2(Dialogs.Asked.first().startsWith("Confirmation: Error while saving cover arts for: " + Names.first()),
                 qPrintable(Dialogs.Asked.first()));
        QVERIFY(Dialogs.Asked.first().endsWith("No file could be saved so far. Abort saving cover arts to the remaining 3 file(s)?"));
        QCOMPARE(Host.Lines.last(), Last);
        int Failed = 0;
        for (const QString &Line : std::as_const(Host.Lines))
            Failed += Line.startsWith("Error while saving cover arts for: ");
        QCOMPARE(Failed, std::min(Attempted, 3));
        // The good file gets cover_land.jpeg only when all four files were attempted.
        const QStringList GoodAfter = Attempted == 4 ? QStringList{"cover.jpg=J", "cover_land.jpeg=N"}
                                                     : QStringList{"cover.jpg=J"};
        QCOMPARE(AttachmentsOf(Good), GoodAfter);
        QCOMPARE(Host.Recorder.Changes, (QList<bool>{true, false}));
    }

    // "Stop processing" ends the save between two files.
    void StopBetweenFiles()
    {
        TCoverHost Host;
        TScriptedDialogs Dialogs;
        const QString First = MakeMedia({"cover.jpg=J"});
        const QString Second = MakeMedia({"cover.jpg=J"});
        TCoverArtEditorModel Model(Host);
        Model.OpenFiles({First, Second});
        Model.Delete(mkvcatPortraitSquare600);
        // The flag is cleared when the run starts; Stop is pressed while the first file saves.
        QVERIFY(Host.AddFileToList(First));
        Host.PicturesMade.clear();
        struct TStopper final : public ILongRunHost
        {
            TLongRuns *Runs = nullptr;
            void LongRunChanged(bool) override {}
            void LongRunProgress(qint64 Position, qint64) override
            {
                // Position 1 is reported after the first file, so setting the flag then stops the
                // run before the second file.
                if (Position == 1)
                    Runs->CancelProcessing = true;
            }
        } Stopper;
        Stopper.Runs = &Host.LongRuns();
        Host.LongRuns().SetHost(&Stopper);
        QCOMPARE(Model.ApplyChanges(), TCoverArtEditorModel::TSaveOutcome::Aborted);
        // First lost its only cover and Second kept it, which shows exactly one file was saved.
        QCOMPARE(AttachmentsOf(First), QStringList());
        QCOMPARE(AttachmentsOf(Second), QStringList{"cover.jpg=J"});
        QCOMPARE(Host.Lines.last(), "Saving cover arts stopped, files not saved: 1");
        // Only First, the listed and saved file, gets a picture request.
        QCOMPARE(Host.PicturesMade, QStringList{First});
    }
};

// QTEST_MAIN builds the application object and runs the private slots, with init-style cleanup
// after each test.
QTEST_MAIN(TestCoverArtEditor)
#include "tst_coverarteditor.moc"
