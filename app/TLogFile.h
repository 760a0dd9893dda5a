#pragma once

#include <QString>

namespace velmora {

// The per-run log file: UTF-16 LE with a byte-order mark, one line per event ending in CR LF.
// Writing errors are swallowed; the program never stops because its log cannot be written.
class TLogFile
{
public:
    explicit TLogFile(const QString &FileName) : FFileName(FileName) {}

    QString FileName() const { return FFileName; }

    // Removes the previous run's file.
    void Delete() const;
    // The current time in the long time format, a blank and Text.
    static QString FormatLine(const QString &Text);
    // Appends Line and CR LF, creating the file with its byte-order mark first when needed.
    void Append(const QString &Line) const;
    // The whole file as text (empty when it cannot be read).
    QString ReadAll() const;

private:
    QString FFileName;
};

} // namespace velmora
