#pragma once

#include "TLoadThreadThumbnailPacket.h"
#include "TVideoFrameLoader.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <vector>

namespace velmora {

class TStreamItem;
class TStreamList;

// One picture of the frame panel: the frame centred on a transparent thumbnail-sized canvas.
struct TFramePanelEntry
{
    QString FrameName;
    QImage Picture;
};

// The frame panel without its widgets: which file it shows, the listing that collects its frames,
// the frames in caption order and the stream items' caches. The window's list view only mirrors
// Frames() through the two signals.
class TVideoFrameThumbnailPanel : public QObject
{
    Q_OBJECT

public:
    explicit TVideoFrameThumbnailPanel(TStreamList &StreamList, QObject *Parent = nullptr);

    // Read at every listing: the thumbnail size in pixels and the sampling choice.
    QSize ThumbnailSize{240, 180};
    bool SampleAutomatic = true;
    bool SampleEverySeconds = false;
    int SampleSecondsValue = 60;

    // Shows FileName's frames: from its item's cache when it has one, else by asking for as many
    // frames as fit PanelWidth. The file already shown or being collected is left as it is.
    void LoadVideoFrameThumbnails(const QString &FileName, int PanelWidth);
    // Forgets which file is shown and loads FileName (the panel was shown again, or the settings
    // changed).
    void Reload(const QString &FileName, int PanelWidth);
    void ListVideoFrameThumbnailCache(TStreamItem &Item);
    // The handler of the loader's answers.
    void VideoThumbnailLoaded(const TLoadThreadThumbnailPacket &Packet);

    // The list was cleared: answers still on their way are dropped, and a file added again is
    // listed anew.
    void ListCleared();
    // A listed file was renamed; its frames stay shown and cached under the new name.
    void EntryRenamed(const QString &OldName, const QString &NewName);

    const std::vector<TFramePanelEntry> &Frames() const { return FFrames; }
    TVideoFrameLoader &Loader() { return FLoader; }

    QString VideoFrameThumbnailsDisplayingFileName;
    QString VideoFrameThumbnailsDisplayingGUID;

    // Packet's frame centred on a Size canvas of transparent black, shrunk when it is larger.
    // Null when either is empty.
    static QImage CentredFrame(const QImage &Frame, QSize Size);

signals:
    // Frames() was emptied or replaced as a whole.
    void FramesReset();
    // One entry was inserted into Frames() at Row.
    void FrameInserted(int Row);

private:
    int InsertSorted(TFramePanelEntry Entry);

    TStreamList &FStreamList;
    TVideoFrameLoader FLoader;
    std::vector<TFramePanelEntry> FFrames;
};

} // namespace velmora
