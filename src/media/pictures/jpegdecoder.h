// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture.h"

#include <QByteArray>

namespace saboq {

// The largest picture, in pixels, that a JPEG header may announce; larger ones are refused before
// any pixel memory is taken.
inline constexpr quint64 maxJpegPixels = 100'000'000;

// The decoding work, in 8 x 8 blocks summed over all scans, that a picture of several scans may ask
// for: each scan walks every block of its components even when it carries no data, so a few
// kilobytes of empty scans would otherwise hold the decoder for minutes. Eight passes over all four
// components of the largest picture; libjpeg's progressive scripts make six at most.
inline constexpr quint64 maxJpegScanBlocks = 8 * 4 * maxJpegPixels / 64;

// Decodes a whole JPEG held in memory to 24-bit RGB (QImage::Format_RGB888) with libjpeg, counting
// its warnings. Greyscale, progressive, CMYK and YCCK pictures are supported. A fatal libjpeg error,
// an empty buffer, a picture larger than maxJpegPixels and one whose scans exceed maxJpegScanBlocks
// raise Error("PictureError") with the message "JPEG error #<libjpeg message code>" (JERR_IMAGE_TOO_BIG
// for the two limits). A fatal error once every row has been read is only a warning: the picture
// is whole, what follows its data is not.
LoadedPicture decodeJpeg(const QByteArray& bytes);

} // namespace saboq
