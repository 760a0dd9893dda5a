#pragma once

#include <QImage>

struct FIBITMAP;

namespace velmora {

// FreeImage's plug-ins are registered once per process, whichever thread decodes first.
void InitialiseFreeImage();

// Owns a FreeImage bitmap and frees it on every way out.
class TFreeImageBitmap
{
public:
    explicit TFreeImageBitmap(FIBITMAP *Bitmap) : FBitmap(Bitmap) {}
    ~TFreeImageBitmap();
    TFreeImageBitmap(const TFreeImageBitmap &) = delete;
    TFreeImageBitmap &operator=(const TFreeImageBitmap &) = delete;

    FIBITMAP *Bitmap() const { return FBitmap; }
    explicit operator bool() const { return FBitmap != nullptr; }

private:
    FIBITMAP *FBitmap;
};

// A 32-bit FreeImage bitmap as a QImage of Format_ARGB32: FreeImage keeps its rows bottom-up,
// blue-green-red-alpha in memory, which is Format_ARGB32's layout on a little-endian machine. A
// null image for any other depth or an empty bitmap.
QImage ImageFromBitmap32(FIBITMAP *Bitmap);

} // namespace velmora
