// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pictures.h"

#include <span>

namespace saboq::assetgen {

// How a picture is stored; the program's decoders and Qt's readers depend on these exact kinds.
enum class Encoding
{
    BaselineJpeg,
    ProgressiveJpeg,
    Palette256Bmp, // 8 bits per pixel, 256 colours, uncompressed
    Rle16Bmp,      // 8 bits per pixel, BI_RLE8, 16 colours
    Rgb24Bmp,
    Png,
};

struct Picture
{
    const char* file;
    QSize size;
    Encoding encoding;
    QImage (*draw)(QSize, const Fonts&);
};

// Every built-in picture, in the order they are written and listed in assets.qrc.
std::span<const Picture> catalogue();

} // namespace saboq::assetgen
