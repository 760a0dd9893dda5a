#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace velmora {

// A tool's last words are reported, not its whole output: at most this many bytes from its end,
// and of those at most this many lines.
constexpr qsizetype ToolOutputTailBytes = 4096;
constexpr int ToolOutputTailLines = 20;

// The end of what a tool printed as text fit for a log or a message box: the last
// ToolOutputTailBytes bytes (a line cut by that limit is left out), decoded as UTF-8 (invalid
// sequences become U+FFFD), without byte-order mark, carriage returns ending lines as line feeds
// do (progress lines), tabs as blanks, every other control character shown as \xNN, blank lines
// and the blanks around lines dropped, the last ToolOutputTailLines lines joined by "\n"; never
// longer than ToolOutputTailBytes characters (a cut start shows as an ellipsis).
QString ToolOutputTail(const QByteArray &Bytes);

// ToolOutputTail of the end of a file, reading no more than the tail; empty when the file cannot
// be read.
QString ReadToolOutputTail(const QString &FileName);

} // namespace velmora
