// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: photo-like test pictures, the libjpeg-turbo reference decode, timing.
#pragma once

#include "jpegwriter.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace saboq::bench {

// Writes bytes to a new file at path; false when it cannot be written whole.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    // WriteOnly empties a file that already stands at the path.
    QFile file(path);
    // QFile buffers what it is given, so a full disk may show only at flush(), not in the count
    // that write() returns.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Smooth gradients, soft shapes and grain, so the JPEG compresses like a photograph.
inline QImage photoLike(int width, int height)
{
    // The seed is fixed, so a given size yields the same picture in every run and timings stay
    // comparable.
    QImage image(width, height, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top five bits of the seed give 0 to 31, so the grain runs from -16 to 15. The
            // low bits of such a generator repeat after short cycles and would show as a pattern.
            const int grain = int(seed >> 27) - 16;
            const double wave = std::sin(x / 97.0) * std::cos(y / 53.0);
            // A round spot centred at 60 % of the width and 40 % of the height: 1 at its centre,
            // 1/e at about 0.22 widths away.
            const double spot = std::exp(-(std::pow(x - width * 0.6, 2) + std::pow(y - height * 0.4, 2)) /
                                         (0.05 * width * width));
            // Clamped before the cast: red can reach 90 + 80 + 120 + 15 = 305, which uchar would
            // wrap to 49, a dark speck in the brightest place.
            row[3 * x] = uchar(std::clamp(int(90 + 80 * wave + 120 * spot) + grain, 0, 255));
            row[3 * x + 1] =
                uchar(std::clamp(int(110 + 60 * y / double(height) + 50 * wave) + grain, 0, 255));
            row[3 * x + 2] =
                uchar(std::clamp(int(180 - 100 * y / double(height) + 40 * spot) + grain, 0, 255));
        }
    }
    return image;
}

// A picture of photoLike's format as a JPEG file at quality 85.
inline QByteArray compress(const QImage& rgb)
{
    return test::encodeJpeg({rgb.width(), rgb.height(), 3, rgb.constBits(), rgb.bytesPerLine()}, 85);
}

// The reference: read the file, decode from memory to packed RGB, nothing more.
inline std::size_t libjpegAlone(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    std::fseek(file, 0, SEEK_END);
    const auto size = std::size_t(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    // Plain new leaves the bytes unset, where make_unique would spend time zeroing them.
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    const std::size_t read = std::fread(bytes.get(), 1, size, file);
    std::fclose(file);

    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.get(), read);
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets a default here, and starting the decode fixes the choice, so it
    // belongs between the two.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    const std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        // A height of 40 is asked for as 16, 16 and 8 rows.
        const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels.get() + (cinfo.output_scanline + i) * stride;
        // The library may deliver fewer rows than asked and advances output_scanline by what it
        // gave, so the row pointers are worked out afresh each time round.
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return stride * cinfo.output_height;
}

inline double millisecondsOf(const std::function<void()>& work)
{
    // A steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Needs at least one value. An even count gives the upper of the two middle ones; the copy leaves
// the caller's order alone.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace saboq::bench
