#pragma once

#include "TmdbParse.h"

#include <QByteArray>

// Answers as the service sends them, with the members the reader ignores.
namespace velmora::TmdbStoredReplies {

using TmdbParse::TGenres;

inline const TGenres MergedGenres = {{"28", "Action"}, {"12", "Adventure"}, {"18", "Drama"}, {"10759", "Action & Adventure"},
                              {"18", "Drama (TV)"}, {"10765", "Sci-Fi & Fantasy"}};

// A movie search page as the service sends it, with the members this reader ignores.
inline const QByteArray MoviePage = R"({"page":2,"results":[
{"adult":false,"backdrop_path":null,"genre_ids":[28,12],"id":1234567,"original_language":"en","original_title":"X",
 "overview":"...","popularity":12.3,"poster_path":"/abc.jpg","release_date":"1999-10-15","title":"Tom & Jerry #2 + 100%",
 "video":false,"vote_average":7.3,"vote_count":100},
{"adult":false,"genre_ids":[],"id":99999999999999999,"original_language":"fr","poster_path":null,"release_date":"",
 "title":"Amélie","vote_average":8.0,"vote_count":0},
{"genre_ids":[99999,12],"id":7,"title":"Unknown first genre","vote_average":0},
{"genre_ids":[28,99999],"id":8,"title":"Unknown last genre","vote_average":1e1},
{"id":9}
],"total_pages":500,"total_results":10000})";

inline const QByteArray TvPage = R"({"page":1,"results":[{"id":1399,"name":"Show","first_air_date":"2011-04-17",
"genre_ids":[18,10765],"original_language":"en","origin_country":["US"],"original_name":"Show","overview":"...",
"popularity":1.0,"poster_path":"/p.jpg","vote_average":8.4,"vote_count":10,"title":"not read for TV",
"release_date":"1900-01-01"}],"total_pages":1,"total_results":1})";


// Addresses inside raw strings confuse the meta-object compiler ("//" reads as a comment), so
// the configuration answers live here too.
inline const QByteArray ConfigurationBoth =
    R"({"images":{"base_url":"http://image.tmdb.org/t/p/","secure_base_url":"https://image.tmdb.org/t/p/",)"
    R"("poster_sizes":["w92","w154","w185","w342","w500","w780","original"]},"change_keys":["adult"]})";
inline const QByteArray ConfigurationPlainOnly = R"({"images":{"base_url":"http://i/t/p/"}})";
inline const QByteArray ConfigurationSecureNull = R"({"images":{"base_url":"http://i/t/p/","secure_base_url":null}})";

} // namespace velmora::TmdbStoredReplies
