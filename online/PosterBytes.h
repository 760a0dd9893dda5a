#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace velmora {

// Checks on image bytes that came from the network before anything trusts them: a proxy's HTML
// page must never become a cover, and a small file that claims a huge picture (a decompression
// bomb) is refused from its header before any pixel is decoded.
namespace PosterBytes {

constexpr qint64 ByteCap = 16 * 1024 * 1024;
constexpr qint64 PixelCap = 40'000'000;

enum class TFormat { None, Jpeg, Png };

TFormat FormatBySignature(const QByteArray &Bytes);
// JPEG or PNG by signature, at most ByteCap bytes, ending with its format's end marker (not cut
// short in transfer), and a picture size read from its header that is not empty and at most
// PixelCap pixels.
bool Acceptable(const QByteArray &Bytes, QString *Why = nullptr);
// Decodes acceptable bytes with FreeImage and scales them into Box keeping the aspect ratio
// (Lanczos 3). A null image for anything not acceptable or not decodable. Safe on any thread.
QImage DecodeScaled(const QByteArray &Bytes, QSize Box);
// The size that fits Size into Box keeping its aspect ratio (small pictures are enlarged).
QSize FittedSize(QSize Size, QSize Box);

} // namespace PosterBytes

} // namespace velmora
