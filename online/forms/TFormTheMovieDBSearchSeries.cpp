/*
 * The movie search dialog in its series kind. Both constructors pass TKind::Series and the series
 * dialog configuration to the base class, and the second reads the endpoint from the program
 * settings. The getters read back from the model what it kept when the user took a show, so a
 * caller queries them after the dialog has closed.
 */
#include "TFormTheMovieDBSearchSeries.h"

#include "TMovieSearchDialogModel.h"
#include "TSettingsValues.h"
#include "TmdbConfigurations.h"
#include "TmdbEndpointSettings.h"

namespace velmora {

TFormTheMovieDBSearchSeries::TFormTheMovieDBSearchSeries(TTmdbEndpoint Endpoint, const QString &IniFileName,
                                                         QWidget *Parent)
    : TFormTheMovieDBSearch(TKind::Series, std::move(Endpoint), SeriesDialogConfiguration(), IniFileName, Parent)
{
}

TFormTheMovieDBSearchSeries::TFormTheMovieDBSearchSeries(const QString &IniFileName, QWidget *Parent)
    : TFormTheMovieDBSearchSeries(TmdbEndpointFromSettings(CurrentSettings()), IniFileName, Parent)
{
}

void TFormTheMovieDBSearchSeries::SetSearchText(const QString &Text)
{
    // Season, episode and the TV flag keep TMovieSearchStart's defaults; in this kind those
    // controls are hidden.
    TMovieSearchStart Start;
    Start.SearchText = Text;
    SetStartInputs(Start);
}

bool TFormTheMovieDBSearchSeries::ClickedOK() const { return Model().ShowTaken(); }

TSearchResultItem TFormTheMovieDBSearchSeries::ChosenEntry() const { return Model().TakenShow(); }

// These are the inputs that the last button copied, so they show the language box as it was when
// Use was pressed.
int TFormTheMovieDBSearchSeries::ChosenLanguageIndex() const { return Model().Inputs.LanguageIndex; }

QString TFormTheMovieDBSearchSeries::ChosenLanguageText() const { return Model().Inputs.LanguageText; }

} // namespace velmora
