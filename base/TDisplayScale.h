#pragma once

namespace velmora {

// The dots per inch all layout is made for (96 means no scaling) and the picture sizes derived
// from it. Lengths are designed at 96 dots per inch and stored at 96 in the settings file.
struct TDisplayScale
{
    int UIScale = 96;
    bool AutomaticScale = false;
    int EntryThumbnailWidth = 206;
    int EntryThumbnailHeight = 125;
    int FrameThumbnailWidth = 240;
    int FrameThumbnailHeight = 180;

    // Length at 96 dots per inch to pixels, rounded to the nearest integer.
    int Scaled(int Length) const;
    // Pixels back to a length at 96 dots per inch, rounded the same way.
    int Unscaled(int Pixels) const;

    // Sets UIScale and derives the entry thumbnail size from it.
    void SetScale(int Scale);
    // The frame thumbnail size from a size at 96 dots per inch (the settings' values).
    void SetFrameThumbnailSize(int Width96, int Height96);
};

TDisplayScale &DisplayScale();

// Multiply-then-divide with rounding to the nearest integer, halves away from zero.
int MulDivRound(int Value, int Numerator, int Denominator);

} // namespace velmora
