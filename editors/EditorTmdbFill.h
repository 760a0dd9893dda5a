#pragma once

#include "TMovieSearchStart.h"
#include "TTagFieldValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace velmora {

struct TMovieData;
class TVideoTagEditorModel;

// Asks the user "Add cover art (poster)?". Its answer is not returned: the dialog writes it into
// the [Hints] settings ("Add poster choice", and "Display add poster dialog" when remembered),
// which the fill then reads, so a remembered answer and a fresh one take the same road. The
// window shows TFormDialogAddPoster; tests answer from a script.
using TAskAddPoster = std::function<void()>;

// The answer of the add-poster dialog as it reaches the settings.
void ApplyAddPosterAnswer(bool AddPoster, bool DoNotShowAgain);

// Copies what a TMDB record holds into the editor: the title (and the show for a TV episode),
// the release date, genre and description, IMDB_ID and TMDB_ID at level 50 in the editor's
// context, the pending poster, the actors and the crew fields. A locked field is never changed.
// Everything stays in the model until its Save. The record is read, never kept.
void FillTagDataFromTheMovieDBItem(TVideoTagEditorModel &Model, const TMovieData &MovieData,
                                   const TAskAddPoster &AskAddPoster = {});

// One field filled from the crew: the jobs that count for it, compared ignoring ASCII case.
struct TCrewField
{
    TTagField Field;
    QString TTagFieldValues::*Member;
    QStringList Jobs;
};
const std::vector<TCrewField> &CrewFields();

// Year, month and day of a "YYYY-MM-DD" text by position; a part that is missing, not a number
// or outside what its box can show is 0.
TTagDate ReleaseDateParts(const QString &ReleaseDate);

// ".jpg" or ".png" by the picture's first bytes; empty for anything else.
QString PosterExtension(const QByteArray &Poster);

// What the movie search dialog starts with when the editor opens it: the show field, else the
// title field, else the first file's bare name; a season or episode number other than 0 is taken
// and makes it a TV search.
TMovieSearchStart MovieSearchStart(const TVideoTagEditorModel &Model);

} // namespace velmora
