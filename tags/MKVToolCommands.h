#pragma once

#include "ToolRunner.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

namespace velmora {

// A tool run as program and argument vector, started without a shell. Rendered() is for logs.
struct TToolCommand
{
    QString Program;
    QStringList Arguments;
    // The file named by the command's --redirect-output (-r): the MKVToolNix programs write
    // everything they would print there, their error messages included. Empty when none.
    QString RedirectFile = QString();

    QString Rendered() const;
};

// (attachment name, picture file)
using TNamedAttachment = QPair<QString, QString>;

TToolCommand MKVInfoReportCommand(const QString &Report, const QString &Media);
TToolCommand MKVExtractTagsCommand(const QString &Media, const QString &Xml);
TToolCommand MKVExtractChaptersCommand(const QString &Media, const QString &Xml);
TToolCommand MKVExtractAttachmentCommand(const QString &Media, int Number, const QString &Output);
// Applies the tags XML file named Media + ".xml".
TToolCommand MKVPropEditWriteTagsCommand(const QString &Media, const QString &Report);
TToolCommand MKVPropEditRemoveAllTagsCommand(const QString &Media);
TToolCommand MKVPropEditDeleteAttachmentsCommand(const QString &Media, const QList<int> &Numbers,
                                                 const QString &Report);
TToolCommand MKVPropEditAddAttachmentsCommand(const QString &Media, const QList<TNamedAttachment> &Attachments,
                                              const QString &Report);
// Removes the attachments Numbers (as numbered before the run) and adds Attachments in one run.
TToolCommand MKVPropEditReplaceAttachmentsCommand(const QString &Media, const QList<int> &Numbers,
                                                  const QList<TNamedAttachment> &Attachments, const QString &Report);
TToolCommand MKVMergeIdentifyCommand(const QString &Media, const QString &Report);

// Runs the command with options and answers how it ended and what the tool said. ExitCode is 0, 1
// (warnings) or 2 (error), as the tools answer; any other exit status is an error too, folded into
// 2 so that it can never be mistaken for one of the codes 3 to 7; the runner's own codes
// (mkvrcProcessCrashed, mkvrcProcessNotStarted, mkvrcProcessTimedOut, mkvrcProcessCancelled) pass
// through. For a failed run of a command with a RedirectFile, Output is the tail of that file
// (where the tool wrote its message) when it holds anything; otherwise what the tool printed.
TToolResult RunToolWithResult(const TToolCommand &Command, const TToolRunOptions &Options = {});
// How long a run that only reads a media file (mkvinfo, mkvextract, mkvmerge -i) may take before it
// is stopped and reported, in milliseconds: a tool hung on a broken file or a dead network mount
// must not hold the window forever. Runs that write a file never get a deadline, since stopping
// one halfway could damage the file. Library-wide; tests shorten it.
extern std::atomic<int> ReadingToolDeadlineMs;
// The options of such a run: the deadline, and the stop flag of the calling thread's scope.
TToolRunOptions ReadingRunOptions();

// For as long as it lives, the reading runs of the calling thread stop when Cancel is set: a
// worker whose owner is closing stops the tools of the job it is doing, wherever in the library
// they run. Scopes nest; the previous flag comes back at the end.
class TReadingCancelScope
{
public:
    explicit TReadingCancelScope(const std::atomic<bool> *Cancel);
    ~TReadingCancelScope();
    TReadingCancelScope(const TReadingCancelScope &) = delete;
    TReadingCancelScope &operator=(const TReadingCancelScope &) = delete;

private:
    const std::atomic<bool> *FPrevious;
};

// RunToolWithResult without options, answering its ExitCode.
int RunTool(const TToolCommand &Command);

// Whether a tool path names an existing file; checked before every run.
bool ToolFound(const QString &Path);

// The tools answer 1 for a run that did its work but printed warnings. The output file of any
// other run holds no result: mkvextract writes its error message into it, and with temporary files
// made in advance that file always exists.
bool ToolRunSucceeded(int Code);

// A file name as a tool argument: one that begins with '-' or '@' would be taken for an option or
// an option file, so it gets a "./" in front (the same file).
QString ToolFileArgument(const QString &FileName);

} // namespace velmora
