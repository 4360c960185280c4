// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The smooth scaling a page picture is shown with, fed pictures of arbitrary sizes, formats and
// pixels and arbitrary sizes to show them at: the result must have the size asked for and differ
// from QImage::scaled's smooth transformation by at most one level a channel at every pixel.
#include "fuzzsupport.h"
#include "media/pictures/smoothscaler.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>

using saboq::fuzz::fail;

namespace {

// The first bytes of the input choose the sizes and the format; the rest fill the pixels (again
// and again where they are too few).
struct Reader
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned next() { return at < size ? data[at++] : 0; }
    int side(int largest) { return 1 + int((next() << 8 | next()) % unsigned(largest)); }
};

int largestDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32),
                 right = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const QRgb* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(l[x]) - qRed(r[x])),
                                std::abs(qGreen(l[x]) - qGreen(r[x])), std::abs(qBlue(l[x]) - qBlue(r[x]))});
        }
    }
    return largest;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    saboq::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    static constexpr QImage::Format kFormats[] = {QImage::Format_RGB888, QImage::Format_RGB32,
                                                  QImage::Format_ARGB32, QImage::Format_Grayscale8};
    const QImage::Format format = kFormats[in.next() % std::size(kFormats)];
    const QSize from(in.side(700), in.side(700));
    const QSize to(in.side(1400), in.side(1400));

    QImage picture(from, format);
    if (picture.isNull())
        return 0;
    const std::size_t pixels = size > in.at ? size - in.at : 0;
    for (int y = 0; y < picture.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (qsizetype x = 0; x < picture.bytesPerLine(); ++x)
            line[x] = pixels == 0 ? uchar(x * 37 + y)
                                  : data[in.at + std::size_t(y * picture.bytesPerLine() + x) % pixels];
    }

    const QImage ours = saboq::smoothScaled(picture, to);
    if (ours.size() != to)
        fail(QStringLiteral("%1x%2 scaled to %3x%4 came out %5x%6")
                 .arg(from.width())
                 .arg(from.height())
                 .arg(to.width())
                 .arg(to.height())
                 .arg(ours.width())
                 .arg(ours.height()));
    const int difference =
        largestDifference(ours, picture.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (difference > 1)
        fail(QStringLiteral("%1x%2 (format %3) scaled to %4x%5 differs from Qt's by %6 levels")
                 .arg(from.width())
                 .arg(from.height())
                 .arg(int(format))
                 .arg(to.width())
                 .arg(to.height())
                 .arg(difference));
    saboq::fuzz::noteOutcome(1, std::uint64_t(to.width() * 16 / from.width()));
    saboq::fuzz::noteOutcome(2, std::uint64_t(to.height() * 16 / from.height()));
    return 0;
}
