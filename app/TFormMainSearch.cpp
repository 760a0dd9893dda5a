// The main window's advanced search: the dialog and the run; the search itself lives in
// tools/TAdvancedSearch.
#include "TFormMain.h"

#include "TAdvancedSearch.h"
#include "TAppPaths.h"
#include "TFormAdvancedSearch.h"
#include "TFormSettings.h"

#include <QCoreApplication>

#include <exception>

namespace velmora {

void TFormMain::ToolButtonAdvancedSearchClick()
{
    try {
        if (!ListChangeAllowed(QStringLiteral("Advanced search")))
            return;
        // Made on the first click only and kept in FFormAdvancedSearch, so every later click shows
        // the same dialog object again.
        if (!FFormAdvancedSearch)
            FFormAdvancedSearch = new TFormAdvancedSearch(this, TAppPaths::SettingsFileName());
        FFormAdvancedSearch->exec();
        // Only a dialog left with SearchClicked set leads on to a run; any other way of closing it
        // ends the command here.
        if (!FFormAdvancedSearch->SearchClicked)
            return;
        RunAdvancedSearch(FFormAdvancedSearch->Criteria(), FFormAdvancedSearch->SearchLocationFavourites(),
                          FFormAdvancedSearch->SearchFolder());
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error in the advanced search: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error in the advanced search."));
    }
}

void TFormMain::RunAdvancedSearch(const TSearchCriteria &Criteria, bool UseFavourites, const QString &Folder)
{
    TLongRun Run(FLongRuns);
    // When another run already holds FLongRuns, ListChangeAllowed is called once more for its
    // handling of the refusal, and nothing is searched.
    if (!Run.Started()) {
        ListChangeAllowed(QStringLiteral("Advanced search"));
        return;
    }
    QStringList Favourites = UseFavourites && FFormSettings ? FFormSettings->SearchFolders() : QStringList();
    // Taken before SearchLocations is handed Favourites, so the test below can tell a list that
    // was empty going in from one that holds a folder afterwards.
    const bool NoFavourites = Favourites.isEmpty();
    const QStringList Locations = TAdvancedSearch::SearchLocations(UseFavourites, Favourites, Folder);
    // The home folder searched for want of favourites becomes the first of them.
    if (UseFavourites && NoFavourites && FFormSettings && !Favourites.isEmpty())
        FFormSettings->SearchPathAdd(Favourites.first());

    // Progress and Cancelled refer to Run, which is declared before Search and so outlives it; a
    // cancel of the long run reaches the search through Cancelled.
    TAdvancedSearchHost Host;
    Host.Log = [this](const QString &Text) { Log(Text); };
    Host.Progress = [&Run](qint64 Position, qint64 Maximum) { Run.SetProgress(Position, Maximum); };
    Host.ProcessEvents = [] { QCoreApplication::processEvents(); };
    Host.Cancelled = [&Run] { return Run.Cancelled(); };
    Host.AddFileToList = [this](const QString &FileName) { return AddFileToList(FileName); };
    TAdvancedSearch Search(Criteria, Host);
    Search.DoSearch(Locations);
}

} // namespace velmora
