#pragma once

#include "MKVResultCodes.h"

#include <QString>
#include <QStringList>

namespace velmora {

// Runs Program with Arguments as a child process and blocks the calling thread until it ends,
// without time limit. No shell is involved: every argument reaches the program exactly as given
// (blanks, quotes, leading dashes, "$(...)", line breaks). The child runs in the caller's current
// folder and environment (with LC_ALL=C.UTF-8 added when that environment would give it a locale
// that is not UTF-8), reads end-of-file on its standard input, inherits no other open files,
// and its output goes nowhere. Needs no event loop, so any thread may call it.
// Answers the child's exit code, mkvrcProcessNotStarted when it could not be started, or
// mkvrcProcessCrashed when it ended by a signal.
int RunProcessAndWait(const QString &Program, const QStringList &Arguments);

// Program and arguments as one line a POSIX shell would split back into the same words; for logs
// and messages only, never for running anything. Control characters are escaped, so the result
// is always a single line.
QString RenderCommandLine(const QString &Program, const QStringList &Arguments);

} // namespace velmora
