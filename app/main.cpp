#include "CommandLine.h"
#include "TProgramEntry.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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

    // The IMDb panel's browser (Qt WebEngine) shares OpenGL contexts with the window, which must
    // be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to start its sandbox for the root user and the panel would stay empty; only
    // then is the sandbox switched off, and an ordinary user keeps it.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    return velmora::TProgramEntry::Run(Arguments);
}
