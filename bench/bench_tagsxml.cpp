// Builds, writes and reads tag documents of 1,000, 10,000 and 100,000 SimpleTags and prints the time per
// tag of each step. The ratio between sizes is the figure: about 1 for a linear reader and
// writer, about 10 when a step is quadratic.
#include "TMKVTags.h"
#include "TextLines.h"

#include <QElapsedTimer>

#include <cstdio>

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
    return 0;
}
