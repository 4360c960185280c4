// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegdecoder.h"

#include "media/error.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace saboq {

namespace {

struct ErrorManager
{
    jpeg_error_mgr pub; // first, so that libjpeg's cinfo->err points at the whole manager
    std::jmp_buf jump;
    int warnings;
};

// Fatal errors leave libjpeg by longjmp: a C++ exception must not unwind through its C frames.
[[noreturn]] void exitOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Level -1 is a warning (corrupt or truncated data): decoding goes on, and the count tells a content
// checker that the picture is damaged. Trace messages are dropped; nothing is written to stderr.
void countWarning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++reinterpret_cast<ErrorManager*>(cinfo->err)->warnings;
}

void dropMessage(j_common_ptr) {}

struct ScanWork
{
    jpeg_progress_mgr pub; // first, so that libjpeg's cinfo->progress points at the whole record
    int scan;
    quint64 blocks;
};

// libjpeg calls its progress monitor at least once in every scan, before reading it.
void limitScanWork(j_common_ptr common)
{
    const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* work = reinterpret_cast<ScanWork*>(cinfo->progress);
    if (cinfo->input_scan_number == work->scan)
        return;
    work->scan = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan; ++i)
        work->blocks +=
            quint64(cinfo->cur_comp_info[i]->width_in_blocks) * cinfo->cur_comp_info[i]->height_in_blocks;
    if (work->blocks > maxJpegScanBlocks)
        ERREXIT(cinfo, JERR_IMAGE_TOO_BIG);
}

struct Decompressor
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    ScanWork work{};

    Decompressor()
    {
        cinfo.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = exitOnError;
        errors.pub.emit_message = countWarning;
        errors.pub.output_message = dropMessage;
        work.pub.progress_monitor = limitScanWork;
    }
    // Safe also when creation never happened or failed: the struct starts zeroed.
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Q_DISABLE_COPY_MOVE(Decompressor)

    bool isCmyk() const { return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK; }
};

// The two functions below call setjmp, so they hold no object with a destructor: longjmp would skip it.

// atLeast empty: the whole picture; else the smallest libjpeg scale that keeps it at least that size.
bool readHeader(Decompressor& d, const unsigned char* data, unsigned long size, QSize atLeast)
{
    j_decompress_ptr cinfo = &d.cinfo;
    if (setjmp(d.errors.jump) != 0)
        return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = &d.work.pub;
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    if (quint64(cinfo->image_width) * cinfo->image_height > maxJpegPixels)
        ERREXIT(cinfo, JERR_IMAGE_TOO_BIG);
    // libjpeg converts greyscale and YCbCr to RGB, but not CMYK or YCCK: those come out as CMYK.
    cinfo->out_color_space = d.isCmyk() ? JCS_CMYK : JCS_RGB;
    if (!atLeast.isEmpty()) {
        cinfo->mem->max_memory_to_use = maxReducedJpegWorkBytes;
        cinfo->scale_denom = 8;
        for (unsigned n = 1; n <= 8; ++n) {
            cinfo->scale_num = n;
            jpeg_calc_output_dimensions(cinfo);
            if (cinfo->output_width >= unsigned(atLeast.width()) &&
                cinfo->output_height >= unsigned(atLeast.height()))
                break;
        }
    } else {
        jpeg_calc_output_dimensions(cinfo);
    }
    return true;
}

// Adobe's applications store CMYK inverted (0 is full ink) and say so with their marker.
void cmykToRgb(const JSAMPLE* in, uchar* out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        const int flip = inverted ? 0 : 255;
        const int k = flip ^ in[3];
        for (int c = 0; c < 3; ++c)
            out[c] = uchar(((flip ^ in[c]) * k + 127) / 255);
    }
}

bool readPixels(Decompressor& d, uchar* bits, qsizetype bytesPerLine)
{
    j_decompress_ptr cinfo = &d.cinfo;
    if (setjmp(d.errors.jump) != 0) {
        // Every row was read, and what failed is the marker reading that finishes the file, as when
        // damaged data end in bytes that look like an unknown marker: the picture shows what
        // decoded, like that of a truncated file, and counts as damaged.
        if (cinfo->output_height > 0 && cinfo->output_scanline >= cinfo->output_height) {
            ++d.errors.warnings;
            return true;
        }
        return false;
    }
    jpeg_start_decompress(cinfo);
    if (cinfo->out_color_space == JCS_CMYK) {
        JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                     cinfo->output_width * 4, 1);
        while (cinfo->output_scanline < cinfo->output_height) {
            uchar* out = bits + qsizetype(cinfo->output_scanline) * bytesPerLine;
            jpeg_read_scanlines(cinfo, row, 1);
            cmykToRgb(row[0], out, cinfo->output_width, cinfo->saw_Adobe_marker);
        }
    } else {
        // Several rows per call let libjpeg-turbo fill them without its own intermediate buffer.
        constexpr JDIMENSION batch = 16;
        JSAMPROW rows[batch];
        while (cinfo->output_scanline < cinfo->output_height) {
            const JDIMENSION first = cinfo->output_scanline;
            const JDIMENSION count = qMin(batch, cinfo->output_height - first);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = bits + qsizetype(first + i) * bytesPerLine;
            jpeg_read_scanlines(cinfo, rows, count);
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

LoadedPicture decode(const QByteArray& bytes, QSize atLeast)
{
    Decompressor d;
    const auto jpegError = [&d] {
        return Error(QStringLiteral("PictureError"),
                     QStringLiteral("JPEG error #%1").arg(d.errors.pub.msg_code),
                     ErrorCause::of(ErrorCause::Source::Decoder, d.errors.pub.msg_code));
    };
    if (!readHeader(d, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), atLeast)) {
        const quint64 width = d.cinfo.image_width, height = d.cinfo.image_height;
        if (d.errors.pub.msg_code == JERR_IMAGE_TOO_BIG && width * height > maxJpegPixels)
            throw PictureTooLarge(width, height);
        throw jpegError();
    }
    // The image is made between the two phases, outside any setjmp frame, once the header is trusted.
    QImage image(int(d.cinfo.output_width), int(d.cinfo.output_height), QImage::Format_RGB888);
    if (image.isNull())
        throw Error(QStringLiteral("PictureError"),
                    QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                        .arg(d.cinfo.output_width)
                        .arg(d.cinfo.output_height),
                    ErrorCause::of(ErrorCause::Source::Memory));
    if (!readPixels(d, image.bits(), image.bytesPerLine()))
        throw jpegError();
    return {std::move(image), d.errors.warnings};
}

} // namespace

PictureTooLarge::PictureTooLarge(quint64 width, quint64 height)
    : Error(QStringLiteral("PictureError"),
            QStringLiteral("The picture is %1 x %2 pixels, more than the %3 pixels a picture may have")
                .arg(width)
                .arg(height)
                .arg(maxJpegPixels)),
      m_width(width), m_height(height)
{
}

QString PictureTooLarge::messageUz() const
{
    // Grouped by threes, as Uzbek writes numbers.
    const auto grouped = [](quint64 n) {
        QString digits = QString::number(n);
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, u' ');
        return digits;
    };
    return QStringLiteral("%1 x %2 piksel; rasm ko'pi bilan %3 piksel bo'lishi mumkin")
        .arg(grouped(m_width), grouped(m_height), grouped(maxJpegPixels));
}

LoadedPicture decodeJpeg(const QByteArray& bytes)
{
    return decode(bytes, QSize());
}

LoadedPicture decodeJpegReduced(const QByteArray& bytes, QSize atLeast)
{
    return decode(bytes, atLeast.expandedTo(QSize(1, 1)));
}

} // namespace saboq
