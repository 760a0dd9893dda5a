#pragma once

#include <QString>

namespace velmora {

// What becomes of one file of a rename: the plan's answer, and after the run what happened.
struct TRenameStep
{
    enum TKind {
        rsRename,    // NewName is where the file goes (or went)
        rsUnchanged, // the file already has the name the template gives; it is left alone
        rsFailed,    // the file keeps its name; LogLine says why
    };
    QString OldName; // full path
    QString NewName; // full path; for a failure the name that was refused, when there was one
    TKind Kind = rsFailed;
    QString LogLine;
};

} // namespace velmora
