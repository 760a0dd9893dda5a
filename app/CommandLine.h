#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The switches that make the program open one tool window for the files that follow them.
// They are matched exactly: "-EditVideoTags" is a file name, not a switch.
inline const QStringList DirectModeSwitches = {
    QStringLiteral("-editvideotags"), QStringLiteral("-editaudiotags"),
    QStringLiteral("-edittagstree"), QStringLiteral("-renamefiles")};

bool IsDirectModeSwitch(const QString &Argument);

// The arguments after the program's name (Values[0]). An argument whose bytes are not valid
// UTF-8 (a Latin-1 file name) is kept as a marked name (FileIntake::NameFromBytes), so adding it
// says what is wrong with it instead of reporting a missing file.
QStringList CommandLineArguments(int Count, const char *const *Values);

// "--version" and "--help" are answered on the terminal before any window exists.
enum class TerminalRequest { None, Version, Help };
TerminalRequest ParseTerminalRequest(const QStringList &Arguments);

QString VersionText();
QString HelpText(const QString &ProgramName);

} // namespace velmora
