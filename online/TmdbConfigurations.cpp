/*
 * Each function returns the same function-local shared configuration on every call, one per dialog
 * kind, created empty on first use.
 */
#include "TmdbConfigurations.h"

namespace velmora {

std::shared_ptr<TTmdbConfiguration> MovieDialogConfiguration()
{
    static const auto Configuration = std::make_shared<TTmdbConfiguration>();
    return Configuration;
}

std::shared_ptr<TTmdbConfiguration> SeriesDialogConfiguration()
{
    static const auto Configuration = std::make_shared<TTmdbConfiguration>();
    return Configuration;
}

} // namespace velmora
