// The local stand-in for the movie database service as a program of its own, for trying the
// search dialogs by hand without an account: it prints the two lines to set and serves until
// it is ended.
#include "FakeTmdbServer.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    velmora::FakeTmdbServer Server;
    if (!Server.Listen()) {
        std::fprintf(stderr, "faketmdb: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("VELMORA_TMDB_API=%s\n[TMDB] API key=%s\n", qPrintable(Server.BaseUrl().toString()),
                qPrintable(Server.ApiKey));
    std::fflush(stdout);
    return QGuiApplication::exec();
}
