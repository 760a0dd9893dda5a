#pragma once

#include <QString>

namespace velmora {

// What the rename dialog's controls decide, as one plain record: the planner and the run read
// nothing else, so a test can state a case without a window.
struct TRenameOptions
{
    QString Template = QStringLiteral("%Artist% - %Title%");
    // A target name already taken: skip the file, or try "name (n)" with n counting up.
    bool SkipIfExists = false;
    // Width numbers are padded to with leading zeros (1 = no padding).
    int Padding = 2;
    // Placeholders read the audio levels (track tags at 30) instead of the video ones.
    bool AudioTags = false;
    // A file whose document holds no root tag at all keeps its name (a counted failure).
    bool SkipFilesWithoutTags = true;
    // The level the video placeholders read, the "default video target type" setting.
    QString DefaultVideoLevel = QStringLiteral("50");
};

} // namespace velmora
