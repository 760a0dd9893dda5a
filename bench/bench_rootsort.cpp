// Sorts and unifies documents of 1,000, 10,000 and 100,000 root tags that target chapters, and
// prints the time per root tag. The ratio between sizes is the figure: close to 1 (a little above,
// for n log n) when the step scales, about 10 when it is quadratic. Sorting is measured twice:
// without a media file, and with a stand-in mkvextract that hands over 3 x 10,000 chapters, whose
// fixed cost per sort (one tool run and one chapter parse) is printed on its own.
#include "MKVToolPaths.h"
#include "TMKVTags.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace velmora;

namespace {

struct TTimes
{
    double Sort = 0, SortWithChapters = 0, Unify = 0; // nanoseconds per root tag
};

void Fill(TMKVTags &Document, int Count)
{
    QRandomGenerator Random(7);
    for (int i = 0; i < Count; ++i) {
        Document.Tags.push_back(std::make_unique<TMKVRootTag>(&Document));
        TMKVRootTag &Root = *Document.Tags.back();
        static const char *Levels[] = {"70", "50", "30", "", "abc"};
        Root.AddTarget(QStringLiteral("TargetTypeValue"), QString::fromLatin1(Levels[Random.bounded(5)]));
        Root.AddTarget(QStringLiteral("TrackUID"), QString::number(Random.bounded(4) * 1234567890123ULL));
        Root.AddTarget(QStringLiteral("EditionUID"), QString::number(Random.bounded(3)));
        Root.AddTarget(QStringLiteral("ChapterUID"), QString::number(Random.bounded(qMin(Count, 10000))));
        Root.AddValueByName(QStringLiteral("TITLE"), QString::number(i));
    }
}

TTimes Measure(int Count, const QString &FakeMedia)
{
    TTimes Best{1e300, 1e300, 1e300};
    for (int Round = 0; Round < 3; ++Round) {
        TMKVTags Document;
        Fill(Document, Count);
        QElapsedTimer Timer;
        Timer.start();
        Document.SortByTarget();
        Best.Sort = qMin(Best.Sort, double(Timer.nsecsElapsed()) / Count);

        TMKVTags WithChapters;
        WithChapters.FileName = FakeMedia;
        Fill(WithChapters, Count);
        Timer.restart();
        WithChapters.SortByTarget();
        Best.SortWithChapters = qMin(Best.SortWithChapters, double(Timer.nsecsElapsed()) / Count);

        Timer.restart();
        Document.UnifySameTargets();
        Best.Unify = qMin(Best.Unify, double(Timer.nsecsElapsed()) / Count);
    }
    return Best;
}

} // namespace

int main()
{
    // A stand-in for mkvextract that hands over a chapters file of 10,000 chapters in three editions,
    // so the sort works with a full chapter structure without measuring a tool run.
    QTemporaryDir Dir;
    const QString Chapters = Dir.filePath(QStringLiteral("chapters.xml"));
    {
        QFile File(Chapters);
        if (!File.open(QIODevice::WriteOnly))
            return 1;
        QByteArray Text = "<?xml version=\"1.0\"?>\n<Chapters>\n";
        for (int e = 0; e < 3; ++e) {
            Text += "<EditionEntry>\n<EditionUID>" + QByteArray::number(e) + "</EditionUID>\n";
            for (int c = 10000; c-- > 0;)
                Text += "<ChapterAtom>\n<ChapterUID>" + QByteArray::number(c) + "</ChapterUID>\n</ChapterAtom>\n";
            Text += "</EditionEntry>\n";
        }
        File.write(Text + "</Chapters>\n");
    }
    const QString Tool = Dir.filePath(QStringLiteral("mkvextract"));
    {
        QFile File(Tool);
        if (!File.open(QIODevice::WriteOnly))
            return 1;
        File.write(QStringLiteral("#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --redirect-output ] && out=\"$2\"; "
                                  "shift; done\ncat '%1' > \"$out\"\n")
                       .arg(Chapters)
                       .toUtf8());
        File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    MKVExtractPath = Tool;
    const QString FakeMedia = Dir.filePath(QStringLiteral("media.mkv"));
    QFile Media(FakeMedia);
    if (!Media.open(QIODevice::WriteOnly))
        return 1;
    Media.close();

    // The chapter file is read once per sort whatever the document's size: the cost of a sort of
    // an empty document.
    double ChapterLoad = 1e300;
    for (int Round = 0; Round < 3; ++Round) {
        TMKVTags Empty;
        Empty.FileName = FakeMedia;
        QElapsedTimer Timer;
        Timer.start();
        Empty.SortByTarget();
        ChapterLoad = qMin(ChapterLoad, double(Timer.nsecsElapsed()));
    }

    std::printf("fixed cost of the chapter structure per sort: %.1f ms\n", ChapterLoad / 1e6);
    std::printf("%10s %14s %22s %14s\n", "root tags", "sort ns/tag", "sort+chapters ms total", "unify ns/tag");
    double Previous[2] = {0, 0};
    for (const int Count : {1000, 10000, 100000}) {
        const TTimes T = Measure(Count, FakeMedia);
        std::printf("%10d %14.1f %22.1f %14.1f", Count, T.Sort, T.SortWithChapters * Count / 1e6, T.Unify);
        if (Previous[0] > 0)
            std::printf("   per-tag ratio to previous size: sort %.2f, unify %.2f", T.Sort / Previous[0],
                        T.Unify / Previous[1]);
        std::printf("\n");
        Previous[0] = T.Sort;
        Previous[1] = T.Unify;
    }
    return 0;
}
