/*
 * Turns the process arguments into a list of names and reads from that list the two requests
 * answered on the terminal, plus the texts printed for them. CommandLineArguments drops the
 * program's own name and converts each raw byte string into a name through
 * FileIntake::NameFromBytes. ParseTerminalRequest and IsDirectModeSwitch then inspect those names.
 */
#include "CommandLine.h"

#include "TFileIntake.h"

namespace velmora {

bool IsDirectModeSwitch(const QString &Argument)
{
    return DirectModeSwitches.contains(Argument, Qt::CaseSensitive);
}

QStringList CommandLineArguments(int Count, const char *const *Values)
{
    QStringList Arguments;
    // Starts at 1, so the program's own name never becomes a file name. A Count of 0 or 1 gives an
    // empty list.
    for (int i = 1; i < Count; ++i)
        Arguments << FileIntake::NameFromBytes(QByteArray(Values[i]));
    return Arguments;
}

TerminalRequest ParseTerminalRequest(const QStringList &Arguments)
{
    // Only the first argument counts, as with the direct-mode switches, so a file that happens
    // to be called "--help" can still be opened when it follows another file.
    if (Arguments.isEmpty())
        return TerminalRequest::None;
    const QString &First = Arguments.first();
    // Matching is exact, so "-version" or "--Version" give None and stay in the list as file
    // names.
    if (First == QLatin1String("--version"))
        return TerminalRequest::Version;
    // Only help has a short form; "-v" is not a version request.
    if (First == QLatin1String("--help") || First == QLatin1String("-h"))
        return TerminalRequest::Help;
    return TerminalRequest::None;
}

QString VersionText()
{
    // QStringLiteral needs a string literal, so the build must define VELMORA_VERSION as a quoted
    // string.
    return QStringLiteral("Velmora %1").arg(QStringLiteral(VELMORA_VERSION));
}

QString HelpText(const QString &ProgramName)
{
    // The marker %1 appears on all five usage lines, and arg fills every occurrence of the lowest
    // marker, so each line starts with ProgramName.
    return QStringLiteral(
               "Usage: %1 [FILE...]\n"
               "       %1 -editvideotags FILE...\n"
               "       %1 -editaudiotags FILE...\n"
               "       %1 -edittagstree FILE...\n"
               "       %1 -renamefiles FILE...\n"
               "\n"
               "Velmora edits the tags, cover arts and chapter tags of Matroska files\n"
               "(.mkv, .mka, .mks, .mk3d).\n"
               "\n"
               "Files named on the command line are added to the list when the main window opens.\n"
               "A direct-mode switch as the first argument opens only that tool window for the\n"
               "files that follow it:\n"
               "  -editvideotags   the video tag editor\n"
               "  -editaudiotags   the audio tag editor\n"
               "  -edittagstree    the tags tree editor\n"
               "  -renamefiles     rename files by their tags\n"
               "\n"
               "  --version        print the version and exit\n"
               "  --help           print this text and exit\n")
        .arg(ProgramName);
}

} // namespace velmora
