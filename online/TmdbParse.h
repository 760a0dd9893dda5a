#pragma once

#include "TMovieData.h"
#include "TSearchResultItem.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velmora {

// Reading the service's answers: plain functions over the reply bytes. Every value is read as
// text: a string as its content, a number as its literal text (so an id of 1234567 or a rating
// of 8.0 stays exactly as sent, in every locale), null or a missing member as empty text.
// Each answers false with a short reason in Why when the body is not the expected shape.
namespace TmdbParse {

using TGenres = QList<QPair<QString, QString>>; // (id, name)

// The body with every number literal outside strings turned into a string of the same text,
// so that Qt's JSON reader never turns an id into a double. Other bytes are unchanged.
QByteArray QuoteNumbers(const QByteArray &Json);

// images.secure_base_url when Secure (falling back to base_url when missing or empty), else
// images.base_url; images.poster_sizes. False when no base could be read.
bool ParseConfiguration(const QByteArray &Body, bool Secure, QUrl &ImageBase, QStringList &PosterSizes,
                        QString &Why);
// Appends the genres of the answer (elements without an id or a name are skipped).
bool ParseGenres(const QByteArray &Body, TGenres &Genres, QString &Why);
// Names of the known ids joined with ", "; unknown ids are skipped without a separator.
QString DecodeGenres(const QStringList &Ids, const TGenres &Genres);
bool ParseSearchPage(const QByteArray &Body, TSearchKind Kind, const TGenres &Genres, TSearchPage &Page,
                     QString &Why);
// imdb_id, overview, homepage, tagline.
bool ParseMovieDetails(const QByteArray &Body, TMovieData &Record, QString &Why);
// "cast" and "crew" must be arrays of objects with their members; lines with an empty part are
// left out.
bool ParseMovieCredits(const QByteArray &Body, TMovieData &Record, QString &Why);
// name into Title, overview, air_date into ReleaseDate (the episode's own date, also when empty);
// an object without an id is no episode.
bool ParseEpisodeDetails(const QByteArray &Body, TMovieData &Record, QString &Why);
// cast (character, else character_name), crew and guest_stars; each array and element optional.
bool ParseEpisodeCredits(const QByteArray &Body, TMovieData &Record, QString &Why);
// The service's error body: status_code and status_message, when the body is one.
bool ParseServiceError(const QByteArray &Body, int &StatusCode, QString &StatusMessage);

} // namespace TmdbParse

} // namespace velmora
