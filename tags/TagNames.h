#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// Tag and target names compare with only the ASCII letters folded: Matroska names are ASCII by
// convention, and folding other letters would make "TITLE" and a Turkish dotless form collide.
bool NamesMatch(QStringView A, QStringView B);

// ASCII letters a-z become A-Z; every other character stays as it is.
QString AsciiUpperCase(const QString &Text);

} // namespace velmora
