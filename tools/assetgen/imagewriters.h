// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace saboq::assetgen {

// A palette picture: one palette index per pixel, rows top to bottom.
struct IndexedImage
{
    int width = 0;
    int height = 0;
    QList<QRgb> palette;
    std::vector<std::uint8_t> pixels;

    // The picture as a reader of the written file must see it.
    QImage toImage() const;
};

// Reduces a picture to at most `colours` colours by median cut (splitting the box of colours with the
// largest squared error first) and maps every pixel to its nearest palette colour, without dithering:
// dither noise would show when a small background is enlarged, and would break run-length encoding.
IndexedImage quantize(const QImage& image, int colours);

enum class BmpPacking
{
    Plain, // BI_RGB, 8 bits per pixel
    Rle8,  // BI_RLE8
};

// Each throws std::runtime_error when the file cannot be written.
void writeIndexedBmp(const IndexedImage& image, const QString& path, BmpPacking packing);
void writeRgbBmp(const QImage& image, const QString& path); // 24 bits per pixel

enum class JpegScan
{
    Baseline,
    Progressive,
};

void writeJpeg(const QImage& image, const QString& path, int quality, JpegScan scan);

} // namespace saboq::assetgen
