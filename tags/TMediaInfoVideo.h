#pragma once

#include <QString>

namespace velmora {

// Media facts of one file read through the MediaInfo library. Every text is
// MediaInfo's display text of the first stream of its kind (stream number 0); an empty text
// means MediaInfo has no value. The stream list keeps one record per entry.
struct TMediaInfoVideo
{
    bool IsVideo = false;    // Width is non-empty
    QString Title;           // general "Title"
    QString Movie;           // general "Movie"
    QString Album;           // general "Album"
    QString Collection;      // general "Collection"
    QString OverallBitRate;  // general "OverallBitRate/String"
    QString Width;           // video "Width"
    QString Height;          // video "Height"
    double AspectRatio = 1;  // video "PixelAspectRatio"; 1 when unknown (also before reading)
    QString Codec;           // video "Format"
    QString FrameRate;       // video "FrameRate/String"
    QString VideoBitRate;    // video "BitRate/String"
    QString AudioSampleRate; // audio "SamplingRate/String"
    QString AudioChannels;   // audio "Channel(s)/String"
    QString AudioCodec;      // audio "Format/String"
    QString AudioBitRate;    // audio "BitRate/String"
    QString PlayTime;        // general "Duration", milliseconds as text
    bool Parsed = false;     // true once ReadMediaInfo has filled the record

    bool operator==(const TMediaInfoVideo &Other) const = default;
};

// The runtime package's versioned name: the unversioned libmediainfo.so comes only with the
// development package, so a user's machine does not have it.
inline constexpr char MediaInfoLibraryFileName[] = "libmediainfo.so.0";

// Loads the library once per process and resolves its entry points by name; answers whether
// the library is loaded, and stores that answer as the library-wide availability flag.
// LibraryFileName is a bare name looked up by the dynamic loader, or a path. A missing entry
// point stays unset without failing the load. Once a library is loaded, later calls answer true
// and ignore the name; a failed attempt loads nothing, so a later call may try again.
// Safe to call from several threads at once.
bool LoadMediaInfoLibrary(const QString &LibraryFileName = QString::fromLatin1(MediaInfoLibraryFileName));

// The availability flag: true while a library loaded by LoadMediaInfoLibrary is in use.
bool MediaInfoLibraryAvailable();

// Forgets the loaded library and clears the availability flag, so that the next
// LoadMediaInfoLibrary loads again (used by tests to make the library unavailable). Calls of
// ReadMediaInfo already running finish with the library they started with.
void UnloadMediaInfoLibrary();

// With the library available: opens FileName with a handle of its own, fills every field of
// MediaInfo (empty texts when MediaInfo cannot read the file), then sets IsVideo and Parsed.
// Without it, or when the library lacks an entry point this needs, MediaInfo stays untouched.
// May run on several threads at once, each call with its own record: MediaInfo handles are
// independent, but one handle must never be used by two threads, so each call makes its own.
void ReadMediaInfo(const QString &FileName, TMediaInfoVideo &MediaInfo);

} // namespace velmora
