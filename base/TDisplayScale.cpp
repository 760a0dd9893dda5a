/*
 * Converts layout lengths between 96 dots per inch and the current scale, and keeps the one
 * program-wide scale record with its derived thumbnail sizes.
 */
#include "TDisplayScale.h"

#include <cstdlib>

namespace velmora {

int MulDivRound(int Value, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return -1;
    // The product is taken in 64 bits so it cannot overflow int; for example, MulDivRound(5, 3, 2)
    // gives 15, adds half of 2 (1) for 16, and divides by 2 for 8.
    const long long Product = static_cast<long long>(Value) * Numerator;
    const long long Half = std::llabs(Denominator) / 2;
    const bool Negative = (Product < 0) != (Denominator < 0);
    const long long Quotient = (std::llabs(Product) + Half) / std::llabs(Denominator);
    return static_cast<int>(Negative ? -Quotient : Quotient);
}

int TDisplayScale::Scaled(int Length) const
{
    return MulDivRound(Length, UIScale, 96);
}

int TDisplayScale::Unscaled(int Pixels) const
{
    return UIScale > 0 ? MulDivRound(Pixels, 96, UIScale) : Pixels;
}

void TDisplayScale::SetScale(int Scale)
{
    // A scale of zero or less falls back to 96.
    UIScale = Scale > 0 ? Scale : 96;
    EntryThumbnailWidth = Scaled(206);
    EntryThumbnailHeight = Scaled(125);
    SetFrameThumbnailSize(240, 180);
}

void TDisplayScale::SetFrameThumbnailSize(int Width96, int Height96)
{
    FrameThumbnailWidth = Scaled(Width96);
    FrameThumbnailHeight = Scaled(Height96);
}

TDisplayScale &DisplayScale()
{
    static TDisplayScale Scale;
    return Scale;
}

} // namespace velmora
