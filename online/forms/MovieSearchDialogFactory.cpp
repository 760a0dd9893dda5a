/*
 * Opens the movie search dialog with the movie dialog configuration and the caller's start values
 * already in the input controls. The second overload reads the endpoint from the current program
 * settings and passes it to the first.
 */
#include "MovieSearchDialogFactory.h"

#include "TSettingsValues.h"
#include "TmdbConfigurations.h"
#include "TmdbEndpointSettings.h"

namespace velmora {

std::unique_ptr<TFormTheMovieDBSearch> CreateMovieSearchDialog(const TTmdbEndpoint &Endpoint,
                                                               const QString &IniFileName,
                                                               const TMovieSearchStart &Start, QWidget *Parent)
{
    // The configuration is shared through a shared_ptr and passed with the endpoint and ini file
    // name; the start inputs are written only after construction, so they replace whatever
    // LoadSettings put in the controls.
    auto Dialog = std::make_unique<TFormTheMovieDBSearch>(Endpoint, MovieDialogConfiguration(), IniFileName, Parent);
    Dialog->SetStartInputs(Start);
    return Dialog;
}

std::unique_ptr<TFormTheMovieDBSearch> CreateMovieSearchDialog(const QString &IniFileName,
                                                               const TMovieSearchStart &Start, QWidget *Parent)
{
    return CreateMovieSearchDialog(TmdbEndpointFromSettings(CurrentSettings()), IniFileName, Start, Parent);
}

} // namespace velmora
