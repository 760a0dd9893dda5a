/*
 * Wraps FreeImage for the picture code: one-time library setup, ownership of a bitmap handle, and
 * copying 32-bit bitmaps into QImage.
 */
#include "FreeImageBitmap.h"

#include <FreeImage.h>

#include <cstring>
#include <mutex>

namespace velmora {

void InitialiseFreeImage()
{
    static std::once_flag Once;
    // call_once makes concurrent first callers wait until the single initialization has finished.
    std::call_once(Once, [] { FreeImage_Initialise(FALSE); });
}

TFreeImageBitmap::~TFreeImageBitmap()
{
    if (FBitmap)
        FreeImage_Unload(FBitmap);
}

QImage ImageFromBitmap32(FIBITMAP *Bitmap)
{
    if (!Bitmap)
        return {};
    const int Width = int(FreeImage_GetWidth(Bitmap));
    const int Height = int(FreeImage_GetHeight(Bitmap));
    if (Width <= 0 || Height <= 0 || FreeImage_GetBPP(Bitmap) != 32)
        return {};
    QImage Image(Width, Height, QImage::Format_ARGB32);
    if (Image.isNull())
        return {};
    // Row y of the QImage comes from FreeImage row Height-1-y, which turns the bottom-up rows the
    // right way up; each row copies 4 bytes per pixel.
    for (int y = 0; y < Height; ++y)
        std::memcpy(Image.scanLine(y), FreeImage_GetScanLine(Bitmap, Height - 1 - y), size_t(Width) * 4);
    return Image;
}

} // namespace velmora
