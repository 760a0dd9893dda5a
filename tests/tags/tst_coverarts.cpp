/*
 * Tests TMKVCoverArts, which reads, extracts and rewrites the cover-art attachments of Matroska
 * files by running mkvmerge, mkvextract and mkvpropedit. A FixtureBuilder makes small audio-only
 * files from source files keyed by one-letter tokens. After a change, each file is read back with
 * mkvmerge -J, and each attachment is extracted and matched to a token by its bytes. Failures are
 * simulated by pointing a tool path at a shell script, a non-executable file or a missing path;
 * init and cleanup reset the tool paths. TMPDIR names a private folder, so cleanup can check that
 * no "TessalyInfo" temporary file is left behind.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TFileTime.h"
#include "TMKVCoverArts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Returns an empty array when the file cannot be opened, so an unreadable file compares equal to
// an empty one.
QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Flattens the set into "kind=id|file" pairs joined by ';', in AllCoverArtTypes order, skipping
// kinds with neither ID nor file; a cover with ID 4 and file ".jpg" gives "cover=4|.jpg", an empty
// set gives "".
QString Describe(const TMKVCoverArts &Covers)
{
    QStringList Parts;
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        if (!Covers.ID(Kind).isEmpty() || !Covers.File(Kind).isEmpty())
            Parts << CoverArtBaseName(Kind) + QLatin1Char('=') + Covers.ID(Kind) + QLatin1Char('|') +
                         Covers.File(Kind);
    }
    return Parts.join(QLatin1Char(';'));
}

// Every file below Folder with its contents' hash and modification time.
QMap<QString, QString> Snapshot(const QString &Folder)
{
    QMap<QString, QString> Files;
    // Hidden files and subfolders are included so a change anywhere below the fixture folder, such
    // as in pictures, is caught.
    QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Name = It.next();
        const TFileTime Time = TFileTime::Of(Name);
        // The value joins the MD5 hex with seconds and nanoseconds of the modification time, so
        // either new contents or a mere touch makes two snapshots differ.
        Files.insert(Name, QString::fromLatin1(
                               QCryptographicHash::hash(ReadFile(Name), QCryptographicHash::Md5).toHex()) +
                               QStringLiteral("@%1.%2")
                                   .arg(Time.ModificationTime().tv_sec)
                                   .arg(Time.ModificationTime().tv_nsec));
    }
    return Files;
}

} // namespace

class TestCoverArts : public QObject
{
    Q_OBJECT

private:
    // Built when the test object is created, before TMPDIR is changed; QTemporaryDir replaces the
    // X's and removes the folder when destroyed.
    QTemporaryDir FPrivateTemp{QDir::tempPath() + QStringLiteral("/velmora-covers-XXXXXX")};
    // Also exported as TMPDIR, so temporary files of the code under test land here.
    QString FTempFolder;
    // Created once in initTestCase, reset in cleanupTestCase before its parent folder is removed.
    std::unique_ptr<FixtureBuilder> FBuilder;
    // Token -> file: J a JPEG, P a PNG, U a PNG named with an upper-case extension, T a text file,
    // F a font.
    QMap<QString, QString> FSources;
    // Folder inside the builder's folder that holds every source file.
    QString FPictures;

    // Used by init and cleanup to undo any fake tool path a test assigned.
    void SetDefaultTools() { SetToolPathsFromProgramFolder(QString()); }

    // The attachments given as "name=token", in that order.
    QString MakeMedia(const QStringList &Attachments)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        for (const QString &Attachment : Attachments) {
            const QString Name = Attachment.section(QLatin1Char('='), 0, -2);
            const QString Token = Attachment.section(QLatin1Char('='), -1);
            Recipe.Attachments << FixtureAttachment{FSources.value(Token), Name,
                                                  Token == QLatin1String("F") ? QStringLiteral("font/ttf")
                                                                              : QString()};
        }
        const QString Media = FBuilder->Make(Recipe);
        if (Media.isEmpty())
            qWarning() << FBuilder->LastError();
        return Media;
    }

    // The file's attachments as "name=token", sorted, read with mkvmerge's JSON identification
    // and extracted with mkvextract; a token is "?" when the bytes match none of the sources.
    QStringList AttachmentsOf(const QString &Media)
    {
        const ToolRun Identify =
            FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), Media});
        // If the output is not JSON with an "attachments" array, the array is empty and so is the
        // result.
        const QJsonArray Attachments =
            QJsonDocument::fromJson(Identify.Output).object().value("attachments").toArray();
        QStringList Result;
        for (const QJsonValue &Value : Attachments) {
            const QJsonObject Attachment = Value.toObject();
            // One scratch file serves every attachment; removing it after each read keeps an
            // earlier attachment's bytes from being matched when an extraction writes nothing.
            const QString Out = FBuilder->Path(QStringLiteral("extracted.bin"));
            FixtureBuilder::Run(QStringLiteral("mkvextract"),
                                {Media, QStringLiteral("attachments"),
                                 QStringLiteral("%1:%2").arg(Attachment.value("id").toInt()).arg(Out)});
            const QByteArray Bytes = ReadFile(Out);
            QFile::remove(Out);
            QString Token = QStringLiteral("?");
            // The loop does not stop at a match, so if two sources had equal bytes the later key
            // in map order would win.
            for (auto It = FSources.cbegin(); It != FSources.cend(); ++It) {
                if (ReadFile(It.value()) == Bytes)
                    Token = It.key();
            }
            Result << Attachment.value("file_name").toString() + QLatin1Char('=') + Token;
        }
        // Sorted so expected lists need not follow the attachment order in the file.
        Result.sort();
        return Result;
    }

    // Files of the code under test's temporary prefix in the private folder; loadExtractAndDestroy
    // shows extracted copies get this prefix.
    QStringList TempLeftovers() const
    {
        return QDir(FTempFolder).entryList({QStringLiteral("TessalyInfo*")}, QDir::Files | QDir::Hidden);
    }

    // Maps a data token to a SaveToFile argument: "DEL" becomes the delete marker, a source token
    // its path, and "" an empty string because no source has that key, which keeps the cover.
    QString Argument(const QString &Token) const
    {
        if (Token == QLatin1String("DEL"))
            return CoverArtDeleteMarker;
        return FSources.value(Token);
    }

    QString WriteScript(const QString &Name, const QString &Body)
    {
        // The shebang is added here, and owner-only read, write and execute lets the script run in
        // place of a tool.
        const QString Path =
            FBuilder->WriteText(Name, QStringLiteral("#!/bin/sh\n") + Body + QLatin1Char('\n'));
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Path;
    }

private slots:
    void initTestCase()
    {
        // Every temporary file of the code under test lands in a folder of this run only, so a
        // left-over copy shows and nothing of other processes interferes.
        QVERIFY(FPrivateTemp.isValid());
        FTempFolder = FPrivateTemp.path();
        // Setting TMPDIR and then comparing proves QDir::tempPath follows it in this process.
        qputenv("TMPDIR", QFile::encodeName(FTempFolder));
        QCOMPARE(QDir::tempPath(), FTempFolder);
        // The fixtures live outside the private temporary folder, so changes to them can be seen
        // apart from the code's own temporary files.
        const QString FixtureParent = FTempFolder + QStringLiteral("-fixtures");
        QVERIFY(QDir().mkpath(FixtureParent));
        // The builder is created while TMPDIR names the fixture parent, so its folder lies outside
        // the private one; TMPDIR is then set back and the next check confirms the split.
        qputenv("TMPDIR", QFile::encodeName(FixtureParent));
        FBuilder = std::make_unique<FixtureBuilder>();
        qputenv("TMPDIR", QFile::encodeName(FTempFolder));
        QVERIFY(!FBuilder->Dir().startsWith(FTempFolder + QLatin1Char('/')));

        SetDefaultTools();
        FPictures = FBuilder->Path(QStringLiteral("pictures"));
        QDir().mkpath(FPictures);
        FSources.insert(QStringLiteral("J"),
                        FBuilder->MakePicture(QStringLiteral("pictures/front.jpg"), 64, 96));
        FSources.insert(QStringLiteral("P"),
                        FBuilder->MakePicture(QStringLiteral("pictures/small.png"), 24, 24));
        const QString Poster = FBuilder->MakePicture(QStringLiteral("pictures/poster.png"), 96, 54);
        // Renamed so the "U" source has an upper-case extension.
        QVERIFY(QFile::rename(Poster, FPictures + QStringLiteral("/Poster.PNG")));
        FSources.insert(QStringLiteral("U"), FPictures + QStringLiteral("/Poster.PNG"));
        FSources.insert(QStringLiteral("T"),
                        FBuilder->WriteText(QStringLiteral("pictures/notes.txt"), "some notes\n"));
        FSources.insert(QStringLiteral("F"),
                        FBuilder->WriteText(QStringLiteral("pictures/font.ttf"), "not quite a font"));
        // An empty source would match any extraction that wrote nothing, so each one must have
        // content.
        for (const QString &Source : std::as_const(FSources))
            QVERIFY2(ReadFile(Source).size() > 0, qPrintable(Source));
    }

    void cleanupTestCase()
    {
        // The builder goes first so its folder is no longer in use when the parent is removed.
        FBuilder.reset();
        QDir(FTempFolder + QStringLiteral("-fixtures")).removeRecursively();
    }

    void init() { SetDefaultTools(); }

    void cleanup()
    {
        // Tools are reset before the check so a test that stopped midway does not leave a fake
        // tool for the next one.
        SetDefaultTools();
        // Every test thus also checks that no copy made by TMKVCoverArts outlived it.
        QCOMPARE(TempLeftovers(), QStringList());
    }

    void parseINFO_data()
    {
        // Each row is a report, as lines, and the Describe text the parser should produce from it.
        QTest::addColumn<QStringList>("Report");
        QTest::addColumn<QString>("Expected");

        const QString Head = QStringLiteral("File 'movie.mkv': container: Matroska");
        // An ID is the number before ':' and the file keeps only the extension; the header line is
        // ignored.
        QTest::newRow("number 12, cover.jpg")
            << QStringList{Head, "Attachment ID 12: type 'image/jpeg', size 260 bytes, file name 'cover.jpg'"}
            << "cover=12|.jpg";
        QTest::newRow("small cover is not the large one")
            << QStringList{"Attachment ID 3: type 'image/png', size 260 bytes, file name 'small_cover.png'"}
            << "small_cover=3|.png";
        // The expected text follows AllCoverArtTypes order, not report order: IDs 4, 3, 2, 1.
        QTest::newRow("all four kinds")
            << QStringList{Head,
                           "Track ID 0: audio (AAC)",
                           "Attachment ID 1: type 'image/png', size 9 bytes, file name "
                           "'small_cover_land.png'",
                           "Attachment ID 2: type 'image/jpeg', size 9 bytes, file name 'cover_land.jpg'",
                           "Attachment ID 3: type 'image/jpeg', size 9 bytes, file name 'small_cover.jpg'",
                           "Attachment ID 4: type 'image/jpeg', size 9 bytes, file name 'cover.jpg'"}
            << "cover=4|.jpg;small_cover=3|.jpg;cover_land=2|.jpg;small_cover_land=1|.png";
        QTest::newRow("long extension kept whole")
            << QStringList{"Attachment ID 1: type 'image/jpeg', size 9 bytes, file name 'cover.jpeg'",
                           "Attachment ID 2: type 'image/webp', size 9 bytes, file name 'cover_land.webp'"}
            << "cover=1|.jpeg;cover_land=2|.webp";
        // The extension is everything after the kind's name, here ".final.jpg".
        QTest::newRow("extension is what follows the kind's name")
            << QStringList{"Attachment ID 7: type 'image/jpeg', size 9 bytes, file name 'cover.final.jpg'"}
            << "cover=7|.final.jpg";
        QTest::newRow("extension case as written")
            << QStringList{"Attachment ID 5: type 'image/png', size 9 bytes, file name 'cover_land.PNG'"}
            << "cover_land=5|.PNG";
        // The later cover.jpg with ID 2 is dropped because a cover was already found.
        QTest::newRow("first line of a kind wins")
            << QStringList{"Attachment ID 1: type 'image/png', size 9 bytes, file name 'cover.png'",
                           "Attachment ID 2: type 'image/jpeg', size 9 bytes, file name 'cover.jpg'"}
            << "cover=1|.png";
        // The file name is the quoted text after the last "file name", so the 'cover.png' inside
        // the description is not taken.
        QTest::newRow("dots in type and description")
            << QStringList{"Attachment ID 1: type 'image/x.vendor.jpeg', size 9 bytes, description 'v1.2, "
                           "file "
                           "name 'cover.png'', file name 'cover_land.jpg'"}
            << "cover_land=1|.jpg";
        // The first two names do not begin with a kind's name; the third shows the name runs to
        // the final quote, keeping the inner quote in the extension.
        QTest::newRow("quotes in names")
            << QStringList{"Attachment ID 1: type 'image/png', size 9 bytes, file name 'it's cover.png'",
                           "Attachment ID 2: type 'image/png', size 9 bytes, file name 'x'cover.png'",
                           "Attachment ID 3: type 'image/jpeg', size 9 bytes, file name "
                           "'small_cover.o'k.jpg'"}
            << "small_cover=3|.o'k.jpg";
        // Each line breaks one rule: header line, wrong case, no extension, longer base name, name
        // not "cover.", non-numeric ID, missing closing quote.
        QTest::newRow("names that are not covers")
            << QStringList{"File 'a 'cover.jpg' b.mkv': container: Matroska",
                           "Attachment ID 1: type 'image/jpeg', size 9 bytes, file name 'Cover.jpg'",
                           "Attachment ID 2: type 'image/jpeg', size 9 bytes, file name 'cover'",
                           "Attachment ID 3: type 'image/jpeg', size 9 bytes, file name 'covers.jpg'",
                           "Attachment ID 4: type 'font/ttf', size 9 bytes, file name 'cover_font.ttf'",
                           "Attachment ID x: type 'image/jpeg', size 9 bytes, file name 'cover.jpg'",
                           "Attachment ID 5: type 'image/jpeg', size 9 bytes, file name 'cover.jpg' (cut"}
            << "";
        // An ID with a NUL or a space inside is rejected rather than cut to its first number.
        QTest::newRow("junk after the number")
            << QStringList{QStringLiteral("Attachment ID 6") + QChar(0) +
                               QStringLiteral("7: type 'image/jpeg', size 9 bytes, file name 'cover.jpg'"),
                           "Attachment ID 8 9: type 'image/jpeg', size 9 bytes, file name 'small_cover.jpg'"}
            << "";
    }

    void parseINFO()
    {
        QFETCH(QStringList, Report);
        TMKVCoverArts Covers;
        // The report is set directly, so ParseINFO is tested without running any tool.
        Covers.InfoText = Report;
        Covers.ParseINFO();
        QTEST(Describe(Covers), "Expected");
    }

    void loadExtractAndDestroy()
    {
        const QString Media =
            MakeMedia({"notes.txt=T", "cover.jpeg=J", "small_cover_land.png=P", "font.ttf=F"});
        QVERIFY(!Media.isEmpty());
        QStringList Copies;
        {
            TMKVCoverArts Covers;
            // With extraction off, the fields hold only extensions, as Describe shows.
            QCOMPARE(Covers.LoadFromFile(Media, false), mkvrcSuccess);
            QVERIFY(Covers.Loaded);
            QCOMPARE(Covers.FileSize, QFileInfo(Media).size());
            QVERIFY(Covers.InfoTextString.contains(QLatin1String("file name 'cover.jpeg'")));
            QCOMPARE(Describe(Covers), QStringLiteral("cover=2|.jpeg;small_cover_land=3|.png"));

            // Only the landscape-120 cover is copied out; the portrait field keeps its bare
            // extension.
            QCOMPARE(Covers.ExtractCoverArts(mkvcatsLandscape120), mkvrcSuccess);
            QVERIFY(Covers.PortraitSquare600 == QLatin1String(".jpeg"));
            QCOMPARE(ReadFile(Covers.Landscape120), ReadFile(FSources["P"]));

            // Reloading with extraction on copies every found cover into the private temporary
            // folder, each name ending in its kind's extension.
            QCOMPARE(Covers.LoadFromFile(Media, true), mkvrcSuccess);
            for (const TMKVCoverArtType Kind : {mkvcatPortraitSquare600, mkvcatLandscape120}) {
                QVERIFY(Covers.File(Kind).startsWith(FTempFolder + QStringLiteral("/TessalyInfo")));
                QCOMPARE(Covers.File(Kind), Covers.ExtractedFile(Kind));
                QCOMPARE(Covers.Extension(Kind),
                         Kind == mkvcatPortraitSquare600 ? QStringLiteral(".jpeg") : QStringLiteral(".png"));
                QVERIFY(Covers.File(Kind).endsWith(Covers.Extension(Kind)));
                Copies << Covers.File(Kind);
            }
            QCOMPARE(ReadFile(Covers.PortraitSquare600), ReadFile(FSources["J"]));
            QCOMPARE(ReadFile(Covers.Landscape120), ReadFile(FSources["P"]));
            // A kind absent from the file leaves both its path and ID empty.
            QCOMPARE(Covers.PortraitSquare120, QString());
            QCOMPARE(Covers.PortraitSquare120ID, QString());

            // A path the caller put into a field is never deleted with the set.
            Covers.PortraitSquare120 = FSources["U"];
        }
        // Once the set is gone, every copy it made must be deleted while the caller's file
        // remains.
        for (const QString &Copy : std::as_const(Copies))
            QVERIFY2(!QFile::exists(Copy), qPrintable(Copy));
        QVERIFY(QFile::exists(FSources["U"]));
    }

    void loadFailures_data()
    {
        // Script "-" means a path to no file, "" a file that is not executable, anything else a
        // script body.
        QTest::addColumn<QString>("Tool");
        QTest::addColumn<QString>("Script");
        QTest::addColumn<int>("Code");
        QTest::addColumn<bool>("Loaded");
        QTest::addColumn<QString>("Expected");

        // Both write a plausible output before failing: only the exit code may decide.
        QTest::newRow("identify exits 2") << "mkvmerge"
                                          << "for r; do :; done; echo \"Attachment ID 1: type 'image/jpeg', "
                                             "size 9 bytes, file name 'cover.jpg'\" > \"$r\"; exit 2"
                                          << mkvrcError << false << "";
        QTest::newRow("identify crashes") << "mkvmerge"
                                          << "kill -SEGV $$" << mkvrcProcessCrashed << false << "";
        QTest::newRow("identify cannot start") << "mkvmerge"
                                               << "" << mkvrcProcessNotStarted << false << "";
        QTest::newRow("mkvmerge missing") << "mkvmerge"
                                          << "-" << mkvrcMKVMergeNotFound << false << "";
        // The copy fails, so the field keeps the extension only.
        QTest::newRow("extraction exits 2") << "mkvextract"
                                            << "for a; do :; done; echo partial > \"${a#*:}\"; exit 2"
                                            << mkvrcSuccess << true << "cover=1|.jpg";
        QTest::newRow("extraction crashes") << "mkvextract"
                                            << "kill -SEGV $$" << mkvrcSuccess << true << "cover=1|.jpg";
    }

    void loadFailures()
    {
        QFETCH(QString, Tool);
        QFETCH(QString, Script);
        const QString Media = MakeMedia({"cover.jpg=J"});
        QVERIFY(!Media.isEmpty());
        QString Path;
        if (Script == QLatin1String("-"))
            Path = FBuilder->Path(QStringLiteral("no-such-tool"));
        else if (Script.isEmpty())
            Path = FBuilder->WriteText(QStringLiteral("not-executable"), "#!/bin/sh\n");
        else
            Path = WriteScript(QStringLiteral("fake-") + QTest::currentDataTag(), Script);
        (Tool == QLatin1String("mkvmerge") ? MKVMergePath : MKVExtractPath) = Path;

        TMKVCoverArts Covers;
        QTEST(Covers.LoadFromFile(Media, true), "Code");
        QTEST(Covers.Loaded, "Loaded");
        QTEST(Describe(Covers), "Expected");
        // No extracted copy is recorded when extraction fails, even one that wrote partial output.
        QCOMPARE(Covers.ExtractedFile(mkvcatPortraitSquare600), QString());
    }

    void save_data()
    {
        // Before lists the file's attachments; the four arguments are, in order, for cover,
        // small_cover, cover_land and small_cover_land: "" keeps, "DEL" removes, a token adds or
        // replaces.
        QTest::addColumn<QStringList>("Before");
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("Code");
        QTest::addColumn<QStringList>("After");

        // A kept cover is left in the file as it is: nothing is run, the file is not rewritten.
        QTest::newRow("keep everything")
            << QStringList{"notes.txt=T", "cover.jpg=J", "font.ttf=F", "small_cover.png=P"}
            << QStringList{"", "", "", ""} << mkvrcNotReached
            << QStringList{"cover.jpg=J", "font.ttf=F", "notes.txt=T", "small_cover.png=P"};
        QTest::newRow("long and odd names kept exactly")
            << QStringList{"cover.jpeg=J", "cover_land.webp=U", "small_cover.it's.png=P",
                           "small_cover_land.PNG=P"}
            << QStringList{"", "", "", ""} << mkvrcNotReached
            << QStringList{"cover.jpeg=J", "cover_land.webp=U", "small_cover.it's.png=P",
                           "small_cover_land.PNG=P"};
        QTest::newRow("delete one, add another")
            << QStringList{"cover.jpg=J", "small_cover.png=P", "font.ttf=F"}
            << QStringList{"DEL", "", "P", ""} << mkvrcSuccess
            << QStringList{"cover_land.png=P", "font.ttf=F", "small_cover.png=P"};
        // A new attachment is named after its kind plus the source's extension in lower case: "U"
        // (Poster.PNG) becomes cover_land.png.
        QTest::newRow("replace, named after the kind in lower case")
            << QStringList{"cover_land.jpg=J", "notes.txt=T"} << QStringList{"", "", "U", ""} << mkvrcSuccess
            << QStringList{"cover_land.png=U", "notes.txt=T"};
        QTest::newRow("odd names kept beside a replaced cover")
            << QStringList{"cover.jpeg=J", "small_cover.it's.png=P", "notes.txt=T"}
            << QStringList{"", "", "", "J"} << mkvrcSuccess
            << QStringList{"cover.jpeg=J", "notes.txt=T", "small_cover.it's.png=P", "small_cover_land.jpg=J"};
        QTest::newRow("all four new")
            << QStringList{"font.ttf=F"} << QStringList{"J", "P", "U", "P"} << mkvrcSuccess
            << QStringList{"cover.jpg=J", "cover_land.png=U", "font.ttf=F", "small_cover.png=P",
                           "small_cover_land.png=P"};
        QTest::newRow("delete all") << QStringList{"cover.jpg=J", "small_cover_land.png=P", "notes.txt=T"}
                                    << QStringList{"DEL", "DEL", "DEL", "DEL"} << mkvrcSuccess
                                    << QStringList{"notes.txt=T"};
        // With no cover in the file and nothing asked, no tool is run and NotReached is returned.
        QTest::newRow("nothing to do")
            << QStringList{"notes.txt=T", "font.ttf=F"} << QStringList{"", "", "", ""} << mkvrcNotReached
            << QStringList{"font.ttf=F", "notes.txt=T"};
        // Deleting kinds that are absent is also nothing to do.
        QTest::newRow("delete what is not there")
            << QStringList{"cover.jpg=J"} << QStringList{"", "DEL", "", "DEL"} << mkvrcNotReached
            << QStringList{"cover.jpg=J"};
        // An unreadable picture fails the save, and the file keeps its attachments unchanged.
        QTest::newRow("missing picture fails, covers stay")
            << QStringList{"cover.jpg=J", "notes.txt=T"} << QStringList{"", "", "missing", ""} << mkvrcError
            << QStringList{"cover.jpg=J", "notes.txt=T"};
    }

    void save()
    {
        QFETCH(QStringList, Before);
        QFETCH(QStringList, Arguments);
        QFETCH(int, Code);
        const QString Media = MakeMedia(Before);
        QVERIFY(!Media.isEmpty());
        // The "missing" token names a path that is never created, and it exists only during this
        // row.
        if (Arguments.contains(QLatin1String("missing")))
            FSources.insert(QStringLiteral("missing"), FBuilder->Path(QStringLiteral("missing.png")));
        // Taken before saving, so afterwards only the media file may differ; sources, pictures and
        // earlier fixtures must stay untouched.
        const QMap<QString, QString> Untouched = Snapshot(FBuilder->Dir());
        const QByteArray MediaBefore = ReadFile(Media);

        TMKVCoverArts Covers;
        Covers.PreserveFileDateTime = false;
        QCOMPARE(Covers.SaveToFile(Media, Argument(Arguments[0]), Argument(Arguments[1]),
                                   Argument(Arguments[2]), Argument(Arguments[3])),
                 Code);
        FSources.remove(QStringLiteral("missing"));
        // NothingToSave is set exactly when the code reports NotReached.
        QCOMPARE(Covers.NothingToSave, Code == mkvrcNotReached);
        QTEST(AttachmentsOf(Media), "After");
        // A successful save leaves a report; any other result must leave the media byte for byte
        // as before.
        if (Code == mkvrcSuccess)
            QVERIFY(!Covers.SaveReportString.isEmpty());
        else
            QCOMPARE(ReadFile(Media), MediaBefore);

        QMap<QString, QString> Now = Snapshot(FBuilder->Dir());
        Now.remove(Media);
        QMap<QString, QString> Expected = Untouched;
        Expected.remove(Media);
        QCOMPARE(Now, Expected);
    }

    void preserveFileDateTime_data()
    {
        QTest::addColumn<bool>("Preserve");
        QTest::newRow("preserved") << true;
        QTest::newRow("not preserved") << false;
    }

    void preserveFileDateTime()
    {
        QFETCH(bool, Preserve);
        const QString Media = MakeMedia({"cover.jpg=J"});
        QVERIFY(!Media.isEmpty());
        QFile File(Media);
        QVERIFY(File.open(QIODevice::ReadWrite));
        // Moved 400 days back so a kept time cannot be confused with the time of the save.
        QVERIFY(
            File.setFileTime(QDateTime::currentDateTime().addDays(-400), QFileDevice::FileModificationTime));
        File.close();
        const TFileTime Before = TFileTime::Of(Media);

        TMKVCoverArts Covers;
        Covers.PreserveFileDateTime = Preserve;
        QCOMPARE(Covers.SaveToFile(Media, CoverArtDeleteMarker, QString(), FSources["P"], QString()),
                 mkvrcSuccess);
        QCOMPARE(AttachmentsOf(Media), QStringList{"cover_land.png=P"});
        // The modification time after saving equals the earlier one exactly when preservation was
        // asked for.
        QCOMPARE(TFileTime::Of(Media) == Before, Preserve);
    }

    void failedRuns_data()
    {
        QTest::addColumn<QString>("Tool");
        QTest::addColumn<QString>("Script");
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("Code");
        QTest::addColumn<QStringList>("After");

        const QStringList Original{"cover.jpg=J", "notes.txt=T", "small_cover.png=P"};
        // Path of the real tool, which the wrapper scripts below run for every call they do not
        // fail.
        const QString Real = FixtureBuilder::Tool(QStringLiteral("mkvpropedit"));
        // Exits with 2 on a call with --delete-attachment while a flag file named after the script
        // exists, removing the flag; otherwise runs the real tool. failedRuns writes that flag.
        const QString FailDeletion = QStringLiteral("for a in \"$@\"; do if [ \"$a\" = --delete-attachment ] "
                                                    "&& [ -e \"$0.flag\" ]; then rm -f \"$0.flag\"; "
                                                    "exit 2; fi; done\nexec '%1' \"$@\"")
                                         .arg(Real);
        // Exits with 2 on any call that deletes an attachment, and runs the real tool for all
        // other calls.
        const QString FailEveryDeletion =
            QStringLiteral("for a in \"$@\"; do if [ \"$a\" = --delete-attachment ]; then exit 2; fi; "
                           "done\nexec '%1' \"$@\"")
                .arg(Real);

        QTest::newRow("mkvpropedit exits 2")
            << "mkvpropedit"
            << "exit 2" << QStringList{"DEL", "", "U", ""} << mkvrcError << Original;
        QTest::newRow("mkvpropedit crashes")
            << "mkvpropedit"
            << "kill -SEGV $$" << QStringList{"", "", "U", ""} << mkvrcProcessCrashed << Original;
        QTest::newRow("mkvpropedit cannot start")
            << "mkvpropedit"
            << "" << QStringList{"", "DEL", "", ""} << mkvrcProcessNotStarted << Original;
        QTest::newRow("mkvpropedit missing")
            << "mkvpropedit"
            << "-" << QStringList{"", "", "", ""} << mkvrcMKVPropEditNotFound << Original;
        // Removal and adding are one run: when it fails, nothing of it is in the file.
        QTest::newRow("removal fails with adding")
            << "mkvpropedit" << FailDeletion << QStringList{"U", "", "", ""} << mkvrcError << Original;
        QTest::newRow("removal of one, adding of another, fails")
            << "mkvpropedit" << FailEveryDeletion << QStringList{"", "DEL", "U", ""} << mkvrcError << Original;
        QTest::newRow("only removal, and it fails")
            << "mkvpropedit" << FailEveryDeletion << QStringList{"DEL", "DEL", "", ""} << mkvrcError
            << Original;
        // A failed identification stops the save before any change.
        QTest::newRow("identification fails")
            << "mkvmerge"
            << "exit 2" << QStringList{"", "", "U", ""} << mkvrcError << Original;
        QTest::newRow("identification crashes")
            << "mkvmerge"
            << "kill -SEGV $$" << QStringList{"DEL", "", "", ""} << mkvrcProcessCrashed << Original;
        // Covers that could not be copied out are left alone.
        QTest::newRow("extraction fails, keep")
            << "mkvextract"
            << "exit 2" << QStringList{"", "", "", ""} << mkvrcNotReached << Original;
        // The add still happens when existing covers could not be copied out.
        QTest::newRow("extraction fails, add another")
            << "mkvextract"
            << "exit 2" << QStringList{"", "", "U", ""} << mkvrcSuccess
            << QStringList{"cover.jpg=J", "cover_land.png=U", "notes.txt=T", "small_cover.png=P"};
        // Replacing and deleting still work when extraction crashes.
        QTest::newRow("extraction fails, replace and delete")
            << "mkvextract"
            << "kill -SEGV $$" << QStringList{"U", "DEL", "", ""} << mkvrcSuccess
            << QStringList{"cover.png=U", "notes.txt=T"};
        QTest::newRow("mkvextract missing") << "mkvextract"
                                            << "-" << QStringList{"", "DEL", "", ""} << mkvrcSuccess
                                            << QStringList{"cover.jpg=J", "notes.txt=T"};
    }

    void failedRuns()
    {
        QFETCH(QString, Tool);
        QFETCH(QString, Script);
        QFETCH(QStringList, Arguments);
        QFETCH(int, Code);
        const QString Media = MakeMedia({"notes.txt=T", "cover.jpg=J", "small_cover.png=P"});
        QVERIFY(!Media.isEmpty());

        QString Path;
        if (Script == QLatin1String("-")) {
            Path = FBuilder->Path(QStringLiteral("no-such-tool"));
        } else if (Script.isEmpty()) {
            Path = FBuilder->WriteText(QStringLiteral("not-executable"), "#!/bin/sh\n");
        } else {
            // Spaces in the data tag become hyphens so each row has its own script name.
            Path = WriteScript(
                QStringLiteral("fake-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')),
                Script);
            // Every script gets a fresh flag beside it; only FailDeletion reads and removes it.
            QVERIFY(FBuilder->WriteText(QFileInfo(Path).fileName() + QStringLiteral(".flag"), "").size() > 0);
        }
        if (Tool == QLatin1String("mkvpropedit"))
            MKVPropEditPath = Path;
        else if (Tool == QLatin1String("mkvmerge"))
            MKVMergePath = Path;
        else
            MKVExtractPath = Path;

        TMKVCoverArts Covers;
        QCOMPARE(Covers.SaveToFile(Media, Argument(Arguments[0]), Argument(Arguments[1]),
                                   Argument(Arguments[2]), Argument(Arguments[3])),
                 Code);
        // Real tools are restored before the file is read back.
        SetDefaultTools();
        QTEST(AttachmentsOf(Media), "After");
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestCoverArts)
#include "tst_coverarts.moc"
