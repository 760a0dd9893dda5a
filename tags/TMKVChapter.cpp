/*
 * Frees only the displays; UID, times and flags keep their values.
 */
#include "TMKVChapter.h"

namespace velmora {

void TMKVChapter::Clear()
{
    Displays.clear();
}

} // namespace velmora
