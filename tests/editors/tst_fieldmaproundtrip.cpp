/*
 * Checks that opening and saving tags without edits leaves an MKV file's tags byte-for-byte
 * unchanged. The test builds one fixture whose tags hold odd values at every target level,
 * extracts its tags once as a baseline, and then runs each data row on a fresh copy. Each row
 * fills field values from the copy's tags for one editor kind and target, prepares the tags again,
 * saves, and compares the re-extracted tags with the baseline. The rows with a snapshot expect
 * equality, while the rows without one expect a difference.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "TagFieldMap.h"

#include <QFile>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Only Value is HTML-escaped, while Name and Children go in raw, so Children must already be
// Simple XML; this is how SORT_WITH, CHARACTER and sort_with end up nested inside their parent
// Simple.
QString SimpleTag(const QString &Name, const QString &Value, const QString &Children = {})
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>")
        .arg(Name, Value.toHtmlEscaped(), Children);
}

// Simples are concatenated with no separator, and Level becomes the Tag's TargetTypeValue, for
// example "50" for the Film block.
QString Tag(const QString &Level, const QStringList &Simples)
{
    return QStringLiteral("<Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>%2</Tag>")
        .arg(Level, Simples.join(QString()));
}

// Values the field encodings cannot show as they are, at every level, so that a save which
// re-encoded an untouched field would show in the file.
QString OddTags()
{
    const QString Sort = SimpleTag("SORT_WITH", "Sorted, The");
    QStringList Tags;
    Tags << Tag("70", {SimpleTag("TITLE", "Saga", Sort), SimpleTag("TV_NETWORK", "Net"), SimpleTag("YEAR", "c. 2001"),
                       SimpleTag("RATING", "4.25")});
    Tags << Tag("60", {SimpleTag("PART_NUMBER", "II"), SimpleTag("TOTAL_PARTS", "two"), SimpleTag("TITLE", "Box")});
    Tags << Tag("50", {SimpleTag("TITLE", "Film", Sort), SimpleTag("ARTIST", "Band", SimpleTag("sort_with", "Band, The")),
                       SimpleTag("RATING", "3.7"), SimpleTag("DATE_RELEASED", "5/12"),
                       SimpleTag("DATE_RECORDED", "2021-3-7"), SimpleTag("PART_NUMBER", "01"),
                       SimpleTag("GENRE", "Drama"), SimpleTag("COMMENT", "one\ntwo\n"),
                       SimpleTag("ACTOR", "Ann", SimpleTag("CHARACTER", "Eve")),
                       SimpleTag("COPYRIGHT", "Copyright \u00a9 "), SimpleTag("INITIAL_KEY", "6b"),
                       SimpleTag("LYRICS", "la\nla"), SimpleTag("TOTAL_PARTS", "12")});
    Tags << Tag("40", {SimpleTag("RATING", "2,5"), SimpleTag("DATE_RELEASED", "2021-13-01"), SimpleTag("BPM", "120.5")});
    Tags << Tag("30", {SimpleTag("RATING", "7"), SimpleTag("INITIAL_KEY", "am"),
                       SimpleTag("DATE_RECORDED", "2021-03-07T09:05:00.045"), SimpleTag("Grouping", "Group"),
                       SimpleTag("PART_NUMBER", "3/12"), SimpleTag("DATE_PURCHASED", "yesterday")});
    Tags << Tag("20", {SimpleTag("Lyrics", "x\ny"), SimpleTag("RATING", "-1"), SimpleTag("COPYRIGHT", "Copyright \u00a9 ")});
    Tags << Tag("10", {SimpleTag("COMPOSER", "Comp", SimpleTag("SORT_WITH", "Comp, A")), SimpleTag("BPM", "0"),
                       SimpleTag("DATE_RELEASED", "2020-00-15")});
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>%1</Tags>\n").arg(Tags.join(QLatin1Char('\n')));
}

// A nonzero exit from mkvextract yields an empty array, so a caller's isEmpty check catches tool
// failure as well as empty output.
QByteArray ExtractedTags(const QString &Media)
{
    const ToolRun Run = FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Media});
    return Run.ExitCode == 0 ? Run.Output : QByteArray();
}

} // namespace

class TestFieldMapRoundTrip : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    QString FMedia;
    QByteArray FTags;
    int FCopies = 0;

    // The counter gives every call a new name (copy1.mkv, copy2.mkv, ...), so each row saves into
    // its own copy and FMedia stays the untouched source; an empty string means the copy failed.
    QString FreshCopy()
    {
        const QString Copy = FBuilder.Path(QStringLiteral("copy%1.mkv").arg(++FCopies));
        return QFile::copy(FMedia, Copy) ? Copy : QString();
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        FixtureRecipe Recipe;
        Recipe.TagsXml = OddTags();
        FMedia = FBuilder.Make(Recipe);
        QVERIFY2(!FMedia.isEmpty(), qPrintable(FBuilder.LastError()));
        // FTags is the baseline that every later row compares against.
        FTags = ExtractedTags(FMedia);
        // These checks confirm the odd values survived the fixture build as written, for example
        // "3.7" and the trailing newline, so a mismatch later points at the save and not at the
        // fixture.
        QVERIFY(FTags.contains("<String>3.7</String>"));
        QVERIFY(FTags.contains("<String>one\ntwo\n</String>"));
    }

    void UntouchedSave_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<int>("Index");
        QTest::addColumn<int>("Mode"); // 0 every field from the snapshot, 1 only changed ones, 2 no snapshot
        // Each row pairs an editor kind with an Index that UntouchedSave turns into a target value
        // via GetTargetComboboxValue.
        for (const int Mode : {0, 1}) {
            for (int Index = 0; Index <= 7; ++Index)
                QTest::addRow("video %d mode %d", Index, Mode) << int(TTagEditorKind::Video) << Index << Mode;
            for (int Index = 0; Index <= 6; ++Index)
                QTest::addRow("audio %d mode %d", Index, Mode) << int(TTagEditorKind::Audio) << Index << Mode;
        }
        // Without what the fill showed, the same save re-encodes the odd values: the file changes,
        // which is what the snapshot is there to prevent.
        QTest::newRow("video 50 re-encoded") << int(TTagEditorKind::Video) << 3 << 2;
        QTest::newRow("audio 30 re-encoded") << int(TTagEditorKind::Audio) << 5 << 2;
    }

    void UntouchedSave()
    {
        QFETCH(int, Kind);
        QFETCH(int, Index);
        QFETCH(int, Mode);
        const QString Media = FreshCopy();
        QVERIFY(!Media.isEmpty());
        TMKVTags Document;
        QCOMPARE(Document.LoadFromFile(Media, false), mkvrcSuccess);

        TFieldMapContext Context;
        Context.Kind = TTagEditorKind(Kind);
        Context.TargetTypeValue = GetTargetComboboxValue(Context.Kind, Index);
        TTagFieldValues Values;
        TFilledSnapshot Filled;
        // Filled records what the fill showed for each field, which PrepareMKVTags can use to
        // leave untouched values as they were.
        FillDataFromMKVTags(Document, Values, Context, &Filled);
        TPrepareOptions Options;
        // Mode 2 passes no snapshot, so prepare has nothing to compare against; mode 1 also
        // restricts the write to changed fields.
        Options.Filled = Mode == 2 ? nullptr : &Filled;
        Options.OnlyChanged = Mode == 1;
        PrepareMKVTags(Document, Values, Context, Options);
        // SaveToFile signals success with 0 here, unlike LoadFromFile, which returns mkvrcSuccess.
        QCOMPARE(Document.SaveToFile(Media), 0);

        const QByteArray After = ExtractedTags(Media);
        QVERIFY(!After.isEmpty());
        // In the re-encoded rows, a match would mean the odd values never reached the encodings,
        // so the check requires a difference.
        if (Mode == 2)
            QVERIFY(After != FTags);
        else
            QCOMPARE(After, FTags);
    }
};

// The test runs without a GUI application object, since it only touches files and external tools.
QTEST_GUILESS_MAIN(TestFieldMapRoundTrip)
#include "tst_fieldmaproundtrip.moc"
