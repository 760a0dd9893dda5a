#include "TProgramEntry.h"

#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDirectMode.h"
#include "TPlainStreamListHost.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "TFormSettings.h"
#include "TIniFile.h"
#include "TMediaCache.h"
#include "TMouseWheelRouter.h"
#include "TQtDialogs.h"
#include "TSignalCloser.h"

#include "MKVToolPaths.h"
#include "TMediaInfoVideo.h"

#include <QApplication>
#include <QTreeView>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace velmora {

TStartupValues TProgramEntry::ReadStartupValues(const QStringList &Arguments, const QString &SettingsFileName,
                                                double ScreenDpiX, double ScreenDpiY)
{
    TStartupValues Values;
    Values.DirectMode = TDirectMode::IsDirectMode(Arguments);
    const TIniFile Ini(SettingsFileName);
    Values.UIScale = Ini.ReadInteger(QStringLiteral("Display"), QStringLiteral("Scaling"), 0);
    Values.ShowSplash = Ini.ReadBool(QStringLiteral("Options"), QStringLiteral("Show splash screen on startup"), true);
    if (Values.UIScale <= 0) {
        // Negative values are as meaningless as 0 and would turn every length upside down.
        Values.AutomaticScale = true;
        const double Dpi = std::min(ScreenDpiX, ScreenDpiY);
        Values.UIScale = Dpi > 0 ? int(std::lround(Dpi)) : 96;
    }
    return Values;
}

int TProgramEntry::Run(const QStringList &Arguments)
{
    QScreen *Screen = QGuiApplication::primaryScreen();
    const TStartupValues Startup =
        ReadStartupValues(Arguments, TAppPaths::SettingsFileName(), Screen ? Screen->logicalDotsPerInchX() : 96,
                          Screen ? Screen->logicalDotsPerInchY() : 96);
    DisplayScale().SetScale(Startup.UIScale);
    DisplayScale().AutomaticScale = Startup.AutomaticScale;
    SetToolPathsFromProgramFolder(TAppPaths::ProgramFolder());
    // Without the library the media facts of every entry simply stay empty.
    LoadMediaInfoLibrary();
    QApplication::setApplicationName(QStringLiteral("Velmora"));

    TQtDialogs Dialogs;
    IDialogs *PreviousDialogs = IDialogs::SetCurrent(&Dialogs);
    TAppLog AppLog(TAppPaths::LogFileName());
    // After the log, so that a cache that cannot be used says so there.
    TMediaCache::SetFileName(TAppPaths::TagCacheFileName());
    TMouseWheelRouter WheelRouter;
    qApp->installEventFilter(&WheelRouter);

    std::unique_ptr<TFormSettings> FormSettings;
    // Direct mode's window works on a list of its own, with no main window behind it.
    TPlainStreamListHost DirectModeHost;
    std::unique_ptr<QWidget> DirectModeWindow;
    if (Startup.DirectMode) {
        FormSettings = std::make_unique<TFormSettings>(nullptr, TAppPaths::SettingsFileName(),
                                                       TAppPaths::SearchFoldersFileName());
        if (!TDirectMode::StartDirectMode(Arguments, DirectModeHost, &DirectModeWindow)) {
            IDialogs::SetCurrent(PreviousDialogs);
            return 0;
        }
    }

    TMainStartup MainStartup;
    MainStartup.DirectMode = Startup.DirectMode;
    MainStartup.ShowSplash = Startup.ShowSplash;
    MainStartup.CommandLineFiles = Startup.DirectMode ? QStringList() : Arguments;
    int ExitCode = 0;
    {
        TFormMain FormMain(AppLog, MainStartup);
        // Outside direct mode the dialog is made now, owned by the main window.
        TFormSettings *Settings = FormSettings ? FormSettings.get()
                                               : new TFormSettings(&FormMain, TAppPaths::SettingsFileName(),
                                                                   TAppPaths::SearchFoldersFileName());
        FormMain.SetFormSettings(Settings);
        // In direct mode the tool's window is the program: closing it is its Cancel, and its end
        // ends the run (a save under way finishes first and then ends it too).
        TSignalCloser SignalCloser([&FormMain, &DirectModeWindow] {
            if (DirectModeWindow)
                DirectModeWindow->close();
            else
                FormMain.close();
        });
        if (!Startup.DirectMode) {
            FormMain.CreateFormLog();
            WheelRouter.AddFocusTaker(FormMain.ShellTreeViewBrowser);
            FormMain.show();
        }
        ExitCode = QApplication::exec();
    }
    qApp->removeEventFilter(&WheelRouter);
    IDialogs::SetCurrent(PreviousDialogs);
    if (Startup.DirectMode) {
        std::fflush(nullptr);
        ::_exit(ExitCode);
    }
    return ExitCode;
}

} // namespace velmora
