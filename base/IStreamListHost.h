#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class TLongRuns;
class TStreamItem;
class TStreamList;

// What windows outside the main window (editors, tools, online searches) may ask of the window
// that holds the stream list. The main window implements it; direct mode implements it without
// a main window on screen; tests pass a fake. Nothing below the application includes the main
// window itself.
class IStreamListHost
{
public:
    virtual ~IStreamListHost() = default;

    // The one log: file, status line and log window. Any thread.
    virtual void Log(const QString &Text, bool Debug = false) = 0;
    // The files the command works on, in list order: the selected entries, or every entry.
    virtual QStringList StreamNames(bool SelectedOnly) const = 0;
    // The list itself; items are looked up by name, never held across events.
    virtual TStreamList &Streams() = 0;
    // Adds a file the way the user's adding does; false when it was not added.
    virtual bool AddFileToList(const QString &FileName) = 0;
    // Fills the row texts of every entry again and repaints the list.
    virtual void UpdateAllStreamListItems() = 0;
    // Makes the entry's picture again (after its cover art changed).
    virtual bool GetCoverArtForStream(TStreamItem *StreamItem) = 0;
    // The entry of OldName takes NewName everywhere (a renamed file). False when not listed.
    virtual bool RenameEntry(const QString &OldName, const QString &NewName) = 0;
    // The window's long run, its Stop flag and progress bar.
    virtual TLongRuns &LongRuns() = 0;
};

} // namespace velmora
