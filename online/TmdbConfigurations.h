#pragma once

#include "TTmdbClient.h"

#include <memory>

namespace velmora {

// The service configuration each dialog kind keeps for the whole run, so that only the first
// opening of a kind asks for it (and an opening after a failed attempt asks again).
std::shared_ptr<TTmdbConfiguration> MovieDialogConfiguration();
std::shared_ptr<TTmdbConfiguration> SeriesDialogConfiguration();

} // namespace velmora
