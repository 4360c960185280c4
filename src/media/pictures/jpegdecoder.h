// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/error.h"
#include "picture.h"

#include <QByteArray>
#include <QSize>

namespace saboq {

// The largest picture, in pixels, that a JPEG header may announce; larger ones are refused before
// any pixel memory is taken.
inline constexpr quint64 maxJpegPixels = 100'000'000;

// The decoding work, in 8 x 8 blocks summed over all scans, that a picture of several scans may ask
// for: each scan walks every block of its components even when it carries no data, so a few
// kilobytes of empty scans would otherwise hold the decoder for minutes. Eight passes over all four
// components of the largest picture; libjpeg's progressive scripts make six at most.
inline constexpr quint64 maxJpegScanBlocks = 8 * 4 * maxJpegPixels / 64;

// A picture refused for its size alone: its header announces more than maxJpegPixels. Raised as a
// PictureError whose message names the size and the limit.
class PictureTooLarge final : public Error
{
public:
    PictureTooLarge(quint64 width, quint64 height);
    quint64 width() const { return m_width; }
    quint64 height() const { return m_height; }
    // For a teachers' tool: "20 000 x 20 000 piksel; rasm ko'pi bilan 100 000 000 piksel bo'lishi mumkin".
    QString messageUz() const;

private:
    quint64 m_width, m_height;
};

// Decodes a whole JPEG held in memory to 24-bit RGB (QImage::Format_RGB888) with libjpeg, counting
// its warnings. Greyscale, progressive, CMYK and YCCK pictures are supported. A fatal libjpeg error,
// an empty buffer and a picture whose scans exceed maxJpegScanBlocks raise Error("PictureError")
// with the message "JPEG error #<libjpeg message code>" (JERR_IMAGE_TOO_BIG for the limit); a
// picture larger than maxJpegPixels raises PictureTooLarge. A fatal error once every row has been
// read is only a warning: the picture is whole, what follows its data is not.
LoadedPicture decodeJpeg(const QByteArray& bytes);

// The libjpeg memory a reduced decode may take beyond its output picture: a progressive picture
// keeps all its coefficients, two bytes each, whatever the output size.
inline constexpr long maxReducedJpegWorkBytes = 256L * 1024 * 1024;

// Decodes like decodeJpeg, but lets libjpeg scale the picture down while it decodes, by the smallest
// of its factors n/8 (n from 1 to 8) that keeps the picture at least `atLeast` in both directions;
// a picture no larger than that comes out whole. Only the output picture and libjpeg's own work
// (at most maxReducedJpegWorkBytes, beyond which it is JERR_OUT_OF_MEMORY) take memory, so a huge
// picture costs what its reduced size needs. Raises what decodeJpeg raises.
LoadedPicture decodeJpegReduced(const QByteArray& bytes, QSize atLeast);

} // namespace saboq
