#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

QString XMLEscape(const QString &Text);
QString XMLUnescape(const QString &Text);

// The text of the element that starts on line Index, its line breaks as CR LF. Leaves Index on
// the line that holds the closing tag; throws std::out_of_range when the lines end before it.
QString ReadElementValue(const QStringList &Lines, int &Index);

// Whether a target of this name is written. A target is written as an element named after it: a
// name that is no plain element name would make mkvpropedit refuse the whole file, and "Targets"
// would close the block early when read back; such targets are left out like those without a name.
bool WritableTargetName(const QString &Name);

} // namespace velmora
