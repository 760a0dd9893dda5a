#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

// What the service knows about one movie or one TV episode, as handed to the video editor.
// Texts are as the service sent them; ids stay exact text (never through a number).
struct TMovieData {
    QString ID;
    QString imdb_id;
    QString Title;       // movie title, or the episode's name
    QString Show;        // the show's name for a TV episode; empty for a movie
    QString ReleaseDate; // YYYY-MM-DD as sent (may be shorter)
    QString Genre;       // names joined with ", "
    QString Rating;      // vote average as sent, with a point
    QString Language;    // original language code
    QByteArray Poster;   // full-size poster bytes, checked to be a JPEG or PNG; empty when none
    QStringList Cast;       // "character=name", in answer order
    QStringList Crew;       // "job=name", in answer order
    QStringList GuestStars; // "character=name", TV episodes only
    QString overview;
    QString homepage;
    QString tagline;
    bool IsTVShowEpisode = false;
};

} // namespace velmora
