#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

QString XMLEscape(const QString &Text);
QString XMLUnescape(const QString &Text);

// The text of the element that starts on line Index, its line breaks as CR LF. Leaves Index on
// the line that holds the closing tag; throws std::out_of_range when the lines end before it.
QString ReadElementValue(const QStringList &Lines, int &Index);

} // namespace velmora
