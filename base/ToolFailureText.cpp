/*
 * Builds the single-line log text for a failed tool operation on a file. The TToolResult overload
 * either names a silent tool itself or passes the run's output and tool name on to the string
 * overload. That overload escapes the whole assembled text with SingleLine, including What and
 * FileName.
 */
#include "ToolFailureText.h"

#include "MKVResultCodes.h"
#include "ToolRunner.h"

namespace velmora {

namespace {

QString SingleLine(const QString &Text)
{
    QString Line;
    Line.reserve(Text.size());
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'\n': Line += QStringLiteral("\\n"); break;
        case u'\r': Line += QStringLiteral("\\r"); break;
        // Line and paragraph separators count as line breaks, as LF does.
        case 0x2028:
        case 0x2029: Line += QStringLiteral("\\n"); break;
        default:
            // Other control characters are shown as hex padded to two digits, e.g. ESC (0x1B) as
            // "\x1b" and BEL (7) as "\x07".
            if (C.category() == QChar::Other_Control)
                Line += QStringLiteral("\\x%1").arg(unsigned(C.unicode()), 2, 16, QLatin1Char('0'));
            else
                Line += C;
        }
    }
    return Line;
}

} // namespace

QString ToolFailureText(const QString &What, const QString &FileName, int Code, const QString &ToolMessage,
                        const QString &ToolName)
{
    QString Text = QStringLiteral("Error while ") + What + QStringLiteral(": ") + FileName +
                   QStringLiteral(", ") + ResultCodeToText(Code);
    if (!ToolMessage.isEmpty()) {
        Text += QStringLiteral(" (") + (ToolName.isEmpty() ? QStringLiteral("the tool") : ToolName) +
                QStringLiteral(" said: ") + ToolMessage + QLatin1Char(')');
    }
    return SingleLine(Text);
}

QString ToolFailureText(const QString &What, const QString &FileName, int Code, const TToolResult &Run)
{
    // Example: empty Output, ToolName "mkvinfo" and an ExitCode other than mkvrcNotReached give
    // "Error while …, <code text> (mkvinfo said nothing)". ToolName is escaped here because it is
    // appended after the first part was already made single-line.
    if (Run.Output.isEmpty() && !Run.ToolName.isEmpty() && Run.ExitCode != mkvrcNotReached)
        return ToolFailureText(What, FileName, Code, QString()) + QStringLiteral(" (") +
               SingleLine(Run.ToolName) + QStringLiteral(" said nothing)");
    return ToolFailureText(What, FileName, Code, Run.Output, Run.ToolName);
}

} // namespace velmora
