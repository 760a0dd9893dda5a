// The main window's "Auto tag series..." command: the hint, then the series run over the list.
#include "TFormMain.h"

#include "TAppPaths.h"
#include "TFormHintSeries.h"
#include "TFormTheMovieDBSearchSeries.h"
#include "TSettingsStore.h"
#include "TSettingsValues.h"
#include "TmdbConfigurations.h"
#include "TmdbEndpointSettings.h"

#include <QAction>
#include <QApplication>

#include <exception>

namespace velmora {

void TFormMain::ConnectSeriesCommand()
{
    // Looked up by its caption; with no action of that name the command is left as it is and
    // nothing is connected.
    QAction *Action = Command(QStringLiteral("Auto tag series..."));
    if (!Action)
        return;
    Action->setEnabled(true);
    Action->setToolTip(QStringLiteral("Batch tag multiple (whole series) video files from The Movie DB..."));
    connect(Action, &QAction::triggered, this, &TFormMain::ToolButton5Click);
}

void TFormMain::ToolButton5Click()
{
    try {
        // FSeriesRun is replaced below only once both checks pass, so a second click never
        // discards a series run that is still running.
        if (LongRuns().Running() || (FSeriesRun && FSeriesRun->Running())) {
            Log(QStringLiteral("Series tagging not started: another run is working on the list."));
            return;
        }
        if (CurrentSettings().HintSeries) {
            // The hint gets a callback that writes CurrentSettings() to the settings file; closing
            // it without OK ends the command.
            TFormHintSeries Hint([] { TSettingsStore::SaveToFile(TAppPaths::SettingsFileName(), CurrentSettings()); },
                                 this);
            Hint.exec();
            if (!Hint.ClickedOK())
                return;
        }
        const TTmdbEndpoint Endpoint = TmdbEndpointFromSettings(CurrentSettings());
        // The run calls this to let the user pick a show; it returns false and leaves Choice
        // untouched when the dialog is not closed with OK.
        const auto ChooseShow = [this, Endpoint](const QString &SearchText, TSeriesShowChoice &Choice) {
            TFormTheMovieDBSearchSeries Dialog(Endpoint, TAppPaths::SettingsFileName(), this);
            Dialog.SetSearchText(SearchText);
            // The run's busy cursor is not meant for the user's search; the dialog shows its own.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            // Its destructor undoes the override cursor on each way out of the lambda, including
            // the early false return and a throw from exec.
            const struct TCursorBack {
                ~TCursorBack() { QApplication::restoreOverrideCursor(); }
            } CursorBack;
            Dialog.exec();
            if (!Dialog.ClickedOK())
                return false;
            Choice.Show = Dialog.ChosenEntry();
            Choice.LanguageIndex = Dialog.ChosenLanguageIndex();
            Choice.LanguageText = Dialog.ChosenLanguageText();
            return true;
        };
        // Endpoint is copied into the lambda, so the run keeps it after this handler returns.
        FSeriesRun = std::make_unique<TSeriesTagRun>(*this, Endpoint, SeriesDialogConfiguration(), ChooseShow);
        FSeriesRun->Start();
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error while tagging a series: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error while tagging a series."));
    }
}

} // namespace velmora
