#pragma once

#include <QCollator>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The order a Linux file manager shows names in: numbers inside names compare by their value
// ("S01E2" before "S01E10"), letters by the user's language ignoring case, and names that
// differ only in case still in a fixed order (lower case first), so two listings of one folder
// always agree.
//
// Not for sharing between threads: a collator initialises itself on first use.
class TNaturalOrder
{
public:
    TNaturalOrder();

    // Below 0 when Left comes first, 0 only for equal names.
    int Compare(const QString &Left, const QString &Right) const;
    bool operator()(const QString &Left, const QString &Right) const { return Compare(Left, Right) < 0; }
    // The positions of Names in this order (Names.at(result.first()) comes first). Each name's
    // collation key is made once, so a folder of many names costs a few collator calls per name
    // instead of a few per comparison.
    QList<qsizetype> Arrange(const QStringList &Names) const;

private:
    QCollator FIgnoringCase;
    QCollator FWithCase;
};

} // namespace velmora
