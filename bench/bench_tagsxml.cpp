// Two figures for the tags XML reader and writer, both ratios measured within one run:
// 1. Documents of 1,000, 10,000 and 100,000 SimpleTags are built, written and read; the time per
//    tag of each step at one size divided by that at the size below: about 1 for a linear step,
//    about 10 for a quadratic one.
// 2. A tags file of more than 50 MB is read, and the time of the reader is divided by the floor:
//    reading the same file's bytes and decoding them into lines, which any reader has to do.
//    Both the bare parse of the lines and the whole LoadFromXMLFile (declared encoding, comments,
//    the check that everything was read) are given. The document read is checked against the one
//    written before any figure is printed.
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "TextLines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

struct TTimes
{
    double Build = 0, Write = 0, Read = 0; // nanoseconds per SimpleTag
};

TTimes Measure(int Count, int Rounds)
{
    TTimes Best{1e300, 1e300, 1e300};
    for (int Round = 0; Round < Rounds; ++Round) {
        QElapsedTimer Timer;
        Timer.start();
        TMKVTags Document;
        const int PerRoot = 100;
        for (int r = 0; r < Count / PerRoot; ++r) {
            Document.Tags.push_back(std::make_unique<TMKVRootTag>(&Document));
            TMKVRootTag &Root = *Document.Tags.back();
            Root.AddTarget(QStringLiteral("TargetTypeValue"), QStringLiteral("50"));
            for (int t = 0; t < PerRoot; ++t) {
                TMKVTag *Tag = Root.AddValueByName(QStringLiteral("NAME_%1").arg(t),
                                                   QStringLiteral("Value <%1> & \u00e9\u6f22\r\nline two").arg(t));
                Tag->TagLanguage = QStringLiteral("eng");
            }
        }
        const double Built = double(Timer.nsecsElapsed());

        Timer.restart();
        QStringList Text;
        Document.GenerateXML(Text);
        const QByteArray File = EncodeTextLines(Text);
        const double Written = double(Timer.nsecsElapsed());

        Timer.restart();
        TMKVTags Back;
        Back.ParseTagsXML(DecodeTextLines(File));
        const double Read = double(Timer.nsecsElapsed());
        if (Back.Tags.size() != Document.Tags.size()) {
            std::fprintf(stderr, "read back %zu root tags of %zu\n", Back.Tags.size(), Document.Tags.size());
            std::exit(1);
        }
        Best.Build = std::min(Best.Build, Built / Count);
        Best.Write = std::min(Best.Write, Written / Count);
        Best.Read = std::min(Best.Read, Read / Count);
    }
    return Best;
}

[[noreturn]] void Fail(const char *What)
{
    std::fprintf(stderr, "%s\n", What);
    std::exit(1);
}

// 50 root tags of 5,000 SimpleTags with a child each and two-line values: more than 50 MB as UTF-8.
QStringList BigDocumentText()
{
    TMKVTags Source;
    for (int r = 0; r < 50; ++r) {
        Source.Tags.push_back(std::make_unique<TMKVRootTag>(&Source));
        TMKVRootTag &Root = *Source.Tags.back();
        Root.AddTarget(QStringLiteral("TargetTypeValue"), QStringLiteral("50"));
        for (int t = 0; t < 5000; ++t) {
            TMKVTag *Tag = Root.AddValueByName(QStringLiteral("NAME%1").arg(t),
                                               QStringLiteral("A value with <escapes> & \u00e9\u6f22 text, number %1\r\n"
                                                              "and a second line of some length to fill the file up")
                                                   .arg(t));
            Tag->TagLanguage = QStringLiteral("eng");
            Tag->AddValueByName(QStringLiteral("CHILD"), QString::number(t));
        }
    }
    QStringList Text;
    if (!Source.GenerateXML(Text))
        Fail("the big document could not be written");
    return Text;
}

struct TBigTimes
{
    double Floor = 1e300, Parse = 1e300, Load = 1e300; // nanoseconds, best of the rounds
};

TBigTimes MeasureBig(const QString &FileName, const QStringList &Written, int Rounds)
{
    TBigTimes Best;
    for (int Round = 0; Round < Rounds; ++Round) {
        QElapsedTimer Timer;
        Timer.start();
        QFile File(FileName);
        if (!File.open(QIODevice::ReadOnly))
            Fail("the big file cannot be read");
        const QStringList Lines = DecodeTextLines(File.readAll());
        Best.Floor = std::min(Best.Floor, double(Timer.nsecsElapsed()));

        Timer.restart();
        TMKVTags Parsed;
        Parsed.ParseTagsXML(Lines);
        Best.Parse = std::min(Best.Parse, double(Timer.nsecsElapsed()));

        Timer.restart();
        TMKVTags Loaded;
        const int Code = Loaded.LoadFromXMLFile(FileName);
        Best.Load = std::min(Best.Load, double(Timer.nsecsElapsed()));

        QStringList Again;
        if (Code != mkvrcSuccess || !Loaded.GenerateXML(Again) || Again != Written)
            Fail("LoadFromXMLFile did not read the big document back as it was written");
        if (!Parsed.GenerateXML(Again) || Again != Written)
            Fail("ParseTagsXML did not read the big document back as it was written");
    }
    return Best;
}

} // namespace

int main()
{
    const TTimes Small = Measure(1000, 20);
    const TTimes Large = Measure(10000, 5);
    const TTimes Huge = Measure(100000, 2);
    std::printf("per SimpleTag      build       write (GenerateXML+UTF-8)   read (decode+ParseTagsXML)\n");
    std::printf("1,000 tags    %8.0f ns  %8.0f ns                  %8.0f ns\n", Small.Build, Small.Write, Small.Read);
    std::printf("10,000 tags   %8.0f ns  %8.0f ns                  %8.0f ns\n", Large.Build, Large.Write, Large.Read);
    std::printf("100,000 tags  %8.0f ns  %8.0f ns                  %8.0f ns\n", Huge.Build, Huge.Write, Huge.Read);
    std::printf("ratio 10k/1k  %8.2f     %8.2f                     %8.2f   (1 = linear, 10 = quadratic)\n",
                Large.Build / Small.Build, Large.Write / Small.Write, Large.Read / Small.Read);
    std::printf("ratio 100k/10k%8.2f     %8.2f                     %8.2f\n", Huge.Build / Large.Build,
                Huge.Write / Large.Write, Huge.Read / Large.Read);

    // LoadFromXMLFile wants mkvextract where it would write the tags back.
    SetToolPathsFromProgramFolder(QString());
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("big.xml"));
    const QStringList Written = BigDocumentText();
    {
        QFile File(FileName);
        const QByteArray Bytes = EncodeTextLines(Written);
        if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
            Fail("the big file cannot be written");
    }
    const qint64 Size = QFile(FileName).size();
    if (Size <= 50 * 1000 * 1000)
        Fail("the big file is smaller than 50 MB");
    const TBigTimes Big = MeasureBig(FileName, Written, 3);
    std::printf("\n%lld bytes of tags XML, best of 3\n", Size);
    std::printf("floor: read and decode into lines      %8.0f ms\n", Big.Floor / 1e6);
    std::printf("ParseTagsXML of the lines / floor      %8.2f\n", Big.Parse / Big.Floor);
    std::printf("LoadFromXMLFile / floor                %8.2f\n", Big.Load / Big.Floor);
    return 0;
}
