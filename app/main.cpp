#include "CommandLine.h"
#include "TProgramEntry.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QStringList Arguments = velmora::CommandLineArguments(argc, argv);

    switch (velmora::ParseTerminalRequest(Arguments)) {
    case velmora::TerminalRequest::Version:
        std::printf("%s\n", qPrintable(velmora::VersionText()));
        return 0;
    case velmora::TerminalRequest::Help:
        std::printf("%s", qPrintable(velmora::HelpText(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName())));
        return 0;
    case velmora::TerminalRequest::None:
        break;
    }

    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    return velmora::TProgramEntry::Run(Arguments);
}
