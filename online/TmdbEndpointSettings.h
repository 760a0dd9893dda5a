#pragma once

#include "TTmdbEndpoint.h"

#include <QByteArray>

namespace velmora {

struct TSettingsValues;

// The service's address, key and time-out from the settings; a base address in
// VELMORA_TMDB_API (tests and benchmarks point it at a local server) replaces the API host.
// "https" stays "https" whenever TLS can be used at all: only a program without TLS support
// talks plain "http", never as a fallback after a failed request.
TTmdbEndpoint TmdbEndpointFromSettings(const TSettingsValues &Values);
TTmdbEndpoint TmdbEndpointFromSettings(const TSettingsValues &Values, const QByteArray &ApiOverride, bool TlsAvailable);

} // namespace velmora
