#pragma once

#include "TStreamItem.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class TStreamList;

// One file's intake cut in three, so the slow middle (the tool runs) can run on a worker while
// the window thread keeps the list: the name check before, the load (any thread, touching no
// list and no widget), and the append after, which writes the log lines the load earned. Run in
// that order on one file they are exactly AddFileToStreamList.
struct TLoadedEntry
{
    QString FileName;
    // The entry, loaded whole; null when nothing was loaded (a name refused before the load).
    std::unique_ptr<TStreamItem> Item;
    // The tags load's result code (MKVResultCodes.h).
    int Result = 0;
    // Set when the load threw: the reason, for the log.
    QString Error;
    // The entry picture made beside the load; null when none was made (the row keeps the
    // default picture).
    QImage Picture;

    // Why the name cannot enter List (undecodable, no such file, already listed), as the log
    // line that says so; empty when it may. FileName is an entry name (FileIntake::EntryName).
    static QString Refusal(const TStreamList &List, const QString &FileName);
    // Loads the entry of FileName with LoadStreamItem. Any thread; never throws.
    static TLoadedEntry Load(const QString &FileName);
    // Logs what the load found, then appends the entry (with its picture when one was made).
    // Answers the listed item, or nullptr when it could not be listed (logged too).
    static TStreamItem *Append(TStreamList &List, TLoadedEntry Loaded,
                               const std::function<void(const QString &Line)> &Log);
};

} // namespace velmora
