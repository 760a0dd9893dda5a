/*
 * Tests TIniFile through the raw bytes it writes and reads. A new file is UTF-16 LE with a
 * byte-order mark and CR LF line ends unless UTF-8 is asked for. An existing file keeps its
 * encoding, its unknown lines and any extra marks across rewrites. Section and key names match
 * without regard to case. A write that would put a line break into a name or value is refused and
 * leaves the earlier value in place. A damaged file still gives up whatever can be parsed. Every
 * test works in its own QTemporaryDir.
 */
#include "TIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

// Empty when the file cannot be opened, so a missing file matches no expected content but an empty
// one.
QByteArray ReadAll(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void WriteAll(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    // On failure, QVERIFY returns only from this helper. The calling test goes on, but the failure
    // is already recorded.
    QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

QByteArray Utf16(const QString &Text)
{
    QStringEncoder Encoder(QStringEncoder::Utf16LE);
    // QStringEncoder is made without the WriteBom flag, so the mark FF FE is added here, exactly
    // once.
    return QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Text));
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void NewFileIsUtf16WithBomAndCrLf()
    {
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("velmora.ini"));
        TIniFile Ini(Name);
        Ini.WriteBool(QStringLiteral("Search"), QStringLiteral("Collect folders"), true);
        Ini.WriteInteger(QStringLiteral("Display"), QStringLiteral("Scaling"), 120);
        Ini.WriteString(QStringLiteral("Tags"), QStringLiteral("Default target type video"), QStringLiteral("50"));
        QVERIFY(Ini.UpdateFile());
        // Sections and keys come out in the order they were written, every line ends in CR LF, and
        // true is written as 1.
        QCOMPARE(ReadAll(Name), Utf16(QStringLiteral("[Search]\r\nCollect folders=1\r\n[Display]\r\nScaling=120\r\n"
                                                      "[Tags]\r\nDefault target type video=50\r\n")));
    }

    void ReadsWhatItWrote()
    {
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("velmora.ini"));
        {
            TIniFile Ini(Name);
            // The accented letter and the CJK characters check that non-ASCII text survives the
            // UTF-16 round trip.
            Ini.WriteString(QStringLiteral("Browser"), QStringLiteral("Path"), QStringLiteral("/home/u/Vidéos/日本"));
            Ini.WriteBool(QStringLiteral("Hints"), QStringLiteral("Beta"), false);
            QVERIFY(Ini.UpdateFile());
        }
        // A fresh object reads the file back, so nothing can come from the first object's memory.
        TIniFile Ini(Name);
        QCOMPARE(Ini.Encoding(), TIniFile::TEncoding::Utf16LE);
        // The section and key are looked up in a different case from the one they were written in.
        QCOMPARE(Ini.ReadString(QStringLiteral("browser"), QStringLiteral("PATH"), QString()),
                 QStringLiteral("/home/u/Vidéos/日本"));
        QCOMPARE(Ini.ReadBool(QStringLiteral("Hints"), QStringLiteral("Beta"), true), false);
        // A missing key gives back the default that was passed in.
        QCOMPARE(Ini.ReadBool(QStringLiteral("Hints"), QStringLiteral("Lumbra"), true), true);
    }

    // A folder name may hold a line break on Linux; written as it is, its second line would be a
    // setting of its own.
    void LineBreaksCannotWriteLinesOfTheirOwn()
    {
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("velmora.ini"));
        {
            TIniFile Ini(Name);
            QVERIFY(Ini.WriteString(QStringLiteral("Browser"), QStringLiteral("Path"), QStringLiteral("/home/u")));
            // A refused write returns false and keeps /home/u as the value.
            QVERIFY(!Ini.WriteString(QStringLiteral("Browser"), QStringLiteral("Path"),
                                     QStringLiteral("/tmp/x\n[Options]\r\nPreserve file date time=1")));
            QVERIFY(!Ini.WriteString(QStringLiteral("Browser"), QStringLiteral("a\nb"), QStringLiteral("1")));
            // A lone CR counts as a line break too.
            QVERIFY(!Ini.WriteString(QStringLiteral("x\r[Options]"), QStringLiteral("k"), QStringLiteral("1")));
            QVERIFY(Ini.UpdateFile());
        }
        TIniFile Ini(Name);
        QCOMPARE(Ini.ReadString(QStringLiteral("Browser"), QStringLiteral("Path"), QString()), QStringLiteral("/home/u"));
        // The refused value's fake [Options] header never reached the file.
        QVERIFY(!Ini.SectionExists(QStringLiteral("Options")));
        // Path is the only key in the section, so the refused key a\nb was not added.
        QCOMPARE(Ini.ReadSection(QStringLiteral("Browser")), QStringList{QStringLiteral("Path")});
    }

    void ValuesAsRead_data()
    {
        QTest::addColumn<QString>("Value");
        QTest::addColumn<bool>("Bool");
        QTest::addColumn<int>("Integer");
        // The integer reading decides the bool: zero is false and any other number is true. Text
        // with no number in it gives the default to both readers.
        QTest::newRow("zero") << "0" << false << 0;
        QTest::newRow("one") << "1" << true << 1;
        QTest::newRow("any other number is true") << "2" << true << 2;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("blanks around") << "  0  " << false << 0;
        QTest::newRow("no number keeps the default") << "yes" << true << 77;
        QTest::newRow("empty keeps the default") << "" << true << 77;
    }

    void ValuesAsRead()
    {
        QFETCH(QString, Value);
        QFETCH(bool, Bool);
        QFETCH(int, Integer);
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("a.ini"));
        // The line is written as raw bytes, so the value reaches the reader unchanged and skips
        // TIniFile's own checks on writing.
        WriteAll(Name, Utf16(QStringLiteral("[S]\r\nK=") + Value + QStringLiteral("\r\n")));
        TIniFile Ini(Name);
        QCOMPARE(Ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true), Bool);
        QCOMPARE(Ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 77), Integer);
    }

    // Whatever is in the file, reading never fails and keeps what it can.
    void DamagedFilesStillLoad_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        // A file with no mark is read as UTF-8.
        QTest::newRow("utf-8 without byte-order mark")
            << QByteArray("[Display]\nScaling=144\n");
        QTest::newRow("utf-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Display]\r\nScaling=144\r\n");
        QTest::newRow("junk lines and unknown keys")
            << Utf16(QStringLiteral("garbage\r\n=novalue\r\n[Display]\r\n;comment\r\n???\r\nUnknown=3\r\nScaling=144\r\n"));
        QTest::newRow("truncated last line")
            << Utf16(QStringLiteral("[Display]\r\nScaling=144\r\n[Log]\r\nWindow wi"));
        // Dropping the last byte leaves half a UTF-16 unit after X=1, yet the lines before it
        // still read.
        QTest::newRow("cut inside a character") << Utf16(QStringLiteral("[Display]\r\nScaling=144\r\nX=1")).chopped(1);
        QTest::newRow("cr only line ends") << Utf16(QStringLiteral("[Display]\rScaling=144\r"));
        // Raw bytes append a lone surrogate and a CR LF in UTF-16 LE after X=, and Scaling must
        // still read 144.
        QTest::newRow("unpaired surrogate after")
            << Utf16(QStringLiteral("[Display]\r\nScaling=144\r\nX=")) + QByteArray("\xFF\xDE\r\0\n\0", 6);
        // The explicit length keeps the array going past the NUL byte.
        QTest::newRow("binary noise after")
            << QByteArray("[Display]\nScaling=144\n\x00\x01\xff\xfe\x80garbage", 33);
    }

    void DamagedFilesStillLoad()
    {
        QFETCH(QByteArray, Bytes);
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("a.ini"));
        WriteAll(Name, Bytes);
        TIniFile Ini(Name);
        QCOMPARE(Ini.ReadInteger(QStringLiteral("Display"), QStringLiteral("Scaling"), 0), 144);
    }

    void RewriteKeepsUnknownLinesAndEncoding()
    {
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("a.fav"));
        // With no mark at the start, this file is rewritten as UTF-8 without one.
        WriteAll(Name, QByteArray("; kept\n[Paths]\nStreamPath0=/a/\n\n[Other]\nx=1\n"));
        TIniFile Ini(Name);
        Ini.WriteString(QStringLiteral("Paths"), QStringLiteral("StreamPath1"), QStringLiteral("/b/"));
        Ini.DeleteKey(QStringLiteral("Other"), QStringLiteral("X"));
        QVERIFY(Ini.UpdateFile());
        // Line ends become CR LF, and the comment and blank line stay. The new key follows the
        // last key of its section. The emptied [Other] keeps its header, and X deleted x=1 because
        // case is ignored.
        QCOMPARE(ReadAll(Name), QByteArray("; kept\r\n[Paths]\r\nStreamPath0=/a/\r\nStreamPath1=/b/\r\n\r\n[Other]\r\n"));
        QCOMPARE(TIniFile(Name).ReadSection(QStringLiteral("Paths")),
                 QStringList({QStringLiteral("StreamPath0"), QStringLiteral("StreamPath1")}));
    }

    void NamelessSectionKeepsItsHeader()
    {
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("a.ini"));
        // [ ] is a header with a blank name. It must stay a header, or y=2 would be read into [A].
        WriteAll(Name, QByteArray("top\n[A]\nx=1\n[ ]\ny=2\n"));
        TIniFile Ini(Name);
        QVERIFY(Ini.UpdateFile());
        // The line before any header is kept, and the blank name is written back trimmed to [].
        QCOMPARE(ReadAll(Name), QByteArray("top\r\n[A]\r\nx=1\r\n[]\r\ny=2\r\n"));
        QCOMPARE(TIniFile(Name).ReadSection(QStringLiteral("A")), QStringList{QStringLiteral("x")});
    }

    void NewPlainFileHasNoByteOrderMark()
    {
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("a.fav"));
        TIniFile Ini(Name, TIniFile::TEncoding::Utf8);
        Ini.WriteString(QStringLiteral("Paths"), QStringLiteral("StreamPath0"), QStringLiteral("/é/"));
        QVERIFY(Ini.UpdateFile());
        // UTF-8 was asked for, so there is no mark and é is written as UTF-8 bytes.
        QCOMPARE(ReadAll(Name), QStringLiteral("[Paths]\r\nStreamPath0=/é/\r\n").toUtf8());
    }

    // One byte-order mark is the encoding's and any further one is text: a file that starts with
    // more than one is written back the same, not one mark shorter at every rewrite.
    void ByteOrderMarksSurviveRewrites_data()
    {
        QTest::addColumn<QByteArray>("Input");
        QTest::addColumn<bool>("HeaderFirst"); // the mark is the encoding's, so "[s]" is a header
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF[s]\r\nk=v\r\n") << true;
        // The first mark sets UTF-8 and the second is text in front of [s], so no section s
        // exists.
        QTest::newRow("UTF-8, mark as text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[s]\r\nk=v\r\n") << false;
        QTest::newRow("UTF-8, three marks")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[s]\r\nk=v\r\n") << false;
        QTest::newRow("UTF-16 with mark") << Utf16(QStringLiteral("[s]\r\nk=v\r\n")) << true;
        QTest::newRow("UTF-16, mark as text") << Utf16(QStringLiteral("\uFEFF\uFEFF[s]\r\nk=v\r\n")) << false;
    }

    void ByteOrderMarksSurviveRewrites()
    {
        QFETCH(QByteArray, Input);
        QFETCH(bool, HeaderFirst);
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("velmora.ini"));
        WriteAll(Name, Input);
        // The second round rewrites what the first one wrote, so a mark lost on each rewrite would
        // show up here.
        for (int Round = 0; Round < 2; ++Round) {
            TIniFile Ini(Name);
            QCOMPARE(Ini.SectionExists(QStringLiteral("s")), HeaderFirst);
            QVERIFY(Ini.UpdateFile());
            QCOMPARE(ReadAll(Name), Input);
        }
    }

    void CreateUtf16FileIfMissing()
    {
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("velmora.ini"));
        QVERIFY(TIniFile::CreateUtf16FileIfMissing(Name));
        // A newly created file holds only the UTF-16 LE mark.
        QCOMPARE(ReadAll(Name), QByteArray("\xFF\xFE"));
        WriteAll(Name, QByteArray("[A]\nB=1\n"));
        QVERIFY(TIniFile::CreateUtf16FileIfMissing(Name));
        // The call still returns true when the file is already there.
        QCOMPARE(ReadAll(Name), QByteArray("[A]\nB=1\n")); // an existing file is left alone
    }

    void UnwritableFolderFailsWithoutCrashing()
    {
        // A folder under /proc, which cannot be created there.
        TIniFile Ini(QStringLiteral("/proc/velmora-no-such-dir/velmora.ini"));
        Ini.WriteBool(QStringLiteral("A"), QStringLiteral("B"), true);
        QVERIFY(!Ini.UpdateFile());
        // After the failed save, the written value still reads back from memory.
        QCOMPARE(Ini.ReadBool(QStringLiteral("A"), QStringLiteral("B"), false), true);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
