#include "TNaturalOrder.h"

#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <vector>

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

QList<qsizetype> TNaturalOrder::Arrange(const QStringList &Names) const
{
    QList<qsizetype> Positions(Names.size());
    for (qsizetype i = 0; i < Names.size(); ++i)
        Positions[i] = i;
    if (Names.size() < 2)
        return Positions;
    // Comparing two keys gives what comparing their names with the collator gives; names the
    // keys find equal are rare and go on to the case and code-point steps of Compare.
    std::vector<QCollatorSortKey> Keys;
    Keys.reserve(size_t(Names.size()));
    for (const QString &Name : Names)
        Keys.push_back(FIgnoringCase.sortKey(Name));
    std::sort(Positions.begin(), Positions.end(), [&](qsizetype Left, qsizetype Right) {
        if (const int ByLetters = Keys[size_t(Left)].compare(Keys[size_t(Right)]))
            return ByLetters < 0;
        const QString &L = Names.at(Left);
        const QString &R = Names.at(Right);
        if (const int ByCase = FWithCase.compare(L, R))
            return ByCase < 0;
        return L.compare(R) < 0;
    });
    return Positions;
}

} // namespace velmora
