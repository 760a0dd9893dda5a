/*
 * Stress tests for the tags XML reader and writer. SampleDocument fills a document with root tags,
 * targets, tags and children. TruncatedAtEveryLine writes that document as XML, parses every line
 * prefix again and compares the root tags finished so far with the full ones. Junk feeds large
 * malformed inputs through DecodeTextLines, and DeepNestingIsCut checks that deep nesting is
 * limited while the levels above are kept.
 */
#include "TMKVTags.h"
#include "TagTestUtil.h"
#include "TextLines.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Values mix markup characters, non-ASCII letters and a CR LF break, so the writer must escape
// them and the reader must restore them; the same document is returned so GenerateXML can be
// chained.
TMKVTags *SampleDocument(TMKVTags &Document, int RootTags, int TagsPerRoot)
{
    for (int r = 0; r < RootTags; ++r) {
        // TargetTypeValue cycles from 10 to 70: r = 0 gives 10, r = 6 gives 70 and r = 7 gives 10
        // again, while TrackUID is 1000 + r and so differs for each root.
        TMKVRootTag *Root = AddRootTag(Document, {{"TargetTypeValue", QString::number(10 * (r % 7 + 1))},
                                                  {"TrackUID", QString::number(1000 + r)}});
        for (int t = 0; t < TagsPerRoot; ++t) {
            TMKVTag *Tag = AddTag(*Root, QStringLiteral("NAME%1").arg(t),
                                  QStringLiteral("value <%1> & \u00e9\u6f22\r\nsecond line %1").arg(t), "eng");
            AddTag(*Tag, "CHILD", QString::number(t))->Binary = "QUJD";
        }
    }
    return &Document;
}

} // namespace

class TestTagsXMLRobust : public QObject
{
    Q_OBJECT

private slots:
    // Cut a document after every line: the reader never fails, and every root tag it finished
    // equals the one in the full document.
    void TruncatedAtEveryLine()
    {
        TMKVTags Full;
        QStringList Text;
        QVERIFY(SampleDocument(Full, 3, 3)->GenerateXML(Text));
        // Joining and splitting again gives one list entry per text line, so each prefix below
        // ends on a whole line of the written text.
        QStringList Lines = SplitTextLines(JoinTextLines(Text));
        size_t Previous = 0;
        for (int Count = 0; Count <= Lines.size(); ++Count) {
            TMKVTags Part;
            const bool Result = Part.ParseTagsXML(Lines.mid(0, Count));
            // Success is expected exactly when more than three lines are given; shorter prefixes
            // must fail without crashing.
            QCOMPARE(Result, Count > 3);
            QVERIFY(Part.Tags.size() >= Previous);
            Previous = Part.Tags.size();
            // The last root tag may be cut off part way, so it is skipped; i + 1 < size also keeps
            // the loop from running when no root tag was read, without unsigned underflow.
            for (size_t i = 0; i + 1 < Part.Tags.size(); ++i)
                QCOMPARE(Dump(*Part.Tags[i]), Dump(*Full.Tags[i]));
        }
        QCOMPARE(Previous, Full.Tags.size());
    }

    void Junk_data()
    {
        QTest::addColumn<QByteArray>("Data");
        // A fixed seed makes every row identical on each run, so a failure can be repeated.
        QRandomGenerator Random(20240601);
        QByteArray Noise(1 << 20, '\0');
        for (char &C : Noise)
            C = char(Random.bounded(256));
        QByteArray Markers;
        const char *Pieces[] = {"<Tags>\n", "<Tag>\n", "</Tag>\n", "<Targets>\n", "</Targets>\n", "<Targets />\n",
                                "<Simple>\n", "</Simple>\n", "<Name>x", "</Name>\n", "<String>", "</String>\n",
                                "<Binary format=\"hex\">", "\n", "\r", "&amp;", "<", ">", "</"};
        // The upper bound of bounded() is exclusive, so every entry of Pieces can be drawn and
        // none past its end.
        for (int i = 0; i < 200000; ++i)
            Markers += Pieces[Random.bounded(int(std::size(Pieces)))];
        QTest::newRow("random bytes") << Noise;
        QTest::newRow("random bytes after Tags") << QByteArray("<Tags>\n<Tag>\n<Simple>\n") + Noise;
        QTest::newRow("random markers") << QByteArray("<Tags>\n<Tag>\n") + Markers;
        QTest::newRow("very long lines") << QByteArray("<Tags>\n<Tag>\n<Targets>\n<X>") + QByteArray(8 << 20, 'x') +
                                                "</X>\n</Targets>\n<Simple>\n<String>" + QByteArray(8 << 20, '>') +
                                                "\n" + QByteArray(4 << 20, '<') + "</String>\n</Simple>\n</Tag>\n";
        QTest::newRow("unclosed value to the end") << QByteArray("<Tags>\n<Tag>\n<Simple>\n<String>") +
                                                          QByteArray(1 << 20, '\n');
        QByteArray Deep("<Tags>\n<Tag>\n");
        for (int i = 0; i < 200000; ++i)
            Deep += "<Simple>\n<Name>N</Name>\n";
        QTest::newRow("nesting without end") << Deep;
        // Replacing each of the 1 << 20 newlines yields 1048576 Tag lines after the opening Tags
        // line.
        QTest::newRow("only Tag lines") << QByteArray("<Tags>\n") + QByteArray(1 << 20, '\n').replace("\n", "<Tag>\n");
    }

    // The parse result is ignored because the input only has to be survived; afterwards the
    // document must still write out and keep its parent links.
    void Junk()
    {
        QFETCH(QByteArray, Data);
        TMKVTags Document;
        Document.ParseTagsXML(DecodeTextLines(Data));
        QStringList Text;
        QVERIFY(Document.GenerateXML(Text));
        for (const auto &Root : Document.Tags)
            QVERIFY(ParentsConsistent(*Root));
    }

    // Nesting stops at a fixed depth; what lies above it is kept.
    void DeepNestingIsCut()
    {
        QStringList Lines{"<Tags>", "<Tag>"};
        for (int i = 0; i < 5000; ++i)
            Lines << "<Simple>" << QStringLiteral("<Name>L%1</Name>").arg(i);
        for (int i = 0; i < 5000; ++i)
            Lines << "</Simple>";
        Lines << "</Tag>" << "</Tags>";
        TMKVTags Document;
        QVERIFY(Document.ParseTagsXML(Lines));
        int Depth = 0;
        for (const TMKVTagBase *Node = Document.Tags.front().get(); !Node->Tags.empty();
             Node = Node->Tags.front().get())
            ++Depth;
        // The exact limit is not fixed here, only that it lies above a trivial depth and below the
        // 5000 levels given.
        QVERIFY2(Depth > 100 && Depth < 5000, qPrintable(QString::number(Depth)));
    }
};

QTEST_GUILESS_MAIN(TestTagsXMLRobust)
#include "tst_tagsxmlrobust.moc"
