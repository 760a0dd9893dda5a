#include "TNaturalOrder.h"

#include <QLocale>

namespace velmora {

namespace {

// The "C" locale makes the collator compare code points and drop the numeric mode; a file
// manager still sorts naturally there, so the neutral English collation stands in.
QLocale CollationLocale()
{
    const QLocale Locale;
    return Locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : Locale;
}

} // namespace

TNaturalOrder::TNaturalOrder() : FIgnoringCase(CollationLocale()), FWithCase(CollationLocale())
{
    FIgnoringCase.setNumericMode(true);
    FIgnoringCase.setCaseSensitivity(Qt::CaseInsensitive);
    FWithCase.setNumericMode(true);
    FWithCase.setCaseSensitivity(Qt::CaseSensitive);
}

int TNaturalOrder::Compare(const QString &Left, const QString &Right) const
{
    if (const int ByLetters = FIgnoringCase.compare(Left, Right))
        return ByLetters;
    if (const int ByCase = FWithCase.compare(Left, Right))
        return ByCase;
    // "E02" and "E2" are the same number; the code points decide, so distinct names never tie.
    return Left.compare(Right);
}

} // namespace velmora
