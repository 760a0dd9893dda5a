// Tags files as people and other programs write them, read through LoadFromXMLFile: every tag is
// read, or the load says it could not read the file. An import never silently shows nothing.
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "TagTestUtil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// The WriteBom flag makes the encoder emit a byte order mark first, so the UTF-16 rows carry their
// mark.
QByteArray Encoded(QStringConverter::Encoding Encoding, const QString &Text)
{
    QStringEncoder Encoder(Encoding, QStringConverter::Flag::WriteBom);
    return Encoder.encode(Text);
}

// One movie title and one track-level artist with non-ASCII letters, as a person writes it.
const QString Film = QStringLiteral("<Tags>\n"
                                    "  <Tag>\n"
                                    "    <Targets>\n"
                                    "      <TargetTypeValue>50</TargetTypeValue>\n"
                                    "    </Targets>\n"
                                    "    <Simple>\n"
                                    "      <Name>TITLE</Name>\n"
                                    "      <String>Caf\u00e9</String>\n"
                                    "    </Simple>\n"
                                    "  </Tag>\n"
                                    "  <Tag>\n"
                                    "    <Targets>\n"
                                    "      <TargetTypeValue>30</TargetTypeValue>\n"
                                    "    </Targets>\n"
                                    "    <Simple>\n"
                                    "      <Name>ARTIST</Name>\n"
                                    "      <String>M\u00fcller</String>\n"
                                    "    </Simple>\n"
                                    "  </Tag>\n"
                                    "</Tags>\n");
// Dump of Film: the movie root first, then the track-level root; every row that reads the file
// whole must give exactly this.
const QString FilmTree = QStringLiteral("TargetTypeValue=50: TITLE=Caf\u00e9\nTargetTypeValue=30: ARTIST=M\u00fcller");

} // namespace

class TestTagsXMLFiles : public QObject
{
    Q_OBJECT

private:
    // Each row writes its bytes into a file here, named after the row's data tag.
    QTemporaryDir FDir;

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        QVERIFY(FDir.isValid());
    }

    void LoadFromXMLFile_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<int>("Code");
        QTest::addColumn<QString>("Tree");
        // Rows with this code must also leave the tree empty: a failed load keeps no part of the
        // file.
        const int Unreadable = mkvrcNotTagsXML;

        // A UTF-8 mark, an XML declaration and a commented-out DOCTYPE come before the Tags
        // element.
        QTest::newRow("mkvextract's own layout")
            << ("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <!DOCTYPE Tags SYSTEM \"matroskatags.dtd\"> -->\n" +
                Film.toUtf8())
            << 0 << FilmTree;
        QTest::newRow("comment line after Tags")
            << QString(Film).replace("<Tags>\n", "<Tags>\n  <!-- movie -->\n").toUtf8() << 0 << FilmTree;
        QTest::newRow("comments between and inside elements, also over lines")
            << QString(Film)
                   .replace("  <Tag>\n", "  <!-- next tag -->\n  <Tag> <!-- a tag -->\n")
                   .replace("<Name>", "<!-- field\n      -->\n      <Name>")
                   .replace("Caf\u00e9", "Caf<!-- acute -->\u00e9")
                   .replace("</Targets>", "<!--\n        levels: 50 album, 30 track\n      -->\n    </Targets>")
                   .toUtf8()
            << 0 << FilmTree;
        QTest::newRow("blank lines") << QString(Film).replace("\n", "\n\n").toUtf8() << 0 << FilmTree;
        QTest::newRow("DOCTYPE lines")
            << ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Tags SYSTEM \"matroskatags.dtd\">\n" +
                Film.toUtf8())
            << 0 << FilmTree;
        QTest::newRow("DOCTYPE with an internal subset over lines")
            << ("<?xml version=\"1.0\"?>\n<!DOCTYPE Tags [\n  <!ELEMENT Tags (Tag+)>\n  <!ELEMENT Tag (Targets?, "
                "Simple+)>\n]>\n" +
                Film.toUtf8())
            << 0 << FilmTree;
        // The declared encoding decides how the bytes are decoded, in double or single quotes and
        // under the alias latin1.
        QTest::newRow("ISO-8859-1") << ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + Film.toLatin1()) << 0
                                    << FilmTree;
        QTest::newRow("Latin-1 in single quotes, CR LF")
            << ("<?xml version='1.0' encoding='latin1' standalone='yes'?>\r\n" +
                QString(Film).replace("\n", "\r\n").toLatin1())
            << 0 << FilmTree;
        // toLatin1 cannot hold the euro sign and writes '?'; replacing that with 0x80, the
        // windows-1252 euro byte, gives a file only that code page reads right. The replace acts
        // on Film's bytes before the declaration is prepended, so its '?' stays.
        QTest::newRow("windows-1252 with a euro sign")
            << ("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" +
                QString(Film).replace("M\u00fcller", "M\u00fcller \u20ac").toLatin1().replace('?', '\x80'))
            << 0 << QString(FilmTree).replace("M\u00fcller", "M\u00fcller \u20ac");
        QTest::newRow("UTF-16 LE with mark, CR LF")
            << Encoded(QStringConverter::Utf16LE,
                       "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + QString(Film).replace("\n", "\r\n"))
            << 0 << FilmTree;
        QTest::newRow("UTF-16 BE with mark")
            << Encoded(QStringConverter::Utf16BE, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + Film) << 0
            << FilmTree;
        // A byte order mark overrides the declared encoding.
        QTest::newRow("UTF-8 with mark under a Latin-1 declaration: the mark wins")
            << ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + Film.toUtf8()) << 0 << FilmTree;
        // With no mark, bytes declared UTF-16 but laid out as UTF-8 must still give the tree.
        QTest::newRow("UTF-8 saved under an old UTF-16 declaration")
            << ("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + Film.toUtf8()) << 0 << FilmTree;
        // An empty Tags element in each of these forms loads with success and no roots, so Loaded
        // and LoadFailed are both false.
        QTest::newRow("empty Tags on one line") << QByteArray("<?xml version=\"1.0\"?>\n<Tags></Tags>\n") << 0 << "";
        QTest::newRow("empty Tags on two lines") << QByteArray("<Tags>\r\n</Tags>\r\n") << 0 << "";
        QTest::newRow("empty Tags closing itself") << QByteArray("<Tags />") << 0 << "";
        QTest::newRow("Tags holding only a comment") << QByteArray("<Tags>\n<!-- <Tag> -->\n</Tags>") << 0 << "";

        // From here on, input that is not tags XML must fail with mkvrcNotTagsXML rather than load
        // as an empty document.
        QTest::newRow("empty file") << QByteArray() << Unreadable << "";
        QTest::newRow("plain text") << QByteArray("TITLE=Film\nARTIST=Someone\n") << Unreadable << "";
        // A fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
        QRandomGenerator Random(20240611);
        QByteArray Noise(4096, '\0');
        for (char &C : Noise)
            C = char(Random.bounded(256));
        QTest::newRow("random bytes") << Noise << Unreadable << "";
        QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html>\n<html>\n<body>\n<p>Tags</p>\n</body>\n</html>\n")
                                   << Unreadable << "";
        QTest::newRow("chapters file")
            << QByteArray("<?xml version=\"1.0\"?>\n<Chapters>\n  <EditionEntry>\n    <ChapterAtom>\n"
                          "      <ChapterTimeStart>00:00:00.000</ChapterTimeStart>\n    </ChapterAtom>\n"
                          "  </EditionEntry>\n</Chapters>\n")
            << Unreadable << "";
        QTest::newRow("Tags only inside a comment") << QByteArray("<!-- <Tags>\n</Tags> -->\n") << Unreadable << "";
        // Without a declaration the Latin-1 letters are not valid UTF-8, and the load is expected
        // to fail rather than show wrong letters.
        QTest::newRow("Latin-1 bytes without a declaration")
            << Film.toLatin1() << Unreadable << "";
        QTest::newRow("an encoding nobody knows")
            << ("<?xml version=\"1.0\" encoding=\"x-no-such-code\"?>\n" + Film.toUtf8()) << Unreadable << "";
        // Written by scripts rather than by mkvextract: several elements share a line.
        QTest::newRow("the whole document on one line")
            << QByteArray("<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets><Simple><Name>TITLE</Name>"
                          "<String>Tom &amp; Jerry</String><Simple><Name>SUBTITLE</Name><String>Two\nlines</String>"
                          "</Simple></Simple></Tag></Tags>")
            << 0 << "TargetTypeValue=50: TITLE=Tom & Jerry{SUBTITLE=Two\r\nlines}";
        QTest::newRow("a SimpleTag on one line")
            << QString(Film)
                   .replace(QStringLiteral("    <Simple>\n      <Name>TITLE</Name>\n      <String>Caf\u00e9</String>\n    </Simple>"),
                            QStringLiteral("<Simple><Name>TITLE</Name><String>Caf\u00e9</String></Simple>"))
                   .toUtf8()
            << 0 << FilmTree;
        // Here String is never closed, and the whole file is refused.
        QTest::newRow("elements on one line, not well-formed")
            << QByteArray("<Tags><Tag><Simple><Name>TITLE</Name><String>x</Simple></Tag></Tags>") << Unreadable << "";
        // ParseTagsXML keeps the TrackUID root of these lines and answers true; reading a file,
        // stopping before the end counts as failure and nothing is kept.
        QTest::newRow("a Tag after a block the reader stops at")
            << QByteArray("<Tags>\n<Tag>\n<Targets>\n<TrackUID>1</TrackUID>\n</Targets>\n<Other/>\n</Tag>\n<Tag>\n"
                          "<Simple>\n<Name>N</Name>\n</Simple>\n</Tag>\n</Tags>")
            << Unreadable << "";
        // Attributes on Tags are accepted here, although ParseTagsXML does not take such a line as
        // its start line.
        QTest::newRow("Tags element with attributes")
            << QString(Film).replace("<Tags>", "<Tags xmlns=\"urn:x\">").toUtf8() << 0 << FilmTree;
        // Element names are matched in their case, so <tag> blocks make the file unreadable; the
        // replace leaves Tags alone, since it only matches Tag followed by '>'.
        QTest::newRow("Tag in lower case") << QString(Film).replace("Tag>", "tag>").toUtf8() << Unreadable << "";
    }

    void LoadFromXMLFile()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(int, Code);
        QFETCH(QString, Tree);
        // A data tag may contain '/', which would make a subdirectory path, so it is replaced.
        const QString Name = FDir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace('/', '_') + ".xml");
        QFile File(Name);
        QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A short write would make the load test something other than the row's bytes.
        QCOMPARE(File.write(Bytes), Bytes.size());
        File.close();

        TMKVTags Document;
        QCOMPARE(Document.LoadFromXMLFile(Name), Code);
        QCOMPARE(Dump(Document), Tree);
        // LoadFailed mirrors a non-zero code, Loaded means at least one root was read, and
        // FileName is set even when the load fails.
        QCOMPARE(Document.LoadFailed, Code != mkvrcSuccess);
        QCOMPARE(Document.Loaded, !Tree.isEmpty());
        QCOMPARE(Document.FileName, Name);
    }

    void UnreadableFileHasAText()
    {
        // Both texts are pinned, so any change of wording in ResultCodeToText shows up here.
        QCOMPARE(ResultCodeToText(mkvrcNotTagsXML),
                 QStringLiteral("Error the file holds no tags XML that can be read whole."));
        QCOMPARE(ResultCodeToText(mkvrcSaveAfterFailedLoad),
                 QStringLiteral("The tags were not saved: they could not be read from the file first."));
    }
};

QTEST_GUILESS_MAIN(TestTagsXMLFiles)
#include "tst_tagsxmlfiles.moc"
