/*
 * Keeps the single program-wide settings record, created on first use.
 */
#include "TSettingsValues.h"

namespace velmora {

TSettingsValues &CurrentSettings()
{
    static TSettingsValues Values;
    return Values;
}

} // namespace velmora
