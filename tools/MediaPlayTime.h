#pragma once

#include <QString>

#include <optional>

namespace velmora {

// A file's play time in milliseconds (rounded) as the media demuxer reads it from the file's
// header, without running any program; nullopt when the file cannot be opened as media. A file
// whose length is not known answers 0. Safe on any thread.
std::optional<qint64> MediaPlayTimeMs(const QString &FileName);

} // namespace velmora
