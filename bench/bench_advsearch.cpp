// The advanced search over a tree of N real files (copies of a few tagged fixtures spread over
// nested folders) and prints:
// (a) a tag search (title) divided by N bare `mkvextract tags` runs on the same files, started
//     through the same runner in the same run (goal at most 1.15);
// (b) a search by file name, and by name and size, divided by a bare walk of the same tree that
//     lists every folder and stats every entry (goal at most 2.5; neither search may run a tool);
// (c) the longest stretch without event processing in either pass of the tag search (goal below
//     200 ms), measured by a zero-interval timer that stamps every round of event processing.
// Floors and searches are measured in turn over several rounds, medians compared.
// Usage: bench_advsearch [N] [cheap], N at least 2000 (the default); "cheap" measures (b) alone.
#include "BenchToolRuns.h"
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "SearchTextCriteria.h"
#include "TAdvancedSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::bench;

namespace {

QString TitleTags(const char *Title)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>\n"
                          "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
                          "    <Simple><Name>TITLE</Name><String>%1</String></Simple>\n"
                          "    <Simple><Name>COMMENT</Name><String>A comment about the film and its cast.</String></Simple>\n"
                          "    <Simple><Name>ACTOR</Name><String>Someone</String><Simple><Name>CHARACTER</Name><String>Hero</String></Simple></Simple>\n"
                          "    <Simple><Name>DATE_RELEASED</Name><String>2001-04-05</String></Simple></Tag>\n"
                          "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
                          "    <Simple><Name>TITLE</Name><String>Saga</String></Simple></Tag>\n"
                          "</Tags>\n")
        .arg(QLatin1String(Title));
}

// The bare walk: every folder listed, every entry looked at with stat, as a file manager does.
qint64 BareWalk(const QByteArray &DirPath)
{
    qint64 Entries = 0;
    DIR *Dir = ::opendir(DirPath.constData());
    if (!Dir)
        return 0;
    QList<QByteArray> Folders;
    while (const dirent *Raw = ::readdir(Dir)) {
        if (std::strcmp(Raw->d_name, ".") == 0 || std::strcmp(Raw->d_name, "..") == 0)
            continue;
        const QByteArray Path = DirPath + Raw->d_name;
        struct stat Info {};
        if (::stat(Path.constData(), &Info) != 0)
            continue;
        ++Entries;
        if (S_ISDIR(Info.st_mode))
            Folders << Path + '/';
    }
    ::closedir(Dir);
    for (const QByteArray &Folder : Folders)
        Entries += BareWalk(Folder);
    return Entries;
}

struct TSearchRun
{
    qint64 Nanoseconds = 0;
    qint64 Found = 0;
    qint64 Candidates = 0;
};

TSearchRun Search(const TSearchCriteria &Criteria, const QString &Root, TEventGapMeter *Meter = nullptr)
{
    TAdvancedSearchHost Host;
    Host.ProcessEvents = [] { QCoreApplication::processEvents(); };
    TAdvancedSearch Run(Criteria, Host);
    QElapsedTimer Timer;
    if (Meter)
        Meter->Start();
    Timer.start();
    Run.DoSearch({Root});
    TSearchRun Result;
    Result.Nanoseconds = Timer.nsecsElapsed();
    if (Meter)
        Meter->Stop();
    Result.Found = Run.SearchFileFoundCount;
    Result.Candidates = Run.SearchFileCount;
    return Result;
}

int ExtractRuns(const QString &Log)
{
    QFile File(Log);
    return File.open(QIODevice::ReadOnly) ? int(File.readAll().count('\n')) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication Application(argc, argv);
    const int N = std::max(2000, argc > 1 ? std::atoi(argv[1]) : 2000);
    const bool CheapOnly = argc > 2 && std::strcmp(argv[2], "cheap") == 0;
    SetToolPathsFromProgramFolder(QString());

    FixtureBuilder Builder;
    const char *const Titles[] = {"Night Train", "Day Boat", "Morning Walk", "Evening Needle"};
    QStringList Sources;
    for (const char *Title : Titles) {
        FixtureRecipe Recipe;
        Recipe.TagsXml = TitleTags(Title);
        const QString Made = Builder.Make(Recipe);
        if (Made.isEmpty()) {
            std::fprintf(stderr, "fixture failed: %s\n", qPrintable(Builder.LastError()));
            return 1;
        }
        Sources << Made;
    }
    // 20 top folders of 5 subfolders each, the files spread over all of them (and a few beside
    // each top folder's subfolders).
    const QString Root = Builder.Path(QStringLiteral("library/"));
    QStringList Files;
    for (int i = 0; i < N; ++i) {
        const int Top = i % 20;
        const int Sub = (i / 20) % 6;
        const QString Folder = Root + QStringLiteral("Shelf %1/").arg(Top) +
                               (Sub < 5 ? QStringLiteral("Box %1/").arg(Sub) : QString());
        QDir().mkpath(Folder);
        const QString Target = Folder + QStringLiteral("Film %1.mkv").arg(i);
        if (!QFile::copy(Sources[i % Sources.size()], Target)) {
            std::fprintf(stderr, "copy failed: %s\n", qPrintable(Target));
            return 1;
        }
        Files << Target;
    }
    const QString Scratch = Builder.Path(QStringLiteral("bare"));

    TSearchCriteria ByTitle;
    ByTitle.Text(QStringLiteral("EditTitle")) = QStringLiteral("needle");
    TSearchCriteria ByName;
    ByName.FileName = QStringLiteral("film 1");
    TSearchCriteria ByNameAndSize = ByName;
    ByNameAndSize.FileSizeMin = QStringLiteral("1");
    ByNameAndSize.FileSizeMax = QStringLiteral("100000000");
    ByNameAndSize.FileSizeUnit = 0;

    // The cheap searches run no tool: checked once with a logging mkvextract and mkvinfo.
    {
        const QString Log = Builder.Path(QStringLiteral("runs.log"));
        const QString RealExtract = MKVExtractPath;
        const QString RealInfo = MKVInfoPath;
        for (QString *Tool : {&MKVExtractPath, &MKVInfoPath}) {
            const QString Wrapper = Builder.WriteText(QFileInfo(*Tool).fileName() + QStringLiteral("-logging"),
                                                      QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(Log, *Tool));
            QFile::setPermissions(Wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            *Tool = Wrapper;
        }
        Search(ByName, Root);
        Search(ByNameAndSize, Root);
        const int CheapRuns = ExtractRuns(Log);
        MKVExtractPath = RealExtract;
        MKVInfoPath = RealInfo;
        std::printf("tool runs of the name and the name-and-size search over %d files: %d\n", N, CheapRuns);
        if (CheapRuns != 0)
            return 1;
    }

    // (a) the tag search against bare mkvextract runs, in turn.
    const int Rounds = 3;
    std::vector<qint64> Bare, Tagged;
    TEventGapMeter Meter;
    qint64 Found = 0;
    for (int Round = 0; Round < (CheapOnly ? 0 : Rounds); ++Round) {
        QElapsedTimer Timer;
        Timer.start();
        for (const QString &File : Files) {
            Run(MKVExtractTagsCommand(File, Scratch + QStringLiteral(".xml")), File);
            QFile::remove(Scratch + QStringLiteral(".xml"));
        }
        Bare.push_back(Timer.nsecsElapsed());
        const TSearchRun Result = Search(ByTitle, Root, &Meter);
        Tagged.push_back(Result.Nanoseconds);
        Found = Result.Found;
        if (Result.Candidates != N) {
            std::fprintf(stderr, "the search counted %lld candidates of %d\n", qint64(Result.Candidates), N);
            return 1;
        }
    }
    const double TagRatio = CheapOnly ? 0 : double(Median(Tagged)) / double(Median(Bare));

    // (b) the cheap searches against the bare walk with stat, in turn.
    std::vector<qint64> Walks, Named, Sized;
    const QByteArray RootBytes = QFile::encodeName(Root);
    BareWalk(RootBytes);
    for (int Round = 0; Round < 15; ++Round) {
        QElapsedTimer Timer;
        Timer.start();
        const qint64 Entries = BareWalk(RootBytes);
        Walks.push_back(Timer.nsecsElapsed());
        if (Entries < N) {
            std::fprintf(stderr, "the bare walk saw %lld entries\n", Entries);
            return 1;
        }
        Named.push_back(Search(ByName, Root).Nanoseconds);
        Sized.push_back(Search(ByNameAndSize, Root).Nanoseconds);
    }
    const double NameRatio = double(Median(Named)) / double(Median(Walks));
    const double SizeRatio = double(Median(Sized)) / double(Median(Walks));

    std::printf("files: %d in %d folders, tag search matches: %lld\n", N, 20 * 6, Found);
    std::printf("(a) tag search: %.1f ms, bare mkvextract tags runs: %.1f ms, ratio %.3f (goal <= 1.15)\n",
                Median(Tagged) / 1e6, Median(Bare) / 1e6, TagRatio);
    std::printf("(b) name search: %.2f ms, name and size: %.2f ms, bare walk with stat: %.2f ms, ratios %.2f and %.2f "
                "(goal <= 2.5)\n",
                Median(Named) / 1e6, Median(Sized) / 1e6, Median(Walks) / 1e6, NameRatio, SizeRatio);
    std::printf("(c) longest stretch without event processing in the tag search: %.1f ms (goal < 200)\n",
                Meter.Longest() / 1e6);
    std::printf("per file: tag search %.2f ms, bare run %.2f ms\n", Median(Tagged) / 1e6 / N, Median(Bare) / 1e6 / N);
    return TagRatio <= 1.15 && NameRatio <= 2.5 && SizeRatio <= 2.5 && Meter.Longest() < 200000000 ? 0 : 2;
}
