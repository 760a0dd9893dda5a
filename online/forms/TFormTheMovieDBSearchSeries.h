#pragma once

#include "TFormTheMovieDBSearch.h"
#include "TSearchResultItem.h"

namespace velmora {

// "Look-up series movie details from The Movie DB": the movie search in its series kind. Every
// search is a TV search; "Use" (or a double click) only takes the selected show and closes, and
// the caller loads the episodes itself. It keeps the service configuration of its own kind.
class TFormTheMovieDBSearchSeries final : public TFormTheMovieDBSearch {
    Q_OBJECT

public:
    TFormTheMovieDBSearchSeries(TTmdbEndpoint Endpoint, const QString &IniFileName, QWidget *Parent = nullptr);
    // With the service's address, key and time-out from the program's settings.
    explicit TFormTheMovieDBSearchSeries(const QString &IniFileName, QWidget *Parent = nullptr);

    void SetSearchText(const QString &Text);
    // True when the user took a show with "Use".
    bool ClickedOK() const;
    // The show taken; empty when none was.
    TSearchResultItem ChosenEntry() const;
    // The language box when the show was taken, as its index (-1 for a typed text) and text.
    int ChosenLanguageIndex() const;
    QString ChosenLanguageText() const;
};

} // namespace velmora
