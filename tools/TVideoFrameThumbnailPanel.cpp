/*
 * Keeps the frame strip of one file. LoadVideoFrameThumbnails either lists the stream item's
 * cached frames or starts a new loader listing and queues one request per sample position. Answers
 * come back through VideoThumbnailLoaded, which drops packets of any other file or listing,
 * centres each frame on a transparent thumbnail, caches it on the item and inserts it in place.
 * FFrames stays sorted by FrameName, and views follow it through FramesReset and FrameInserted.
 */
#include "TVideoFrameThumbnailPanel.h"

#include "FrameSampling.h"
#include "TStreamItem.h"
#include "TStreamList.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

TVideoFrameThumbnailPanel::TVideoFrameThumbnailPanel(TStreamList &StreamList, QObject *Parent)
    : QObject(Parent), FStreamList(StreamList)
{
    connect(&FLoader, &TVideoFrameLoader::ThumbnailLoaded, this, &TVideoFrameThumbnailPanel::VideoThumbnailLoaded);
}

void TVideoFrameThumbnailPanel::LoadVideoFrameThumbnails(const QString &FileName, int PanelWidth)
{
    // Selecting the shown file again restarts nothing; Reload clears the name first to force a
    // restart.
    if (FileName == VideoFrameThumbnailsDisplayingFileName)
        return;
    FFrames.clear();
    emit FramesReset();
    VideoFrameThumbnailsDisplayingFileName = FileName;
    // Starting a listing leaves the previous one, so the last file's queued or running frames are
    // dropped.
    VideoFrameThumbnailsDisplayingGUID = FLoader.StartListing(FileName);
    TStreamItem *Item = FStreamList.Find(FileName);
    // Cached frames replace grabbing; the new listing stays open but receives no requests.
    if (Item && !Item->VideoFrameThumbnailCache.empty()) {
        ListVideoFrameThumbnailCache(*Item);
        return;
    }
    // Without a stream item, the positions are worked out with no known play time (0).
    const int Count = FramesInPanel(PanelWidth, ThumbnailSize.width());
    const QList<double> Positions = FramePositions(Count, SampleAutomatic, SampleEverySeconds, SampleSecondsValue,
                                                   Item != nullptr, Item ? Item->PlayTime : 0);
    for (int i = 0; i < Positions.size(); ++i) {
        TLoadThreadParameters Parameters;
        Parameters.FileName = FileName;
        Parameters.ListingGUID = VideoFrameThumbnailsDisplayingGUID;
        Parameters.FramePosition = Positions.at(i);
        // ThreadNumber carries the frame's index among the positions.
        Parameters.ThreadNumber = i;
        Parameters.VideoFrameWidth = ThumbnailSize.width();
        Parameters.VideoFrameHeight = ThumbnailSize.height();
        FLoader.Request(Parameters);
    }
}

void TVideoFrameThumbnailPanel::Reload(const QString &FileName, int PanelWidth)
{
    // Clearing the name defeats the same-file guard in LoadVideoFrameThumbnails.
    VideoFrameThumbnailsDisplayingFileName.clear();
    VideoFrameThumbnailsDisplayingGUID.clear();
    FLoader.StopListing();
    LoadVideoFrameThumbnails(FileName, PanelWidth);
}

void TVideoFrameThumbnailPanel::ListVideoFrameThumbnailCache(TStreamItem &Item)
{
    // A cache of a file that is no longer shown is ignored.
    if (Item.FileName != VideoFrameThumbnailsDisplayingFileName)
        return;
    FFrames.clear();
    for (const TVideoFrameThumbnailCache &Cached : Item.VideoFrameThumbnailCache)
        if (Cached.Bitmap)
            FFrames.push_back({Cached.FrameName, *Cached.Bitmap});
    // The sort lets InsertSorted binary-search later frames into place; a stable sort keeps the
    // cache order for equal names.
    std::stable_sort(FFrames.begin(), FFrames.end(),
                     [](const TFramePanelEntry &A, const TFramePanelEntry &B) { return A.FrameName < B.FrameName; });
    emit FramesReset();
}

void TVideoFrameThumbnailPanel::VideoThumbnailLoaded(const TLoadThreadThumbnailPacket &Packet)
{
    if (Packet.FileName != VideoFrameThumbnailsDisplayingFileName ||
        Packet.ListingGUID != VideoFrameThumbnailsDisplayingGUID)
        return;
    const QImage Picture = CentredFrame(Packet.Bitmap, ThumbnailSize);
    if (Picture.isNull())
        return;
    // The frame is cached only while the item is still in the list.
    if (TStreamItem *Item = FStreamList.Find(Packet.FileName))
        Item->AddVideoFrameThumbnailToCache(std::make_unique<QImage>(Picture), Packet.FrameName);
    emit FrameInserted(InsertSorted({Packet.FrameName, Picture}));
}

void TVideoFrameThumbnailPanel::ListCleared()
{
    FLoader.StopListing();
    VideoFrameThumbnailsDisplayingFileName.clear();
    VideoFrameThumbnailsDisplayingGUID.clear();
}

void TVideoFrameThumbnailPanel::EntryRenamed(const QString &OldName, const QString &NewName)
{
    // Once the listing is stopped with the GUID cleared, every answer of the old listing fails the
    // check in VideoThumbnailLoaded.
    if (OldName != VideoFrameThumbnailsDisplayingFileName)
        return;
    // Frames still coming were asked for under the old name, which no longer opens; the panel
    // keeps what it shows, as the item keeps its cache.
    FLoader.StopListing();
    VideoFrameThumbnailsDisplayingFileName = NewName;
    VideoFrameThumbnailsDisplayingGUID.clear();
}

QImage TVideoFrameThumbnailPanel::CentredFrame(const QImage &Frame, QSize Size)
{
    if (Frame.isNull() || Size.isEmpty())
        return {};
    const double W = Frame.width();
    const double H = Frame.height();
    // E fits the frame inside Size while keeping its aspect, and a frame smaller in both
    // dimensions is drawn at 1:1. For example, 1920×1080 into 160×120 gives E = min(0.0833,
    // 0.111), a 160×90 picture at top 15.
    double E = std::min(Size.width() / W, Size.height() / H);
    if (W < Size.width() && H < Size.height())
        E = 1;
    const int Left = int(std::trunc((Size.width() - W * E) / 2));
    const int Top = int(std::trunc((Size.height() - H * E) / 2));
    // A QRect built from two points includes both corners, hence the -1.
    const QRect Target(QPoint(Left, Top), QPoint(int(std::trunc(Left + W * E)) - 1, int(std::trunc(Top + H * E)) - 1));
    QImage Canvas(Size, QImage::Format_ARGB32_Premultiplied);
    if (Canvas.isNull())
        return {};
    Canvas.fill(Qt::transparent);
    QPainter Painter(&Canvas);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (Target.size() == Frame.size())
        Painter.drawImage(Target.topLeft(), Frame);
    else
        Painter.drawImage(Target, Frame.scaled(Target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Painter.end();
    return Canvas;
}

int TVideoFrameThumbnailPanel::InsertSorted(TFramePanelEntry Entry)
{
    // upper_bound places a new frame after any with an equal name, and the row it lands on goes
    // out through FrameInserted.
    const auto Place = std::upper_bound(
        FFrames.begin(), FFrames.end(), Entry.FrameName,
        [](const QString &Name, const TFramePanelEntry &Other) { return Name < Other.FrameName; });
    const int Row = int(Place - FFrames.begin());
    FFrames.insert(Place, std::move(Entry));
    return Row;
}

} // namespace velmora
