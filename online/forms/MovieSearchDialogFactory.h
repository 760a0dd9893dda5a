#pragma once

#include "TFormTheMovieDBSearch.h"
#include "TMovieSearchStart.h"
#include "TTmdbEndpoint.h"

#include <memory>

class QWidget;

namespace velmora {

// The movie search dialog as its callers open it: with this run's movie dialog configuration
// (asked for only at the first opening that succeeds) and the caller's start values.
std::unique_ptr<TFormTheMovieDBSearch> CreateMovieSearchDialog(const TTmdbEndpoint &Endpoint,
                                                               const QString &IniFileName,
                                                               const TMovieSearchStart &Start,
                                                               QWidget *Parent = nullptr);
// The same with the service's address, key and time-out from the program's settings.
std::unique_ptr<TFormTheMovieDBSearch> CreateMovieSearchDialog(const QString &IniFileName,
                                                               const TMovieSearchStart &Start,
                                                               QWidget *Parent = nullptr);

} // namespace velmora
