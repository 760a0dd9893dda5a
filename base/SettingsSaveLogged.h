#pragma once

#include <functional>

namespace velmora {

// Runs SaveSettings when there is one. A settings file that cannot be written is logged and
// never thrown into whatever asked for the save (a hint dialog closing, a command going on).
void SaveSettingsLogged(const std::function<void()> &SaveSettings);

} // namespace velmora
