/*
 * Unit tests for the tag tree: case-insensitive name lookup, setting, adding and deleting child
 * tags, duplicate detection, merging, deep copying through Assign, root tags with their targets
 * and owning document, date and time conversion of values, and document defaults and Clear. Build
 * turns a compact NAME=value{children} text into child tags, and Dump from the test utilities
 * renders a tree in a similar form, so most expectations are written as such strings. Each slot
 * ending in _data supplies rows for the slot of the same name, which then runs once per row.
 */
#include "TMKVRootTag.h"
#include "TMKVTags.h"
#include "TagNames.h"
#include "TagTestUtil.h"

#include <QtTest>

#include <stdexcept>

using namespace velmora;
using namespace velmora::test;

namespace {

// Children from a compact list "NAME=value", nested children in braces: "A=1{B=2;C=3};D=4".
void Build(TMKVTagBase &Parent, QStringView Text)
{
    // First pass: split at semicolons found at brace depth zero, so "A=1{B=2;C=3};D=4" gives the
    // items "A=1{B=2;C=3}" and "D=4"; the inner semicolon is at depth 1 and stays in the first
    // item.
    int Depth = 0;
    qsizetype Start = 0;
    QList<QStringView> Items;
    // Running up to i == size flushes the last item, which has no trailing semicolon.
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        if (i == Text.size() || (Text[i] == u';' && Depth == 0)) {
            // Empty items, as from an empty Text or ";;", are skipped, so an empty tree text
            // builds no children.
            if (i > Start)
                Items << Text.mid(Start, i - Start);
            Start = i + 1;
        } else if (Text[i] == u'{') {
            ++Depth;
        } else if (Text[i] == u'}') {
            --Depth;
        }
    }
    for (QStringView Item : Items) {
        // Name and value are looked for only before the first brace, so an equals sign inside
        // nested children is never taken for the head's own.
        const qsizetype Brace = Item.indexOf(u'{');
        const QStringView Head = Brace < 0 ? Item : Item.left(Brace);
        const qsizetype Eq = Head.indexOf(u'=');
        // Without an equals sign the whole head is the name and the value stays a null QString.
        TMKVTag *Tag = AddTag(Parent, (Eq < 0 ? Head : Head.left(Eq)).toString(),
                              Eq < 0 ? QString() : Head.mid(Eq + 1).toString());
        if (Brace >= 0)
            Build(*Tag, Item.mid(Brace + 1, Item.size() - Brace - 2));
    }
}

} // namespace

class TestTagTree : public QObject
{
    Q_OBJECT

private slots:
    // NamesMatch folds only ASCII letters: accented letters, the sharp s, the Kelvin sign and the
    // dotless i must match exactly. The last rows use punctuation just outside the A–Z and a–z
    // ranges; '@' and '`' differ only in the 0x20 bit, so a fold that just flips that bit would
    // wrongly pair them.
    void NameMatchFoldsOnlyAsciiLetters_data()
    {
        QTest::addColumn<QString>("A");
        QTest::addColumn<QString>("B");
        QTest::addColumn<bool>("Match");
        // A null QString and an empty QString count as equal names.
        QTest::newRow("both empty") << QString() << QString("") << true;
        QTest::newRow("one empty") << QString() << QString("A") << false;
        QTest::newRow("ascii case") << QString("Title") << QString("tITLE") << true;
        QTest::newRow("digits and signs") << QString("a_1-x") << QString("A_1-X") << true;
        QTest::newRow("accented not folded") << QString("t\u00e9") << QString("T\u00c9") << false;
        QTest::newRow("accented identical") << QString("T\u00e9") << QString("t\u00e9") << true;
        QTest::newRow("sharp s is not SS") << QString("STRA\u00dfE") << QString("STRASSE") << false;
        QTest::newRow("Kelvin sign is not k") << QString("\u212a") << QString("k") << false;
        QTest::newRow("dotless i is not I") << QString("\u0131") << QString("I") << false;
        QTest::newRow("prefix") << QString("TITLE") << QString("TITLES") << false;
        QTest::newRow("case of punctuation neighbours") << QString("@[`{") << QString("@[`{") << true;
        QTest::newRow("letters next to the range") << QString("@") << QString("`") << false;
    }

    void NameMatchFoldsOnlyAsciiLetters()
    {
        QFETCH(QString, A);
        QFETCH(QString, B);
        QFETCH(bool, Match);
        // Both argument orders are checked, since matching must be symmetric.
        QCOMPARE(NamesMatch(A, B), Match);
        QCOMPARE(NamesMatch(B, A), Match);
        TMKVTag Node(nullptr);
        AddTag(Node, A, QStringLiteral("found"));
        // FindValueByName must follow the same rule and return an empty string when nothing
        // matches.
        QCOMPARE(Node.FindValueByName(B), Match ? QStringLiteral("found") : QString());
    }

    // An empty name is a real name here: nothing matches it until an unnamed tag exists, and then
    // the first of two unnamed tags is returned.
    void FindTagByEmptyName()
    {
        TMKVTag Node(nullptr);
        AddTag(Node, QStringLiteral("A"));
        QVERIFY(!Node.FindTagByName(QString()));
        TMKVTag *Unnamed = AddTag(Node, QString(), QStringLiteral("x"));
        AddTag(Node, QString(), QStringLiteral("y"));
        QCOMPARE(Node.FindTagByName(QString()), Unnamed);
    }

    void SetAndAddValueByName()
    {
        TMKVTag Node(nullptr);
        AddTag(Node, QStringLiteral("Title"), QStringLiteral("old"));
        // SetValueByName overwrites the first case-insensitive match. The expected dump shows that
        // its name becomes TITLE, the upper-cased argument, and that no second tag is created.
        TMKVTag *Set = Node.SetValueByName(QStringLiteral("title"), QStringLiteral("X"));
        QCOMPARE(Dump(Node), QStringLiteral("TITLE=X"));
        QCOMPARE(Set, Node.Tags.front().get());

        // Upper-casing touches only ASCII letters, so the name becomes GRößE with ö and ß
        // unchanged.
        TMKVTag *Added = Node.AddValueByName(QStringLiteral("gr\u00f6\u00dfe"), QStringLiteral("1"));
        QCOMPARE(Added->Name, QStringLiteral("GR\u00f6\u00dfE"));
        QCOMPARE(Added->Parent, &Node);
        // With no match SetValueByName appends a new tag. AddValueByName always appends, even
        // beside an existing TITLE.
        Node.SetValueByName(QStringLiteral("artist"), QStringLiteral("A"));
        Node.AddValueByName(QStringLiteral("title"), QStringLiteral("Y"));
        QCOMPARE(Dump(Node), QStringLiteral("TITLE=X;GR\u00f6\u00dfE=1;ARTIST=A;TITLE=Y"));
    }

    void Deleting_data()
    {
        QTest::addColumn<QString>("Tree");
        QTest::addColumn<QString>("Operation");
        QTest::addColumn<QString>("Argument");
        QTest::addColumn<bool>("Result");
        QTest::addColumn<QString>("After");
        // DeleteTagByName removes only the first case-insensitive match: of "A=1;a=2;B=3",
        // deleting "a" removes "A=1". The All and AllByName rows return false when there was
        // nothing to remove. In the Self row the child B deletes itself through its parent and
        // takes its subtree X with it.
        QTest::newRow("by name, first only") << "A=1;a=2;B=3" << "ByName" << "a" << true << "a=2;B=3";
        QTest::newRow("by name, none") << "A=1" << "ByName" << "C" << false << "A=1";
        QTest::newRow("all by name") << "A=1;B=2;a=3;A=4" << "AllByName" << "A" << true << "B=2";
        QTest::newRow("all by name, none") << "A=1" << "AllByName" << "" << false << "A=1";
        QTest::newRow("all") << "A=1{X=1};B=2" << "All" << "" << true << "";
        QTest::newRow("all of none") << "" << "All" << "" << false << "";
        QTest::newRow("index") << "A=1;B=2;C=3" << "Index" << "1" << true << "A=1;C=3";
        QTest::newRow("child deletes itself") << "A=1;B=2{X=1}" << "Self" << "1" << true << "A=1";
    }

    void Deleting()
    {
        QFETCH(QString, Tree);
        QFETCH(QString, Operation);
        QFETCH(QString, Argument);
        QFETCH(bool, Result);
        QFETCH(QString, After);
        TMKVTag Node(nullptr);
        Build(Node, Tree);
        // Answer stays false for an unknown Operation, so a misspelt row fails on the Result
        // column.
        bool Answer = false;
        if (Operation == "ByName")
            Answer = Node.DeleteTagByName(Argument);
        else if (Operation == "AllByName")
            Answer = Node.DeleteAllTagsByName(Argument);
        else if (Operation == "All")
            Answer = Node.DeleteAllTags();
        else if (Operation == "Index")
            Answer = Node.DeleteTag(Argument.toInt());
        else if (Operation == "Self")
            Answer = Node.Tags[size_t(Argument.toInt())]->Delete();
        QCOMPARE(Answer, Result);
        QCOMPARE(Dump(Node), After);
    }

    void DeleteByIdentity()
    {
        TMKVTag Node(nullptr);
        TMKVTag Other(nullptr);
        Build(Node, u"A=1;B=2");
        Build(Other, u"A=1");
        // Delete by pointer matches identity, not content, so an equal tag from another tree is
        // refused and so is the node itself.
        QVERIFY(!Node.Delete(Other.Tags.front().get()));
        QVERIFY(!Node.Delete(&Node));
        QVERIFY(Node.Delete(Node.Tags.back().get()));
        QCOMPARE(Dump(Node), QStringLiteral("A=1"));
        // A node without an owner cannot delete itself and is left alone.
        QVERIFY(!Other.Delete());
        QCOMPARE(Dump(Other), QStringLiteral("A=1"));
    }

    void DeleteTagOutsideTheListThrows_data()
    {
        QTest::addColumn<int>("Index");
        QTest::newRow("negative") << -1;
        // 2 equals the child count, which is the first index past the end.
        QTest::newRow("count") << 2;
        QTest::newRow("far") << 1000;
    }

    void DeleteTagOutsideTheListThrows()
    {
        QFETCH(int, Index);
        TMKVTag Node(nullptr);
        Build(Node, u"A=1;B=2");
        // Out-of-range indices throw std::out_of_range and leave both children in place.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Node.DeleteTag(Index));
        QCOMPARE(Dump(Node), QStringLiteral("A=1;B=2"));
    }

    // Ignore is a mask of mkvdi flags. The child rows show the rule: each child of Mine must have
    // a duplicate somewhere among Theirs, in any order and possibly the same one twice, and both
    // sides need the same child count. So [A,A] matches [A,B], but [A,B] does not match [A,A]. The
    // flags also apply to grandchildren.
    void Duplicates_data()
    {
        QTest::addColumn<QString>("Mine");
        QTest::addColumn<QString>("Theirs");
        QTest::addColumn<int>("Ignore");
        QTest::addColumn<bool>("Duplicate");
        QTest::newRow("name and value ignore ascii case") << "TITLE=abc" << "title=ABC" << 0 << true;
        QTest::newRow("value differs") << "TITLE=abc" << "TITLE=abd" << 0 << false;
        QTest::newRow("value ignored") << "TITLE=abc" << "TITLE=abd" << int(mkvdiValue) << true;
        // Even with the five lowest bits of the mask set, differing names are never duplicates.
        QTest::newRow("name never ignored") << "TITLE=a" << "NAME=a" << 31 << false;
        // Values ignore only ASCII case, so é and É differ.
        QTest::newRow("accented value case matters") << "T=\u00e9" << "T=\u00c9" << 0 << false;
        QTest::newRow("children in other order") << "T=1{A=1;B=2}" << "T=1{B=2;A=1}" << 0 << true;
        QTest::newRow("[A,A] is a duplicate of [A,B]") << "T=1{A=1;A=1}" << "T=1{A=1;B=2}" << 0 << true;
        QTest::newRow("[A,B] is not a duplicate of [A,A]") << "T=1{A=1;B=2}" << "T=1{A=1;A=1}" << 0 << false;
        QTest::newRow("child count differs") << "T=1{A=1}" << "T=1{A=1;A=1}" << 0 << false;
        QTest::newRow("grandchild value differs") << "T=1{A=1{X=1}}" << "T=1{A=1{X=2}}" << 0 << false;
        QTest::newRow("grandchild value ignored") << "T=1{A=1{X=1}}" << "T=1{A=1{X=2}}" << int(mkvdiValue)
                                                  << true;
    }

    void Duplicates()
    {
        QFETCH(QString, Mine);
        QFETCH(QString, Theirs);
        QFETCH(int, Ignore);
        QFETCH(bool, Duplicate);
        TMKVTag A(nullptr);
        TMKVTag B(nullptr);
        Build(A, Mine);
        Build(B, Theirs);
        // Only the first child of each side is compared, and Mine's tag is the receiver.
        QCOMPARE(A.Tags.front()->DuplicateTag(B.Tags.front().get(), Ignore), Duplicate);
    }

    // Field picks which of the four compared strings differs: 0 is TagLanguage, 1 TagLanguageIETF,
    // 2 DefaultLanguage and 3 Binary. TagLanguage is compared ignoring case and treats empty and
    // "und" as different. Binary is compared case-sensitively, and each field is hidden only by
    // its own flag.
    void DuplicateFields_data()
    {
        QTest::addColumn<int>("Field");
        QTest::addColumn<int>("Ignore");
        QTest::addColumn<QString>("Mine");
        QTest::addColumn<QString>("Theirs");
        QTest::addColumn<bool>("Duplicate");
        QTest::newRow("language case") << 0 << 0 << "eng" << "ENG" << true;
        QTest::newRow("language differs") << 0 << 0 << "eng" << "ger" << false;
        QTest::newRow("language ignored") << 0 << int(mkvdiTagLanguage) << "eng" << "ger" << true;
        QTest::newRow("language empty vs set") << 0 << 0 << "" << "und" << false;
        QTest::newRow("ietf differs") << 1 << 0 << "en" << "de" << false;
        QTest::newRow("ietf ignored") << 1 << int(mkvdiTagLanguageIETF) << "en" << "de" << true;
        QTest::newRow("default differs") << 2 << 0 << "1" << "0" << false;
        QTest::newRow("default ignored") << 2 << int(mkvdiDefaultLanguage) << "1" << "0" << true;
        QTest::newRow("binary case matters") << 3 << 0 << "abcd" << "ABCD" << false;
        QTest::newRow("binary identical") << 3 << 0 << "abcd" << "abcd" << true;
        QTest::newRow("binary ignored") << 3 << int(mkvdiBinary) << "abcd" << "ABCD" << true;
        QTest::newRow("other flags do not hide binary")
            << 3 << int(mkvdiValue | mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage) << "a"
            << "b" << false;
    }

    void DuplicateFields()
    {
        QFETCH(int, Field);
        QFETCH(int, Ignore);
        QFETCH(QString, Mine);
        QFETCH(QString, Theirs);
        QFETCH(bool, Duplicate);
        TMKVTag A(nullptr);
        TMKVTag B(nullptr);
        A.Name = B.Name = QStringLiteral("T");
        // Row 0 points at A's fields and row 1 at B's, so only the selected field differs; the
        // names match and every other field stays empty.
        QString *Fields[2][4] = {{&A.TagLanguage, &A.TagLanguageIETF, &A.DefaultLanguage, &A.Binary},
                                 {&B.TagLanguage, &B.TagLanguageIETF, &B.DefaultLanguage, &B.Binary}};
        *Fields[0][Field] = Mine;
        *Fields[1][Field] = Theirs;
        QCOMPARE(A.DuplicateTag(&B, Ignore), Duplicate);
    }

    void DeleteAllDuplicateTags_data()
    {
        QTest::addColumn<QString>("Tree");
        QTest::addColumn<int>("Ignore");
        QTest::addColumn<int>("Removed");
        QTest::addColumn<QString>("After");
        // Later children that duplicate an earlier one are removed and counted, and the earliest
        // copy survives: in "A=1;B=2;a=1;A=1" both later A tags go, so 2 are removed. Only direct
        // children are compared. In "children decide" the third A repeats the first's children and
        // goes, while the second, with X=2, stays.
        QTest::newRow("earliest survives") << "A=1;B=2;a=1;A=1" << 0 << 2 << "A=1;B=2";
        QTest::newRow("none") << "A=1;B=2" << 0 << 0 << "A=1;B=2";
        QTest::newRow("empty") << "" << 0 << 0 << "";
        QTest::newRow("value ignored") << "A=1;A=2;A=3" << int(mkvdiValue) << 2 << "A=1";
        QTest::newRow("grandchildren untouched") << "A=1{X=1;X=1}" << 0 << 0 << "A=1{X=1;X=1}";
        QTest::newRow("children decide") << "A=1{X=1};A=1{X=2};A=1{X=1}" << 0 << 1 << "A=1{X=1};A=1{X=2}";
        QTest::newRow("names interleaved") << "A=1;B=1;a=1;C=1;b=1;A=2" << 0 << 2 << "A=1;B=1;C=1;A=2";
        // The earlier tag's children are looked for among the later one's, not the other way round.
        QTest::newRow("earlier decides") << "A=1{X=1;X=1};A=1{X=1;Y=1}" << 0 << 1 << "A=1{X=1;X=1}";
        // Here the earlier tag's Y has no match among the later tag's children, so nothing is
        // removed.
        QTest::newRow("later does not") << "A=1{X=1;Y=1};A=1{X=1;X=1}" << 0 << 0 << "A=1{X=1;Y=1};A=1{X=1;X=1}";
    }

    void DeleteAllDuplicateTags()
    {
        QFETCH(QString, Tree);
        QFETCH(int, Ignore);
        QFETCH(int, Removed);
        QFETCH(QString, After);
        TMKVTag Node(nullptr);
        Build(Node, Tree);
        QCOMPARE(Node.DeleteAllDuplicateTags(Ignore), Removed);
        QCOMPARE(Dump(Node), After);
    }

    void MergeKeepsOrReplacesValues()
    {
        TMKVTag Target(nullptr);
        TMKVTag Source(nullptr);
        // Target holds Title with a language and a binary. Source holds TITLE with another
        // language, a default flag and a child, plus artist.
        AddTag(Target, QStringLiteral("Title"), QStringLiteral("a"), QStringLiteral("eng"))->Binary =
            QStringLiteral("B0");
        TMKVTag *SourceTitle = AddTag(Source, QStringLiteral("TITLE"), QStringLiteral("b"), QStringLiteral("ger"));
        SourceTitle->DefaultLanguage = QStringLiteral("0");
        AddTag(*SourceTitle, QStringLiteral("sort_with"), QStringLiteral("s"));
        AddTag(Source, QStringLiteral("artist"), QStringLiteral("c"));

        // In keep-original mode the matched Title keeps its name and its value a, while the
        // bracketed fields in the expected dump follow the source. New names such as sort_with and
        // artist arrive upper-cased.
        QVERIFY(Target.MergeTags(&Source, mkvmmKeepOriginal));
        QCOMPARE(Dump(Target), QStringLiteral("Title=a[ger||0|]{SORT_WITH=s};ARTIST=c"));

        SourceTitle->Value = QStringLiteral("z");
        SourceTitle->Tags.front()->Value = QStringLiteral("t");
        // In replace mode the value and the child's value are overwritten. The child merged
        // earlier is matched again, not added a second time.
        QVERIFY(Target.MergeTags(&Source, mkvmmReplace));
        QCOMPARE(Dump(Target), QStringLiteral("Title=z[ger||0|]{SORT_WITH=t};ARTIST=c"));
        QVERIFY(ParentsConsistent(Target));
    }

    void MergeCases_data()
    {
        QTest::addColumn<QString>("Mine");
        QTest::addColumn<QString>("Theirs");
        QTest::addColumn<int>("Mode");
        QTest::addColumn<QString>("After");
        // Both source tags match the one A in turn, so under replace the last one wins and the
        // result is A=3. In the second row X=2 is added first, then X=3 matches it and
        // keep-original leaves 2. A mode outside the known ones still returns true but changes
        // nothing.
        QTest::newRow("same names merge into the first") << "A=1" << "a=2;A=3" << int(mkvmmReplace) << "A=3";
        QTest::newRow("same new names: added once") << "" << "x=2;X=3" << int(mkvmmKeepOriginal) << "X=2";
        QTest::newRow("nested additions") << "A=1" << "A=9{B=2{C=3}}" << int(mkvmmKeepOriginal)
                                          << "A=1{B=2{C=3}}";
        QTest::newRow("unknown mode does nothing") << "A=1" << "A=2;B=3" << 7 << "A=1";
    }

    void MergeCases()
    {
        QFETCH(QString, Mine);
        QFETCH(QString, Theirs);
        QFETCH(int, Mode);
        QFETCH(QString, After);
        TMKVTag A(nullptr);
        TMKVTag B(nullptr);
        Build(A, Mine);
        Build(B, Theirs);
        QVERIFY(A.MergeTags(&B, TMKVMergeMode(Mode)));
        QCOMPARE(Dump(A), After);
        QVERIFY(ParentsConsistent(A));
    }

    void MergeFromInsideItsOwnTree()
    {
        TMKVTag Node(nullptr);
        Build(Node, u"A=1{A=2{B=3}}");
        // The source is Node's own child A=1, and its child A=2{B=3} matches that same A=1. So the
        // value becomes 2 and B=3 is added beside the nested A, while the source changes as it is
        // being read.
        Node.MergeTags(Node.Tags.front().get(), mkvmmReplace);
        QCOMPARE(Dump(Node), QStringLiteral("A=2{A=2{B=3};B=3}"));
        // Merging a node into itself finds every tag already present and leaves the tree as it
        // was.
        Node.MergeTags(&Node, mkvmmKeepOriginal);
        QCOMPARE(Dump(Node), QStringLiteral("A=2{A=2{B=3};B=3}"));
    }

    void AssignIsADeepCopy()
    {
        TMKVTag Source(nullptr);
        Build(Source, u"A=1{B=2{C=3}}");
        TMKVTag *A = Source.Tags.front().get();
        A->TagLanguage = QStringLiteral("eng");
        A->TagLanguageIETF = QStringLiteral("en");
        A->DefaultLanguage = QStringLiteral("1");
        A->Binary = QStringLiteral("00");

        TMKVTag Copy(nullptr);
        Build(Copy, u"OLD=1{X=1}");
        Copy.Name = QStringLiteral("STAYS?");
        // Assign takes the name, the value, the extra strings and a copy of the children from the
        // source. The old children and the old name are dropped.
        QVERIFY(Copy.Assign(A));
        QCOMPARE(Copy.Name, QStringLiteral("A"));
        QCOMPARE(Copy.Binary, QStringLiteral("00"));
        QCOMPARE(Dump(Copy), QStringLiteral("B=2{C=3}"));
        QVERIFY(ParentsConsistent(Copy));
        // Changing the source afterwards leaves the copy alone, so the children were copied rather
        // than shared.
        A->Tags.front()->Value = QStringLiteral("changed");
        QCOMPARE(Dump(Copy), QStringLiteral("B=2{C=3}"));

        // A null source clears the node and still returns true.
        QVERIFY(Copy.Assign(static_cast<const TMKVTag *>(nullptr)));
        QVERIFY(Copy.Name.isEmpty() && Copy.Tags.empty());
    }

    void AssignFromARootTagKeepsOwnStrings()
    {
        TMKVTags Document;
        TMKVRootTag *Root = AddRootTag(Document, {{"TargetTypeValue", "50"}});
        Build(*Root, u"TITLE=t{SUB=s}");
        TMKVTag Tag(nullptr);
        Tag.Name = QStringLiteral("KEEP");
        Tag.Value = QStringLiteral("v");
        // When the source is a root tag seen as a TMKVTag, only its children are copied, and the
        // receiver keeps its Name and Value.
        QVERIFY(Tag.Assign(static_cast<const TMKVTag *>(Root)));
        QCOMPARE(Tag.Name, QStringLiteral("KEEP"));
        QCOMPARE(Tag.Value, QStringLiteral("v"));
        QCOMPARE(Dump(Tag), QStringLiteral("TITLE=t{SUB=s}"));
    }

    void AssignFromItselfOrItsSubtree()
    {
        TMKVTag Node(nullptr);
        Node.Name = QStringLiteral("N");
        Build(Node, u"A=1{B=2{C=3}};D=4");
        // Assigning a node to itself or to its own child list leaves it unchanged.
        QVERIFY(Node.Assign(&Node));
        QCOMPARE(Node.Name, QStringLiteral("N"));
        QCOMPARE(Dump(Node), QStringLiteral("A=1{B=2{C=3}};D=4"));
        QVERIFY(Node.Assign(&Node.Tags));
        QCOMPARE(Dump(Node), QStringLiteral("A=1{B=2{C=3}};D=4"));
        // The source is freed by the copy; it must have been read completely before.
        QVERIFY(Node.Assign(Node.Tags.front()->Tags.front().get()));
        QCOMPARE(Node.Name, QStringLiteral("B"));
        QCOMPARE(Dump(Node), QStringLiteral("C=3"));
        QVERIFY(ParentsConsistent(Node));
    }

    void AssignList()
    {
        TMKVTag Source(nullptr);
        Build(Source, u"A=1;B=2{C=3}");
        TMKVTag Node(nullptr);
        Build(Node, u"X=1");
        QVERIFY(Node.Assign(&Source.Tags));
        QCOMPARE(Dump(Node), QStringLiteral("A=1;B=2{C=3}"));
        QVERIFY(ParentsConsistent(Node));
        // FindTagByTagList finds the tag that owns a list by the list's identity, so an equal list
        // in Source is not found.
        QCOMPARE(Node.FindTagByTagList(&Node.Tags[1]->Tags), Node.Tags[1].get());
        QVERIFY(!Node.FindTagByTagList(&Source.Tags[1]->Tags));
        // A null list clears all children.
        QVERIFY(Node.Assign(static_cast<const TMKVTagList *>(nullptr)));
        QVERIFY(Node.Tags.empty());
    }

    void RootTagLinksAndAssign()
    {
        TMKVTags First;
        TMKVTags Second;
        TMKVRootTag *Source = AddRootTag(First, {{"TargetTypeValue", "30"}, {"ChapterUID", "12"}});
        Build(*Source, u"TITLE=t");
        TMKVRootTag *Target = AddRootTag(Second, {{"TrackUID", "9"}});
        Build(*Target, u"OLD=o");
        // Seen as a tree node, a root tag is its own Parent, and its children point to the root.
        QCOMPARE(static_cast<TMKVTagBase *>(Source)->Parent, static_cast<TMKVTagBase *>(Source));
        QCOMPARE(Source->Tags.front()->Parent, static_cast<TMKVTagBase *>(Source));

        QVERIFY(Target->Assign(Source));
        // After Assign, Target's own Parent is still its document Second. Only targets and
        // children come from the source, and the copied targets point back to Target.
        QCOMPARE(Target->Parent, &Second);
        QCOMPARE(DumpTargets(*Target), QStringLiteral("TargetTypeValue=30,ChapterUID=12"));
        QCOMPARE(Dump(*Target), QStringLiteral("TITLE=t"));
        QCOMPARE(Target->Targets.front()->Parent, Target);
        QVERIFY(ParentsConsistent(*Target));
        // Self-assignment keeps the targets as they were.
        QVERIFY(Target->Assign(Target));
        QCOMPARE(DumpTargets(*Target), QStringLiteral("TargetTypeValue=30,ChapterUID=12"));
    }

    void Targets()
    {
        TMKVTags Document;
        // Target names are matched ignoring ASCII case, and the first of the two TrackUID targets
        // is the one returned.
        TMKVRootTag *Root = AddRootTag(Document, {{"targettypevalue", "30"},
                                                  {"TrackUID", "1"},
                                                  {"EDITIONUID", "2"},
                                                  {"ChapterUid", "3"},
                                                  {"TrackUID", "4"}});
        QCOMPARE(Root->GetTargetTypeValue(), QStringLiteral("30"));
        QCOMPARE(Root->GetTargetTrackUID(), QStringLiteral("1"));
        QCOMPARE(Root->GetTargetEdition(), QStringLiteral("2"));
        QCOMPARE(Root->GetTargetChapter(), QStringLiteral("3"));
        TMKVTarget *Track = Root->FindTarget(QStringLiteral("trackuid"));
        // Deleting that target lets the second TrackUID, 4, be found.
        QVERIFY(Track->Delete());
        QCOMPARE(Root->GetTargetTrackUID(), QStringLiteral("4"));
        TMKVRootTag Other(nullptr);
        TMKVTarget *Foreign = Other.AddTarget(QStringLiteral("X"), QStringLiteral("1"));
        // A target owned by another root is refused.
        QVERIFY(!Root->DeleteTarget(Foreign));
        QVERIFY(Root->ClearTargets());
        QVERIFY(Root->GetTargetTypeValue().isEmpty());
    }

    void SetTargetTypeValue_data()
    {
        QTest::addColumn<QString>("Targets");
        QTest::addColumn<QString>("Value");
        QTest::addColumn<bool>("Result");
        QTest::addColumn<QString>("After");
        // Replacing keeps the existing target's spelling and position, and appending adds
        // TargetTypeValue at the end. An empty value removes only the first such target, and the
        // call returns false when there is none.
        QTest::newRow("replace") << "TrackUID=1,targetTypeValue=50" << "30" << true << "TrackUID=1,targetTypeValue=30";
        QTest::newRow("append") << "TrackUID=1" << "70" << true << "TrackUID=1,TargetTypeValue=70";
        QTest::newRow("remove") << "TargetTypeValue=50,TrackUID=1" << "" << true << "TrackUID=1";
        QTest::newRow("remove only first")
            << "TargetTypeValue=50,TargetTypeValue=30" << "" << true << "TargetTypeValue=30";
        QTest::newRow("nothing to remove") << "TrackUID=1" << "" << false << "TrackUID=1";
        QTest::newRow("nothing at all") << "" << "" << false << "";
    }

    void SetTargetTypeValue()
    {
        QFETCH(QString, Targets);
        QFETCH(QString, Value);
        QFETCH(bool, Result);
        QFETCH(QString, After);
        TMKVRootTag Root(nullptr);
        // Each comma-separated item becomes a target: text before the first '=' is the name and
        // everything after it is the value. SkipEmptyParts makes an empty string add no targets.
        for (const QString &Target : Targets.split(QLatin1Char(','), Qt::SkipEmptyParts))
            Root.AddTarget(Target.section(QLatin1Char('='), 0, 0), Target.section(QLatin1Char('='), 1));
        QCOMPARE(Root.SetTargetTypeValue(Value), Result);
        QCOMPARE(DumpTargets(Root), After);
    }

    void RootTagDeletesThroughItsDocument()
    {
        TMKVTags Document;
        TMKVRootTag *First = AddRootTag(Document);
        Build(*First, u"A=1{B=2}");
        TMKVRootTag *Second = AddRootTag(Document, {{"TargetTypeValue", "50"}});
        TMKVTags Other;
        // A document refuses to delete a root tag it does not hold.
        QVERIFY(!Other.Delete(First));
        QVERIFY(First->Delete());
        QCOMPARE(Document.Tags.size(), size_t(1));
        QCOMPARE(Document.Tags.front().get(), Second);
        // Through the node-level interface it must still go to the document, not to itself.
        TMKVTagBase *AsNode = Second;
        QVERIFY(AsNode->Delete());
        QVERIFY(Document.Tags.empty());
        // A root tag outside any document cannot delete itself.
        TMKVRootTag Loose(nullptr);
        QVERIFY(!Loose.Delete());
    }

    void GetAsDateTime_data()
    {
        QTest::addColumn<QString>("Value");
        QTest::addColumn<QDateTime>("Expected");
        // Builds the expected value in UTC. The test compares only date and time, so the result's
        // time spec is not checked.
        const auto At = [](int Y, int Mo, int D, int H = 0, int Mi = 0, int S = 0, int Ms = 0) {
            return QDateTime(QDate(Y, Mo, D), QTime(H, Mi, S, Ms), Qt::UTC);
        };
        // Missing parts default to their lowest values, and empty, all-zero or non-numeric text
        // gives 2000-01-01 00:00. A month may have one digit, and a 'T' separator and a trailing
        // 'Z' are accepted. A minute part that is not digits reads as 0 while the hour is kept.
        QTest::newRow("year only") << "2019" << At(2019, 1, 1);
        QTest::newRow("full") << "2021-03-05 08:04:09.007" << At(2021, 3, 5, 8, 4, 9, 7);
        QTest::newRow("iso T and Z") << "2021-03-05T08:04:09.123Z" << At(2021, 3, 5, 8, 4, 9, 123);
        QTest::newRow("empty") << "" << At(2000, 1, 1);
        QTest::newRow("zeros") << "0000-00-00" << At(2000, 1, 1);
        QTest::newRow("words") << "unknown" << At(2000, 1, 1);
        QTest::newRow("short month") << "2019-3" << At(2019, 3, 1);
        QTest::newRow("leap day") << "2020-02-29" << At(2020, 2, 29);
        QTest::newRow("end of day") << "1999-12-31 23:59:59.999" << At(1999, 12, 31, 23, 59, 59, 999);
        QTest::newRow("non-digit minute part") << "2019-01-01 10:x5" << At(2019, 1, 1, 10);
    }

    void GetAsDateTime()
    {
        QFETCH(QString, Value);
        QFETCH(QDateTime, Expected);
        TMKVTag Tag(nullptr);
        Tag.Value = Value;
        const QDateTime Read = Tag.GetAsDateTime();
        QCOMPARE(Read.date(), Expected.date());
        QCOMPARE(Read.time(), Expected.time());
    }

    void ImpossibleDateTimeThrows_data()
    {
        QTest::addColumn<QString>("Value");
        // Numbers that form no real date or time throw std::invalid_argument instead of falling
        // back. This includes February 29 in a non-leap year and negative parts.
        QTest::newRow("month 13") << "2019-13-01";
        QTest::newRow("30 February") << "2019-02-30";
        QTest::newRow("29 February, no leap year") << "2019-02-29";
        QTest::newRow("hour 25") << "2019-01-01 25:00:00";
        QTest::newRow("minute 60") << "2019-01-01 10:60:00";
        QTest::newRow("negative month") << "2019--1-01";
        QTest::newRow("negative year") << "-999";
    }

    void ImpossibleDateTimeThrows()
    {
        QFETCH(QString, Value);
        TMKVTag Tag(nullptr);
        Tag.Value = Value;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Tag.GetAsDateTime());
    }

    void DateTimeToTagText_data()
    {
        QTest::addColumn<QDateTime>("DateTime");
        QTest::addColumn<QString>("Text");
        // Text has the form year-month-day hour:minute:second.milliseconds with zero-padded
        // fields. A year below 1000 is not widened to four digits: year 5 gives "05" and year 123
        // gives "123". An invalid QDateTime gives an empty string.
        QTest::newRow("padded") << QDateTime(QDate(2021, 3, 5), QTime(8, 4, 9, 7)) << "2021-03-05 08:04:09.007";
        QTest::newRow("wide") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999))
                              << "1999-12-31 23:59:59.999";
        QTest::newRow("one-digit year") << QDateTime(QDate(5, 1, 2), QTime(0, 0)) << "05-01-02 00:00:00.000";
        QTest::newRow("three-digit year") << QDateTime(QDate(123, 1, 2), QTime(0, 0)) << "123-01-02 00:00:00.000";
        QTest::newRow("invalid") << QDateTime() << "";
    }

    void DateTimeToTagText()
    {
        QFETCH(QDateTime, DateTime);
        QFETCH(QString, Text);
        QCOMPARE(velmora::DateTimeToTagText(DateTime), Text);
        TMKVTag Tag(nullptr);
        Tag.Value = QStringLiteral("before");
        // SetAsDateTime fails for an invalid value and leaves the old text "before" in place.
        QCOMPARE(Tag.SetAsDateTime(DateTime), !Text.isEmpty());
        QCOMPARE(Tag.Value, Text.isEmpty() ? QStringLiteral("before") : Text);
        // Reading back is checked only for four-digit years.
        if (!Text.isEmpty() && DateTime.date().year() >= 1000) {
            const QDateTime Back = Tag.GetAsDateTime();
            QCOMPARE(Back.date(), DateTime.date());
            QCOMPARE(Back.time(), DateTime.time());
        }
    }

    void DocumentDefaultsAndClear()
    {
        // PreserveFileDateTimeDefault is read when a document is built. It is set before
        // construction and reset right after, so the temporary at the later check gets false and
        // other tests are not affected.
        PreserveFileDateTimeDefault = true;
        TMKVTags Document;
        PreserveFileDateTimeDefault = false;
        QVERIFY(Document.PreserveFileDateTime);
        QVERIFY(!Document.SortTagsBeforeSaving);
        QCOMPARE(Document.FileSize, 0);
        QVERIFY(!TMKVTags().PreserveFileDateTime);

        Build(*AddRootTag(Document), u"A=1");
        Document.FileName = QStringLiteral("f.mkv");
        Document.ContextTrackUID = QStringLiteral("7");
        Document.ContextEdition = QStringLiteral("8");
        Document.ContextChapter = QStringLiteral("9");
        Document.SortTagsBeforeSaving = true;
        Document.TagsText << QStringLiteral("x");
        Document.TagsTextString = QStringLiteral("x\r\n");
        Document.InfoText << QStringLiteral("y");
        Document.SaveReport << QStringLiteral("z");
        Document.SaveReportString = QStringLiteral("z");
        Document.Loaded = true;
        Document.PlayTime = 1.5;
        Document.FileSize = 10;
        Document.ContentTypes = mkvctAudio | mkvctVideo;
        Document.VideoAttributes = {640, 480, QStringLiteral("V")};
        Document.AudioAttributes = {2, 48000, 16, QStringLiteral("A")};
        // Clear empties the tags, texts, report, Loaded flag, play time, size, content types and
        // stream attributes. The checks below show that it keeps the file name, the three context
        // values and both saving options.
        Document.Clear();
        QVERIFY(Document.Tags.empty());
        QVERIFY(Document.TagsText.isEmpty() && Document.InfoText.isEmpty() && Document.SaveReport.isEmpty());
        QVERIFY(Document.TagsTextString.isEmpty() && Document.SaveReportString.isEmpty());
        QVERIFY(!Document.Loaded);
        QCOMPARE(Document.PlayTime, 0.0);
        QCOMPARE(Document.FileSize, 0);
        QVERIFY(!Document.ContentTypes);
        QCOMPARE(Document.VideoAttributes.Width, 0);
        QVERIFY(Document.VideoAttributes.Codec.isEmpty());
        QCOMPARE(Document.AudioAttributes.SampleRate, 0.0);
        QVERIFY(Document.AudioAttributes.Codec.isEmpty());
        QCOMPARE(Document.FileName, QStringLiteral("f.mkv"));
        QCOMPARE(Document.ContextTrackUID, QStringLiteral("7"));
        QCOMPARE(Document.ContextEdition, QStringLiteral("8"));
        QCOMPARE(Document.ContextChapter, QStringLiteral("9"));
        QVERIFY(Document.SortTagsBeforeSaving);
        QVERIFY(Document.PreserveFileDateTime);
    }
};

QTEST_GUILESS_MAIN(TestTagTree)
#include "tst_tagtree.moc"
