/*
 * Unit tests of the tags XML layer without the tools: the exact text GenerateXML writes, XMLEscape
 * and XMLUnescape, how ReadElementValue gathers one element's value across lines, how ParseTagsXML
 * turns many hand-written and tool-written layouts into a tree, and the byte form that
 * DecodeTextLines and EncodeTextLines give the lines. Trees are compared through Dump. Its
 * expected strings list a root's targets before a colon, SimpleTags as NAME=value separated by
 * semicolons, optional fields in brackets and children in braces, and put each root on its own
 * line. ParsesLayouts also checks that every parsed node points at its parent.
 */
#include "TMKVTags.h"
#include "TagTestUtil.h"
#include "TagsXML.h"
#include "TextLines.h"

#include <QtTest>

#include <stdexcept>

using namespace velmora;
using namespace velmora::test;

namespace {

// Splits on LF only, so the test texts use plain \n; a \r would stay part of a line.
QStringList Lines(const QString &Text)
{
    return Text.split(QLatin1Char('\n'));
}

// The three lines GenerateXML starts every document with.
const QStringList Header = {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                            QStringLiteral("<!DOCTYPE Tags SYSTEM \"matroskatags.dtd\">"), QStringLiteral("<Tags>")};

QStringList Generated(const TMKVTags &Document)
{
    // Seeded with a line that GenerateXML must discard: every expected list starts with Header, so
    // output appended to old contents would fail.
    QStringList Text{QStringLiteral("stale line")};
    if (!Document.GenerateXML(Text))
        return {QStringLiteral("GenerateXML failed")};
    return Text;
}

} // namespace

class TestTagsXML : public QObject
{
    Q_OBJECT

private slots:
    void WritesTheExactLayout()
    {
        TMKVTags Document;
        // Two spaces of indent per level, and '<' in a value is written as &lt;.
        AddTag(*AddRootTag(Document, {{"TargetTypeValue", "50"}}), "TITLE", "A<B");
        const QStringList Expected = Header + QStringList{"  <Tag>", "    <Targets>",
                                                          "      <TargetTypeValue>50</TargetTypeValue>",
                                                          "    </Targets>", "    <Simple>",
                                                          "      <Name>TITLE</Name>",
                                                          "      <String>A&lt;B</String>", "    </Simple>",
                                                          "  </Tag>", "</Tags>"};
        QCOMPARE(Generated(Document), Expected);
    }

    void WritesNestingFieldsAndSkipsWhatIsEmpty()
    {
        TMKVTags Document;
        AddRootTag(Document, {{"TargetTypeValue", "70"}}); // no SimpleTags: not written at all
        // Targets without a name or value, or whose name is no element name, are left out.
        TMKVRootTag *Root = AddRootTag(Document, {{"TargetTypeValue", "30"}, {"", "1"}, {"ChapterUID", ""},
                                                  {"TargetType", "A&B"}, {"Targets", "1"}, {"Track UID", "2"},
                                                  {"<X>", "3"}, {"1st", "4"}, {"Edition-UID.x", "5"}});
        TMKVTag *Title = AddTag(*Root, "TITLE", "t", "eng");
        // TagLanguageIETF is set here yet absent from the expected layout: the writer leaves it
        // out.
        Title->TagLanguageIETF = "en";
        Title->DefaultLanguage = "1";
        Title->Binary = "QUJD";
        TMKVTag *Sub = AddTag(*Title, "SUB", "s");
        // A SimpleTag without a name is written without a Name element, and one with an empty
        // value (N< below) without a String element.
        AddTag(*Sub, "", "deep");
        AddTag(*AddRootTag(Document), "N<", "");

        // Field order in a Simple is Name, String, TagLanguage, DefaultLanguage, Binary, then the
        // nested Simples; the root without targets gets no Targets block.
        const QStringList Expected =
                 Header + QStringList{"  <Tag>",
                                      "    <Targets>",
                                      "      <TargetTypeValue>30</TargetTypeValue>",
                                      "      <TargetType>A&amp;B</TargetType>",
                                      "      <Edition-UID.x>5</Edition-UID.x>",
                                      "    </Targets>",
                                      "    <Simple>",
                                      "      <Name>TITLE</Name>",
                                      "      <String>t</String>",
                                      "      <TagLanguage>eng</TagLanguage>",
                                      "      <DefaultLanguage>1</DefaultLanguage>",
                                      "      <Binary>QUJD</Binary>",
                                      "      <Simple>",
                                      "        <Name>SUB</Name>",
                                      "        <String>s</String>",
                                      "        <Simple>",
                                      "          <String>deep</String>",
                                      "        </Simple>",
                                      "      </Simple>",
                                      "    </Simple>",
                                      "  </Tag>",
                                      "  <Tag>",
                                      "    <Simple>",
                                      "      <Name>N&lt;</Name>",
                                      "    </Simple>",
                                      "  </Tag>",
                                      "</Tags>"};
        QCOMPARE(Generated(Document), Expected);
    }

    void EmptyDocument()
    {
        TMKVTags Document;
        // Even with no tags, the document keeps its header and closing tag.
        QCOMPARE(Generated(Document), Header + QStringList{"</Tags>"});
    }

    void MultiLineValuesSpanLines_data()
    {
        QTest::addColumn<QString>("Value");
        QTest::newRow("CR LF") << "first\r\n  second\r\nthird";
        QTest::newRow("LF") << "first\n  second\nthird";
        QTest::newRow("CR") << "first\r  second\rthird";
    }

    void MultiLineValuesSpanLines()
    {
        QFETCH(QString, Value);
        TMKVTags Document;
        AddTag(*AddRootTag(Document), "COMMENT", Value);
        const QStringList Text = Generated(Document);
        // The root has no targets, so the header, <Tag>, <Simple> and the Name line fill indexes 0
        // to 5 and the value starts at 6; continuation lines get no added indent.
        QCOMPARE(Text.mid(6, 3), QStringList({"      <String>first", "  second", "third</String>"}));
        TMKVTags Back;
        QVERIFY(Back.ParseTagsXML(Text));
        // Whatever break style was written, reading joins the lines with CR LF.
        QCOMPARE(Back.Tags.front()->Tags.front()->Value, QStringLiteral("first\r\n  second\r\nthird"));
    }

    void Escaping_data()
    {
        QTest::addColumn<QString>("Plain");
        QTest::addColumn<QString>("Escaped");
        QTest::newRow("all five") << "a<b&c>'d\"" << "a&lt;b&amp;c&gt;&apos;d&quot;";
        // Escaping is applied again to already escaped text: the & of an entity is escaped once
        // more, and unescaping undoes exactly one level.
        QTest::newRow("entity text is escaped once") << "&lt;" << "&amp;lt;";
        QTest::newRow("nothing to do") << "plain \u00e9\u6f22\U0001F600" << "plain \u00e9\u6f22\U0001F600";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("ampersands") << "&&" << "&amp;&amp;";
    }

    void Escaping()
    {
        QFETCH(QString, Plain);
        QFETCH(QString, Escaped);
        QCOMPARE(XMLEscape(Plain), Escaped);
        QCOMPARE(XMLUnescape(Escaped), Plain);
    }

    void Unescaping_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Plain");
        // One left-to-right pass: &amp;lt; gives &lt;, not <, and in the last row &amp;amp; gives
        // &amp;.
        QTest::newRow("each entity once") << "&amp;lt;" << "&lt;";
        // Only the five named entities are decoded; numeric references, unknown names and an &
        // without its semicolon stay as written.
        QTest::newRow("numeric references stay") << "&#60;&#x3C;" << "&#60;&#x3C;";
        QTest::newRow("unknown entity stays") << "&nbsp;&amp" << "&nbsp;&amp";
        QTest::newRow("bare ampersand at end") << "a&" << "a&";
        QTest::newRow("neighbours") << "&lt;&gt;&apos;&quot;&amp;&amp;amp;" << "<>'\"&&amp;";
    }

    void Unescaping()
    {
        QFETCH(QString, Text);
        QFETCH(QString, Plain);
        QCOMPARE(XMLUnescape(Text), Plain);
    }

    void ReadElementValue_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Start");
        QTest::addColumn<QString>("Value");
        QTest::addColumn<int>("End");
        // Columns: the text, the index of the line with the opening tag, the value, and the index
        // of the closing tag's line that ReadElementValue leaves in Index.
        QTest::newRow("one line") << "<String>one</String>" << 0 << "one" << 0;
        QTest::newRow("indented, later line") << "x\n      <Name>N</Name>" << 1 << "N" << 1;
        // The value starts after the first '>' of the first line; every later line is taken whole
        // and joined with CR LF, so a '>' there is text.
        QTest::newRow("three lines") << "<String>first\n  second\nthird</String>\n<x>" << 0
                                     << "first\r\n  second\r\nthird" << 2;
        // An opening tag at line end gives a value starting with a line break, and a closing tag
        // at line start gives one ending with it.
        QTest::newRow("nothing after the opening tag") << "<String>\ntext\nmore</String>" << 0
                                                        << "\r\ntext\r\nmore" << 2;
        QTest::newRow("closing tag on its own line") << "<String>\ntext\n</String>" << 0 << "\r\ntext\r\n" << 2;
        QTest::newRow("'>' on a continuation line") << "<String>a\nb > c</String>" << 0 << "a\r\nb > c" << 1;
        QTest::newRow("'>' on the first line") << "<String>a>b</String>" << 0 << "a>b" << 0;
        QTest::newRow("entities") << "<String>&amp;lt;x&gt;</String>" << 0 << "&lt;x>" << 0;
        // The attribute goes with the rest of the opening tag, since the value starts after the
        // first '>'.
        QTest::newRow("attribute") << "<Binary format=\"hex\">00ff</Binary>" << 0 << "00ff" << 0;
        QTest::newRow("empty element") << "<String></String>" << 0 << "" << 0;
        // Without a '>' before the closing tag, the value starts at the beginning of the line.
        QTest::newRow("closing before any '>'") << "text</String>" << 0 << "text" << 0;
        QTest::newRow("no markers on the first line") << "abc\ndef</String>" << 0 << "abc\r\ndef" << 1;
        QTest::newRow("empty continuation lines") << "<String>a\n\n\nb</String>" << 0 << "a\r\n\r\n\r\nb" << 3;
    }

    void ReadElementValue()
    {
        QFETCH(QString, Text);
        QFETCH(int, Start);
        QFETCH(QString, Value);
        QFETCH(int, End);
        int Index = Start;
        QCOMPARE(velmora::ReadElementValue(Lines(Text), Index), Value);
        QCOMPARE(Index, End);
    }

    void ReadElementValuePastTheEndThrows_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Start");
        // Index must lie inside the list and the closing tag must come before the lines run out;
        // otherwise std::out_of_range is thrown instead of a partial value.
        QTest::newRow("unclosed") << "<String>open\nstill open" << 0;
        QTest::newRow("negative index") << "<String>a</String>" << -1;
        QTest::newRow("index past the end") << "<String>a</String>" << 1;
    }

    void ReadElementValuePastTheEndThrows()
    {
        QFETCH(QString, Text);
        QFETCH(int, Start);
        int Index = Start;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, velmora::ReadElementValue(Lines(Text), Index));
    }

    void ParsesLayouts_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("Result");
        QTest::addColumn<QString>("Tree");

        // The bracket after a value holds TagLanguage, TagLanguageIETF, DefaultLanguage and
        // Binary, empty where unset; the hex Binary 414243 is expected as QUJD, the form the tree
        // keeps binary data in.
        QTest::newRow("mkvextract output") << R"(<?xml version="1.0"?>
<!-- <!DOCTYPE Tags SYSTEM "matroskatags.dtd"> -->
<Tags>
  <Tag>
    <Targets />
    <Simple>
      <Name>TITLE</Name>
      <String>a&lt;b</String>
      <TagLanguage>ger</TagLanguage>
      <DefaultLanguage>0</DefaultLanguage>
      <Simple>
        <Name>SUB</Name>
        <String>x</String>
        <TagLanguageIETF>und</TagLanguageIETF>
      </Simple>
      <TagLanguageIETF>de</TagLanguageIETF>
    </Simple>
  </Tag>
  <Tag>
    <Simple>
      <Name>C</Name>
      <String>c</String>
    </Simple>
    <Targets />
  </Tag>
  <Tag>
    <Targets>
      <TargetTypeValue>30</TargetTypeValue>
      <TrackUID>5</TrackUID>
    </Targets>
    <Simple>
      <Name>B</Name>
      <Binary format="hex">414243</Binary>
    </Simple>
  </Tag>
</Tags>)" << true
                                           << ": TITLE=a<b[ger|de|0|]{SUB=x[|und||]}\n: C=c\n"
                                              "TargetTypeValue=30,TrackUID=5: B=[|||QUJD]";
        // Without a <Tags> start line ParseTagsXML answers false and builds nothing.
        QTest::newRow("no Tags line") << "<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>" << false << "";
        // Blanks around the start line are as insignificant as anywhere else between elements; a
        // comment after it leaves them behind.
        QTest::newRow("indented Tags line") << " <Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>"
                                            << true << ": A=";
        QTest::newRow("Tags line with a comment after it")
            << "<Tags> <!-- mine -->\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>" << true << ": A=";
        // The start line must be <Tags> alone, in any case, with only blanks or a comment around
        // it.
        QTest::newRow("Tags element with attributes is no start line")
            << "<Tags lang=\"en\">\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>" << false << "";
        QTest::newRow("Tags line in other case")
            << "<tAGS>\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>\n</tAGS>" << true << ": A=";
        // A start line followed by no Tag answers false, and once the first </Tags> is passed a
        // later <Tags> is not looked for.
        QTest::newRow("Tags but no Tag") << "<Tags>\n</Tags>" << false << "";
        QTest::newRow("only the first Tags line counts")
            << "<Tags>\n</Tags>\n<Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>" << false << "";
        QTest::newRow("indented empty Targets") << "<Tags>\n<Tag>\n        <Targets />\n<Simple>\n<Name>A</Name>"
                                                   "\n</Simple>\n</Tag>\n</Tags>"
                                                << true << ": A=";
        // Targets may follow the SimpleTags; both go into the same root.
        QTest::newRow("targets after the SimpleTags")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n<Targets>\n<TrackUID>1</TrackUID>\n"
               "</Targets>\n<Simple>\n<Name>B</Name>\n</Simple>\n</Tag>\n</Tags>"
            << true << "TrackUID=1: A=;B=";
        QTest::newRow("fields in any order, unknown ones ignored")
            << "<Tags>\n<Tag>\n<Simple>\n<Binary>00</Binary>\n<Foo>bar</Foo>\n<String>v</String>\n"
               "<TagLanguage>eng</TagLanguage>\n<Name>N</Name>\n</Simple>\n</Tag>\n</Tags>"
            << true << ": N=v[eng|||00]";
        // Target values are kept as written, entities included, while SimpleTag values are
        // unescaped.
        QTest::newRow("target values stay escaped, names as written")
            << "<Tags>\n<Tag>\n<Targets>\n<TargetType>A&amp;B</TargetType>\nno markers\n<X></Targets>\n<Simple>\n"
               "<Name>N</Name>\n</Simple>\n</Tag>"
            << true << "TargetType=A&amp;B,=: N=";
        // Hex (which may hold blanks and line breaks), ascii and base64 Binary values all end up
        // as the same base64 text; without a format attribute the text is kept as is.
        QTest::newRow("binary formats")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>H</Name>\n<Binary format=\"hex\">41 42\n43</Binary>\n</Simple>\n"
               "<Simple>\n<Name>A</Name>\n<Binary format='ascii'>ABC</Binary>\n</Simple>\n<Simple>\n<Name>B</Name>\n"
               "<Binary format=\"base64\">QUJD</Binary>\n</Simple>\n<Simple>\n<Name>P</Name>\n"
               "<Binary>as is</Binary>\n</Simple>\n</Tag>\n</Tags>"
            << true << ": H=[|||QUJD];A=[|||QUJD];B=[|||QUJD];P=[|||as is]";
        // A line other than <Simple> after the Targets ends the whole reading: the root read so
        // far is kept, the later Tag is not read, and the result is still true.
        QTest::newRow("Tag block without SimpleTags ends the reading")
            << "<Tags>\n<Tag>\n<Targets>\n<TrackUID>1</TrackUID>\n</Targets>\n<Other/>\n</Tag>\n<Tag>\n<Simple>\n"
               "<Name>N</Name>\n</Simple>\n</Tag>\n</Tags>"
            << true << "TrackUID=1: ";
        // An empty Tag block still yields a root without SimpleTags.
        QTest::newRow("empty Tag block, then another")
            << "<Tags>\n<Tag>\n</Tag>\n<Tag>\n<Simple>\n<Name>N</Name>\n</Simple>\n</Tag>\n</Tags>" << true
            << ": \n: N=";
        // The stray line takes the place of <Simple>, so B is read although its opening line is
        // missing.
        QTest::newRow("a stray line in the SimpleTag list opens a SimpleTag")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n<Stray/>\n<Name>B</Name>\n</Simple>\n"
               "</Tag>\n</Tags>"
            << true << ": A=;B=";
        QTest::newRow("multi-line value starting on the next line")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n<String>\nx > y\n  z</String>\n</Simple>\n</Tag>"
            << true << ": A=\r\nx > y\r\n  z";
        // A's String comes after its nested Simples and still belongs to A; D shows a third level.
        QTest::newRow("several nested lists")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n<Simple>\n<Name>B</Name>\n</Simple>\n<Simple>\n"
               "<Name>C</Name>\n<Simple>\n<Name>D</Name>\n</Simple>\n</Simple>\n<String>late</String>\n<Simple>\n"
               "<Name>E</Name>\n</Simple>\n</Simple>\n</Tag>\n</Tags>"
            << true << ": A=late{B=;C={D=};E=}";
        // When the lines end mid-value, the unfinished String is dropped, but B and everything
        // before it are kept and the parse succeeds.
        QTest::newRow("truncated inside a SimpleTag keeps what was read")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>\n<Tag>\n<Targets>\n<TrackUID>1</TrackUID>"
               "\n</Targets>\n<Simple>\n<Name>B</Name>\n<String>unfinished"
            << true << ": A=\nTrackUID=1: B=";
        QTest::newRow("truncated inside Targets")
            << "<Tags>\n<Tag>\n<Targets>\n<TrackUID>1</TrackUID>" << true << "TrackUID=1: ";
        // A Tag line with nothing after it still adds an empty root.
        QTest::newRow("Tag as the last line") << "<Tags>\n<Tag>" << true << ": ";

        // Comments and blank lines as people leave them in tags files.
        QTest::newRow("comment and blank lines at every place between elements")
            << "<Tags>\n<!-- movie -->\n\n  <Tag>\n\n  <!-- level -->\n    <Targets>\n\n      <!-- 50 is the movie -->\n"
               "      <TargetTypeValue>50</TargetTypeValue>\n  \t \n    </Targets>\n\n<!-- fields -->\n    <Simple>\n\n"
               "      <!-- the name -->\n      <Name>TITLE</Name>\n\n      <String>Film</String>\n      <!-- nested -->\n"
               "      <Simple>\n\n        <Name>SUB</Name>\n      </Simple>\n\n      <Simple>\n<Name>SUB2</Name>\n"
               "</Simple>\n    </Simple>\n\n  <!-- between SimpleTags -->\n    <Simple>\n<Name>B</Name>\n</Simple>\n"
               "\n  </Tag>\n\n<!-- second -->\n  <Tag>\n\n    <Targets />\n\n<Simple>\n<Name>C</Name>\n</Simple>\n  </Tag>\n"
               "<!-- end -->\n</Tags>\n<!-- after -->"
            << true << "TargetTypeValue=50: TITLE=Film{SUB=;SUB2=};B=\n: C=";
        QTest::newRow("comments on the lines of elements")
            << "<Tags>\n<Tag> <!-- a -->\n<Targets><!-- b -->\n<TrackUID>7</TrackUID> <!-- c -->\n</Targets>\n"
               "<Simple> <!-- d -->\n<Name>N<!-- e --></Name>\n<String>Caf<!-- accent follows -->\u00e9</String>\n"
               "<!-- f --></Simple>\n</Tag>\n</Tags>"
            << true << "TrackUID=7: N=Caf\u00e9";
        // A comment is removed even inside a value or across lines, and a <Tag> inside it is not
        // read.
        QTest::newRow("comments spanning lines")
            << "<Tags>\n<!-- a comment\n  <Tag> that is no tag\n-->\n<Tag>\n<Simple><!-- joined\n--><Name>N</Name>\n"
               "<String>one<!-- inside\nthe value -->two</String>\n</Simple>\n</Tag>\n</Tags>"
            << true << ": N=onetwo";
        // Inside a multi-line value, though, a blank line and a line holding only a comment each
        // stay as an empty line.
        QTest::newRow("blank and comment lines inside a value are part of it")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>N</Name>\n<String>first\n\n<!-- gone -->\nlast</String>\n</Simple>\n"
               "</Tag>\n</Tags>"
            << true << ": N=first\r\n\r\n\r\nlast";
        QTest::newRow("empty Targets without a blank") << "<Tags>\n<Tag>\n<Targets/>\n<Simple>\n<Name>A</Name>\n"
                                                          "</Simple>\n</Tag>\n</Tags>"
                                                       << true << ": A=";
        // An unclosed comment hides everything after it, while what came before is kept.
        QTest::newRow("comment never closed hides the rest")
            << "<Tags>\n<Tag>\n<Simple>\n<Name>A</Name>\n</Simple>\n</Tag>\n<!-- <Tag>\n<Simple>\n<Name>B</Name>"
            << true << ": A=";
        QTest::newRow("Simple as the last line") << "<Tags>\n<Tag>\n<Simple>" << true << ": ";
    }

    void ParsesLayouts()
    {
        QFETCH(QString, Text);
        QFETCH(bool, Result);
        QFETCH(QString, Tree);
        TMKVTags Document;
        QCOMPARE(Document.ParseTagsXML(Lines(Text)), Result);
        QCOMPARE(Dump(Document), Tree);
        // Each parsed root must point at the document, and ParentsConsistent checks the links
        // further down.
        for (const auto &Root : Document.Tags) {
            QCOMPARE(Root->Parent, &Document);
            QVERIFY(ParentsConsistent(*Root));
        }
    }

    void ParsingAppendsAndParseTagsSetsLoaded()
    {
        TMKVTags Document;
        AddTag(*AddRootTag(Document), "OLD", "o");
        // ParseTags reads TagsText and appends, so the hand-made OLD root stays in front of NEW.
        Document.TagsText = Lines("<Tags>\n<Tag>\n<Simple>\n<Name>NEW</Name>\n</Simple>\n</Tag>\n</Tags>");
        Document.ParseTags();
        QVERIFY(Document.Loaded);
        QCOMPARE(Dump(Document), QStringLiteral(": OLD=o\n: NEW="));
        // Loaded follows the last parse only: a start line with no Tag clears it.
        Document.TagsText = Lines("<Tags>\n</Tags>");
        Document.ParseTags();
        QVERIFY(!Document.Loaded);
    }

    void ReadsBackWhatItWrote()
    {
        TMKVTags Document;
        TMKVRootTag *Movie = AddRootTag(Document, {{"TargetTypeValue", "50"}, {"TargetType", "MO<VIE"}});
        TMKVTag *Title = AddTag(*Movie, "TITLE", "T\u00eftle <&> \"'\" \u6f22\u5b57 \U0001F3AC", "fre");
        Title->TagLanguageIETF = "fr";
        Title->DefaultLanguage = "1";
        TMKVTag *Level = Title;
        for (int Depth = 1; Depth <= 6; ++Depth)
            Level = AddTag(*Level, QStringLiteral("LEVEL%1").arg(Depth), QStringLiteral("line 1\r\n  line %1").arg(Depth));
        AddTag(*Movie, "COMMENT", "&amp;lt; stays")->Binary = "QUJD";
        AddRootTag(Document, {{"TrackUID", "123"}});
        AddTag(*AddRootTag(Document, {{"EditionUID", "1"}, {"ChapterUID", "2"}, {"Empty", ""}}), "CHAPTER", "c");

        QStringList Text;
        QVERIFY(Document.GenerateXML(Text));
        TMKVTags Back;
        // The text goes through the byte form and back, as a file save and load would.
        QVERIFY(Back.ParseTagsXML(DecodeTextLines(EncodeTextLines(Text))));

        // What the text form cannot carry: TagLanguageIETF, root tags without SimpleTags, targets
        // without a value, and target values come back escaped.
        Title->TagLanguageIETF.clear();
        // Index 1 is the TrackUID 123 root, which has no SimpleTags and so is not written; after
        // the erase, index 1 is the chapter root whose Empty target has no value.
        Document.Tags.erase(Document.Tags.begin() + 1);
        Document.Tags[1]->DeleteTarget(Document.Tags[1]->FindTarget("Empty"));
        // Read-back target values stay escaped, so the expected one holds the entity.
        Movie->FindTarget("TargetType")->Value = "MO&lt;VIE";
        QCOMPARE(Dump(Back), Dump(Document));
        QStringList Again;
        // Writing the read-back tree escapes its stored &lt; once more into &amp;lt;; after
        // undoing that, the text must equal a fresh generation from the original, whose value is
        // restored first.
        QVERIFY(Back.GenerateXML(Again));
        Movie->FindTarget("TargetType")->Value = "MO<VIE";
        // Text is reused: GenerateXML replaces its contents, as Generated relies on.
        QVERIFY(Document.GenerateXML(Text));
        QCOMPARE(Again.join('\n').replace("&amp;lt;VIE", "&lt;VIE"), Text.join('\n'));
    }

    void TextLines_data()
    {
        QTest::addColumn<QByteArray>("Data");
        QTest::addColumn<QStringList>("Expected");
        // A UTF-8 byte order mark is dropped and CR LF splits lines.
        QTest::newRow("utf-8 with mark, CR LF") << QByteArray("\xEF\xBB\xBF" "a\r\n\xC3\xA9\r\n")
                                                << QStringList{"a", "\u00e9"};
        // LF, CR and CR LF all break lines, and a last line without a break still counts.
        QTest::newRow("mixed breaks, last without") << QByteArray("a\nb\rc\r\n\r\nd") << QStringList{"a", "b", "c", "", "d"};
        // A mark alone gives no lines.
        QTest::newRow("only the mark") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        // The explicit length keeps the zero bytes of the UTF-16 text; the FF FE mark selects
        // little-endian decoding.
        QTest::newRow("utf-16 LE with mark") << QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10) << QStringList{"a", "b"};
        // Only the final break is dropped, so the blank line before it survives as an empty
        // string.
        QTest::newRow("trailing empty line") << QByteArray("a\n\n") << QStringList{"a", ""};
    }

    void TextLines()
    {
        QFETCH(QByteArray, Data);
        QFETCH(QStringList, Expected);
        QCOMPARE(DecodeTextLines(Data), Expected);
        // Writing puts the UTF-8 mark first and ends each line, the last one included, with CR LF.
        QCOMPARE(EncodeTextLines({"a", "\u00e9"}), QByteArray("\xEF\xBB\xBF" "a\r\n\xC3\xA9\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestTagsXML)
#include "tst_tagsxml.moc"
