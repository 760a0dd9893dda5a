#include "FieldEncodings.h"

#include "TagFieldLists.h"
#include "WholeNumbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// A part of the text by one-based character position; a part that is missing, not a number or
// padded with blanks reads as Default.
int PartAt(const QString &Text, int Position, int Length, int Default)
{
    // Example: in "2021-07-15", position 6 with length 2 is "07" and reads 7. A text too short
    // gives an empty part and Default. " 7" is refused because trimming changes its size.
    const QStringView Part = QStringView(Text).mid(Position - 1, Length);
    if (Part.isEmpty() || Part.trimmed().size() != Part.size())
        return Default;
    return ToIntDef(Part, Default);
}

// Pads to two digits with a leading zero: 7 gives "07", and 12 stays "12".
QString TwoDigits(int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); }

} // namespace

// Text that is not a number falls to the default 0, and negatives are raised to 0.
int ReadFieldNumber(const QString &Text) { return std::max(0, ToIntDef(Text, 0)); }

// 0 gives an empty text rather than "0".
QString WriteFieldNumber(int Value) { return Value != 0 ? QString::number(Value) : QString(); }

TTagDate ClampFieldDate(TTagDate Date, bool WithTime)
{
    // Date parts clamp with 0 as their unset value and time parts with -1. Without a time, every
    // time part is forced to -1 whatever it held.
    Date.Year = std::clamp(Date.Year, 0, 9999);
    Date.Month = std::clamp(Date.Month, 0, 12);
    Date.Day = std::clamp(Date.Day, 0, 31);
    if (!WithTime) {
        Date.Hour = Date.Minute = Date.Second = Date.Ms = -1;
        return Date;
    }
    Date.Hour = std::clamp(Date.Hour, -1, 23);
    Date.Minute = std::clamp(Date.Minute, -1, 59);
    Date.Second = std::clamp(Date.Second, -1, 59);
    Date.Ms = std::clamp(Date.Ms, -1, 999);
    return Date;
}

TTagDate ReadFieldDate(const QString &Text, bool WithTime)
{
    TTagDate Date;
    // Example with time: "2021-07-15 08:30" gives 2021, 7, 15, hour 8 and minute 30. Second and
    // milliseconds are -1 because positions 18 and 21 lie past the end. A month of "13" is clamped
    // to 12.
    Date.Year = PartAt(Text, 1, 4, 0);
    Date.Month = PartAt(Text, 6, 2, 0);
    Date.Day = PartAt(Text, 9, 2, 0);
    if (WithTime) {
        Date.Hour = PartAt(Text, 12, 2, -1);
        Date.Minute = PartAt(Text, 15, 2, -1);
        Date.Second = PartAt(Text, 18, 2, -1);
        Date.Ms = PartAt(Text, 21, 3, -1);
    }
    return ClampFieldDate(Date, WithTime);
}

QString WriteFieldDate(const TTagDate &Date, bool WithTime)
{
    // Each part is written only while every part before it is set. A month of 0 ends the text
    // after the year even when a day is set.
    if (Date.Year == 0)
        return QString();
    QString Text = QString::number(Date.Year);
    if (Date.Month == 0)
        return Text;
    Text += QLatin1Char('-') + TwoDigits(Date.Month);
    if (Date.Day == 0)
        return Text;
    Text += QLatin1Char('-') + TwoDigits(Date.Day);
    // Example: 2021, 7, 15, hour 8, minute -1 writes "2021-07-15 08".
    if (!WithTime || Date.Hour == -1)
        return Text;
    Text += QLatin1Char(' ') + TwoDigits(Date.Hour);
    if (Date.Minute == -1)
        return Text;
    Text += QLatin1Char(':') + TwoDigits(Date.Minute);
    if (Date.Second == -1)
        return Text;
    Text += QLatin1Char(':') + TwoDigits(Date.Second);
    if (Date.Ms == -1)
        return Text;
    // Milliseconds are padded to three digits, so 5 writes ":005".
    return Text + QStringLiteral(":%1").arg(Date.Ms, 3, 10, QLatin1Char('0'));
}

int ReadFieldRating(const QString &Text, int Current)
{
    // Only plain decimal notation: QString::toDouble would also take "inf", "nan" and exponents.
    static const QRegularExpression Decimal(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    double Number = 0;
    // Text that is not plain decimal reads as 0; it is not treated as a case that keeps Current.
    if (Decimal.match(Text).hasMatch())
        Number = Text.trimmed().toDouble();
    if (Number < 0)
        return Current;
    const int Last = int(RatingEntries.size()) - 1;
    // Each entry is half a step. If the list had 11 entries, Last would be 10: 3.7 gives
    // floor(7.4) = 7, and anything from 5 up gives 10.
    return Number >= Last / 2.0 ? Last : int(std::floor(Number * 2));
}

int ReadFieldKey(const QString &Text)
{
    const QString Code = Text.toUpper();
    int Index = 0;
    // Starting at 1 keeps entry 0 out of the comparison. Running to the end without breaking is
    // what lets a later equal code win.
    for (size_t i = 1; i < KeyEntries.size(); ++i) {
        if (Code == QLatin1String(KeyEntries[i].Code))
            Index = int(i);
    }
    return Index;
}

QString FieldKeyCode(int Index)
{
    // 0 and negative indexes (no selection), as well as indexes past the list, give an empty code.
    if (Index <= 0 || size_t(Index) >= KeyEntries.size())
        return QString();
    return QLatin1String(KeyEntries[size_t(Index)].Code);
}

QString WriteFieldCopyright(const QString &Text) { return Text == CopyrightPrefix ? QString() : Text; }

QString ToCRLFLines(const QString &Text)
{
    // CR LF is matched first as one break, so it is not doubled. A lone CR, LF, NEL, line
    // separator or paragraph separator each becomes one CR LF.
    static const QRegularExpression Breaks(QStringLiteral("\\r\\n|[\\r\\n\\x{0085}\\x{2028}\\x{2029}]"));
    QString Lines = Text;
    return Lines.replace(Breaks, QStringLiteral("\r\n"));
}

QString MemoToValue(const QString &Text)
{
    QString Value = Text;
    // Only bare LF is converted; any CR already in the text is kept as it is.
    return Value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString ValueToMemo(const QString &Value)
{
    QString Text = Value;
    // Only CR LF pairs become LF; a lone CR stays.
    return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace velmora
