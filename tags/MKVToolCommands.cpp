/*
 * Builds command lines for the MKVToolNix programs and runs them, reducing their exit codes to
 * success, warning, error or one of the process failure codes. A command holds the program path,
 * its arguments (always starting with an English UI language) and, for some builders, a file the
 * tool writes its report or output to. When a run fails, that file's tail replaces the captured
 * output whenever the tail is non-empty. Reading runs take their deadline from a shared atomic and
 * their cancel flag from a per-thread pointer. TReadingCancelScope sets that pointer and restores
 * the previous one when destroyed, so scopes can nest.
 */
#include "MKVToolCommands.h"

#include <QFileInfo>

#include "MKVToolPaths.h"
#include "ToolOutputTail.h"

namespace velmora {

namespace {

QStringList UiLanguage()
{
    // A fixed English UI makes the tools' messages come out in one language whatever the system
    // locale is.
    return {QStringLiteral("--ui-language"), QStringLiteral("en_US")};
}

} // namespace

QString TToolCommand::Rendered() const
{
    return RenderCommandLine(Program, Arguments);
}

TToolResult RunToolWithResult(const TToolCommand &Command, const TToolRunOptions &Options)
{
    TToolResult Result = RunProcessWithResult(Command.Program, Command.Arguments, Options);
    // Success and warning return at once, and the four process failures keep their own codes. Any
    // other exit code, such as a tool exiting with a code not listed here, becomes mkvrcError.
    switch (Result.ExitCode) {
    case mkvrcSuccess:
    case mkvrcWarning: return Result;
    case mkvrcProcessCrashed:
    case mkvrcProcessNotStarted:
    case mkvrcProcessTimedOut:
    case mkvrcProcessCancelled: break;
    default: Result.ExitCode = mkvrcError;
    }
    // Reached only on failure. When the command names a redirect file, a non-empty tail of that
    // file replaces the captured output.
    if (!Command.RedirectFile.isEmpty()) {
        const QString Said = ReadToolOutputTail(Command.RedirectFile);
        if (!Said.isEmpty())
            Result.Output = Said;
    }
    return Result;
}

// The reading tools' deadline in milliseconds, 120000 by default, which is two minutes. It is
// atomic because any thread may read or change it.
std::atomic<int> ReadingToolDeadlineMs{120000};

namespace {
// Each thread has its own pointer, which stays null on a thread until a TReadingCancelScope sets
// it.
thread_local const std::atomic<bool> *ReadingCancel = nullptr;
} // namespace

TToolRunOptions ReadingRunOptions()
{
    TToolRunOptions Options;
    Options.DeadlineMs = ReadingToolDeadlineMs.load();
    Options.Cancel = ReadingCancel;
    return Options;
}

// Saves the thread's current pointer, so the destructor puts back whatever an outer scope had set.
TReadingCancelScope::TReadingCancelScope(const std::atomic<bool> *Cancel) : FPrevious(ReadingCancel)
{
    ReadingCancel = Cancel;
}

TReadingCancelScope::~TReadingCancelScope()
{
    ReadingCancel = FPrevious;
}

int RunTool(const TToolCommand &Command)
{
    return RunToolWithResult(Command).ExitCode;
}

bool ToolFound(const QString &Path)
{
    // True only when the path names an existing regular file, or a link to one.
    return QFileInfo(Path).isFile();
}

bool ToolRunSucceeded(int Code)
{
    // Warnings count as success, matching how RunToolWithResult leaves both codes untouched.
    return Code == mkvrcSuccess || Code == mkvrcWarning;
}

QString ToolFileArgument(const QString &FileName)
{
    // A "./" prefix keeps a name such as "-x.mkv" from being read as an option and "@list" from
    // being read as an options file. Every other name is returned unchanged.
    if (FileName.startsWith(QLatin1Char('-')) || FileName.startsWith(QLatin1Char('@')))
        return QStringLiteral("./") + FileName;
    return FileName;
}

TToolCommand MKVInfoReportCommand(const QString &Report, const QString &Media)
{
    // The report path appears both as the -r argument and as the command's redirect file, so a
    // failed run shows the report's tail.
    return {MKVInfoPath,
            UiLanguage() << QStringLiteral("-r") << ToolFileArgument(Report) << ToolFileArgument(Media),
            Report};
}

TToolCommand MKVExtractTagsCommand(const QString &Media, const QString &Xml)
{
    // The tags go to the XML file through --redirect-output, and that same file is the redirect
    // file read on failure.
    return {MKVExtractPath,
            UiLanguage() << QStringLiteral("tags") << ToolFileArgument(Media)
                         << QStringLiteral("--redirect-output") << ToolFileArgument(Xml),
            Xml};
}

TToolCommand MKVExtractChaptersCommand(const QString &Media, const QString &Xml)
{
    return {MKVExtractPath,
            UiLanguage() << QStringLiteral("chapters") << ToolFileArgument(Media)
                         << QStringLiteral("--redirect-output") << ToolFileArgument(Xml),
            Xml};
}

TToolCommand MKVExtractAttachmentCommand(const QString &Media, int Number, const QString &Output)
{
    // The attachment spec is the number, a colon, then the output path, so it is not passed
    // through ToolFileArgument. No redirect file is given, so a failure keeps the captured output.
    return {MKVExtractPath, UiLanguage() << QStringLiteral("attachments") << ToolFileArgument(Media)
                                         << QString::number(Number) + QLatin1Char(':') + Output};
}

TToolCommand MKVPropEditWriteTagsCommand(const QString &Media, const QString &Report)
{
    return {MKVPropEditPath,
            UiLanguage() << QStringLiteral("-t") << QStringLiteral("all:") + Media + QStringLiteral(".xml")
                         << ToolFileArgument(Media) << QStringLiteral("-r") << ToolFileArgument(Report),
            Report};
}

TToolCommand MKVPropEditRemoveAllTagsCommand(const QString &Media)
{
    // No report file is given, so a failed run keeps the captured output.
    return {MKVPropEditPath,
            UiLanguage() << QStringLiteral("-t") << QStringLiteral("all:") << ToolFileArgument(Media)};
}

TToolCommand MKVPropEditDeleteAttachmentsCommand(const QString &Media, const QList<int> &Numbers,
                                                 const QString &Report)
{
    QStringList Arguments = UiLanguage() << ToolFileArgument(Media);
    // One --delete-attachment pair per number, in the order given, so duplicate numbers appear
    // twice.
    for (const int Number : Numbers)
        Arguments << QStringLiteral("--delete-attachment") << QString::number(Number);
    Arguments << QStringLiteral("-r") << ToolFileArgument(Report);
    return {MKVPropEditPath, Arguments, Report};
}

TToolCommand MKVPropEditAddAttachmentsCommand(const QString &Media, const QList<TNamedAttachment> &Attachments,
                                              const QString &Report)
{
    QStringList Arguments = UiLanguage() << ToolFileArgument(Media);
    for (const TNamedAttachment &Attachment : Attachments) {
        // The first of each pair is the attachment name and the second is its file path. Only the
        // path is passed through ToolFileArgument.
        Arguments << QStringLiteral("--attachment-name") << Attachment.first << QStringLiteral("--add-attachment")
                  << ToolFileArgument(Attachment.second);
    }
    Arguments << QStringLiteral("-r") << ToolFileArgument(Report);
    return {MKVPropEditPath, Arguments, Report};
}

TToolCommand MKVPropEditReplaceAttachmentsCommand(const QString &Media, const QList<int> &Numbers,
                                                  const QList<TNamedAttachment> &Attachments, const QString &Report)
{
    QStringList Arguments = UiLanguage() << ToolFileArgument(Media);
    // Deletions are placed before additions in the argument list, and the report option comes
    // last.
    for (const int Number : Numbers)
        Arguments << QStringLiteral("--delete-attachment") << QString::number(Number);
    for (const TNamedAttachment &Attachment : Attachments) {
        Arguments << QStringLiteral("--attachment-name") << Attachment.first << QStringLiteral("--add-attachment")
                  << ToolFileArgument(Attachment.second);
    }
    Arguments << QStringLiteral("-r") << ToolFileArgument(Report);
    return {MKVPropEditPath, Arguments, Report};
}

TToolCommand MKVMergeIdentifyCommand(const QString &Media, const QString &Report)
{
    // Identification output goes to the report file, which is also the redirect file read on
    // failure.
    return {MKVMergePath,
            UiLanguage() << QStringLiteral("-i") << ToolFileArgument(Media) << QStringLiteral("-r")
                         << ToolFileArgument(Report),
            Report};
}

} // namespace velmora
