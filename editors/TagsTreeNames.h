#pragma once

#include <QStringList>

namespace velmora {

// The names the tags tree editor offers for a SimpleTag, in the order it lists them: the
// Matroska tag names as Matroska spells them ("CHOREGRAPHER" too), every name exactly as a
// reader looks for it.
QStringList TreeTagNameEntries();

} // namespace velmora
