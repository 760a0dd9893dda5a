#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// One frame wanted by a receiver: which file, where, fitted into which box, and for which
// listing. Handed to the worker by value, so the worker shares nothing with its caller.
struct TLoadThreadParameters
{
    QString FileName;
    // The listing this frame belongs to; an answer of a listing the receiver has left is dropped.
    QString ListingGUID;
    double FramePosition = 0; // seconds from the start of the file
    int ThreadNumber = 0;     // the caller's own number for the frame; the worker does not read it
    int Step = 0;             // not read by the worker
    quintptr TargetHandle = 0; // not read: the receiver is the loader the request went through
    bool DebugMode = false;   // not read by the worker
    QString DebugFileName;    // not read by the worker
    int VideoFrameWidth = 0;  // the box the frame is fitted into, in pixels
    int VideoFrameHeight = 0;
    QString ChapterName;      // the caller's label for the frame; returned unchanged
};

} // namespace velmora
