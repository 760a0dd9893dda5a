#pragma once

#include "TMKVTags.h"
#include "TStreamItemData.h"
#include "TMediaInfoVideo.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace velmora {

// A frame grabbed from the item's video and its caption in the frame panel.
struct TVideoFrameThumbnailCache
{
    std::unique_ptr<QImage> Bitmap;
    QString FrameName;
};

// One file of the stream list. It owns its tag document, its entry picture and its cached frames;
// nothing else frees them.
class TStreamItem
{
public:
    TStreamItem();
    ~TStreamItem();
    TStreamItem(const TStreamItem &) = delete;
    TStreamItem &operator=(const TStreamItem &) = delete;

    void ClearVideoFrameThumbnailCache();
    // The item takes ownership of Bitmap.
    void AddVideoFrameThumbnailToCache(std::unique_ptr<QImage> Bitmap, const QString &FrameName);

    QString FileName;
    std::unique_ptr<QImage> Thumbnail; // absent until loaded
    std::unique_ptr<TMKVTags> MKVTags;
    double PlayTime = 0;
    int BitRate = 0;
    TMediaInfoVideo MediaInfoVideo;
    QString FormatString;
    std::vector<TVideoFrameThumbnailCache> VideoFrameThumbnailCache;
    // The texts of the entry's row, made from the document and facts whenever they change.
    TStreamItemData Data;
};

} // namespace velmora
