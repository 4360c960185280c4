// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>

namespace saboq::test {

// Samples row by row: grey (1 component), RGB (3) or CMYK (4), stride bytes from one row to the next.
struct JpegSamples
{
    int width = 0;
    int height = 0;
    int components = 3;
    const unsigned char* rows = nullptr;
    qsizetype stride = 0;
};

// The samples as a JPEG file written by libjpeg at the given quality; configure, when given, changes
// what the defaults leave (colour space, markers, progression) before the picture is written.
inline QByteArray encodeJpeg(const JpegSamples& samples, int quality,
                             const std::function<void(jpeg_compress_struct&)>& configure = {})
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(samples.width);
    cinfo.image_height = JDIMENSION(samples.height);
    cinfo.input_components = samples.components;
    cinfo.in_color_space = samples.components == 1   ? JCS_GRAYSCALE
                           : samples.components == 3 ? JCS_RGB
                                                     : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (configure)
        configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(samples.rows + qsizetype(cinfo.next_scanline) * samples.stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// The picture as a JPEG file written by the toolkit's own writer.
inline QByteArray jpegBytes(const QImage& image, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality))
        qFatal("cannot write a JPEG picture");
    return bytes;
}

} // namespace saboq::test
