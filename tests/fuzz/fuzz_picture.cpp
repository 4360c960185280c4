// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page picture loader fed arbitrary bytes as a page file: x.bmp when they begin with 'B', as a
// BMP file does, otherwise x.jpeg. Every input must end in a picture or in a PictureError with one
// of the loader's messages.
#include "fuzzsupport.h"
#include "media/error.h"
#include "media/pictures/picture.h"

#include <QImage>

using saboq::fuzz::fail;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    saboq::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool bmp = size > 0 && data[0] == 'B';
    const QString path = saboq::fuzz::scratch().write(bmp ? "x.bmp" : "x.jpeg", data, size);
    const unsigned kind = bmp ? 10 : 0;
    try {
        const saboq::LoadedPicture picture = saboq::loadPictureFile(path);
        if (picture.image.isNull() || picture.warnings < 0)
            fail(QStringLiteral("a loaded picture that is null or has %1 warnings").arg(picture.warnings));
        if (!bmp && picture.image.format() != QImage::Format_RGB888)
            fail(QStringLiteral("a JPEG decoded to format %1").arg(int(picture.image.format())));
        saboq::fuzz::noteOutcome(kind + 1, std::uint64_t(picture.image.width()));
        saboq::fuzz::noteOutcome(kind + 2, std::uint64_t(picture.image.height()));
        saboq::fuzz::noteOutcome(kind + 3, std::uint64_t(picture.warnings));
        saboq::fuzz::noteExactOutcome(kind + 4, std::uint64_t(picture.image.format()));
    } catch (const saboq::Error& error) {
        const QString message = error.message();
        const QString jpegError = QStringLiteral("JPEG error #");
        const bool known = bmp ? message.startsWith(QStringLiteral("Cannot read picture file \""))
                               : message.startsWith(jpegError) ||
                                     message.startsWith(QStringLiteral("Not enough memory for a picture")) ||
                                     message.startsWith(QStringLiteral("The picture is "));
        if (error.kind() != QStringLiteral("PictureError") || !known)
            fail(QStringLiteral("unexpected error %1: %2").arg(error.kind(), message));
        saboq::fuzz::noteExactOutcome(
            kind + 5, message.startsWith(jpegError) ? message.mid(jpegError.size()).toULongLong() + 1 : 0);
    }
    return 0;
}
