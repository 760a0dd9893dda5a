#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace velmora {

// A whole decimal number with an optional sign and surrounding blanks, as the tools and users
// write levels, flags and sizes; Default for anything else, including values outside 32 bits.
int ToIntDef(QStringView Text, int Default);

// An unsigned decimal number of up to 64 bits with surrounding blanks (Matroska UIDs use the
// whole range); Default for anything else, a sign included.
quint64 ToUInt64Def(QStringView Text, quint64 Default);

} // namespace velmora
