#include "MovieSearchDialogFactory.h"

#include "TmdbConfigurations.h"

namespace velmora {

std::unique_ptr<TFormTheMovieDBSearch> CreateMovieSearchDialog(const TTmdbEndpoint &Endpoint,
                                                               const QString &IniFileName,
                                                               const TMovieSearchStart &Start, QWidget *Parent)
{
    auto Dialog = std::make_unique<TFormTheMovieDBSearch>(Endpoint, MovieDialogConfiguration(), IniFileName, Parent);
    Dialog->SetStartInputs(Start);
    return Dialog;
}

} // namespace velmora
