#pragma once

#include "MKVResultCodes.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace velmora {

// What the runner watches while a tool runs. Give neither to a run that writes a user's file: a
// tool stopped half-way through a write leaves the file as far as it got.
struct TToolRunOptions
{
    // How long the tool may run, in milliseconds; 0 means no limit.
    int DeadlineMs = 0;
    // Looked at about every 50 ms while the tool runs; once it reads true the tool is stopped.
    // Any thread may set it. Null means nobody can stop the run.
    const std::atomic<bool> *Cancel = nullptr;
};

// How a tool run ended and what the tool said on the way.
struct TToolResult
{
    // The exit code, or one of the runner's own codes: mkvrcProcessNotStarted,
    // mkvrcProcessCrashed, mkvrcProcessTimedOut, mkvrcProcessCancelled. mkvrcNotReached when
    // nothing ran.
    int ExitCode = mkvrcNotReached;
    // The last lines the tool printed on standard output and error together (ToolOutputTail.h):
    // at most a few kilobytes, valid text, no control characters but line breaks.
    QString Output;
    // The command as RenderCommandLine shows it, for logs.
    QString CommandLine;
    // The program's file name ("mkvextract"), to say who said Output.
    QString ToolName;
};

// Runs Program with Arguments as a child process and blocks the calling thread until it ends, its
// deadline passes or its cancel flag is set; a tool that is stopped is killed with everything it
// started and reaped before the call returns. No shell is involved: every argument reaches the
// program exactly as given (blanks, quotes, leading dashes, "$(...)", line breaks). The child runs
// in the caller's current folder and environment (with LC_ALL=C.UTF-8 added when that environment
// would give it a locale that is not UTF-8), in a process group of its own, reads end-of-file on
// its standard input and inherits no other open files; what it prints is read by the runner
// (never passed on to our own output) and only its tail is kept. Needs no event loop, so any
// thread may call it. A flag that is already set when the call begins starts nothing.
TToolResult RunProcessWithResult(const QString &Program, const QStringList &Arguments,
                                 const TToolRunOptions &Options = {});

// The exit code of a run without limits, as RunProcessWithResult answers it.
int RunProcessAndWait(const QString &Program, const QStringList &Arguments);

// Program and arguments as one line a POSIX shell would split back into the same words; for logs
// and messages only, never for running anything. Control characters are escaped, so the result
// is always a single line.
QString RenderCommandLine(const QString &Program, const QStringList &Arguments);

} // namespace velmora
