/*
 * Turns a tool result code into the message shown to the user; each known code has a fixed text.
 */
#include "MKVResultCodes.h"

namespace velmora {

QString ResultCodeToText(int Code)
{
    switch (Code) {
    case mkvrcSuccess: return QStringLiteral("Success.");
    case mkvrcWarning: return QStringLiteral("Warning.");
    // mkvrcError and mkvrcNotReached share this generic text, so the message alone does not tell
    // them apart.
    case mkvrcError: return QStringLiteral("Unknown error occured.");
    case mkvrcFileOpenError: return QStringLiteral("Error opening file.");
    case mkvrcMKVInfoNotFound: return QStringLiteral("Error mkvinfo not found.");
    case mkvrcMKVPropEditNotFound: return QStringLiteral("Error mkvpropedit not found.");
    case mkvrcMKVExtractNotFound: return QStringLiteral("Error mkvextract not found.");
    case mkvrcMKVMergeNotFound: return QStringLiteral("Error mkvmerge not found.");
    case mkvrcProcessTimedOut: return QStringLiteral("The tool did not finish in time and was stopped.");
    case mkvrcProcessCancelled: return QStringLiteral("Stopped by the user.");
    // These two codes explain why tags were not written, not a failure of a tool.
    case mkvrcSaveAfterFailedLoad:
        return QStringLiteral("The tags were not saved: they could not be read from the file first.");
    case mkvrcSaveOfCachedCopy:
        return QStringLiteral("The tags were not saved: they were not read from the file itself.");
    case mkvrcNotTagsXML: return QStringLiteral("Error the file holds no tags XML that can be read whole.");
    case mkvrcProcessCrashed: return QStringLiteral("Error the program crashed.");
    case mkvrcProcessNotStarted: return QStringLiteral("Error the program could not be started.");
    case mkvrcNotReached: return QStringLiteral("Unknown error occured.");
    // Any value outside the cases gets its number appended, so 42 reads "Unknown error code 42".
    default: return QStringLiteral("Unknown error code ") + QString::number(Code);
    }
}

} // namespace velmora
