/*
 * Gives each item a tag document from the start and keeps grabbed frames as owned pointers in a
 * vector, so clearing it or destroying the item frees the images.
 */
#include "TStreamItem.h"

namespace velmora {

TStreamItem::TStreamItem() : MKVTags(std::make_unique<TMKVTags>()) {}

TStreamItem::~TStreamItem()
{
    ClearVideoFrameThumbnailCache();
}

void TStreamItem::ClearVideoFrameThumbnailCache()
{
    VideoFrameThumbnailCache.clear();
}

void TStreamItem::AddVideoFrameThumbnailToCache(std::unique_ptr<QImage> Bitmap, const QString &FrameName)
{
    VideoFrameThumbnailCache.push_back(TVideoFrameThumbnailCache{std::move(Bitmap), FrameName});
}

} // namespace velmora
