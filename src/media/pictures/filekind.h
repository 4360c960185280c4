// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace saboq {

// What a file is, told from its first bytes, so that a teachers' tool can say "JPEG emas: bu PNG
// rasm" where a decoder only says the file is damaged.
enum class FileKind
{
    Jpeg,
    Png,
    Bmp,
    Gif,
    Tiff,
    WebP,
    Heif,
    Pdf,
    Zip,
    Mp3,
    Wav,
    Ogg,
    Flac,
    Html,
    Text,
    Empty,
    Other,
};

// From the file's first bytes; 512 are enough to tell text from the rest.
FileKind fileKindOf(QByteArrayView head);

// "PNG rasm", "matn fayli", "bo'sh fayl", ...
QString fileKindNameUz(FileKind kind);
// "a PNG picture", "a text file", "an empty file", ...
QString fileKindName(FileKind kind);

// "JPEG emas: bu PNG rasm", or empty when the bytes begin as a JPEG does.
QString notJpegUz(QByteArrayView head);
// "not a JPEG: it is a PNG picture", or empty when the bytes begin as a JPEG does.
QString notJpeg(QByteArrayView head);

} // namespace saboq
