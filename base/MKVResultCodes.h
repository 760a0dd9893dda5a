#pragma once

#include <QString>

namespace velmora {

// Result codes of loading, saving and removing tags. 0 to 2 of a save are the mkvpropedit exit code
// itself; the runner's own failure codes sit far above any exit status a Linux process can report
// (0 to 255), so they never collide with a tool's answer.
constexpr int mkvrcSuccess = 0;
constexpr int mkvrcWarning = 1;
constexpr int mkvrcError = 2;
constexpr int mkvrcFileOpenError = 3;
constexpr int mkvrcMKVInfoNotFound = 4;
constexpr int mkvrcMKVPropEditNotFound = 5;
constexpr int mkvrcMKVExtractNotFound = 6;
constexpr int mkvrcMKVMergeNotFound = 7;
constexpr int mkvrcProcessTimedOut = 65524;   // stopped by the runner when its deadline passed
constexpr int mkvrcProcessCancelled = 65525;  // stopped by the runner when the caller's cancel flag was set
constexpr int mkvrcProcessCrashed = 65533;    // the child ended by a signal (segmentation fault, kill)
constexpr int mkvrcProcessNotStarted = 65534; // no such program, not executable, exec failed
constexpr int mkvrcNotReached = 65535;        // start value of an operation that ends without a result
// The document's own refusals, also above any exit status so that no tool's answer can mean them.
constexpr int mkvrcSaveAfterFailedLoad = 65520; // its last load failed: saving it would wipe the file's tags
constexpr int mkvrcNotTagsXML = 65521; // no tags document, tags the reader cannot follow, or text not decodable
constexpr int mkvrcSaveOfCachedCopy = 65522; // restored from the tag cache: only files are saved over files

QString ResultCodeToText(int Code);

} // namespace velmora
