/*
 * Tests reading and writing text files as lists of lines. ReadTextFileLines reads UTF-8, dropping
 * a leading mark, and splits on CR LF or on CR or LF alone. It keeps empty lines but adds none for
 * a final break. ReadXMLTextFileLines also follows a mark or a declaration on the first line, and
 * gives no value when the bytes cannot be decoded exactly. WriteTextFileLines replaces the file
 * with UTF-8 behind a mark and a CR LF after every line, which is what JoinTextLines produces. A
 * missing file to read, or a path where nothing can be written, throws std::runtime_error.
 */
#include "TextFileLines.h"
#include "TextLines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace velmora;

namespace {

QByteArray ReadBytes(const QString &FileName)
{
    QFile File(FileName);
    // A file that cannot be opened reads as <missing>, which no expected content matches.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

bool WriteBytes(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    // A short write counts as a failure, just as a failed open does.
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Bytes) == Bytes.size();
}

} // namespace

class TestTextFileLines : public QObject
{
    Q_OBJECT

private slots:
    void ReadTextFileLines_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QStringList>("Lines");
        // Neither an empty file nor one holding only the mark has any line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only the byte-order mark") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        QTest::newRow("byte-order mark dropped")
            << QByteArray("\xEF\xBB\xBF+ EBML head\n|+ EBML version: 1\n")
            << QStringList{QStringLiteral("+ EBML head"), QStringLiteral("|+ EBML version: 1")};
        QTest::newRow("no break at the end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("mixed") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        // LF followed by CR is not one break: the CR starts a new, empty line.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        // A break at the very end adds no line, but the empty lines before it stay.
        QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\n\n") << QStringList{"", "", "x", ""};
        QTest::newRow("UTF-8") << QByteArray(
                                      "\xEF\xBB\xBF<String>\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2</String>\r\n")
                               << QStringList{QStringLiteral("<String>\u00e9t\u00e9 \u6f22</String>")};
        // Only a mark at the very start is dropped. One after the first line stays as U+FEFF.
        QTest::newRow("mark inside the text is text") << QByteArray("a\n\xEF\xBB\xBF"
                                                                    "b")
                                                      << QStringList{"a", QStringLiteral("\ufeffb")};
    }

    void ReadTextFileLines()
    {
        QFETCH(QByteArray, Bytes);
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("report.txt"));
        QVERIFY(WriteBytes(FileName, Bytes));
        // QTEST compares against the Lines column directly, without a QFETCH.
        QTEST(velmora::ReadTextFileLines(FileName), "Lines");
    }

    void ReadingAMissingFileThrows()
    {
        QTemporaryDir Dir;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 velmora::ReadTextFileLines(Dir.filePath(QStringLiteral("none"))));
        // On a missing file the XML reader throws rather than giving no value, which is what it
        // does for undecodable text.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 velmora::ReadXMLTextFileLines(Dir.filePath(QStringLiteral("none"))));
    }

    // XML files name their encoding; a text that cannot be decoded faithfully is refused rather
    // than read with replacement characters. An empty list of lines means refused here.
    void ReadXMLTextFileLines_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QStringList>("Lines");
        const QString Cafe = QStringLiteral("<a>Caf\u00e9</a>");
        QTest::newRow("UTF-8 without anything") << QByteArray("<a>Caf\xC3\xA9</a>\n") << QStringList{Cafe};
        QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBF<a>Caf\xC3\xA9</a>") << QStringList{Cafe};
        QTest::newRow("declared ISO-8859-1")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>Caf\xE9</a>")
            << QStringList{"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", Cafe};
        QTest::newRow("declared in single quotes among other attributes")
            << QByteArray("<?xml version='1.0' encoding = 'iso-8859-1' standalone='no' ?>\n<a>Caf\xE9</a>")
            << QStringList{"<?xml version='1.0' encoding = 'iso-8859-1' standalone='no' ?>", Cafe};
        QTest::newRow("declared ISO-8859-15, euro at A4")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<a>\xA4</a>")
            << QStringList{"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", QStringLiteral("<a>\u20ac</a>")};
        // Without a mark, the reader must tell UTF-16 LE from the zero bytes alone. The explicit
        // length keeps those zeros in the array.
        QTest::newRow("UTF-16 LE without mark") << QByteArray("<\0a\0>\0\xE9\0\n\0", 10)
                                                << QStringList{QStringLiteral("<a>\u00e9")};
        QTest::newRow("UTF-32 BE with mark") << QByteArray("\0\0\xFE\xFF\0\0\0<\0\0\0\xE9", 12)
                                             << QStringList{QStringLiteral("<\u00e9")};
        // A line break before the declaration turns it into plain text, so the E9 byte then fails
        // as UTF-8.
        QTest::newRow("declaration not at the start is no declaration")
            << QByteArray("\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>Caf\xE9</a>") << QStringList{};
        QTest::newRow("Latin-1 bytes read as UTF-8") << QByteArray("<a>Caf\xE9</a>") << QStringList{};
        // A lead byte with nothing after it is refused rather than replaced.
        QTest::newRow("UTF-8 cut inside a letter") << QByteArray("<a>Caf\xC3") << QStringList{};
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n<a/>") << QStringList{};
    }

    void ReadXMLTextFileLines()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(QStringList, Lines);
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("tags.xml"));
        QVERIFY(WriteBytes(FileName, Bytes));
        const std::optional<QStringList> Read = velmora::ReadXMLTextFileLines(FileName);
        // First checks whether a value came back at all. An empty expected list means none should.
        QCOMPARE(Read.has_value(), !Lines.isEmpty());
        if (Read)
            QCOMPARE(*Read, Lines);
    }

    void JoinTextLines()
    {
        QCOMPARE(velmora::JoinTextLines({}), QString());
        // A single empty line still gets its CR LF, while no lines give an empty string.
        QCOMPARE(velmora::JoinTextLines({QString()}), QStringLiteral("\r\n"));
        QCOMPARE(velmora::JoinTextLines({QStringLiteral("a"), QStringLiteral("\u00e9")}),
                 QStringLiteral("a\r\n\u00e9\r\n"));
    }

    void WriteTextFileLines()
    {
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("media.mkv.xml"));
        QVERIFY(WriteBytes(FileName, QByteArray(1000, 'x'))); // replaced entirely, not overwritten in place
        const QStringList Lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                                QStringLiteral("<Tags>"), QStringLiteral("  <String>\u00e9\u6f22</String>"),
                                QStringLiteral("</Tags>")};
        velmora::WriteTextFileLines(FileName, Lines);
        // The 1000 bytes are gone, and the file starts with the UTF-8 mark.
        QCOMPARE(ReadBytes(FileName),
                 QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Tags>\r\n"
                            "  <String>\xC3\xA9\xE6\xBC\xA2</String>\r\n</Tags>\r\n"));
        // Reading back gives the same lines, since the reader drops the mark and splits on CR LF.
        QCOMPARE(velmora::ReadTextFileLines(FileName), Lines);

        velmora::WriteTextFileLines(FileName, {});
        // With no lines, the file holds only the mark.
        QCOMPARE(ReadBytes(FileName), QByteArray("\xEF\xBB\xBF"));
    }

    void WriteFailuresThrow_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::newRow("missing folder") << QStringLiteral("missing/media.mkv.xml");
        QTest::newRow("a folder") << QStringLiteral("folder");
        // A path that passes through a plain file as if it were a folder.
        QTest::newRow("below a file") << QStringLiteral("plain/media.mkv.xml");
    }

    void WriteFailuresThrow()
    {
        QFETCH(QString, Name);
        QTemporaryDir Dir;
        // The folder and the plain file serve the last two rows, but every row makes them.
        QVERIFY(QDir(Dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(WriteBytes(Dir.filePath(QStringLiteral("plain")), "x"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 velmora::WriteTextFileLines(Dir.filePath(Name), {QStringLiteral("<Tags>")}));
    }

    void WritingToAFullDeviceThrows()
    {
        // /dev/full accepts the open and fails every write, like a full disk.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        // The open succeeds here, so only the failed write can cause the throw.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, velmora::WriteTextFileLines(QStringLiteral("/dev/full"),
                                                                                 {QStringLiteral("<Tags>")}));
    }
};

QTEST_GUILESS_MAIN(TestTextFileLines)
#include "tst_textfilelines.moc"
