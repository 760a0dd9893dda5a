#pragma once

#include <QString>

#include <ctime>

namespace velmora {

// A file's modification time with the full precision the file system keeps (nanoseconds on
// ext4, btrfs, tmpfs), so putting it back after a save leaves the file exactly as dated before.
class TFileTime
{
public:
    // Invalid when the file cannot be examined.
    static TFileTime Of(const QString &FileName);

    bool IsValid() const { return FValid; }
    const timespec &ModificationTime() const { return FModificationTime; }

    // Sets the file's modification time to this one (the access time is left alone). False when
    // this time is invalid or the file cannot be changed.
    bool ApplyTo(const QString &FileName) const;

    bool operator==(const TFileTime &Other) const;

private:
    bool FValid = false;
    timespec FModificationTime{};
};

// Remembers a file's modification time when created with Enabled, and puts it back when it goes
// out of scope, also when an exception leaves the scope.
class TFileTimeGuard
{
public:
    TFileTimeGuard(const QString &FileName, bool Enabled);
    ~TFileTimeGuard();

    TFileTimeGuard(const TFileTimeGuard &) = delete;
    TFileTimeGuard &operator=(const TFileTimeGuard &) = delete;

private:
    QString FFileName;
    TFileTime FTime;
};

} // namespace velmora
