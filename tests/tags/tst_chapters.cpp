/*
 * Tests TMKVChapters in four areas: reading chapters from a real Matroska file through mkvextract,
 * parsing chapter XML from lines and from files in several encodings, ordering tag targets by
 * editions and chapters, and converting chapter times to seconds. initTestCase points TMPDIR at a
 * private folder and muxes the TwoEditions text into one audio-only fixture that most tests share.
 * Rows about failures swap MKVExtractPath for small shell scripts made by FakeExtract. cleanup
 * restores the real path after every test and requires that no TessalyInfo temporary file was left
 * behind, and expected results are compared as the one-line strings Describe builds.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVChapters.h"
#include "TMKVTags.h"
#include "TagTestUtil.h"
#include "TextLines.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Two editions; the first has a title over two lines, a nested atom and a chapter without
// displays, the second one chapter.
const QString TwoEditions = QStringLiteral(
    "<?xml version=\"1.0\"?>\n"
    "<Chapters>\n"
    "  <EditionEntry>\n"
    "    <EditionUID>100</EditionUID>\n"
    "    <EditionFlagDefault>1</EditionFlagDefault>\n"
    "    <ChapterAtom>\n"
    "      <ChapterUID>11</ChapterUID>\n"
    "      <ChapterTimeStart>00:00:00.000</ChapterTimeStart>\n"
    "      <ChapterDisplay>\n"
    "        <ChapterString>First &amp; foremost\n"
    "second line</ChapterString>\n"
    "        <ChapterLanguage>eng</ChapterLanguage>\n"
    "      </ChapterDisplay>\n"
    "      <ChapterAtom>\n"
    "        <ChapterUID>111</ChapterUID>\n"
    "        <ChapterTimeStart>00:00:00.200</ChapterTimeStart>\n"
    "        <ChapterDisplay>\n"
    "          <ChapterString>Nested</ChapterString>\n"
    "          <ChapterLanguage>ger</ChapterLanguage>\n"
    "        </ChapterDisplay>\n"
    "      </ChapterAtom>\n"
    "    </ChapterAtom>\n"
    "    <ChapterAtom>\n"
    "      <ChapterUID>12</ChapterUID>\n"
    "      <ChapterTimeStart>00:00:00.500</ChapterTimeStart>\n"
    "      <ChapterTimeEnd>00:00:00.900</ChapterTimeEnd>\n"
    "      <ChapterFlagHidden>1</ChapterFlagHidden>\n"
    "    </ChapterAtom>\n"
    "  </EditionEntry>\n"
    "  <EditionEntry>\n"
    "    <EditionUID>200</EditionUID>\n"
    "    <EditionFlagHidden>1</EditionFlagHidden>\n"
    "    <ChapterAtom>\n"
    "      <ChapterUID>21</ChapterUID>\n"
    "      <ChapterTimeStart>00:00:00.100</ChapterTimeStart>\n"
    "    </ChapterAtom>\n"
    "  </EditionEntry>\n"
    "</Chapters>\n");

// Splits on line ends with SplitTextLines, the same splitting every other input in these tests
// goes through.
QStringList Lines(const char *Text)
{
    return SplitTextLines(QString::fromUtf8(Text));
}

// Editions and chapters in one line: "E100[h0d1]{11@00:00:00.000 'Title'/eng;12}|E200...", a chapter
// without UID as "?".
QString Describe(const TMKVChapters &Chapters)
{
    // Edition flags are always printed, so an edition without them shows [h0d0]. Chapter times,
    // flags and displays appear only when set, and chapter flags print as text, so a hidden flag
    // alone shows as [1|].
    QStringList Editions;
    for (const auto &Edition : Chapters.Editions) {
        QStringList Atoms;
        for (const auto &Chapter : Edition->Chapters) {
            QString Atom = Chapter->ChapterUID.isEmpty() ? QStringLiteral("?") : Chapter->ChapterUID;
            if (!Chapter->ChapterTimeStart.isEmpty())
                Atom += QLatin1Char('@') + Chapter->ChapterTimeStart;
            if (!Chapter->ChapterTimeEnd.isEmpty())
                Atom += QLatin1Char('-') + Chapter->ChapterTimeEnd;
            if (!Chapter->ChapterFlagHidden.isEmpty() || !Chapter->ChapterFlagEnabled.isEmpty())
                Atom += QStringLiteral("[%1|%2]").arg(Chapter->ChapterFlagHidden, Chapter->ChapterFlagEnabled);
            for (const auto &Display : Chapter->Displays)
                Atom += QStringLiteral(" '%1'/%2").arg(Display->ChapterString, Display->ChapterLanguage);
            Atoms << Atom;
        }
        Editions << QStringLiteral("E%1[h%2d%3]{%4}")
                        .arg(Edition->EditionUID)
                        .arg(Edition->EditionFlagHidden)
                        .arg(Edition->EditionFlagDefault)
                        .arg(Atoms.join(QLatin1Char(';')));
    }
    return Editions.join(QLatin1Char('|'));
}

// A stand-in for mkvextract: writes Body into the file after --redirect-output and exits with
// ExitCode, or kills itself when ExitCode is negative.
QString FakeExtract(const QString &Folder, const QString &Name, const QString &Body, int ExitCode)
{
    const QString Path = QDir(Folder).filePath(Name);
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        return {};
    // The body goes to its own file so the script only has to quote a path, not XML with quotes
    // and line breaks.
    const QString BodyFile = Path + QStringLiteral(".body");
    QFile Out(BodyFile);
    if (!Out.open(QIODevice::WriteOnly))
        return {};
    Out.write(Body.toUtf8());
    Out.close();
    // The script walks its arguments and copies the body to whatever path follows
    // --redirect-output, so the loader finds an output file as it would after a real run.
    QString Script = QStringLiteral("#!/bin/sh\nout=\nwhile [ $# -gt 0 ]; do\n"
                                    "  if [ \"$1\" = --redirect-output ]; then out=\"$2\"; fi\n  shift\ndone\n"
                                    "cat '%1' > \"$out\"\n")
                         .arg(BodyFile);
    // kill -SEGV ends the shell by a signal, which QProcess reports as a crash exit; any other
    // ExitCode becomes the script's exit status.
    Script += ExitCode < 0 ? QStringLiteral("kill -SEGV $$\n") : QStringLiteral("exit %1\n").arg(ExitCode);
    File.write(Script.toUtf8());
    File.close();
    // The owner's execute bit lets it start; the noexec row relies on WriteText leaving that bit
    // unset.
    File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Path;
}

QStringList TempLeftovers()
{
    // QDir::tempPath follows TMPDIR on Unix, so this lists only the private folder set in
    // initTestCase.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("TessalyInfo*")}, QDir::Files);
}

} // namespace

class TestChapters : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary folder with the shared fixture, the fake tools and every written file;
    // all of it goes when the test object is destroyed.
    FixtureBuilder FBuilder;
    QString FTempFolder;
    QString FMedia;
    // The extract path chosen by the tool setup, put back after each test that replaced it.
    QString FRealExtract;

private slots:
    void initTestCase()
    {
        // A private temporary folder, so leftovers of other test programs running at the same time
        // cannot be mistaken for ours.
        FTempFolder = FBuilder.Path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(FTempFolder));
        // Set before any tool runs, so the loaders and the child processes they start use this
        // folder.
        qputenv("TMPDIR", QFile::encodeName(FTempFolder));
        SetToolPathsFromProgramFolder(QString());
        FRealExtract = MKVExtractPath;
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.ChaptersXml = TwoEditions;
        // Made once; what is read back from this file is the reference that several tests compare
        // against.
        FMedia = FBuilder.Make(Recipe);
        QVERIFY2(!FMedia.isEmpty(), qPrintable(FBuilder.LastError()));
    }

    void cleanup()
    {
        // Restored before the leftover check, because a failing QCOMPARE returns at once and would
        // otherwise leave a fake tool in place for the next test.
        MKVExtractPath = FRealExtract;
        QCOMPARE(TempLeftovers(), QStringList());
    }

    void readsChaptersOfARealFile()
    {
        TMKVChapters Chapters;
        QCOMPARE(Chapters.LoadFromFile(FMedia), mkvrcSuccess);
        QCOMPARE(Chapters.FileName, FMedia);
        QVERIFY(!Chapters.TextXML.isEmpty());
        // mkvmerge stores times with nine fraction digits and adds a language to every display; the
        // nested atom's fields overwrite its parent's and its display is appended, and its closing
        // line ends the parent.
        QCOMPARE(Describe(Chapters),
                 QStringLiteral("E100[h0d1]{111@00:00:00.200000000 'First & foremost\r\nsecond line'/eng "
                                "'Nested'/ger;12@00:00:00.500000000-00:00:00.900000000[1|]}"
                                "|E200[h1d0]{21@00:00:00.100000000}"));
        // Lookups answer the position or the pointer for a known UID, and -1 or nullptr for an
        // unknown one.
        QCOMPARE(Chapters.FindEditionByUIDIndex(QStringLiteral("200")), 1);
        QCOMPARE(Chapters.FindEditionByUIDIndex(QStringLiteral("300")), -1);
        QCOMPARE(Chapters.FindEditionByUID(QStringLiteral("200")), Chapters.Editions[1].get());
        QCOMPARE(Chapters.FindEditionByUID(QStringLiteral("300")), nullptr);
        QCOMPARE(Chapters.Editions[0]->FindChapterUIDIndex(QStringLiteral("12")), 1);
        // UID 11 is not found because the nested atom's 111 overwrote it, as the expected
        // description shows.
        QCOMPARE(Chapters.Editions[0]->FindChapterUIDIndex(QStringLiteral("11")), -1);

        // Loading again starts from an empty structure.
        QCOMPARE(Chapters.LoadFromFile(FMedia), mkvrcSuccess);
        // Two editions, not four: the second load replaced the first.
        QCOMPARE(Chapters.Editions.size(), size_t(2));
    }

    void mkvmergeRefusesAnEditionWithoutChapters()
    {
        // Such an edition cannot be put into a file with mkvmerge, so it is only met in text.
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.ChaptersXml = QStringLiteral("<?xml version=\"1.0\"?>\n<Chapters>\n  <EditionEntry>\n"
                                          "    <EditionUID>5</EditionUID>\n  </EditionEntry>\n</Chapters>\n");
        // The empty path means the mkvmerge run did not pass the exit-status check.
        QVERIFY(FBuilder.Make(Recipe).isEmpty());

        TMKVChapters Chapters;
        // LoadXML still accepts the text and keeps the edition with no atoms.
        QCOMPARE(Chapters.LoadXML(SplitTextLines(Recipe.ChaptersXml)), mkvrcSuccess);
        QCOMPARE(Describe(Chapters), QStringLiteral("E5[h0d0]{}"));
    }

    void fileWithoutChaptersHasNoEditions()
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        const QString Media = FBuilder.Make(Recipe);
        QVERIFY(!Media.isEmpty());
        TMKVChapters Chapters;
        // A file without chapters still loads successfully with empty text, whereas LoadXML
        // answers an error when it finds no edition.
        QCOMPARE(Chapters.LoadFromFile(Media), mkvrcSuccess);
        QCOMPARE(Chapters.TextXML, QStringList());
        QVERIFY(Chapters.Editions.empty());
    }

    void failedLoads_data()
    {
        QTest::addColumn<QString>("Tool");
        QTest::addColumn<QString>("Media");
        QTest::addColumn<int>("Result");
        QTest::addColumn<int>("Editions");

        const QString Valid = TwoEditions;
        // An empty Tool keeps the real mkvextract and an empty Media the shared fixture; other
        // Media names are resolved in the builder's folder.
        QTest::newRow("missing media file") << QString() << QStringLiteral("missing.mka") << mkvrcFileOpenError << 0;
        QTest::newRow("media is a folder") << QString() << QStringLiteral(".") << mkvrcFileOpenError << 0;
        QTest::newRow("no mkvextract") << QStringLiteral("none") << QString() << mkvrcMKVExtractNotFound << 0;
        // A text file named .mkv goes to the real mkvextract, and the load must report a general
        // error.
        QTest::newRow("not a Matroska file") << QString() << QStringLiteral("text") << mkvrcError << 0;
        // The output file exists and even holds chapters, but the run failed.
        QTest::newRow("exit 2 with output") << QStringLiteral("exit2") << QString() << mkvrcError << 0;
        QTest::newRow("other error exit") << QStringLiteral("exit7") << QString() << mkvrcError << 0;
        // Exit 1 is taken as a warning, so the two editions the script wrote are read.
        QTest::newRow("exit 1 is a warning") << QStringLiteral("exit1") << QString() << mkvrcSuccess << 2;
        QTest::newRow("tool crashes") << QStringLiteral("crash") << QString() << mkvrcProcessCrashed << 0;
        // The script exists but has no execute bit, so it cannot be started.
        QTest::newRow("tool cannot start") << QStringLiteral("noexec") << QString() << mkvrcProcessNotStarted << 0;
    }

    void failedLoads()
    {
        QFETCH(QString, Tool);
        QFETCH(QString, Media);
        QFETCH(int, Result);
        QFETCH(int, Editions);

        QString MediaFile = FMedia;
        if (Media == QLatin1String("text"))
            MediaFile = FBuilder.WriteText(QStringLiteral("not-matroska.mkv"), QStringLiteral("hello\n"));
        else if (!Media.isEmpty())
            MediaFile = FBuilder.Path(Media);

        if (Tool == QLatin1String("none")) {
            MKVExtractPath = FBuilder.Path(QStringLiteral("no-such-mkvextract"));
        } else if (Tool == QLatin1String("exit2")) {
            MKVExtractPath = FakeExtract(FBuilder.Dir(), QStringLiteral("extract-exit2"), TwoEditions, 2);
        } else if (Tool == QLatin1String("exit7")) {
            MKVExtractPath = FakeExtract(FBuilder.Dir(), QStringLiteral("extract-exit7"), TwoEditions, 7);
        } else if (Tool == QLatin1String("exit1")) {
            MKVExtractPath = FakeExtract(FBuilder.Dir(), QStringLiteral("extract-exit1"), TwoEditions, 1);
        } else if (Tool == QLatin1String("crash")) {
            MKVExtractPath = FakeExtract(FBuilder.Dir(), QStringLiteral("extract-crash"), TwoEditions, -1);
        } else if (Tool == QLatin1String("noexec")) {
            MKVExtractPath = FBuilder.WriteText(QStringLiteral("extract-noexec"), QStringLiteral("#!/bin/sh\n"));
        }

        TMKVChapters Chapters;
        // Editions loaded beforehand must be gone after a failed load, as the expected count of 0
        // checks.
        Chapters.LoadXML(SplitTextLines(TwoEditions));
        QCOMPARE(Chapters.LoadFromFile(MediaFile), Result);
        // FileName records the requested file even when the load fails.
        QCOMPARE(Chapters.FileName, MediaFile);
        QCOMPARE(int(Chapters.Editions.size()), Editions);
    }

    void loadXML_data()
    {
        QTest::addColumn<QStringList>("Text");
        QTest::addColumn<int>("Result");
        QTest::addColumn<QString>("Expected");

        // A text without a Chapters line is refused even when it holds an edition.
        QTest::newRow("no Chapters line") << Lines("<EditionEntry>\n<EditionUID>1</EditionUID>\n</EditionEntry>")
                                          << mkvrcError << QString();
        // The Chapters line must start in the first column, while its letter case does not matter,
        // as the lowercase and uppercase rows show.
        QTest::newRow("indented Chapters line")
            << Lines(" <Chapters>\n<EditionEntry>\n<EditionUID>1</EditionUID>\n</EditionEntry>\n</Chapters>")
            << mkvrcError << QString();
        QTest::newRow("Chapters without editions") << Lines("<chapters>\n</chapters>") << mkvrcError << QString();
        QTest::newRow("empty") << QStringList() << mkvrcError << QString();
        QTest::newRow("garbage") << Lines("\x01\x02<<>>\n</\n<Chapters\n>>>") << mkvrcError << QString();
        // Stray lines and text after a closing tag are skipped, a doubled bracket leaves >y as the
        // chapter UID, and a missing closing Chapters line is no error.
        QTest::newRow("garbage inside an edition")
            << Lines("<CHAPTERS>\n<EditionEntry>\n</</>\n<EditionUID>x</EditionUID>junk\n<ChapterAtom>\n"
                     "<<ChapterUID>>y</ChapterUID>\n</ChapterAtom>\n</EditionEntry>")
            << mkvrcSuccess << QStringLiteral("Ex[h0d0]{>y}");
        // The unclosed EditionUID takes the following lines, joined with CR LF, up to the first
        // closing tag, so the atom inside it never becomes a chapter.
        QTest::newRow("an element left open swallows the lines up to the next closing tag")
            << Lines("<Chapters>\n<EditionEntry>\n<EditionUID>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>\n"
                     "</ChapterAtom>\n</EditionEntry>\n</Chapters>")
            << mkvrcSuccess << QStringLiteral("E\r\n<ChapterAtom>\r\n<ChapterUID>1[h0d0]{}");
        QTest::newRow("text ends after the edition's opening line")
            << Lines("<Chapters>\n<EditionEntry>") << mkvrcSuccess << QStringLiteral("E[h0d0]{}");
        // The atom is recorded, but the expected string shows the UID on the text's last line is
        // not, so the atom prints as ?.
        QTest::newRow("text ends after an atom's opening line")
            << Lines("<Chapters>\n<EditionEntry>\n<EditionUID>7</EditionUID>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>")
            << mkvrcSuccess << QStringLiteral("E7[h0d0]{?}");
        QTest::newRow("truncated mid-atom")
            << Lines("<Chapters>\n<EditionEntry>\n<EditionUID>7</EditionUID>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>\n"
                     "</ChapterAtom>\n<ChapterAtom>\n<ChapterUID>2</ChapterUID>\n<ChapterTimeStart>00:01")
            << mkvrcSuccess << QStringLiteral("E7[h0d0]{1;2}");
        // The display is kept with an empty string and an empty language.
        QTest::newRow("truncated mid-display")
            << Lines("<Chapters>\n<EditionEntry>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>\n<ChapterDisplay>\n"
                     "<ChapterString>Part")
            << mkvrcSuccess << QStringLiteral("E[h0d0]{1 ''/}");
        // A second EditionEntry line with no closing line before it does not start a new edition;
        // its UID replaces the first.
        QTest::newRow("no closing edition line")
            << Lines("<Chapters>\n<EditionEntry>\n<EditionUID>1</EditionUID>\n<EditionEntry>\n<EditionUID>2</EditionUID>")
            << mkvrcSuccess << QStringLiteral("E2[h0d0]{}");
        // UIDs are kept as text, so values no 64-bit integer holds, even negative ones, come back
        // unchanged.
        QTest::newRow("UIDs beyond 64 bits are kept as text")
            << Lines("<Chapters>\n<EditionEntry>\n<EditionUID>123456789012345678901234567890</EditionUID>\n"
                     "<ChapterAtom>\n<ChapterUID>-99999999999999999999999</ChapterUID>\n</ChapterAtom>\n"
                     "</EditionEntry>\n</Chapters>")
            << mkvrcSuccess << QStringLiteral("E123456789012345678901234567890[h0d0]{-99999999999999999999999}");
        // Edition flags must read as 32-bit integers: abc, 99999999999, -2147483649 and an empty
        // value all give 0, while -5 and 2147483647 are kept.
        QTest::newRow("flags that are not 32-bit numbers")
            << Lines("<Chapters>\n<EditionEntry>\n<EditionFlagHidden>abc</EditionFlagHidden>\n"
                     "<EditionFlagDefault>99999999999</EditionFlagDefault>\n</EditionEntry>\n"
                     "<EditionEntry>\n<EditionFlagHidden>-5</EditionFlagHidden>\n"
                     "<EditionFlagDefault>2147483647</EditionFlagDefault>\n</EditionEntry>\n"
                     "<EditionEntry>\n<EditionFlagHidden>-2147483649</EditionFlagHidden>\n"
                     "<EditionFlagDefault></EditionFlagDefault>\n</EditionEntry>\n</Chapters>")
            << mkvrcSuccess << QStringLiteral("E[h0d0]{}|E[h-5d2147483647]{}|E[h0d0]{}");
        QTest::newRow("chapter flags are kept as text")
            << Lines("<Chapters>\n<EditionEntry>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>\n"
                     "<ChapterFlagHidden>abc</ChapterFlagHidden>\n<ChapterFlagEnabled>-5</ChapterFlagEnabled>\n"
                     "</ChapterAtom>\n</EditionEntry>\n</Chapters>")
            << mkvrcSuccess << QStringLiteral("E[h0d0]{1[abc|-5]}");
        // Entities are decoded, a display with only an IETF language prints an empty language, and
        // a display opened and closed on one line keeps an empty string.
        QTest::newRow("title over two lines, display without language, newer display elements")
            << Lines("<Chapters>\n<EditionEntry>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>\n<ChapterDisplay>\n"
                     "<ChapterString>one\n  two &lt;b&gt;</ChapterString>\n<ChapLanguageIETF>en</ChapLanguageIETF>\n"
                     "</ChapterDisplay>\n<ChapterDisplay><ChapterString>x</ChapterString></ChapterDisplay>\n"
                     "</ChapterAtom>\n</EditionEntry>\n</Chapters>")
            << mkvrcSuccess << QStringLiteral("E[h0d0]{1 'one\r\n  two <b>'/ ''/}");
        // Each nested atom's UID overwrites the one above it, and the innermost closing line ends
        // the whole outer atom. The outer closing lines and the ChapterTimeEnd between them
        // therefore leave no trace, and atom 4 follows as a sibling.
        QTest::newRow("atoms nested twice end with the innermost")
            << Lines("<Chapters>\n<EditionEntry>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>\n<ChapterAtom>\n"
                     "<ChapterUID>2</ChapterUID>\n<ChapterAtom>\n<ChapterUID>3</ChapterUID>\n</ChapterAtom>\n"
                     "<ChapterTimeEnd>00:00:09</ChapterTimeEnd>\n</ChapterAtom>\n</ChapterAtom>\n<ChapterAtom>\n"
                     "<ChapterUID>4</ChapterUID>\n</ChapterAtom>\n</EditionEntry>\n</Chapters>")
            << mkvrcSuccess << QStringLiteral("E[h0d0]{3;4}");
    }

    void loadXML()
    {
        QFETCH(QStringList, Text);
        QFETCH(int, Result);
        QFETCH(QString, Expected);

        TMKVChapters Chapters;
        // Loaded first so each row also shows that earlier editions are replaced, or cleared when
        // the row expects an error and an empty description.
        Chapters.LoadXML(SplitTextLines(TwoEditions));
        QCOMPARE(Chapters.LoadXML(Text), Result);
        QCOMPARE(Describe(Chapters), Expected);
    }

    // The text cut after every character, and with every line doubled or dropped: the reader
    // keeps what it read, never runs past the lines, and answers 0 exactly when it found an edition.
    void loadXMLOfDamagedText()
    {
        const auto Check = [](const QStringList &Text, const QString &What) {
            TMKVChapters Chapters;
            const int Result = Chapters.LoadXML(Text);
            // Whatever the damage, the result must be an error exactly when no edition was kept.
            // No more than three editions may come out, one more than the intact text holds.
            if (Result != (Chapters.Editions.empty() ? mkvrcError : mkvrcSuccess) || Chapters.Editions.size() > 3)
                QFAIL(qPrintable(What));
        };
        // Cut runs up to the full length inclusive, so the first check sees an empty list and the
        // last the whole text.
        for (qsizetype Cut = 0; Cut <= TwoEditions.size(); ++Cut)
            Check(SplitTextLines(TwoEditions.left(Cut)), QStringLiteral("cut at %1").arg(Cut));
        const QStringList Whole = SplitTextLines(TwoEditions);
        for (qsizetype Line = 0; Line < Whole.size(); ++Line) {
            QStringList Dropped = Whole;
            Dropped.removeAt(Line);
            Check(Dropped, QStringLiteral("line %1 dropped").arg(Line));
            QStringList Doubled = Whole;
            Doubled.insert(Line, Whole.at(Line));
            Check(Doubled, QStringLiteral("line %1 doubled").arg(Line));
        }
    }

    void loadXMLFromFile_data()
    {
        QTest::addColumn<QString>("Encoding");
        QTest::newRow("UTF-8 without mark") << QStringLiteral("utf8");
        QTest::newRow("UTF-8 with mark") << QStringLiteral("utf8bom");
        QTest::newRow("UTF-16 LE with mark") << QStringLiteral("utf16le");
        QTest::newRow("UTF-16 BE with mark") << QStringLiteral("utf16be");
    }

    void loadXMLFromFile()
    {
        QFETCH(QString, Encoding);
        // Ten lines ended by CR LF, with accented Latin and Japanese characters, so each encoding
        // and byte order mark must be decoded rather than read as raw bytes.
        const QString Text = QStringLiteral("<Chapters>\r\n<EditionEntry>\r\n<ChapterAtom>\r\n<ChapterUID>1</ChapterUID>\r\n"
                                            "<ChapterDisplay>\r\n<ChapterString>Ça déjà 日本</ChapterString>\r\n"
                                            "</ChapterDisplay>\r\n</ChapterAtom>\r\n</EditionEntry>\r\n</Chapters>\r\n");
        QByteArray Bytes;
        if (Encoding == QLatin1String("utf8")) {
            Bytes = Text.toUtf8();
        } else if (Encoding == QLatin1String("utf8bom")) {
            Bytes = "\xEF\xBB\xBF" + Text.toUtf8();
        } else {
            // WriteBom puts FF FE or FE FF before the UTF-16 text.
            QStringEncoder Encoder(Encoding == QLatin1String("utf16le") ? QStringConverter::Utf16LE
                                                                        : QStringConverter::Utf16BE,
                                   QStringConverter::Flag::WriteBom);
            Bytes = Encoder.encode(Text);
        }
        const QString Name = FBuilder.Path(QStringLiteral("chapters-") + Encoding + QStringLiteral(".xml"));
        QFile File(Name);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        File.close();

        TMKVChapters Chapters;
        QCOMPARE(Chapters.LoadXMLFromFile(Name), mkvrcSuccess);
        // Ten lines: the byte order mark is not part of the first line and the final CR LF adds no
        // empty line.
        QCOMPARE(Chapters.TextXML.size(), 10);
        QCOMPARE(Describe(Chapters), QStringLiteral("E[h0d0]{1 'Ça déjà 日本'/}"));
    }

    void loadXMLFromMissingFileThrows()
    {
        TMKVChapters Chapters;
        Chapters.LoadXML(SplitTextLines(TwoEditions));
        // A missing XML file throws rather than answering a result code, unlike LoadFromFile with
        // a missing media file.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 Chapters.LoadXMLFromFile(FBuilder.Path(QStringLiteral("missing.xml"))));
        // The editions loaded before are already cleared when the exception leaves.
        QVERIFY(Chapters.Editions.empty());
    }

    void compareTargets_data()
    {
        QTest::addColumn<QString>("Structure");
        QTest::addColumn<QString>("LeftEdition");
        QTest::addColumn<QString>("LeftChapter");
        QTest::addColumn<QString>("RightEdition");
        QTest::addColumn<QString>("RightChapter");
        // Sign is the expected sign of CompareTargets(Left, Right); the test also checks that
        // swapping the sides flips it.
        QTest::addColumn<int>("Sign");

        const QString Two = QStringLiteral("two");
        // The "two" structure is the shared fixture, whose first edition holds chapters 111 and 12
        // in that order after the nested atom's overwrite.
        QTest::newRow("no targets, no edition with an empty UID") << Two << "" << "" << "" << "" << 0;
        QTest::newRow("editions in file order") << Two << "200" << "" << "100" << "" << 1;
        // A target naming an edition the file lacks sorts before every edition in it, so 100
        // against 999 gives a positive sign.
        QTest::newRow("edition not in the file comes first") << Two << "100" << "" << "999" << "" << 1;
        // When both editions are missing from the file they compare equal, whatever their
        // chapters.
        QTest::newRow("two editions not in the file") << Two << "998" << "12" << "999" << "11" << 0;
        // AB and ab are different editions, with AB first in the file, so UIDs are not compared
        // case-insensitively.
        QTest::newRow("editions compare exactly") << QStringLiteral("cased") << "AB" << "" << "ab" << "" << -1;
        QTest::newRow("chapters in file order") << Two << "100" << "12" << "100" << "111" << 1;
        // Chapter 21 belongs to the second edition, so within edition 100 it counts as missing and
        // sorts first.
        QTest::newRow("chapter not in the edition comes first") << Two << "100" << "111" << "100" << "21" << 1;
        QTest::newRow("same edition not in the file") << Two << "999" << "12" << "999" << "111" << 0;
        // Targets without an EditionUID match the edition whose UID is empty, where chapter 2
        // follows chapter 1.
        QTest::newRow("edition with an empty UID orders chapters") << QStringLiteral("empty") << "" << "2" << ""
                                                                   << "1" << 1;
    }

    void compareTargets()
    {
        QFETCH(QString, Structure);
        QFETCH(QString, LeftEdition);
        QFETCH(QString, LeftChapter);
        QFETCH(QString, RightEdition);
        QFETCH(QString, RightChapter);
        QFETCH(int, Sign);

        TMKVChapters Chapters;
        if (Structure == QLatin1String("two")) {
            QCOMPARE(Chapters.LoadFromFile(FMedia), mkvrcSuccess);
        } else if (Structure == QLatin1String("cased")) {
            Chapters.LoadXML(Lines("<Chapters>\n<EditionEntry>\n<EditionUID>AB</EditionUID>\n</EditionEntry>\n"
                                   "<EditionEntry>\n<EditionUID>ab</EditionUID>\n</EditionEntry>\n</Chapters>"));
        } else {
            Chapters.LoadXML(Lines("<Chapters>\n<EditionEntry>\n<ChapterAtom>\n<ChapterUID>1</ChapterUID>\n"
                                   "</ChapterAtom>\n<ChapterAtom>\n<ChapterUID>2</ChapterUID>\n</ChapterAtom>\n"
                                   "</EditionEntry>\n</Chapters>"));
        }
        TMKVTags Document;
        const auto Make = [&Document](const QString &Edition, const QString &Chapter) {
            // Every target gets TargetTypeValue 30; UIDs are added only when the row names them.
            QList<QPair<QString, QString>> Targets{{QStringLiteral("TargetTypeValue"), QStringLiteral("30")}};
            if (!Edition.isEmpty())
                Targets << qMakePair(QStringLiteral("EditionUID"), Edition);
            if (!Chapter.isEmpty())
                Targets << qMakePair(QStringLiteral("ChapterUID"), Chapter);
            return AddRootTag(Document, Targets);
        };
        const TMKVRootTag *Left = Make(LeftEdition, LeftChapter);
        const TMKVRootTag *Right = Make(RightEdition, RightChapter);
        // Only the sign is compared, so any magnitude CompareTargets answers is accepted.
        const auto SignOf = [](int Value) { return (Value > 0) - (Value < 0); };
        QCOMPARE(SignOf(Chapters.CompareTargets(Left, Right)), Sign);
        QCOMPARE(SignOf(Chapters.CompareTargets(Right, Left)), -Sign);
    }

    void chapterTimeToSeconds_data()
    {
        QTest::addColumn<QString>("Time");
        QTest::addColumn<double>("Seconds");
        QTest::newRow("half a second") << QStringLiteral("00:01:30.500000000") << 90.5;
        QTest::newRow("an hour") << QStringLiteral("01:00:00.000000000") << 3600.0;
        // 12 h 34 min 56.25 s: 12*3600 + 34*60 + 56.25 = 45296.25.
        QTest::newRow("all fields") << QStringLiteral("12:34:56.250000000") << 45296.25;
        QTest::newRow("nanoseconds") << QStringLiteral("00:00:01.000000001") << 1.000000001;
        QTest::newRow("short fraction") << QStringLiteral("00:00:02.5") << 2.5;
        // Only nine fraction digits count, so the trailing 9 is dropped.
        QTest::newRow("digits past nine are ignored") << QStringLiteral("00:00:00.1234567899") << 0.123456789;
        QTest::newRow("no fraction") << QStringLiteral("00:00:07") << 7.0;
        // A fraction that does not start with a digit counts as zero.
        QTest::newRow("fraction without digits") << QStringLiteral("00:00:07.x5") << 7.0;
        // Fields holding letters or a sign count as 0, so only the .500 fraction remains.
        QTest::newRow("fields that are not numbers") << QStringLiteral("ab:-1:+3.500") << 0.5;
        QTest::newRow("empty") << QString() << 0.0;
        // A string too short to hold the fields gives 0.
        QTest::newRow("too short") << QStringLiteral("1") << 0.0;
    }

    void chapterTimeToSeconds()
    {
        QFETCH(QString, Time);
        QFETCH(double, Seconds);
        // QCOMPARE compares doubles with qFuzzyCompare, so the nanosecond row is checked only to
        // that precision.
        QCOMPARE(ChapterTimeToSeconds(Time), Seconds);
    }
};

// Runs without a GUI application; the moc output is included here because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestChapters)
#include "tst_chapters.moc"
