/*
 * Parses whole decimal numbers without locale rules. Both converters trim blanks and pass the
 * digit run to ReadDigits, which builds the value digit by digit and refuses it once it would pass
 * the given limit, so too large a number gives the default instead of a wrapped value. ToIntDef
 * takes off one sign first and picks the limit from it.
 */
#include "WholeNumbers.h"

#include <limits>

namespace velmora {

namespace {

bool IsDigit(QChar C)
{
    return C.unicode() >= '0' && C.unicode() <= '9';
}

// Accumulates the digits of Text from Start, refusing a number above Limit; false for an empty
// digit run or any other character.
bool ReadDigits(QStringView Text, qsizetype Start, quint64 Limit, quint64 &Value)
{
    if (Start >= Text.size())
        return false;
    Value = 0;
    for (qsizetype i = Start; i < Text.size(); ++i) {
        if (!IsDigit(Text[i]))
            return false;
        const quint64 Digit = Text[i].unicode() - '0';
        // Checked before multiplying. With Limit 2147483647 and Value 214748364, Digit 7 passes
        // because (2147483647 - 7) / 10 is 214748364, while Digit 8 fails against 214748363.
        if (Value > (Limit - Digit) / 10)
            return false;
        Value = Value * 10 + Digit;
    }
    return true;
}

} // namespace

int ToIntDef(QStringView Text, int Default)
{
    const QStringView Trimmed = Text.trimmed();
    qsizetype i = 0;
    bool Negative = false;
    // A lone sign, or a blank after it as in "- 5", leaves no valid digit run and gives Default.
    if (!Trimmed.isEmpty() && (Trimmed[0] == QLatin1Char('+') || Trimmed[0] == QLatin1Char('-'))) {
        Negative = Trimmed[0] == QLatin1Char('-');
        ++i;
    }
    // The negative limit is one higher, so "-2147483648" is read as the magnitude 2147483648.
    // Negating it in 64 bits keeps the result within int's range.
    const quint64 Limit = Negative ? quint64(std::numeric_limits<int>::max()) + 1
                                   : quint64(std::numeric_limits<int>::max());
    quint64 Magnitude = 0;
    if (!ReadDigits(Trimmed, i, Limit, Magnitude))
        return Default;
    return Negative ? int(-qint64(Magnitude)) : int(Magnitude);
}

quint64 ToUInt64Def(QStringView Text, quint64 Default)
{
    quint64 Value = 0;
    // No sign is skipped here, so "+5" gives Default.
    if (!ReadDigits(Text.trimmed(), 0, std::numeric_limits<quint64>::max(), Value))
        return Default;
    return Value;
}

} // namespace velmora
