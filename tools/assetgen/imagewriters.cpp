// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagewriters.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>
#include <string>

namespace saboq::assetgen {

namespace {

// Encodes pictures as BMP and JPEG files. Each writer builds the complete file in memory and
// passes it to writeFile, which throws std::runtime_error if the file can't be opened or takes
// fewer bytes than given. An indexed BMP starts with quantize(), which reduces a picture to a
// palette and one index per pixel; writeIndexedBmp then stores the indices plain or run-length
// encoded. The RGB and JPEG writers take the picture directly.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
}

// BMP fields are little-endian, so the low byte goes first on any host: 0x1234 is stored as 34 12.
// Bits above the low 16 are dropped.
void putU16(QByteArray& out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void putU32(QByteArray& out, std::uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// BITMAPFILEHEADER, BITMAPINFOHEADER and the palette, for a bottom-up picture.
QByteArray bmpHeaders(int width, int height, int bitCount, std::uint32_t compression, std::uint32_t imageSize,
                      const QList<QRgb>& palette)
{
    constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 40;
    constexpr std::uint32_t kPixelsPerMetre = 2835; // 72 dpi
    const auto paletteSize = static_cast<std::uint32_t>(palette.size()) * 4;
    QByteArray out;
    out.append("BM");
    // The size covers headers, palette and pixels. With 256 palette entries and 25600 bytes of
    // pixels it is 14 + 40 + 1024 + 25600 = 26678, and the pixel offset written below is 1078.
    putU32(out, kFileHeader + kInfoHeader + paletteSize + imageSize);
    putU32(out, 0);
    putU32(out, kFileHeader + kInfoHeader + paletteSize);
    putU32(out, kInfoHeader);
    putU32(out, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as stored bottom-up, which is why the writers go from the
    // last row to the first.
    putU32(out, static_cast<std::uint32_t>(height));
    putU16(out, 1);
    putU16(out, static_cast<std::uint32_t>(bitCount));
    putU32(out, compression);
    putU32(out, imageSize);
    putU32(out, kPixelsPerMetre);
    putU32(out, kPixelsPerMetre);
    putU32(out, static_cast<std::uint32_t>(palette.size()));
    putU32(out, 0);
    // Palette entries are four bytes each, in the order blue, green, red, zero.
    for (QRgb c : palette) {
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        out.append('\0');
    }
    return out;
}

// One row in BI_RLE8: runs of equal indices as (count, index); stretches without runs of three in
// absolute mode (0, n, n indices, padded to an even length), which needs n >= 3.
void encodeRle8Row(const std::uint8_t* row, int width, QByteArray& out)
{
    int x = 0;
    while (x < width) {
        int run = 1;
        // The count is a single byte, so a run longer than 255 is split and continues on the next
        // pass.
        while (x + run < width && run < 255 && row[x + run] == row[x])
            ++run;
        if (run >= 2) {
            out.append(static_cast<char>(run));
            out.append(static_cast<char>(row[x]));
            x += run;
            continue;
        }
        // Here row[x] differs from its right neighbour or is the last pixel, so n reaches at least
        // 1 and the outer loop always advances. For 5 6 7 8 8 8 the stretch is 5 6 7, written as
        // 00 03 05 06 07 00, and the run follows as 03 08.
        int n = 0;
        while (x + n < width && n < 255) {
            if (x + n + 2 < width && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2])
                break;
            ++n;
        }
        // After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and a position
        // jump, so one or two pixels must be written as runs of length one.
        if (n < 3) {
            for (int i = 0; i < n; ++i) {
                out.append('\1');
                out.append(static_cast<char>(row[x + i]));
            }
        } else {
            out.append('\0');
            out.append(static_cast<char>(n));
            out.append(reinterpret_cast<const char*>(row + x), n);
            if (n & 1)
                out.append('\0');
        }
        x += n;
    }
}

// A distinct colour as red, green, blue, with the number of pixels that have it.
struct ColourCount
{
    int rgb[3];
    std::uint32_t count;
};

// A half-open range [begin, end) of the sorted colour list that will become one palette entry.
// Splitting reorders colours only inside the box's own range, so the other boxes stay valid.
struct Box
{
    std::size_t begin, end;
    double error;
    int channel;
};

// The squared error of a box's colours around their mean, and the channel along which it spreads most.
Box measure(const std::vector<ColourCount>& colours, std::size_t begin, std::size_t end)
{
    double sum[3] = {}, sumSq[3] = {}, n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double w = colours[i].count;
        n += w;
        for (int c = 0; c < 3; ++c) {
            sum[c] += w * colours[i].rgb[c];
            sumSq[c] += w * colours[i].rgb[c] * colours[i].rgb[c];
        }
    }
    Box box{begin, end, 0, 0};
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
        // Sum of squares less the squared sum over n, weighted by pixel count: one pixel each of
        // 10 and 20 gives 500 - 900 / 2 = 50. The range must hold at least one colour, or n is 0.
        const double e = sumSq[c] - sum[c] * sum[c] / n;
        box.error += e;
        if (e > widest) {
            widest = e;
            box.channel = c;
        }
    }
    return box;
}

QRgb meanColour(const std::vector<ColourCount>& colours, const Box& box)
{
    double sum[3] = {}, n = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        n += colours[i].count;
        for (int c = 0; c < 3; ++c)
            sum[c] += double(colours[i].count) * colours[i].rgb[c];
    }
    auto channel = [&](int c) { return std::clamp(static_cast<int>(sum[c] / n + 0.5), 0, 255); };
    return qRgb(channel(0), channel(1), channel(2));
}

// The manager must stay the first member: libjpeg only knows a pointer to it, and onJpegError
// casts that pointer back to the whole struct.
struct JpegFailure
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's fatal errors must not unwind through its C frames: leave by longjmp.
void onJpegError(j_common_ptr info)
{
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

} // namespace

QImage IndexedImage::toImage() const
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(palette);
    // Copied row by row because QImage pads its scan lines to four bytes while pixels has no
    // padding.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + std::size_t(y) * width, width, image.scanLine(y));
    return image;
}

// Splits the set of colours into boxes, always the one with the greatest error next, then maps
// each pixel to the nearest box mean. The palette may end up smaller than asked for. Indices are
// stored in a byte, so colours must not exceed 256.
IndexedImage quantize(const QImage& source, int colours)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, std::uint32_t> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Forcing the top byte to 0xFF gives equal colours the same key; the lookup further down
        // must build its key the same way.
        for (int x = 0; x < image.width(); ++x)
            ++histogram[line[x] | 0xFF000000U];
    }
    std::vector<ColourCount> entries;
    entries.reserve(histogram.size());
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        entries.push_back({{qRed(it.key()), qGreen(it.key()), qBlue(it.key())}, it.value()});
    // QHash's order varies from run to run; sorting makes the palette deterministic.
    std::sort(entries.begin(), entries.end(), [](const ColourCount& a, const ColourCount& b) {
        return std::lexicographical_compare(a.rgb, a.rgb + 3, b.rgb, b.rgb + 3);
    });

    std::vector<Box> boxes{measure(entries, 0, entries.size())};
    while (static_cast<int>(boxes.size()) < colours) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        // With no error left, each box holds a single colour and further splits would gain
        // nothing. The size test also stops a one-colour box whose error rounding has left just
        // above zero.
        if (worst->error <= 0 || worst->end - worst->begin < 2)
            break;
        // A copy, because the element behind worst is overwritten by the first half before box.end
        // is needed for the second.
        const Box box = *worst;
        const int c = box.channel;
        std::sort(entries.begin() + box.begin, entries.begin() + box.end,
                  [c](const ColourCount& a, const ColourCount& b) {
                      // Ties on the split channel fall back to the whole colour, so the cut lands
                      // in the same place on each run.
                      return a.rgb[c] != b.rgb[c]
                                 ? a.rgb[c] < b.rgb[c]
                                 : std::lexicographical_compare(a.rgb, a.rgb + 3, b.rgb, b.rgb + 3);
                  });
        double total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += entries[i].count;
        double seen = 0;
        // Cuts where half the pixels have been passed, not half the colours, and leaves at least
        // one colour on each side. Counts 6, 1, 1 split after the first colour; counts 1, 1, 6
        // split after the second.
        std::size_t split = box.begin + 1;
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += entries[i].count;
            split = i + 1;
            if (seen >= total / 2)
                break;
        }
        *worst = measure(entries, box.begin, split);
        boxes.push_back(measure(entries, split, box.end));
    }

    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    for (const Box& box : boxes)
        out.palette.append(meanColour(entries, box));
    out.pixels.resize(std::size_t(out.width) * out.height);
    // Remembers the answer for each distinct colour, so the palette is searched once per colour
    // and not once per pixel.
    QHash<QRgb, std::uint8_t> nearest;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x] | 0xFF000000U;
            auto it = nearest.constFind(rgb);
            if (it == nearest.cend()) {
                int best = 0, bestDistance = INT32_MAX;
                for (int i = 0; i < out.palette.size(); ++i) {
                    const int dr = qRed(rgb) - qRed(out.palette[i]),
                              dg = qGreen(rgb) - qGreen(out.palette[i]),
                              db = qBlue(rgb) - qBlue(out.palette[i]);
                    // Green differences weigh most and blue least: 10 steps off in green cost 400,
                    // in blue 200. On a tie the lower index wins.
                    const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
                it = nearest.insert(rgb, static_cast<std::uint8_t>(best));
            }
            out.pixels[std::size_t(y) * out.width + x] = it.value();
        }
    }
    return out;
}

void writeIndexedBmp(const IndexedImage& image, const QString& path, BmpPacking packing)
{
    QByteArray body;
    if (packing == BmpPacking::Plain) {
        // Plain rows are padded to a multiple of four bytes: a width of 161 gives a stride of 164,
        // with three zero bytes added. Run-length rows need no such padding.
        const int stride = (image.width + 3) & ~3;
        for (int y = image.height - 1; y >= 0; --y) {
            body.append(reinterpret_cast<const char*>(image.pixels.data() + std::size_t(y) * image.width),
                        image.width);
            body.append(stride - image.width, '\0');
        }
    } else {
        for (int y = image.height - 1; y >= 0; --y) {
            encodeRle8Row(image.pixels.data() + std::size_t(y) * image.width, image.width, body);
            // Row 0 is written last and gets no end of line, since the end of bitmap closes it.
            if (y > 0)
                body.append("\0\0", 2); // end of line
        }
        body.append("\0\1", 2); // end of bitmap
    }
    const std::uint32_t compression = packing == BmpPacking::Plain ? 0 : 1;
    writeFile(path, bmpHeaders(image.width, image.height, 8, compression,
                               static_cast<std::uint32_t>(body.size()), image.palette) +
                        body);
}

void writeRgbBmp(const QImage& source, const QString& path)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Three bytes per pixel, rounded up to a multiple of four: 35 pixels take 105 bytes and are
    // padded to 108.
    const int stride = (image.width() * 3 + 3) & ~3;
    QByteArray body;
    body.reserve(stride * image.height());
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            body.append(static_cast<char>(qBlue(line[x])));
            body.append(static_cast<char>(qGreen(line[x])));
            body.append(static_cast<char>(qRed(line[x])));
        }
        body.append(stride - image.width() * 3, '\0');
    }
    writeFile(path,
              bmpHeaders(image.width(), image.height(), 24, 0, static_cast<std::uint32_t>(body.size()), {}) +
                  body);
}

void writeJpeg(const QImage& source, const QString& path, int quality, JpegScan scan)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    // Must follow jpeg_std_error, which fills in the whole manager, including a default handler
    // that ends the process.
    failure.manager.error_exit = onJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Returns 0 at first; a fatal error in a later libjpeg call comes back here with 1. That jump
    // runs no destructors, so objects that need one must not be created between here and the final
    // jpeg_destroy_compress.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        throw std::runtime_error("JPEG encoder: " + std::string(failure.message));
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so quality,
    // sampling and progressive scans have to be set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour: the pictures are full of thin coloured lines that 4:2:0 would smear.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    // Computes Huffman tables for this picture instead of using the standard ones: a smaller file
    // for extra encoding work.
    info.optimize_coding = TRUE;
    if (scan == JpegScan::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's signature wants a non-const row, though the encoder only reads it. Each write
        // advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress. libjpeg allocated the buffer
    // with malloc and destroying the compressor doesn't release it, so it is copied and then freed
    // here.
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    writeFile(path, bytes);
}

} // namespace saboq::assetgen
