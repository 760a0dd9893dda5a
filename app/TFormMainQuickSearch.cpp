// The main window's quick search: starting it from the box or the button, stopping it, and
// taking its reports; the search itself lives in tools/TQuickSearchThread.
#include "TFormMain.h"

#include "IDialogs.h"
#include "TFormSettings.h"
#include "TQuickSearchThread.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <exception>
#include <memory>

namespace velmora {

namespace {

// How long hits wait before they are offered to the list again while a long run works on it.
constexpr int MatchRetryMs = 100;

} // namespace

void TFormMain::EditQuickSearchKeyDown()
{
    if (EditQuickSearch && EditQuickSearch->text().length() > 2)
        QuickSearch(EditQuickSearch->text());
}

void TFormMain::ToolButtonQuickSearchClick()
{
    EditQuickSearchKeyDown();
}

void TFormMain::QuickSearch(const QString &SearchString)
{
    try {
        const QStringList Folders = FFormSettings ? FFormSettings->SearchFolders() : QStringList();
        if (Folders.isEmpty()) {
            if (IDialogs::Current().Confirmation(
                    QStringLiteral("No search folders specified. Please add search folders in settings."),
                    IDialogs::dbOK | IDialogs::dbCancel) != IDialogs::dbCancel)
                ToolButtonSettingsClick();
            return;
        }
        // One search reports into the list at a time: the one running ends before the new one
        // starts, so all it reported arrives first.
        StopQuickSearch();
        FQuickSearchClosed = false;
        auto Worker = std::make_unique<TQuickSearchThread>(SearchString, true, Folders);
        ConnectWorkerReports(&Worker->Reports());
        QuickSearchThread = Worker.release();
        QuickSearchThread->Start();
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error in the quick search: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error in the quick search."));
    }
}

void TFormMain::StopQuickSearch()
{
    TQuickSearchThread *Worker = QuickSearchThread;
    QuickSearchThread = nullptr;
    // Asks it to end and waits: the walk stops at its next file, after the tool run under way.
    delete Worker;
}

void TFormMain::QuickSearchMatch(const QString &FileName)
{
    if (FQuickSearchClosed)
        return;
    FQuickSearchReports << qMakePair(true, FileName);
    AddQuickSearchMatches();
}

void TFormMain::StatusMessage(const QString &Status)
{
    if (Status.isEmpty())
        return;
    if (FAddingQuickSearchMatches || !FQuickSearchReports.isEmpty()) {
        FQuickSearchReports << qMakePair(false, Status);
        return;
    }
    if (LabelStatus)
        LabelStatus->setText(Status);
}

void TFormMain::AddQuickSearchMatches()
{
    if (FAddingQuickSearchMatches)
        return;
    FAddingQuickSearchMatches = true;
    try {
        while (!FQuickSearchReports.isEmpty() && !FQuickSearchClosed && StreamList) {
            const auto [IsMatch, Text] = FQuickSearchReports.first();
            // A batch run or folder add works through the list between events; hits join it
            // after that run.
            if (IsMatch && FLongRuns.Running()) {
                if (!FQuickSearchRetryPending) {
                    FQuickSearchRetryPending = true;
                    QTimer::singleShot(MatchRetryMs, this, [this] {
                        FQuickSearchRetryPending = false;
                        AddQuickSearchMatches();
                    });
                }
                break;
            }
            FQuickSearchReports.removeFirst();
            if (IsMatch)
                AddFileToList(Text);
            else if (LabelStatus)
                LabelStatus->setText(Text);
        }
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error while adding a quick search match: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error while adding a quick search match."));
    }
    FAddingQuickSearchMatches = false;
}

void TFormMain::QuickSearchFinished()
{
    // The end of a search stopped for a newer one that still runs changes nothing.
    if (QuickSearchThread && !QuickSearchThread->Finished())
        return;
    StopQuickSearch();
    if (ProgressBar) {
        ProgressBar->setMaximum(100);
        ProgressBar->setValue(0);
    }
}

} // namespace velmora
