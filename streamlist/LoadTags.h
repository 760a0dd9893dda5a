#pragma once

#include <QString>

namespace velmora {

class TMKVTags;
struct TMediaInfoVideo;

// Why a document is loaded, which decides whether the tag cache may answer.
enum class TLoadPurpose {
    // To be shown in the list or searched: what the tools said about this very version of the
    // file may come from the tag cache. Such a document is marked FromCache and refuses to save.
    Display,
    // To be edited and saved, or to replace what is shown after a save: always read from the
    // file by the tools; the cache entry is then replaced by what they said.
    Save
};

// Loads Tags as TMKVTags::LoadFromFile does (with the mkvinfo report when GetMediaInfo), from the
// tag cache where Purpose allows it and the file is unchanged, else through the tools, keeping a
// successful run's output in the cache. Answers the load's result code. Any thread.
int LoadTags(TMKVTags &Tags, const QString &FileName, bool GetMediaInfo, TLoadPurpose Purpose);

// What a list entry shows, for display: the MediaInfo facts (ReadMediaInfo) and the document with
// the mkvinfo report, with one cache look-up for both. Answers the tags load's result code.
int LoadEntryFactsForDisplay(TMKVTags &Tags, TMediaInfoVideo &MediaInfo, const QString &FileName);

} // namespace velmora
