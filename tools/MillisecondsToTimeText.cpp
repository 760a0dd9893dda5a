/*
 * Splits a clamped millisecond count by integer division into hours, minutes, seconds and
 * hundredths, each padded to two digits.
 */
#include "MillisecondsToTimeText.h"

namespace velmora {

QString MillisecondsToTimeText(qint64 Milliseconds)
{
    const qint64 Value = qMax<qint64>(0, Milliseconds);
    // Hours never wrap at 24, so 100 hours prints three digits.
    const qint64 Hours = Value / 3600000;
    const qint64 Minutes = Value / 60000 % 60;
    const qint64 Seconds = Value / 1000 % 60;
    const qint64 Hundredths = Value % 1000 / 10;
    const QLatin1Char Zero('0');
    return QStringLiteral("%1:%2:%3.%4")
        .arg(Hours, 2, 10, Zero)
        .arg(Minutes, 2, 10, Zero)
        .arg(Seconds, 2, 10, Zero)
        .arg(Hundredths, 2, 10, Zero);
}

} // namespace velmora
