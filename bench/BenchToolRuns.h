#pragma once

// Bare tool runs that the save benchmarks measure their floor with, started through the same
// runner and options as the documents' own runs.
#include "MKVToolCommands.h"
#include "ToolRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace velmora::bench {

inline void Run(const TToolCommand &Command, const QString &Media, bool Reading = true)
{
    const int Code = RunToolWithResult(Command, Reading ? ReadingRunOptions() : TToolRunOptions{}).ExitCode;
    if (Code != 0 && Code != 1) {
        std::fprintf(stderr, "a bare run of %s failed on %s\n", qPrintable(Command.Program), qPrintable(Media));
        std::exit(1);
    }
}

// The tool runs of one saved file: its tags read, written back, and read again with the info
// report, in nanoseconds.
inline qint64 TimeBareFile(const QString &Media, const QString &Scratch)
{
    QElapsedTimer Timer;
    Timer.start();
    // The save reads its tags from the file's name + ".xml", as a document's save writes it.
    const QString Xml = Media + QStringLiteral(".xml");
    Run(MKVExtractTagsCommand(Media, Xml), Media);
    Run(MKVPropEditWriteTagsCommand(Media, Scratch + QStringLiteral("-edit.txt")), Media, false);
    QFile::remove(Xml);
    Run(MKVInfoReportCommand(Scratch + QStringLiteral(".txt"), Media), Media);
    Run(MKVExtractTagsCommand(Media, Scratch + QStringLiteral(".xml")), Media);
    QFile::remove(Scratch + QStringLiteral(".xml"));
    return Timer.nsecsElapsed();
}

} // namespace velmora::bench
