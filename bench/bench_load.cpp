// Prints the time LoadFromFile(..., true) takes on N files divided by the time the two bare tool
// runs it is made of (mkvinfo -r and mkvextract tags) take on the same files, started through the
// same runner in the same run. Both are measured file by file in alternating order, so drifts of
// the machine's load hit both alike. About 1 means the document adds nothing worth counting.
// Usage: bench_load [N], N at least 200 (the default).
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "ToolRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString TagsXml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String><TagLanguage>eng</TagLanguage></Simple>\n"
    "    <Simple><Name>DATE_RELEASED</Name><String>2001</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Saga</String></Simple></Tag>\n"
    "</Tags>\n");

qint64 TimeBare(const QString &Media, const QString &Report, const QString &Xml)
{
    QElapsedTimer Timer;
    Timer.start();
    const TToolCommand Info = MKVInfoReportCommand(Report, Media);
    const TToolCommand Tags = MKVExtractTagsCommand(Media, Xml);
    if (RunProcessAndWait(Info.Program, Info.Arguments) != 0 || RunProcessAndWait(Tags.Program, Tags.Arguments) != 0) {
        std::fprintf(stderr, "a bare tool run failed on %s\n", qPrintable(Media));
        std::exit(1);
    }
    return Timer.nsecsElapsed();
}

qint64 TimeLoad(const QString &Media)
{
    QElapsedTimer Timer;
    Timer.start();
    TMKVTags Document;
    const int Result = Document.LoadFromFile(Media, true);
    const qint64 Elapsed = Timer.nsecsElapsed();
    if (Result != mkvrcSuccess || !Document.Loaded || Document.PlayTime <= 0) {
        std::fprintf(stderr, "load answered %d on %s\n", Result, qPrintable(Media));
        std::exit(1);
    }
    return Elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    const int Count = std::max(200, argc > 1 ? std::atoi(argv[1]) : 200);
    SetToolPathsFromProgramFolder(QString());

    FixtureBuilder Builder;
    FixtureRecipe Recipe;
    Recipe.TagsXml = TagsXml;
    const QString Source = Builder.Make(Recipe);
    if (Source.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
        return 1;
    }
    QStringList Files;
    for (int i = 0; i < Count; ++i) {
        Files << Builder.Path(QStringLiteral("copy%1.mkv").arg(i));
        if (!QFile::copy(Source, Files.last())) {
            std::fprintf(stderr, "cannot copy the fixture\n");
            return 1;
        }
    }
    const QString Report = Builder.Path(QStringLiteral("bare-report.txt"));
    const QString Xml = Builder.Path(QStringLiteral("bare-tags.xml"));

    for (int i = 0; i < 5; ++i) { // warm-up: page cache, dynamic loader
        TimeBare(Files.at(i), Report, Xml);
        TimeLoad(Files.at(i));
    }

    qint64 Bare = 0;
    qint64 Load = 0;
    for (int i = 0; i < Count; ++i) {
        if (i % 2 == 0) {
            Bare += TimeBare(Files.at(i), Report, Xml);
            Load += TimeLoad(Files.at(i));
        } else {
            Load += TimeLoad(Files.at(i));
            Bare += TimeBare(Files.at(i), Report, Xml);
        }
    }
    std::printf("load %d files: %.2f ms per file; bare mkvinfo + mkvextract: %.2f ms per file; ratio %.3f (goal <= 1.10)\n",
                Count, double(Load) / Count / 1e6, double(Bare) / Count / 1e6, double(Load) / double(Bare));
    return 0;
}
