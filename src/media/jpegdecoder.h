// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture.h"

#include <QByteArray>

namespace saboq {

// The largest picture, in pixels, that a JPEG header may announce; larger ones are refused before
// any pixel memory is taken.
inline constexpr quint64 maxJpegPixels = 100'000'000;

// Decodes a whole JPEG held in memory to 24-bit RGB (QImage::Format_RGB888) with libjpeg, counting
// its warnings. Greyscale, progressive, CMYK and YCCK pictures are supported. A fatal libjpeg error,
// an empty buffer and a picture larger than maxJpegPixels raise Error("PictureError") with the
// message "JPEG error #<libjpeg message code>".
LoadedPicture decodeJpeg(const QByteArray& bytes);

} // namespace saboq
