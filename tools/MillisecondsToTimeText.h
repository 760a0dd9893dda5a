#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// "hh:mm:ss.cc" with hundredths truncated, at least two digits per field: 65420 gives
// "00:01:05.42". A negative value (a position the caller could not know) counts as 0.
QString MillisecondsToTimeText(qint64 Milliseconds);

} // namespace velmora
