#pragma once

#include <QString>

#include <optional>

namespace velmora {

// What tells one version of a file from every other: the file (device and inode) and its size,
// modification and change times to the nanosecond. The change time is set by the kernel on every
// write, rename and attribute change and no user tool can set it back, so an edited, replaced or
// renamed-over file never has the identity it had before, even when its size and modification
// time (which "touch" can set) are the old ones.
struct TFileIdentity
{
    qint64 Device = 0;
    qint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;

    bool operator==(const TFileIdentity &) const = default;

    // The identity of the regular file FileName (links followed); none when it cannot be read.
    static std::optional<TFileIdentity> Of(const QString &FileName);
};

} // namespace velmora
