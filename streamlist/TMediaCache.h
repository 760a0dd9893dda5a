#pragma once

#include "TFileIdentity.h"
#include "TMediaInfoVideo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// What the tool runs and the MediaInfo library said about one version of a file, as far as it
// was asked for: each part is empty until some load has made it.
struct TMediaCacheEntry
{
    std::optional<QStringList> TagsLines; // the tags file mkvextract wrote
    std::optional<QStringList> InfoLines; // the mkvinfo report
    std::optional<TMediaInfoVideo> MediaInfo;
    // The entry picture as made for one row size and preference (Variant), the kind of picture it
    // is (an TEntryPictureResult as a number) and its PNG bytes (empty for "no picture").
    QString PictureVariant;
    int PictureKind = -1;
    QByteArray Picture;
};

// The tag cache: an SQLite database (Qt SQL) of what the tools said about each file, keyed by
// the file's full identity (TFileIdentity), so that a file listed or searched again unchanged
// needs no tool run. Only what is shown and searched comes from here; a document that will be
// saved is always read from its file (LoadTags, TMKVTags::FromCache).
//
// Every function may be called from any thread at once: each thread uses a connection of its
// own, made at its first call and closed when the thread ends. A missing database is made; one
// that is damaged, or whose layout is older, is made again; one that cannot be opened or written
// (read-only folder, locked by another program) switches the cache off for this run with one log
// line, and everything then simply reads the files. No call ever throws or asks the user.
class TMediaCache
{
public:
    // The database file; empty (the start) means no cache. Set once at start-up.
    static void SetFileName(const QString &FileName);
    static QString FileName();
    // The user's setting; on by default.
    static void SetEnabled(bool Enabled);
    // Enabled, with a file, and not switched off by a failure.
    static bool Active();

    // The parts kept for exactly this version of the file; none on a miss.
    static std::optional<TMediaCacheEntry> Find(const TFileIdentity &Identity);
    // Keeps the parts Parts holds (the others stay as they were for the same version of the
    // file, and are dropped when the entry was of another version).
    static void Store(const TFileIdentity &Identity, const TMediaCacheEntry &Parts);
    // Empties the cache (and gives a cache switched off by a failure another chance). False when
    // the database could neither be emptied nor removed.
    static bool Clear();
    // How many files have entries; -1 when the cache is not active.
    static qint64 EntryCount();

    // The version of the database layout; a file of another version is emptied and made anew.
    static constexpr int SchemaVersion = 1;
};

} // namespace velmora
