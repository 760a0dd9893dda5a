/*
 * Checks the text a user sees when an outside tool fails. ToolOutputTail turns the raw bytes a
 * tool printed into a short, printable tail, and ReadToolOutputTail does the same for a report
 * file. ToolFailureText builds the one-line error message from a result code, a file name and what
 * the tool said. The tail tests feed line-ending variants, broken UTF-8, control characters and
 * oversized input, and expect only the last whole lines, with control characters written out as
 * \xNN escapes. The failure-text tests cover both the overload taking a plain message and tool
 * name and the one taking a TToolResult.
 */
#include "MKVResultCodes.h"
#include "ToolFailureText.h"
#include "ToolOutputTail.h"
#include "ToolRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

QString Numbered(int From, int To, const QString &Separator = QStringLiteral("\n"))
{
    QStringList Lines;
    for (int i = From; i <= To; ++i)
        Lines << QStringLiteral("line %1").arg(i);
    return Lines.join(Separator);
}

} // namespace

class TestToolOutput : public QObject
{
    Q_OBJECT

private slots:
    void TailIsSafeText_data()
    {
        QTest::addColumn<QByteArray>("Printed");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("nothing") << QByteArray() << QString();
        // Lines holding only blanks count as empty, so a report made only of them yields an empty
        // string, not a blank line.
        QTest::newRow("only blank lines") << QByteArray("\n\r\n  \n\t\n") << QString();
        QTest::newRow("line feeds and CR LF") << QByteArray("a\r\nb\nc") << QStringLiteral("a\nb\nc");
        // A lone CR ends a line as well, so each progress update stays a line of its own instead
        // of being run together with the next.
        QTest::newRow("progress lines end with CR")
            << QByteArray("Progress: 10%\rProgress: 100%\r\nDone.\n")
            << QStringLiteral("Progress: 10%\nProgress: 100%\nDone.");
        // A UTF-8 byte-order mark at the start is dropped rather than shown.
        QTest::newRow("byte-order mark of a redirected report")
            << QByteArray("\xEF\xBB\xBF" "Error: (mkvextract) bad\n") << QStringLiteral("Error: (mkvextract) bad");
        // Each invalid byte becomes one U+FFFD: 0xFF is never valid, and 0xC3 starts a two-byte
        // sequence that the following blank does not complete.
        QTest::newRow("invalid UTF-8") << QByteArray("bad \xFF\xC3 byte") << QStringLiteral("bad \uFFFD\uFFFD byte");
        QTest::newRow("UTF-8 kept") << QByteArray("\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2") << QStringLiteral("\u00e9t\u00e9 \u6f22");
        // ESC, BEL, NUL and the C1 control U+009B (bytes C2 9B) are written out as \x escapes, so
        // no terminal sequence can take effect where the text is shown.
        QTest::newRow("terminal escapes, bell, NUL, C1")
            << (QByteArray("\x1b[31mred\x1b[0m\a") + '\0' + "end\xC2\x9B")
            << QStringLiteral("\\x1b[31mred\\x1b[0m\\x07\\x00end\\x9b");
        // A tab turns into one blank, each line is trimmed, and the empty lines are removed.
        QTest::newRow("tabs, blanks around lines, blank lines")
            << QByteArray("  a\tb  \n\n\n c \n") << QStringLiteral("a b\nc");
        // U+2028 (bytes E2 80 A8) splits a line just like a line feed.
        QTest::newRow("Unicode line separators") << QByteArray("a\xE2\x80\xA8" "b") << QStringLiteral("a\nb");
        QTest::newRow("only the last lines") << Numbered(1, 30).toUtf8() << Numbered(11, 30);
        // Twenty lines, the limit itself, come through whole.
        QTest::newRow("exactly the line limit") << Numbered(1, 20).toUtf8() << Numbered(1, 20);
        // The 5000-byte line does not fit in the byte window, so only part of it is read; a
        // partial first line is dropped rather than shown cut.
        QTest::newRow("a line cut by the byte limit is left out")
            << QByteArray(5000, 'x') + "\nlast line\n" << QStringLiteral("last line");
        // 6000 bytes of two-byte characters: the cut may fall inside one, which is dropped whole.
        QTest::newRow("one long line cut inside a character")
            << QString(3000, QChar(0xE9)).toUtf8() + "x" << QString(2047, QChar(0xE9)) + QStringLiteral("x");
    }

    void TailIsSafeText()
    {
        QFETCH(QByteArray, Printed);
        QFETCH(QString, Expected);
        QCOMPARE(ToolOutputTail(Printed), Expected);
    }

    void BinaryOutputStaysBounded()
    {
        // 100000 control bytes and then a line break: the cut first line is dropped, leaving only
        // "the end".
        const QString Tail = ToolOutputTail(QByteArray(100000, '\x01') + "\nthe end");
        QCOMPARE(Tail, QStringLiteral("the end"));
        // With no line break at all, the one line is kept in part. It is cut to exactly
        // ToolOutputTailBytes characters after escaping, starts with an ellipsis (U+2026) to mark
        // the cut and ends on a whole \x01 escape.
        const QString Escaped = ToolOutputTail(QByteArray(100000, '\x01'));
        QCOMPARE(Escaped.size(), ToolOutputTailBytes);
        QVERIFY(Escaped.startsWith(QChar(0x2026)));
        QVERIFY(Escaped.endsWith(QStringLiteral("\\x01")));
    }

    void TailOfAFile()
    {
        QTemporaryDir Dir;
        const QString Big = Dir.filePath(QStringLiteral("report.txt"));
        QFile File(Big);
        QVERIFY(File.open(QIODevice::WriteOnly));
        // A byte-order mark, then 50000 CR LF lines: only the last twenty must come back, with CR
        // LF read as a single line break.
        File.write("\xEF\xBB\xBF");
        File.write(Numbered(1, 50000, QStringLiteral("\r\n")).toUtf8());
        File.close();
        QCOMPARE(ReadToolOutputTail(Big), Numbered(49981, 50000));
        // A file that cannot be opened gives an empty string rather than an error.
        QCOMPARE(ReadToolOutputTail(Dir.filePath(QStringLiteral("missing"))), QString());
        // A file without end: only a tail's worth is read, never the whole.
        QCOMPARE(ReadToolOutputTail(QStringLiteral("/dev/zero")).size(), ToolOutputTailBytes);
    }

    void FailureText_data()
    {
        QTest::addColumn<QString>("What");
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<int>("Code");
        QTest::addColumn<QString>("Message");
        QTest::addColumn<QString>("Tool");
        QTest::addColumn<QString>("Expected");
        // The message is the result code's text after "Error while <What>: <FileName>, ", followed
        // by the tool's words in parentheses under the tool's name.
        QTest::newRow("with the tool's words")
            << "loading tags" << "/m/a.mkv" << mkvrcError << "Error: (mkvextract) bad" << "mkvextract"
            << "Error while loading tags: /m/a.mkv, Unknown error occured. (mkvextract said: Error: (mkvextract) bad)";
        // With no words and no tool name, no parenthesis is added.
        QTest::newRow("nothing said")
            << "saving tags" << "/m/a.mkv" << mkvrcMKVPropEditNotFound << QString() << QString()
            << "Error while saving tags: /m/a.mkv, Error mkvpropedit not found.";
        // Words but no tool name: they are credited to "the tool".
        QTest::newRow("tool without a name")
            << "saving tags" << "a.mkv" << mkvrcError << "bad" << QString()
            << "Error while saving tags: a.mkv, Unknown error occured. (the tool said: bad)";
        // A line break in the tool's words is written as the two characters \n, so the message
        // stays on one line.
        QTest::newRow("several lines stay on one line")
            << "loading chapters" << "a.mkv" << mkvrcError << "first\nsecond" << "mkvextract"
            << "Error while loading chapters: a.mkv, Unknown error occured. (mkvextract said: first\\nsecond)";
        // The file name gets the same escaping: its line break and ESC byte come out as \n and
        // \x1b.
        QTest::newRow("a file name with a line break and an escape")
            << "loading tags" << "two\nlines\x1b.mkv" << mkvrcProcessTimedOut << QString() << QString()
            << "Error while loading tags: two\\nlines\\x1b.mkv, The tool did not finish in time and was stopped.";
    }

    void FailureText()
    {
        QFETCH(QString, What);
        QFETCH(QString, FileName);
        QFETCH(int, Code);
        QFETCH(QString, Message);
        QFETCH(QString, Tool);
        QFETCH(QString, Expected);
        QCOMPARE(ToolFailureText(What, FileName, Code, Message, Tool), Expected);
    }

    void FailureTextOfARun()
    {
        // The TToolResult overload takes the words and the tool name from the result; an empty
        // Output together with a tool name reads "said nothing".
        TToolResult Crashed;
        Crashed.ExitCode = mkvrcProcessCrashed;
        Crashed.ToolName = QStringLiteral("mkvinfo");
        QCOMPARE(ToolFailureText(QStringLiteral("loading tags"), QStringLiteral("a.mkv"), Crashed.ExitCode, Crashed),
                 QStringLiteral("Error while loading tags: a.mkv, Error the program crashed. (mkvinfo said nothing)"));

        TToolResult Said = Crashed;
        Said.ExitCode = mkvrcError;
        Said.Output = QStringLiteral("Error: bad");
        QCOMPARE(ToolFailureText(QStringLiteral("loading tags"), QStringLiteral("a.mkv"), mkvrcError, Said),
                 QStringLiteral("Error while loading tags: a.mkv, Unknown error occured. (mkvinfo said: Error: bad)"));

        // No run took place (the file was missing): nobody is said to have said anything.
        QCOMPARE(ToolFailureText(QStringLiteral("loading tags"), QStringLiteral("a.mkv"), mkvrcFileOpenError,
                                 TToolResult()),
                 QStringLiteral("Error while loading tags: a.mkv, Error opening file."));
    }
};

QTEST_GUILESS_MAIN(TestToolOutput)
#include "tst_tooloutput.moc"
