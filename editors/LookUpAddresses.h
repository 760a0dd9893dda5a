#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

// The addresses the video editor's web look-ups open. Query values are percent-encoded from
// UTF-8 with everything but letters, digits and "-._~" escaped, so "#", "&", "+" and accented
// letters reach the site as typed.

// The text searched for lyrics: the artist, show title and title that are not empty, joined by
// blanks; without any of them the first file's name without folder and extension, "_" read as a
// blank. " lyrics" is appended to a query that is not empty; an empty answer means there is
// nothing to search for (LyricsNothingToSearchText).
QString LyricsSearchQuery(const QString &Artist, const QString &ShowTitle, const QString &Title,
                          const QString &FirstFileName);
extern const QString LyricsNothingToSearchText;

// Host + "/search?as_q=" + Query.
QUrl LyricsSearchUrl(const QString &Host, const QString &Query);

// Host + "/find?q=" + the show title, or the title when the show title is empty, + "&s=all".
// An empty query still gives the page.
QUrl IMDbFindUrl(const QString &Host, const QString &ShowTitle, const QString &Title);

// The address of the URL field, when it is one the browser may open: http, https or ftp with a
// host. A text without a scheme is read as an http address. Anything else (a local file, another
// program's scheme, an empty text) answers an empty QUrl and is not opened.
QUrl VisitUrl(const QString &Text);

} // namespace velmora
