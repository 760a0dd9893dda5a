#pragma once

#include <QString>

namespace velmora {

// "Dummy.mkv", the tag-less Matroska file a new tag template is copied from before its tags are
// written. The build makes it with mkvmerge and puts it beside the program.

// The file in Folder, or an empty name when Folder holds none.
QString DummyFileIn(const QString &Folder);
// The file beside the running program, or an empty name when it is missing.
QString DummyFileName();

} // namespace velmora
