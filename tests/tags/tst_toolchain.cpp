/*
 * Smoke-tests the external tools that the tag code depends on. FixtureBuilder builds a Matroska
 * file from a FixtureRecipe. mkvextract is then run on it with its messages pinned to English and
 * its output redirected to a file, and the XML it writes is searched for the expected tag.
 */
#include "FixtureBuilder.h"

#include <QFile>
#include <QtTest>

using namespace velmora::test;

// Proves on a clean machine that ffmpeg and MKVToolNix are there and behave as the tag code expects.
class TestToolchain : public QObject
{
    Q_OBJECT

private slots:
    void TitleTagSurvivesTheRoundTrip_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::newRow("video with audio") << int(FixtureKind::VideoWithAudio);
        QTest::newRow("audio only") << int(FixtureKind::AudioOnly);
        QTest::newRow("subtitles only") << int(FixtureKind::SubtitlesOnly);
    }

    void TitleTagSurvivesTheRoundTrip()
    {
        QFETCH(int, Kind);
        FixtureBuilder Builder;
        FixtureRecipe Recipe;
        // The kind travels as an int in the data table and is cast back here.
        Recipe.Kind = FixtureKind(Kind);
        // The title holds non-ASCII characters, so the check also proves that UTF-8 text survives
        // being written into the file and extracted again.
        Recipe.TagsXml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tags>\n  <Tag>\n    <Targets>\n"
            "      <TargetTypeValue>50</TargetTypeValue>\n    </Targets>\n    <Simple>\n"
            "      <Name>TITLE</Name>\n      <String>Smoke Title \u00e9\u6f22</String>\n    </Simple>\n"
            "  </Tag>\n</Tags>\n");
        const QString Media = Builder.Make(Recipe);
        QVERIFY2(!Media.isEmpty(), qPrintable(Builder.LastError()));

        const QString Xml = Builder.Path(QStringLiteral("out.xml"));
        const ToolRun Run = FixtureBuilder::Run(
            QStringLiteral("mkvextract"),
            {QStringLiteral("--ui-language"), QStringLiteral("en_US"), QStringLiteral("tags"), Media,
             QStringLiteral("--redirect-output"), Xml});
        // A nonzero exit code fails the row before the output file is read.
        QCOMPARE(Run.ExitCode, 0);
        QFile File(Xml);
        QVERIFY(File.open(QIODevice::ReadOnly));
        const QString Text = QString::fromUtf8(File.readAll());
        QVERIFY2(Text.contains(QStringLiteral("<String>Smoke Title \u00e9\u6f22</String>")), qPrintable(Text));
    }

    void FileWithoutRequestedTagsHasNone()
    {
        FixtureBuilder Builder;
        // An empty recipe requests no tags, so the extracted XML must contain no Simple element.
        // The exit code is not checked here, only that the output file exists and lacks one.
        const QString Media = Builder.Make({});
        QVERIFY2(!Media.isEmpty(), qPrintable(Builder.LastError()));
        const QString Xml = Builder.Path(QStringLiteral("out.xml"));
        FixtureBuilder::Run(QStringLiteral("mkvextract"),
                            {QStringLiteral("--ui-language"), QStringLiteral("en_US"), QStringLiteral("tags"),
                             Media, QStringLiteral("--redirect-output"), Xml});
        QFile File(Xml);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QVERIFY(!File.readAll().contains("<Simple>"));
    }
};

QTEST_GUILESS_MAIN(TestToolchain)
#include "tst_toolchain.moc"
