#pragma once

#include <QStringList>

namespace velmora {

// What the start reads before any window exists.
struct TStartupValues
{
    bool DirectMode = false;
    int UIScale = 96;
    bool AutomaticScale = false;
    bool ShowSplash = true;
};

// The program's start, run and end.
class TProgramEntry
{
public:
    // Direct mode from the first argument; [Display] "Scaling" (0: the screen's dots per inch,
    // the smaller of both directions) and [Options] "Show splash screen on startup".
    static TStartupValues ReadStartupValues(const QStringList &Arguments, const QString &SettingsFileName,
                                            double ScreenDpiX, double ScreenDpiY);
    // Runs the program with the application object made; answers the exit code.
    static int Run(const QStringList &Arguments);
};

} // namespace velmora
