#pragma once

#include <QString>

namespace velmora {

struct TToolResult;

// One log line for a failed operation on a file: "Error while <What>: <FileName>, <code text>",
// followed, when the tool said something, by " (<ToolName> said: <ToolMessage>)" (" (the tool
// said: ...)" without a name). Line breaks of the message show as "\n" and other control
// characters (a file name may hold them) as escapes, so the text is always a single line.
QString ToolFailureText(const QString &What, const QString &FileName, int Code, const QString &ToolMessage,
                        const QString &ToolName = QString());

// The same from the run that failed. A tool that ran and printed nothing is named all the same
// (" (mkvinfo said nothing)"), so a crash tells which program crashed; a run that never happened
// (a missing file or tool, ExitCode mkvrcNotReached) adds nothing.
QString ToolFailureText(const QString &What, const QString &FileName, int Code, const TToolResult &Run);

} // namespace velmora
