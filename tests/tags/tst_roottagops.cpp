/*
 * Exercises TMKVTags operations on root tags: lookup by level and context, reading, setting and
 * deleting tags by name, list operations, sorting by target, unifying, merging, normalizing and
 * default levels. Test documents are built from the one-line-per-root-tag text that Dump() prints
 * and are compared with Dump() afterwards; the context comes from an "edition/chapter/track"
 * string. Sorting by chapter targets reads chapters from a Matroska fixture with mkvextract, so
 * CountExtractRuns points the global MKVExtractPath at a counting shell wrapper, and cleanup
 * restores the real path after each test. Operations that add, move or merge root tags are also
 * checked with AllParentsConsistent.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVChapters.h"
#include "TMKVTags.h"
#include "TagTestUtil.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <limits>
#include <stdexcept>

using namespace velmora;
using namespace velmora::test;

namespace {

// A document from lines "Name=Value,Name=Value: TAG=value;TAG=value", the form Dump() prints.
void Build(TMKVTags &Document, const QString &Text)
{
    // QString::split on an empty string yields one empty line, which would add a root tag without
    // targets; returning here keeps an empty text an empty document.
    if (Text.isEmpty())
        return;
    for (const QString &Line : Text.split(QLatin1Char('\n'))) {
        // A line without ": " is all targets and no tags; ": TITLE=x" has no targets, and
        // "TargetTypeValue=50: " has no tags.
        const qsizetype Colon = Line.indexOf(QLatin1String(": "));
        const QString Targets = Colon < 0 ? Line : Line.left(Colon);
        const QString Simple = Colon < 0 ? QString() : Line.mid(Colon + 2);
        QList<QPair<QString, QString>> Pairs;
        // section with start 1 keeps everything after the first "=", so "A=b=c" gives name "A" and
        // value "b=c", and a part without "=" gets an empty value.
        for (const QString &Target : Targets.split(QLatin1Char(','), Qt::SkipEmptyParts))
            Pairs << qMakePair(Target.section(QLatin1Char('='), 0, 0), Target.section(QLatin1Char('='), 1));
        // Root tags are added in line order, so Dump prints an unchanged document back exactly.
        TMKVRootTag *RootTag = AddRootTag(Document, Pairs);
        for (const QString &Tag : Simple.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            AddTag(*RootTag, Tag.section(QLatin1Char('='), 0, 0), Tag.section(QLatin1Char('='), 1));
    }
}

void SetContext(TMKVTags &Document, const QString &Context)
{
    // QStringList::value turns missing parts into empty strings: "//123" sets only the track, "/2"
    // only the chapter, and "" nothing.
    const QStringList Parts = Context.split(QLatin1Char('/'));
    Document.ContextEdition = Parts.value(0);
    Document.ContextChapter = Parts.value(1);
    Document.ContextTrackUID = Parts.value(2);
}

QString ContextOf(const TMKVTags &Document)
{
    // Always contains two slashes, so an empty context reads "//".
    return Document.ContextEdition + QLatin1Char('/') + Document.ContextChapter + QLatin1Char('/') +
           Document.ContextTrackUID;
}

// Matches by pointer identity; -1 for nullptr or for a root tag of another document, which is how
// rows write "not found".
int IndexOf(const TMKVTags &Document, const TMKVRootTag *RootTag)
{
    for (size_t i = 0; i < Document.Tags.size(); ++i) {
        if (Document.Tags[i].get() == RootTag)
            return int(i);
    }
    return -1;
}

bool AllParentsConsistent(const TMKVTags &Document)
{
    for (const auto &RootTag : Document.Tags) {
        // Each root tag must point back to this document and pass ParentsConsistent for its own
        // contents.
        if (RootTag->Parent != &Document || !ParentsConsistent(*RootTag))
            return false;
    }
    return true;
}

// Editions and chapters whose file order differs from the order of their UIDs as numbers or texts.
const QString SortChapters = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Chapters>\n"
    "  <EditionEntry>\n    <EditionUID>9</EditionUID>\n"
    "    <ChapterAtom>\n      <ChapterUID>900</ChapterUID>\n      <ChapterTimeStart>00:00:00.000</ChapterTimeStart>\n    </ChapterAtom>\n"
    "    <ChapterAtom>\n      <ChapterUID>50</ChapterUID>\n      <ChapterTimeStart>00:00:00.300</ChapterTimeStart>\n    </ChapterAtom>\n"
    "    <ChapterAtom>\n      <ChapterUID>7</ChapterUID>\n      <ChapterTimeStart>00:00:00.600</ChapterTimeStart>\n    </ChapterAtom>\n"
    "  </EditionEntry>\n"
    "  <EditionEntry>\n    <EditionUID>1</EditionUID>\n"
    "    <ChapterAtom>\n      <ChapterUID>3</ChapterUID>\n      <ChapterTimeStart>00:00:00.000</ChapterTimeStart>\n    </ChapterAtom>\n"
    "    <ChapterAtom>\n      <ChapterUID>2</ChapterUID>\n      <ChapterTimeStart>00:00:00.500</ChapterTimeStart>\n    </ChapterAtom>\n"
    "  </EditionEntry>\n</Chapters>\n");

} // namespace

class TestRootTagOps : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    // Audio-only fixture carrying SortChapters, made once and only read by the sort tests.
    QString FMedia;
    // Path of the real mkvextract, saved before any wrapper replaces it.
    QString FRealExtract;
    // File to which the wrapper appends one line per run.
    QString FCounter;

    // mkvextract behind a wrapper that counts its runs in a file.
    void CountExtractRuns()
    {
        // The old counter is removed so each test counts from zero.
        FCounter = FBuilder.Path(QStringLiteral("extract-runs"));
        QFile::remove(FCounter);
        const QString Wrapper = FBuilder.Path(QStringLiteral("counting-mkvextract"));
        QFile File(Wrapper);
        QVERIFY(File.open(QIODevice::WriteOnly));
        // The script appends a line to the counter and then execs the real tool with all its
        // arguments, so the code under test gets the real output.
        File.write(QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(FCounter, FRealExtract).toUtf8());
        File.close();
        // Owner-only permissions including execute, so the script can be started.
        QVERIFY(File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // From here on the code under test starts the wrapper; cleanup puts the real path back.
        MKVExtractPath = Wrapper;
    }

    int ExtractRuns() const
    {
        QFile File(FCounter);
        // No counter file means the wrapper never ran.
        if (!File.open(QIODevice::ReadOnly))
            return 0;
        // One line per run.
        return int(File.readAll().count('\n'));
    }

private slots:
    void initTestCase()
    {
        // The mkvextract path this leaves in place is saved below as the real tool.
        SetToolPathsFromProgramFolder(QString());
        FRealExtract = MKVExtractPath;
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.ChaptersXml = SortChapters;
        FMedia = FBuilder.Make(Recipe);
        QVERIFY2(!FMedia.isEmpty(), qPrintable(FBuilder.LastError()));
    }

    // Runs after every test, so a test that installed the wrapper leaves the real tool for the
    // next one.
    void cleanup() { MKVExtractPath = FRealExtract; }

    void findRootTag_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<QString>("Context");
        QTest::addColumn<QString>("Level");
        QTest::addColumn<int>("Found");

        // Two level-50 root tags, the second bound to track 123; the rows pick one by context.
        const QString TwoFifty = QStringLiteral("TargetTypeValue=50: A=1\nTargetTypeValue=50,TrackUID=123: A=2");
        QTest::newRow("empty context: the file's root tag") << TwoFifty << "" << "50" << 0;
        QTest::newRow("track context: the track's root tag") << TwoFifty << "//123" << "50" << 1;
        // Levels are compared as exact text, so "50 " does not find "50".
        QTest::newRow("level with a trailing blank") << TwoFifty << "" << "50 " << -1;
        // FindRootTag does not return a root tag without targets even for an empty level and
        // context, unlike the name lookups below.
        QTest::newRow("root tag without targets is never found") << ": TITLE=x" << "" << "" << -1;
        // The track is compared exactly here: "abc" in the document does not match "ABC" in the
        // context.
        QTest::newRow("track compared exactly") << "TargetTypeValue=50,TrackUID=abc: A=1" << "//ABC" << "50" << -1;
        QTest::newRow("target names ignore case") << "targettypevalue=50,trackuid=abc: A=1" << "//abc" << "50" << 0;
        QTest::newRow("other targets play no part")
            << "TargetType=MOVIE,TargetTypeValue=50,AttachmentUID=9: A=1" << "" << "50" << 0;
        // Only the first TargetTypeValue counts, which is 30 here, so level 50 finds nothing.
        QTest::newRow("the first level target counts") << "TargetTypeValue=30,TargetTypeValue=50: A=1" << "" << "50"
                                                       << -1;
        // Context "/2" has an empty edition, so index 0 with EditionUID=1 does not fit and index
        // 1, with only ChapterUID=2, does.
        QTest::newRow("chapter needs edition and chapter")
            << "TargetTypeValue=30,EditionUID=1,ChapterUID=2: A=1\nTargetTypeValue=30,ChapterUID=2: A=2" << "/2"
            << "30" << 1;
        // An empty level finds a root tag that has no TargetTypeValue at all but matches the
        // track.
        QTest::newRow("empty level finds a root tag with other targets") << "TrackUID=5: A=1" << "//5" << "" << 0;
    }

    void findRootTag()
    {
        QFETCH(QString, Document);
        QFETCH(QString, Context);
        QFETCH(QString, Level);
        QFETCH(int, Found);

        TMKVTags Tags;
        Build(Tags, Document);
        SetContext(Tags, Context);
        QCOMPARE(IndexOf(Tags, Tags.FindRootTag(Level)), Found);
    }

    void nameMatchLookups_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<QString>("Context");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Level");
        QTest::addColumn<QString>("Text");      // GetText
        QTest::addColumn<QString>("FoundValue"); // FindRootTagByName, "<nil>" for none

        // For these lookups a root tag without targets fits the empty level and empty context.
        QTest::newRow("root tag without targets fits the empty level") << ": TITLE=x" << "" << "TITLE" << "" << "x"
                                                                        << "x";
        QTest::newRow("names ignore case") << "TargetTypeValue=50: TITLE=v" << "" << "title" << "50" << "v" << "v";
        // Here the context matches ignoring case, unlike FindRootTag.
        QTest::newRow("context ignores case") << "TargetTypeValue=50,TrackUID=abc: TITLE=v" << "//ABC" << "TITLE"
                                              << "50" << "v" << "v";
        // GetText passes over a tag with an empty value and takes the next root tag's, while
        // FindRootTagByName returns the first match and so gives the empty value.
        QTest::newRow("empty value does not stop GetText")
            << "TargetTypeValue=50: TITLE=\nTargetTypeValue=50: TITLE=second" << "" << "TITLE" << "50" << "second"
            << "";
        QTest::newRow("root tag without the name is passed over")
            << "TargetTypeValue=50: ARTIST=a\nTargetTypeValue=50: TITLE=t" << "" << "TITLE" << "50" << "t" << "t";
        QTest::newRow("other level") << "TargetTypeValue=30: TITLE=t" << "" << "TITLE" << "50" << "" << "<nil>";
        QTest::newRow("level with a trailing blank") << "TargetTypeValue=50: TITLE=t" << "" << "TITLE" << "50 " << ""
                                                     << "<nil>";
        // An empty context does not fit a root tag bound to a track.
        QTest::newRow("track tag is not the file's") << "TargetTypeValue=50,TrackUID=1: TITLE=t" << "" << "TITLE"
                                                     << "50" << "" << "<nil>";
    }

    void nameMatchLookups()
    {
        QFETCH(QString, Document);
        QFETCH(QString, Context);
        QFETCH(QString, Name);
        QFETCH(QString, Level);
        QFETCH(QString, Text);
        QFETCH(QString, FoundValue);

        TMKVTags Tags;
        Build(Tags, Document);
        SetContext(Tags, Context);
        QCOMPARE(Tags.GetText(Name, Level), Text);
        const TMKVTag *Found = Tags.FindRootTagByName(Name, Level);
        // "<nil>" marks a null result, so it can be told apart from an empty value.
        QCOMPARE(Found ? Found->Value : QStringLiteral("<nil>"), FoundValue);
    }

    void setText_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<QString>("Context");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Value");
        QTest::addColumn<QString>("Level");
        QTest::addColumn<QString>("Expected");

        // With no fitting root tag a new one is added, with the level and the context's non-empty
        // UIDs as targets.
        QTest::newRow("new root tag for a track") << "" << "//7" << "TITLE" << "A" << "50"
                                                  << "TargetTypeValue=50,TrackUID=7: TITLE=A";
        // New targets come in the order TargetTypeValue, EditionUID, ChapterUID, TrackUID, and a
        // new tag's name is stored in upper case: "title" gives "TITLE".
        QTest::newRow("new root tag's targets in order") << "TargetTypeValue=30: X=1" << "1/2/3" << "title" << "A"
                                                         << "30"
                                                         << "TargetTypeValue=30: X=1\n"
                                                            "TargetTypeValue=30,EditionUID=1,ChapterUID=2,TrackUID=3: TITLE=A";
        // The empty level adds no TargetTypeValue, and empty context parts add no UID.
        QTest::newRow("only non-empty targets") << "" << "/2/" << "TITLE" << "A" << "" << "ChapterUID=2: TITLE=A";
        // An existing tag keeps the case of its name; only its value changes.
        QTest::newRow("existing name keeps its case") << "TargetTypeValue=50: Title=old" << "" << "title" << "B"
                                                      << "50" << "TargetTypeValue=50: Title=B";
        // The new tag goes into the first root tag of the level, even though a later one already
        // has TITLE.
        QTest::newRow("first fitting root tag gets a new tag")
            << "TargetTypeValue=50: ARTIST=a\nTargetTypeValue=50: TITLE=t" << "" << "title" << "B" << "50"
            << "TargetTypeValue=50: ARTIST=a;TITLE=B\nTargetTypeValue=50: TITLE=t";
        QTest::newRow("root tag without targets fits the empty level") << ": X=1" << "" << "y" << "2" << ""
                                                                       << ": X=1;Y=2";
        QTest::newRow("context fits ignoring case") << "TargetTypeValue=50,TrackUID=abc: T=1" << "//ABC" << "t"
                                                    << "v" << "50" << "TargetTypeValue=50,TrackUID=abc: T=v";
        // An empty value still creates the tag.
        QTest::newRow("empty value is stored") << "" << "" << "TITLE" << "" << "50" << "TargetTypeValue=50: TITLE=";
    }

    void setText()
    {
        QFETCH(QString, Document);
        QFETCH(QString, Context);
        QFETCH(QString, Name);
        QFETCH(QString, Value);
        QFETCH(QString, Level);
        QFETCH(QString, Expected);

        TMKVTags Tags;
        Build(Tags, Document);
        SetContext(Tags, Context);
        TMKVTag *Tag = Tags.SetText(Name, Value, Level);
        QVERIFY(Tag);
        QCOMPARE(Tag->Value, Value);
        // The returned tag is the one a later lookup by name finds.
        QCOMPARE(Tag, Tags.FindRootTagByName(Name, Level));
        QCOMPARE(Dump(Tags), Expected);
        // SetText leaves the context as it was.
        QCOMPARE(ContextOf(Tags), Context.isEmpty() ? QStringLiteral("//") : Context);
        QVERIFY(AllParentsConsistent(Tags));
    }

    void deleteByName_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<QString>("Context");
        QTest::addColumn<bool>("All");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Level");
        QTest::addColumn<bool>("Result");
        QTest::addColumn<QString>("Expected");

        // Two file root tags at level 50, one at level 30 and one at level 50 bound to track 1,
        // with ACTOR written in differing case.
        const QString Mixed = QStringLiteral("TargetTypeValue=50: ACTOR=a;Actor=b;TITLE=t\nTargetTypeValue=50: ACTOR=c\n"
                                             "TargetTypeValue=30: ACTOR=d\nTargetTypeValue=50,TrackUID=1: ACTOR=e");
        // DeleteTagByName removes every tag named ACTOR in any case, but only from the first
        // fitting root tag; the second level-50 root tag keeps ACTOR=c.
        QTest::newRow("one: every match in the found root tag")
            << Mixed << "" << false << "actor" << "50" << true
            << "TargetTypeValue=50: TITLE=t\nTargetTypeValue=50: ACTOR=c\nTargetTypeValue=30: ACTOR=d\n"
               "TargetTypeValue=50,TrackUID=1: ACTOR=e";
        QTest::newRow("one: nothing to delete") << Mixed << "" << false << "GENRE" << "50" << false << Mixed;
        // No root tag at level 70: the result is false and nothing changes.
        QTest::newRow("one: no root tag") << Mixed << "" << false << "ACTOR" << "70" << false << Mixed;
        // The root tag is looked up with the exact track, so "ABC" finds nothing.
        QTest::newRow("one: root tag found exactly") << "TargetTypeValue=50,TrackUID=abc: ACTOR=a" << "//ABC" << false
                                                     << "ACTOR" << "50" << false
                                                     << "TargetTypeValue=50,TrackUID=abc: ACTOR=a";
        // DeleteTagByNameAll also empties the second file root tag at level 50 but keeps it; the
        // level-30 root tag and the track root tag stay as they were.
        QTest::newRow("all: every root tag of level and context")
            << Mixed << "" << true << "ACTOR" << "50" << true
            << "TargetTypeValue=50: TITLE=t\nTargetTypeValue=50: \nTargetTypeValue=30: ACTOR=d\n"
               "TargetTypeValue=50,TrackUID=1: ACTOR=e";
        // The result is true when a fitting root tag has tags, even if none carries the name, and
        // false, as in the next row, when the fitting root tags have none.
        QTest::newRow("all: true for a root tag with other tags") << "TargetTypeValue=50: TITLE=t" << "" << true
                                                                  << "ACTOR" << "50" << true
                                                                  << "TargetTypeValue=50: TITLE=t";
        QTest::newRow("all: false for empty root tags") << "TargetTypeValue=50: " << "" << true << "ACTOR" << "50"
                                                        << false << "TargetTypeValue=50: ";
        // A root tag without a level is left alone even for the empty level.
        QTest::newRow("all: root tag without a level is never touched") << ": ACTOR=a" << "" << true << "ACTOR" << ""
                                                                        << false << ": ACTOR=a";
        // Here the level matches ignoring case, "abc" against "ABC", while the context in the next
        // row must match exactly.
        QTest::newRow("all: level matched ignoring case") << "TargetTypeValue=abc: ACTOR=a" << "" << true << "ACTOR"
                                                          << "ABC" << true << "TargetTypeValue=abc: ";
        QTest::newRow("all: context compared exactly") << "TargetTypeValue=50,TrackUID=abc: ACTOR=a" << "//ABC"
                                                       << true << "ACTOR" << "50" << false
                                                       << "TargetTypeValue=50,TrackUID=abc: ACTOR=a";
    }

    void deleteByName()
    {
        QFETCH(QString, Document);
        QFETCH(QString, Context);
        QFETCH(bool, All);
        QFETCH(QString, Name);
        QFETCH(QString, Level);
        QFETCH(bool, Result);
        QFETCH(QString, Expected);

        TMKVTags Tags;
        Build(Tags, Document);
        SetContext(Tags, Context);
        // All chooses which of the two forms a row calls.
        QCOMPARE(All ? Tags.DeleteTagByNameAll(Name, Level) : Tags.DeleteTagByName(Name, Level), Result);
        QCOMPARE(Dump(Tags), Expected);
    }

    void rootTagListOperations()
    {
        TMKVTags Tags;
        // An empty document has nothing to delete.
        QCOMPARE(Tags.DeleteAllTags(), false);
        // Added before any context is set, so it gets no targets.
        TMKVRootTag *Plain = Tags.AddRootTag(QString());
        QVERIFY(Plain->Targets.empty());
        QCOMPARE(Plain->Parent, &Tags);
        SetContext(Tags, QStringLiteral("e/c/t"));
        // With context "e/c/t" the new root tag gets the level and all three UIDs.
        TMKVRootTag *Full = Tags.AddRootTag(QStringLiteral("30"));
        QCOMPARE(DumpTargets(*Full), QStringLiteral("TargetTypeValue=30,EditionUID=e,ChapterUID=c,TrackUID=t"));
        QCOMPARE(Tags.FindRootTag(QStringLiteral("30")), Full);

        // These look up by the list's address, so the lists of another document, and nullptr, find
        // nothing.
        QCOMPARE(Tags.FindRootTagByTargetList(&Full->Targets), Full);
        QCOMPARE(Tags.FindRootTagByTagList(&Plain->Tags), Plain);
        TMKVTags Other;
        TMKVRootTag *Foreign = Other.AddRootTag(QStringLiteral("50"));
        QCOMPARE(Tags.FindRootTagByTargetList(&Foreign->Targets), nullptr);
        QCOMPARE(Tags.FindRootTagByTagList(&Foreign->Tags), nullptr);
        QCOMPARE(Tags.FindRootTagByTagList(nullptr), nullptr);
        // Deleting a root tag that is not in the list returns false and leaves the list as it is.
        QCOMPARE(Tags.Delete(Foreign), false);

        // DeleteTag checks the index: with two root tags, both 2 and -1 throw std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Tags.DeleteTag(2));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Tags.DeleteTag(-1));
        // Index 0 is Plain, so only Full remains.
        QCOMPARE(Tags.DeleteTag(0), true);
        QCOMPARE(Tags.Tags.size(), size_t(1));
        QCOMPARE(Tags.Tags[0].get(), Full);
        QCOMPARE(Tags.DeleteAllTags(), true);
        QVERIFY(Tags.Tags.empty());
    }

    void sortByTarget_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<QString>("Expected");

        // Higher levels come first, and a root tag without a level comes before all of them: none,
        // 70, 50, 30.
        QTest::newRow("levels, none first")
            << "TargetTypeValue=30: A=1\n: B=1\nTargetTypeValue=70: C=1\nTargetTypeValue=50: D=1"
            << ": B=1\nTargetTypeValue=70: C=1\nTargetTypeValue=50: D=1\nTargetTypeValue=30: A=1";
        // "abc" is not a number and ranks like no level, first; -5 ranks below 10.
        QTest::newRow("levels that are not numbers rank with none")
            << "TargetTypeValue=-5: A=1\nTargetTypeValue=10: B=1\nTargetTypeValue=abc: C=1"
            << "TargetTypeValue=abc: C=1\nTargetTypeValue=10: B=1\nTargetTypeValue=-5: A=1";
        // 99999999999 does not fit in 32 bits and ranks like no level.
        QTest::newRow("level beyond 32 bits ranks with none")
            << "TargetTypeValue=10: B=1\nTargetTypeValue=99999999999: A=1"
            << "TargetTypeValue=99999999999: A=1\nTargetTypeValue=10: B=1";
        // Within a level, the root tag without a track comes first.
        QTest::newRow("root tag without a track first")
            << "TargetTypeValue=30,TrackUID=2: A=1\nTargetTypeValue=30: B=1"
            << "TargetTypeValue=30: B=1\nTargetTypeValue=30,TrackUID=2: A=1";
        // The level decides before the track: level 50 with a track still precedes level 30
        // without one.
        QTest::newRow("level before track")
            << "TargetTypeValue=30: A=1\nTargetTypeValue=50,TrackUID=9: B=1"
            << "TargetTypeValue=50,TrackUID=9: B=1\nTargetTypeValue=30: A=1";
        // mkvmerge makes track UIDs of up to 64 bits; they still order after the tags of no track.
        QTest::newRow("64-bit track UIDs")
            << "TargetTypeValue=30,TrackUID=18446744073709551615: A=1\nTargetTypeValue=30,TrackUID=12345678901: B=1\n"
               "TargetTypeValue=30,TrackUID=5: C=1\nTargetTypeValue=30: D=1"
            << "TargetTypeValue=30: D=1\nTargetTypeValue=30,TrackUID=5: C=1\n"
               "TargetTypeValue=30,TrackUID=12345678901: B=1\nTargetTypeValue=30,TrackUID=18446744073709551615: A=1";
    }

    void sortByTarget()
    {
        QFETCH(QString, Document);
        QFETCH(QString, Expected);

        TMKVTags Tags;
        Build(Tags, Document);
        // No FileName is set, so no chapters are read and only levels and tracks decide.
        Tags.SortByTarget();
        QCOMPARE(Dump(Tags), Expected);
        QVERIFY(AllParentsConsistent(Tags));
    }

    void sortByChapterPositionsOfTheFile()
    {
        CountExtractRuns();
        TMKVTags Tags;
        Tags.FileName = FMedia;
        // Chapter targets of editions 1, 9 and 4444 mixed with a level-50 root tag.
        Build(Tags, QStringLiteral("TargetTypeValue=30,EditionUID=1,ChapterUID=2: A=1\n"
                                   "TargetTypeValue=30,EditionUID=9,ChapterUID=7: B=1\n"
                                   "TargetTypeValue=50: C=1\n"
                                   "TargetTypeValue=30,EditionUID=1,ChapterUID=3: D=1\n"
                                   "TargetTypeValue=30,EditionUID=9,ChapterUID=900: E=1\n"
                                   "TargetTypeValue=30,EditionUID=9,ChapterUID=50: F=1\n"
                                   "TargetTypeValue=30,EditionUID=4444,ChapterUID=1: G=1"));
        Tags.SortByTarget();
        // One mkvextract run for the whole sort, not one per comparison.
        QCOMPARE(ExtractRuns(), 1);
        // After level 50 come the level-30 root tags: edition 4444, which the file does not have,
        // first; then edition 9's chapters in file order 900, 50, 7; then edition 1's chapters 3,
        // 2, in the file's order rather than UID order.
        QCOMPARE(Dump(Tags), QStringLiteral("TargetTypeValue=50: C=1\n"
                                            "TargetTypeValue=30,EditionUID=4444,ChapterUID=1: G=1\n"
                                            "TargetTypeValue=30,EditionUID=9,ChapterUID=900: E=1\n"
                                            "TargetTypeValue=30,EditionUID=9,ChapterUID=50: F=1\n"
                                            "TargetTypeValue=30,EditionUID=9,ChapterUID=7: B=1\n"
                                            "TargetTypeValue=30,EditionUID=1,ChapterUID=3: D=1\n"
                                            "TargetTypeValue=30,EditionUID=1,ChapterUID=2: A=1"));
        QVERIFY(AllParentsConsistent(Tags));

        // NormalizeTags sorts again and reads the chapters once more.
        Tags.NormalizeTags();
        QCOMPARE(ExtractRuns(), 2);
    }

    void sortWithoutChapterOrder_data()
    {
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<int>("Runs");
        QTest::newRow("no file name") << QString() << 0;
        QTest::newRow("file is gone") << QStringLiteral("gone.mka") << 0;
        QTest::newRow("a folder") << QStringLiteral(".") << 0;
        // A file that exists but is not Matroska: mkvextract runs once and yields no chapters.
        QTest::newRow("not a Matroska file") << QStringLiteral("text") << 1;
    }

    void sortWithoutChapterOrder()
    {
        QFETCH(QString, FileName);
        QFETCH(int, Runs);

        CountExtractRuns();
        TMKVTags Tags;
        if (FileName == QLatin1String("text"))
            Tags.FileName = FBuilder.WriteText(QStringLiteral("plain.mka"), QStringLiteral("<Chapters>\n"));
        else if (!FileName.isEmpty())
            Tags.FileName = FBuilder.Path(FileName);
        Build(Tags, QStringLiteral("TargetTypeValue=30,EditionUID=1,ChapterUID=2: A=1\n"
                                   "TargetTypeValue=50: B=1\n"
                                   "TargetTypeValue=30,EditionUID=1,ChapterUID=3: C=1"));
        Tags.SortByTarget();
        // Only the text file leads to a tool run; the missing name, the missing file and the
        // folder do not.
        QCOMPARE(ExtractRuns(), Runs);
        QCOMPARE(Tags.Tags.size(), size_t(3));
        // Without a chapter order the level still sorts, 50 first; the order of the two level-30
        // root tags is not checked.
        QCOMPARE(Tags.Tags[0]->GetTargetTypeValue(), QStringLiteral("50"));
        QCOMPARE(Tags.Tags[1]->GetTargetTypeValue(), QStringLiteral("30"));
        QCOMPARE(Tags.Tags[2]->GetTargetTypeValue(), QStringLiteral("30"));
    }

    // The file's chapters are read only when a root tag names an edition or a chapter: without
    // one they cannot change the order, and each read is a tool run per sort.
    void sortReadsChaptersOnlyForChapterTargets_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<int>("Runs");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("empty document") << QString() << 0 << QString();
        QTest::newRow("levels and tracks only")
            << "TargetTypeValue=30,TrackUID=2: A=1\nTargetTypeValue=50: B=1\nTargetTypeValue=30: C=1" << 0
            << "TargetTypeValue=50: B=1\nTargetTypeValue=30: C=1\nTargetTypeValue=30,TrackUID=2: A=1";
        // Targets with an edition and no chapter still read the chapters: edition 9 comes before
        // edition 1, as in the file.
        QTest::newRow("an edition without a chapter")
            << "TargetTypeValue=50,EditionUID=1: A=1\nTargetTypeValue=50,EditionUID=9: B=1" << 1
            << "TargetTypeValue=50,EditionUID=9: B=1\nTargetTypeValue=50,EditionUID=1: A=1";
        // A chapter without an edition also triggers a read, though here the level alone decides
        // the order.
        QTest::newRow("a chapter without an edition")
            << "TargetTypeValue=30,ChapterUID=7: A=1\nTargetTypeValue=50: B=1" << 1
            << "TargetTypeValue=50: B=1\nTargetTypeValue=30,ChapterUID=7: A=1";
    }

    void sortReadsChaptersOnlyForChapterTargets()
    {
        QFETCH(QString, Document);
        QFETCH(int, Runs);
        QFETCH(QString, Expected);

        CountExtractRuns();
        TMKVTags Tags;
        Tags.FileName = FMedia;
        Build(Tags, Document);
        Tags.SortByTarget();
        QCOMPARE(ExtractRuns(), Runs);
        QCOMPARE(Dump(Tags), Expected);
    }

    // Many root tags with every kind of odd value: the sorted document must be ordered by the level,
    // track and chapter rules, checked pair by pair against the chapter structure's own comparison.
    void sortOrdersEveryPair()
    {
        TMKVChapters Chapters;
        // The chapters of the same fixture, loaded directly, give the reference comparison for
        // chapter targets.
        QCOMPARE(Chapters.LoadFromFile(FMedia), mkvrcSuccess);
        // Value lists include empty strings, which leave the target out, text that is no number, a
        // level beyond 32 bits, and the largest 64-bit track UID.
        const QStringList Levels{"", "abc", "70", "50", "30", "-5", "99999999999", "0"};
        const QStringList Tracks{"", "0", "2", "abc", "18446744073709551615", "12345678901234567890", "7"};
        const QStringList Editions{"", "9", "1", "4444"};
        const QStringList ChapterUIDs{"", "900", "50", "7", "3", "2", "1"};
        // Fixed seed, so every run builds the same 400 root tags and a failure can be repeated.
        QRandomGenerator Random(20240611);
        TMKVTags Tags;
        Tags.FileName = FMedia;
        for (int i = 0; i < 400; ++i) {
            QList<QPair<QString, QString>> Targets;
            // bounded returns a value from 0 to one less than the list size, an index into the
            // list.
            const auto Pick = [&Random](const QStringList &From) { return From.at(Random.bounded(int(From.size()))); };
            const auto Add = [&Targets](const char *Name, const QString &Value) {
                if (!Value.isEmpty())
                    Targets << qMakePair(QString::fromLatin1(Name), Value);
            };
            Add("TargetTypeValue", Pick(Levels));
            Add("TrackUID", Pick(Tracks));
            Add("EditionUID", Pick(Editions));
            Add("ChapterUID", Pick(ChapterUIDs));
            // Each root tag carries N=i, its position before sorting.
            AddTag(*AddRootTag(Tags, Targets), QStringLiteral("N"), QString::number(i));
        }
        Tags.SortByTarget();
        QCOMPARE(Tags.Tags.size(), size_t(400));

        // Levels that do not parse as int rank as int max, which puts them before every real level
        // since higher levels come first.
        const auto Level = [](const TMKVRootTag &R) {
            bool Ok = false;
            const int V = R.GetTargetTypeValue().toInt(&Ok);
            return Ok ? V : std::numeric_limits<int>::max();
        };
        // Tracks that do not parse as unsigned 64-bit numbers count as 0, the same as no track.
        const auto Track = [](const TMKVRootTag &R) {
            bool Ok = false;
            const quint64 V = R.GetTargetTrackUID().toULongLong(&Ok);
            return Ok ? V : 0;
        };
        // Negative when L must come before R.
        const auto Order = [&](const TMKVRootTag &L, const TMKVRootTag &R) {
            if (Level(L) != Level(R))
                return Level(L) > Level(R) ? -1 : 1;
            if (Track(L) != Track(R))
                return Track(L) < Track(R) ? -1 : 1;
            // With equal level and track the chapter comparison decides.
            return Chapters.CompareTargets(&L, &R);
        };
        // Every pair i<j is checked, 79,800 pairs for 400 root tags; a later root tag that must
        // come first fails with both targets named.
        for (size_t i = 0; i < Tags.Tags.size(); ++i) {
            for (size_t j = i + 1; j < Tags.Tags.size(); ++j) {
                if (Order(*Tags.Tags[j], *Tags.Tags[i]) < 0)
                    QFAIL(qPrintable(QStringLiteral("%1 before %2").arg(DumpTargets(*Tags.Tags[i]),
                                                                         DumpTargets(*Tags.Tags[j]))));
            }
        }
    }

    void sortBeforeSaving_data()
    {
        QTest::addColumn<bool>("Sort");
        QTest::addColumn<bool>("ToXMLFile");
        QTest::newRow("media file, sorted") << true << false;
        QTest::newRow("media file, unsorted") << false << false;
        QTest::newRow("tags file, sorted") << true << true;
        QTest::newRow("tags file, unsorted") << false << true;
    }

    void sortBeforeSaving()
    {
        QFETCH(bool, Sort);
        QFETCH(bool, ToXMLFile);

        // A fresh media file per row, since SaveToFile writes into it.
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.ChaptersXml = SortChapters;
        const QString Media = FBuilder.Make(Recipe);
        QVERIFY(!Media.isEmpty());
        const QString Scrambled = QStringLiteral("TargetTypeValue=30,EditionUID=1,ChapterUID=2: A=1\n"
                                                 "TargetTypeValue=30,EditionUID=9,ChapterUID=7: B=1\n"
                                                 "TargetTypeValue=50: C=1\n"
                                                 "TargetTypeValue=30,EditionUID=9,ChapterUID=900: D=1");
        const QString Sorted = QStringLiteral("TargetTypeValue=50: C=1\n"
                                              "TargetTypeValue=30,EditionUID=9,ChapterUID=900: D=1\n"
                                              "TargetTypeValue=30,EditionUID=9,ChapterUID=7: B=1\n"
                                              "TargetTypeValue=30,EditionUID=1,ChapterUID=2: A=1");
        CountExtractRuns();
        TMKVTags Tags;
        Tags.FileName = Media;
        // The flag decides whether saving sorts first.
        Tags.SortTagsBeforeSaving = Sort;
        Build(Tags, Scrambled);
        const QString XmlFile = FBuilder.Path(QStringLiteral("saved-tags.xml"));
        // Saves either into the media file or into a separate XML file.
        QCOMPARE(ToXMLFile ? Tags.SaveToXMLFile(XmlFile) : Tags.SaveToFile(Media), mkvrcSuccess);
        // Sorting reads the chapters once; without sorting mkvextract does not run at all.
        QCOMPARE(ExtractRuns(), Sort ? 1 : 0);
        // Sorting on save reorders the document itself, not only what is written.
        QCOMPARE(Dump(Tags), Sort ? Sorted : Scrambled);

        // What reached the file is in the document's order. mkvextract leaves out the default
        // level and mkvpropedit adds IETF languages, so only the order of targets is compared.
        TMKVTags Saved;
        QCOMPARE(ToXMLFile ? Saved.LoadFromXMLFile(XmlFile) : Saved.LoadFromFile(Media, false), mkvrcSuccess);
        SetDefaultTargetTypeValue(Saved, QStringLiteral("50"));
        // Lists each root tag's targets in order, the only part compared.
        const auto TargetOrder = [](const TMKVTags &Document) {
            QStringList Order;
            for (const auto &RootTag : Document.Tags)
                Order << DumpTargets(*RootTag);
            return Order;
        };
        QCOMPARE(TargetOrder(Saved), TargetOrder(Tags));
    }

    void unifySameTargets_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<int>("Removed");
        QTest::addColumn<QString>("Expected");

        // Tags of later root tags are appended to the first one in order; the result counts the
        // root tags removed.
        QTest::newRow("three of one level") << "TargetTypeValue=50: A=1\nTargetTypeValue=50: B=1\nTargetTypeValue=50: C=1"
                                            << 2 << "TargetTypeValue=50: A=1;B=1;C=1";
        // Each group gathers into its first root tag, which keeps its place: three removed.
        QTest::newRow("interleaved groups")
            << "TargetTypeValue=50: A=1\nTargetTypeValue=30: X=1\nTargetTypeValue=50: B=1\nTargetTypeValue=30: Y=1\n"
               "TargetTypeValue=50: C=1"
            << 3 << "TargetTypeValue=50: A=1;B=1;C=1\nTargetTypeValue=30: X=1;Y=1";
        // Targets are compared as exact text, so "a" and "A" stay apart.
        QTest::newRow("targets compared exactly")
            << "TargetTypeValue=50,TrackUID=a: A=1\nTargetTypeValue=50,TrackUID=A: B=1" << 0
            << "TargetTypeValue=50,TrackUID=a: A=1\nTargetTypeValue=50,TrackUID=A: B=1";
        // TargetType and AttachmentUID do not keep root tags apart; the surviving root tag keeps
        // only its own such targets.
        QTest::newRow("other targets of the removed root tag are lost")
            << "TargetTypeValue=50,TargetType=MOVIE: A=1\nTargetTypeValue=50,AttachmentUID=3: B=1" << 1
            << "TargetTypeValue=50,TargetType=MOVIE: A=1;B=1";
        // Root tags without targets group together like any others.
        QTest::newRow("root tags without targets") << ": A=1\nTargetTypeValue=50: B=1\n: C=1" << 1
                                                    << ": A=1;C=1\nTargetTypeValue=50: B=1";
        // An empty root tag also counts as removed.
        QTest::newRow("empty root tags") << "TargetTypeValue=50: \nTargetTypeValue=50: A=1" << 1
                                         << "TargetTypeValue=50: A=1";
        QTest::newRow("nothing to join") << "TargetTypeValue=50: A=1" << 0 << "TargetTypeValue=50: A=1";
    }

    void unifySameTargets()
    {
        QFETCH(QString, Document);
        QFETCH(int, Removed);
        QFETCH(QString, Expected);

        TMKVTags Tags;
        Build(Tags, Document);
        QCOMPARE(Tags.UnifySameTargets(), Removed);
        QCOMPARE(Dump(Tags), Expected);
        QVERIFY(AllParentsConsistent(Tags));
    }

    void mergeTags_data()
    {
        QTest::addColumn<QString>("Target");
        QTest::addColumn<QString>("Source");
        QTest::addColumn<int>("Mode");
        QTest::addColumn<QString>("Expected");

        // Replace: the source value overwrites, and new names are added.
        QTest::newRow("replace") << "TargetTypeValue=50: TITLE=old" << "TargetTypeValue=50: TITLE=new;GENRE=g"
                                 << int(mkvmmReplace) << "TargetTypeValue=50: TITLE=new;GENRE=g";
        // KeepOriginal: the existing value stays, but new names are still added.
        QTest::newRow("keep original") << "TargetTypeValue=50: TITLE=old" << "TargetTypeValue=50: TITLE=new;GENRE=g"
                                       << int(mkvmmKeepOriginal) << "TargetTypeValue=50: TITLE=old;GENRE=g";
        // The source root tag goes into the root tag with the same targets, not into the one the
        // document's context would pick.
        QTest::newRow("into the root tag of the same targets")
            << "TargetTypeValue=50: TITLE=file\nTargetTypeValue=50,TrackUID=7: TITLE=track"
            << "TargetTypeValue=50,TrackUID=7: TITLE=new" << int(mkvmmReplace)
            << "TargetTypeValue=50: TITLE=file\nTargetTypeValue=50,TrackUID=7: TITLE=new";
        // A missing root tag is added with the source's targets in their order; the context
        // ed/ch/tr is not used.
        QTest::newRow("missing root tag added with the source's address")
            << "TargetTypeValue=50: TITLE=file" << "TargetTypeValue=30,EditionUID=1,ChapterUID=2: TITLE=ch"
            << int(mkvmmReplace)
            << "TargetTypeValue=50: TITLE=file\nTargetTypeValue=30,EditionUID=1,ChapterUID=2: TITLE=ch";
        // A source root tag without targets is appended as a new root tag, even when an equal one
        // exists.
        QTest::newRow("source without targets always gets a new root tag") << ": A=1" << ": A=2" << int(mkvmmReplace)
                                                                           << ": A=1\n: A=2";
    }

    void mergeTags()
    {
        QFETCH(QString, Target);
        QFETCH(QString, Source);
        QFETCH(int, Mode);
        QFETCH(QString, Expected);

        TMKVTags Tags;
        TMKVTags From;
        Build(Tags, Target);
        Build(From, Source);
        // A context is set to show that merging neither uses nor changes it.
        SetContext(Tags, QStringLiteral("ed/ch/tr"));
        QCOMPARE(Tags.MergeTags(&From, TMKVMergeMode(Mode)), true);
        QCOMPARE(Dump(Tags), Expected);
        QCOMPARE(ContextOf(Tags), QStringLiteral("ed/ch/tr"));
        // The source document is left unchanged.
        QCOMPARE(Dump(From), Source);
        QVERIFY(AllParentsConsistent(Tags));
    }

    void mergeIntoItself()
    {
        TMKVTags Tags;
        Build(Tags, QStringLiteral(": A=1\nTargetTypeValue=50: B=1"));
        // Merging the document into itself appends a copy of the root tag without targets, while
        // the level-50 root tag merges onto itself unchanged.
        QCOMPARE(Tags.MergeTags(&Tags, mkvmmReplace), true);
        // nullptr gives true and changes nothing.
        QCOMPARE(Tags.MergeTags(nullptr, mkvmmReplace), true);
        QCOMPARE(Dump(Tags), QStringLiteral(": A=1\nTargetTypeValue=50: B=1\n: A=1"));
        QCOMPARE(ContextOf(Tags), QStringLiteral("//"));
    }

    void normalizeTags()
    {
        TMKVTags Tags;
        // Duplicate tags within a root tag, names differing in case, two pairs of root tags with
        // the same targets, and levels out of order.
        Build(Tags, QStringLiteral("TargetTypeValue=30: A=1;A=1\n: X=1\nTargetTypeValue=70: C=1\n"
                                   "TargetTypeValue=30: a=1;B=2\n: x=1"));
        Tags.NormalizeTags();
        // Duplicates are dropped ignoring the case of names, root tags with the same targets are
        // joined, and the result is sorted: no level, 70, 30.
        QCOMPARE(Dump(Tags), QStringLiteral(": X=1\nTargetTypeValue=70: C=1\nTargetTypeValue=30: A=1;B=2"));
        QVERIFY(AllParentsConsistent(Tags));
    }

    void deleteAllDuplicateTags()
    {
        TMKVTags Tags;
        Build(Tags, QStringLiteral("TargetTypeValue=50: A=1;A=1;A=2\nTargetTypeValue=50: A=1;B=1;b=1;B=1"));
        // With no flags a tag repeats an earlier tag of the same root tag with the same name,
        // ignoring case, and the same value: one A=1 from the first root tag, b=1 and the second
        // B=1 from the second, 3 in all.
        QCOMPARE(Tags.DeleteAllDuplicateTags(0), 3);
        QCOMPARE(Dump(Tags), QStringLiteral("TargetTypeValue=50: A=1;A=2\nTargetTypeValue=50: A=1;B=1"));
        // With mkvdiValue, A=2 goes as well, as a later tag with the same name but a different
        // value; duplicates are sought only within each root tag, so both keep A=1.
        QCOMPARE(Tags.DeleteAllDuplicateTags(mkvdiValue), 1);
        QCOMPARE(Dump(Tags), QStringLiteral("TargetTypeValue=50: A=1\nTargetTypeValue=50: A=1;B=1"));
    }

    void setDefaultTargetTypeValue_data()
    {
        QTest::addColumn<QString>("Level");
        QTest::addColumn<QString>("Expected");
        // With "50", "TargetTypeValue=0" becomes 50, and the root tag without a level gets
        // TargetTypeValue=50 after its existing targets; "00" stays, so the zero level is matched
        // as text.
        QTest::newRow("50") << "50"
                            << "TargetTypeValue=50: A=1\nTrackUID=4,TargetTypeValue=50: B=1\nTargetTypeValue=30: C=1\n"
                               "TargetTypeValue=00: D=1";
        // With an empty level the "0" target is removed, and the root tag without a level stays
        // without one.
        QTest::newRow("empty removes the zero level") << ""
                                                      << ": A=1\nTrackUID=4: B=1\nTargetTypeValue=30: C=1\n"
                                                         "TargetTypeValue=00: D=1";
    }

    void setDefaultTargetTypeValue()
    {
        QFETCH(QString, Level);
        QFETCH(QString, Expected);

        TMKVTags Tags;
        Build(Tags, QStringLiteral("TargetTypeValue=0: A=1\nTrackUID=4: B=1\nTargetTypeValue=30: C=1\n"
                                   "TargetTypeValue=00: D=1"));
        QCOMPARE(SetDefaultTargetTypeValue(Tags, Level), true);
        QCOMPARE(Dump(Tags), Expected);
    }
};

// Generates main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestRootTagOps)
#include "tst_roottagops.moc"
