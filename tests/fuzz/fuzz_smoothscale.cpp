// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The smooth scaling a page picture is shown with, fed pictures of arbitrary sizes, formats and
// pixels and arbitrary sizes to show them at: the result must have the size asked for and differ
// from QImage::scaled's smooth transformation by at most one level a channel inside and two in
// its last column and row, where the toolkit's painter blends its edge coverage in.
#include "fuzzsupport.h"
#include "media/pictures/smoothscaler.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

using saboq::fuzz::fail;

namespace {

// The first bytes of the input choose the format and the sizes; the rest fill the pixels (again
// and again where they are too few).
struct Reader
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned next() { return at < size ? data[at++] : 0; }
    int side(int largest)
    {
        const unsigned high = next();
        const unsigned low = next();
        return 1 + int((high << 8 | low) % unsigned(largest));
    }
};

// The largest difference of one channel between two pictures of the same size, inside and in the
// last column and row.
struct Differences
{
    int inside = 0;
    int edge = 0;
};

Differences largestDifferences(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32),
                 right = b.convertToFormat(QImage::Format_RGB32);
    Differences largest;
    for (int y = 0; y < left.height(); ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const QRgb* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            const int d = std::max({std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                                    std::abs(qBlue(l[x]) - qBlue(r[x]))});
            int& worst = x == left.width() - 1 || y == left.height() - 1 ? largest.edge : largest.inside;
            worst = std::max(worst, d);
        }
    }
    return largest;
}

QString sizes(QSize from, QSize to)
{
    return QStringLiteral("%1x%2 scaled to %3x%4")
        .arg(from.width())
        .arg(from.height())
        .arg(to.width())
        .arg(to.height());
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
    const int fromWidth = in.side(700);
    const int fromHeight = in.side(700);
    const int toWidth = in.side(1400);
    const int toHeight = in.side(1400);
    const QSize from(fromWidth, fromHeight), to(toWidth, toHeight);

    QImage picture(from, format);
    if (picture.isNull())
        return 0;
    const std::size_t pixels = size > in.at ? size - in.at : 0;
    for (int y = 0; y < picture.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (qsizetype x = 0; x < picture.bytesPerLine(); ++x) {
            const std::size_t at = std::size_t(y * picture.bytesPerLine() + x);
            line[x] = pixels == 0 ? uchar(x * 37 + y) : data[in.at + at % pixels];
        }
    }

    const QImage ours = saboq::smoothScaled(picture, to);
    if (ours.size() != to)
        fail(QStringLiteral("%1 came out %2x%3").arg(sizes(from, to)).arg(ours.width()).arg(ours.height()));
    const Differences difference =
        largestDifferences(ours, picture.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (difference.inside > 1 || difference.edge > 2)
        fail(QStringLiteral("%1 (format %2) differs from Qt's by %3 levels inside, %4 at the edge")
                 .arg(sizes(from, to))
                 .arg(int(format))
                 .arg(difference.inside)
                 .arg(difference.edge));
    saboq::fuzz::noteOutcome(1, std::uint64_t(to.width() * 16 / from.width()));
    saboq::fuzz::noteOutcome(2, std::uint64_t(to.height() * 16 / from.height()));
    return 0;
}
