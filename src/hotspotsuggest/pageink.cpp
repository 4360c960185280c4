// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pageink.h"

#include "hotspotsuggest/disjointsets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace saboq::suggest {

namespace {

constexpr int kBlock = 16;           // background is estimated per block of this many pixels square
constexpr int kMinimumContrast = 18; // below this a darker patch is paper grain, whatever the page
constexpr double kMaxTiltDegrees = 3.0;
constexpr int kChunk = 16; // pixels along a line whose darkest one is kept, to pass over paper fast

// A picture of grey levels, or of darkness above the paper (0 to 255 as well).
struct Grey
{
    int width = 0, height = 0;
    std::vector<uchar> v;
};

// The first n pixels of line y of a picture in grey, weighted as qGray weighs them. The decoder's
// and the screen's formats are read directly; Qt's own conversion to grey goes through a colour
// transform that costs more than the rest of the page's reading.
void greyLine(const QImage& picture, int y, int n, uchar* out)
{
    const uchar* in = picture.constScanLine(y);
    switch (picture.format()) {
    case QImage::Format_Grayscale8:
        std::copy(in, in + n, out);
        return;
    case QImage::Format_RGB888:
        for (int x = 0; x < n; ++x, in += 3)
            out[x] = uchar((in[0] * 11 + in[1] * 16 + in[2] * 5) >> 5);
        return;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        const auto* pixels = reinterpret_cast<const QRgb*>(in);
        for (int x = 0; x < n; ++x)
            out[x] = uchar(qGray(pixels[x]));
        return;
    }
    default: {
        const QImage line = picture.copy(0, y, n, 1).convertToFormat(QImage::Format_RGB32);
        const auto* pixels = reinterpret_cast<const QRgb*>(line.constScanLine(0));
        for (int x = 0; x < n; ++x)
            out[x] = uchar(qGray(pixels[x]));
    }
    }
}

// The picture in grey a line at a time. One far larger than the working size is averaged down as it
// is read, by whole blocks of pixels, to at most twice that size, so that no copy of it at full size
// is ever made.
class ReducedLines
{
public:
    explicit ReducedLines(const QImage& picture)
        : m_picture(picture), m_fx(std::max(1, picture.width() / (2 * PageInk::kWorkingSize.width()))),
          m_fy(std::max(1, picture.height() / (2 * PageInk::kWorkingSize.height()))),
          m_width(picture.width() / m_fx), m_height(picture.height() / m_fy)
    {
        if (m_fx > 1 || m_fy > 1) {
            m_sums.resize(std::size_t(m_width));
            m_line.resize(std::size_t(m_width) * m_fx);
        }
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Line ry; out must hold width() pixels, and may not be where the line is returned.
    const uchar* line(int ry, uchar* out)
    {
        if (m_fx == 1 && m_fy == 1) {
            if (m_picture.format() == QImage::Format_Grayscale8)
                return m_picture.constScanLine(ry);
            greyLine(m_picture, ry, m_width, out);
            return out;
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        for (int y = ry * m_fy; y < (ry + 1) * m_fy; ++y) {
            greyLine(m_picture, y, m_width * m_fx, m_line.data());
            const uchar* in = m_line.data();
            for (int x = 0; x < m_width; ++x, in += m_fx)
                for (int i = 0; i < m_fx; ++i)
                    m_sums[std::size_t(x)] += in[i];
        }
        for (int x = 0; x < m_width; ++x)
            out[x] = uchar(m_sums[std::size_t(x)] / (m_fx * m_fy));
        return out;
    }

private:
    const QImage& m_picture;
    const int m_fx, m_fy, m_width, m_height;
    std::vector<int> m_sums;
    std::vector<uchar> m_line;
};

// For each pixel of a line `to` long, the pixels of a line `from` long (from >= to) that it covers,
// with their shares of it in 1/4096ths, so that a reduction averages every source pixel it covers.
struct Taps
{
    std::vector<int> first, count, weight; // weight: stride entries for each target pixel
    int stride = 0;
};

Taps areaTaps(int from, int to)
{
    Taps taps;
    const double scale = double(from) / to;
    taps.stride = int(std::ceil(scale)) + 1;
    taps.first.resize(std::size_t(to));
    taps.count.resize(std::size_t(to));
    taps.weight.assign(std::size_t(to) * taps.stride, 0);
    for (int o = 0; o < to; ++o) {
        const double a = o * scale, b = std::min((o + 1) * scale, double(from));
        const int i0 = int(a), i1 = std::min(int(std::ceil(b)), from);
        int* w = &taps.weight[std::size_t(o) * taps.stride];
        int sum = 0, largest = 0;
        for (int i = i0; i < i1; ++i) {
            const double overlap = std::min(b, i + 1.0) - std::max(a, double(i));
            w[i - i0] = int(std::lround(overlap / scale * 4096));
            sum += w[i - i0];
            if (w[i - i0] > w[largest])
                largest = i - i0;
        }
        w[largest] += 4096 - sum;
        taps.first[std::size_t(o)] = i0;
        taps.count[std::size_t(o)] = i1 - i0;
    }
    return taps;
}

// Every target pixel takes the same number of taps, so the loops have no branches: a span that
// would reach past the line's end is moved back onto it, the taps it gains weighing nothing.
void alignToLineEnd(Taps& taps, int from)
{
    const int n = taps.stride;
    for (std::size_t o = 0; o < taps.first.size(); ++o) {
        const int shift = taps.first[o] - std::min(taps.first[o], from - n);
        if (shift <= 0)
            continue;
        int* w = &taps.weight[o * n];
        std::copy_backward(w, w + n - shift, w + n);
        std::fill(w, w + shift, 0);
        taps.first[o] -= shift;
    }
}

// The sum of a target pixel's fixed number of taps, written out.
template <std::size_t... I> int tapSum(const int* weight, const uchar* at, std::index_sequence<I...>)
{
    return ((weight[I] * at[I]) + ...);
}

// One line reduced across, in sixteenths of a grey level (at most 16 * 255: they fit 16 bits). N is
// the number of taps, or 0 for n taps.
template <int N> void reduceAcross(const uchar* in, const Taps& taps, int n, quint16* out)
{
    const int count = int(taps.first.size());
    const int* first = taps.first.data();
    const int* w = taps.weight.data();
    for (int o = 0; o < count; ++o, w += n) {
        const uchar* at = in + first[o];
        int sum = 0;
        if constexpr (N > 0) {
            sum = tapSum(w, at, std::make_index_sequence<std::size_t(N)>{});
        } else {
            for (int i = 0; i < n; ++i)
                sum += w[i] * at[i];
        }
        out[o] = quint16((sum + 128) >> 8);
    }
}

// The simple loops over lines go by stretches of a fixed length, with no pointer aliasing another,
// so that the compiler turns them into vector instructions; then the rest of the line.
constexpr int kStretch = 16;

// Two lines reduced across, weighed together in 1/4096ths and rounded to grey levels.
void weighTwoLines(const quint16* __restrict a, int wa, const quint16* __restrict b, int wb,
                   uchar* __restrict out, int n)
{
    int x = 0;
    for (; x + kStretch <= n; x += kStretch)
        for (int i = 0; i < kStretch; ++i)
            out[x + i] = uchar((wa * a[x + i] + wb * b[x + i] + 32768) >> 16);
    for (; x < n; ++x)
        out[x] = uchar((wa * a[x] + wb * b[x] + 32768) >> 16);
}

// A picture at least as large as the working size each way, averaged down to it.
Grey areaReduced(ReducedLines& source, QSize size)
{
    const int sw = source.width(), sh = source.height(), tw = size.width(), th = size.height();
    Taps across = areaTaps(sw, tw);
    alignToLineEnd(across, sw);
    const Taps down = areaTaps(sh, th);
    const int n = across.stride;
    auto reduce = n == 2   ? reduceAcross<2>
                  : n == 3 ? reduceAcross<3>
                  : n == 4 ? reduceAcross<4>
                  : n == 5 ? reduceAcross<5>
                           : reduceAcross<0>;
    std::vector<quint16> lines(std::size_t(sh) * tw);
    std::vector<uchar> buffer(static_cast<std::size_t>(sw));
    for (int y = 0; y < sh; ++y)
        reduce(source.line(y, buffer.data()), across, n, &lines[std::size_t(y) * tw]);

    Grey g{tw, th, std::vector<uchar>(std::size_t(tw) * th)};
    std::vector<int> sums(static_cast<std::size_t>(tw));
    for (int o = 0; o < th; ++o) {
        const int* w = &down.weight[std::size_t(o) * down.stride];
        const quint16* line = &lines[std::size_t(down.first[std::size_t(o)]) * tw];
        uchar* out = &g.v[std::size_t(o) * tw];
        if (down.count[std::size_t(o)] == 2) { // the usual case, without a pass through sums
            weighTwoLines(line, w[0], line + tw, w[1], out, tw);
            continue;
        }
        for (int x = 0; x < tw; ++x)
            sums[std::size_t(x)] = w[0] * line[x];
        for (int i = 1; i < down.count[std::size_t(o)]; ++i) {
            line += tw;
            const int weight = w[i];
            for (int x = 0; x < tw; ++x)
                sums[std::size_t(x)] += weight * line[x];
        }
        for (int x = 0; x < tw; ++x)
            out[x] = uchar((sums[std::size_t(x)] + 32768) >> 16);
    }
    return g;
}

Grey workingGrey(const QImage& picture)
{
    ReducedLines source(picture);
    const QSize size = PageInk::kWorkingSize;
    if (source.width() >= size.width() && source.height() >= size.height())
        return areaReduced(source, size);
    // A small picture is stretched up smoothly.
    QImage reduced(source.width(), source.height(), QImage::Format_Grayscale8);
    if (reduced.isNull())
        return {};
    for (int y = 0; y < reduced.height(); ++y) {
        uchar* out = reduced.scanLine(y);
        const uchar* line = source.line(y, out);
        if (line != out)
            std::copy(line, line + reduced.width(), out);
    }
    const QImage grey = reduced.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Grey g{grey.width(), grey.height(), {}};
    g.v.resize(std::size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const uchar* line = grey.constScanLine(y);
        std::copy(line, line + g.width, &g.v[std::size_t(y) * g.width]);
    }
    return g;
}

// The paper's own tone of each block: the bright end of each, widened over its neighbours so that a
// block filled by a thick stroke takes the paper around it, then blurred.
std::vector<double> blockTones(const Grey& g, int gw, int gh)
{
    std::vector<double> block(std::size_t(gw) * gh);
    for (int by = 0; by < gh; ++by) {
        for (int bx = 0; bx < gw; ++bx) {
            // Two counts, for even and odd x, so that runs of one tone do not wait on one counter.
            std::array<std::array<int, 256>, 2> histogram{};
            const int x0 = bx * kBlock, x1 = std::min(g.width, (bx + 1) * kBlock);
            const int y0 = by * kBlock, y1 = std::min(g.height, (by + 1) * kBlock);
            for (int y = y0; y < y1; ++y) {
                const uchar* line = &g.v[std::size_t(y) * g.width];
                for (int x = x0; x < x1; ++x)
                    ++histogram[std::size_t(x & 1)][line[x]];
            }
            const int count = (x1 - x0) * (y1 - y0);
            int seen = 0, level = 255;
            for (int t = 255; t >= 0; --t) {
                seen += histogram[0][std::size_t(t)] + histogram[1][std::size_t(t)];
                if (seen * 10 >= count) { // the brightest tenth
                    level = t;
                    break;
                }
            }
            block[std::size_t(by) * gw + bx] = level;
        }
    }
    auto filtered = [&](const std::vector<double>& in, bool takeMax) {
        std::vector<double> out(in.size());
        for (int by = 0; by < gh; ++by) {
            for (int bx = 0; bx < gw; ++bx) {
                double best = 0, sum = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = bx + dx, y = by + dy;
                        if (x < 0 || y < 0 || x >= gw || y >= gh)
                            continue;
                        const double value = in[std::size_t(y) * gw + x];
                        best = std::max(best, value);
                        sum += value;
                        ++n;
                    }
                }
                out[std::size_t(by) * gw + bx] = takeMax ? best : sum / n;
            }
        }
        return out;
    };
    return filtered(filtered(block, true), false);
}

// out[x] = in[x] + in[x + 1] + in[x + 2] for x from 0 to n - 1.
void sumsOfThree(const uchar* __restrict in, quint16* __restrict out, int n)
{
    int x = 0;
    for (; x + kStretch <= n; x += kStretch)
        for (int i = 0; i < kStretch; ++i)
            out[x + i] = quint16(in[x + i] + in[x + i + 1] + in[x + i + 2]);
    for (; x < n; ++x)
        out[x] = quint16(in[x] + in[x + 1] + in[x + 2]);
}

// How much darker than the paper's tone the 3 x 3 mean is, from the sums of three of three lines.
void darknessLine(const qint16* __restrict paper, const quint16* __restrict above,
                  const quint16* __restrict here, const quint16* __restrict below, uchar* __restrict out,
                  int n)
{
    int x = 0;
    for (; x + kStretch <= n; x += kStretch)
        for (int i = 0; i < kStretch; ++i)
            out[x + i] = uchar(std::max(0, paper[x + i] - (above[x + i] + here[x + i] + below[x + i]) / 9));
    for (; x < n; ++x)
        out[x] = uchar(std::max(0, paper[x] - (above[x] + here[x] + below[x]) / 9));
}

// How much darker than its paper each pixel is, over a 3 x 3 neighbourhood so that grain averages out
// (a separable box sum, the edges repeating their outermost pixels). The paper's tone is interpolated
// bilinearly between the blocks' centres, down each column of blocks first, then along the line, a
// line at a time.
Grey darkness(const Grey& g)
{
    const int w = g.width, h = g.height;
    const int gw = (w + kBlock - 1) / kBlock, gh = (h + kBlock - 1) / kBlock;
    const std::vector<double> block = blockTones(g, gw, gh);
    // Along a line the pixels fall into stretches between the same two blocks' centres.
    struct Stretch
    {
        int end, x0, x1;
    };
    std::vector<Stretch> stretches;
    std::vector<double> wxs(static_cast<std::size_t>(w)), rests(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const double fx = std::clamp((x + 0.5) / kBlock - 0.5, 0.0, gw - 1.0);
        const int x0 = int(fx);
        if (stretches.empty() || stretches.back().x0 != x0)
            stretches.push_back({x, x0, std::min(x0 + 1, gw - 1)});
        stretches.back().end = x + 1;
        wxs[std::size_t(x)] = fx - x0;
        rests[std::size_t(x)] = 1 - wxs[std::size_t(x)];
    }
    std::vector<double> column(static_cast<std::size_t>(gw));
    std::vector<qint16> paper(static_cast<std::size_t>(w));

    // Sums of three across (at most 3 * 255: 16 bits hold them).
    std::vector<quint16> rows(g.v.size());
    for (int y = 0; y < h; ++y) {
        const uchar* in = &g.v[std::size_t(y) * w];
        quint16* out = &rows[std::size_t(y) * w];
        out[0] = quint16(in[0] + in[0] + in[std::min(1, w - 1)]);
        sumsOfThree(in, out + 1, w - 2);
        if (w > 1)
            out[w - 1] = quint16(in[w - 2] + in[w - 1] + in[w - 1]);
    }
    Grey d{w, h, std::vector<uchar>(g.v.size())};
    for (int y = 0; y < h; ++y) {
        const double fy = std::clamp((y + 0.5) / kBlock - 0.5, 0.0, gh - 1.0);
        const int y0 = int(fy), y1 = std::min(y0 + 1, gh - 1);
        const double wy = fy - y0;
        for (int bx = 0; bx < gw; ++bx)
            column[std::size_t(bx)] =
                block[std::size_t(y0) * gw + bx] * (1 - wy) + block[std::size_t(y1) * gw + bx] * wy;
        int x = 0;
        for (const Stretch& stretch : stretches) {
            const double left = column[std::size_t(stretch.x0)], right = column[std::size_t(stretch.x1)];
            for (; x < stretch.end; ++x)
                paper[std::size_t(x)] = qint16(left * rests[std::size_t(x)] + right * wxs[std::size_t(x)]);
        }
        const quint16* above = &rows[std::size_t(std::max(y - 1, 0)) * w];
        const quint16* here = &rows[std::size_t(y) * w];
        const quint16* below = &rows[std::size_t(std::min(y + 1, h - 1)) * w];
        uchar* out = &d.v[std::size_t(y) * w];
        // The paper's tone and the grey lie in 0..255, so the darkness does too.
        darknessLine(paper.data(), above, here, below, out, w);
    }
    return d;
}

int inkThreshold(const Grey& d)
{
    // Four counts in turn: most of the page is paper, and one counter would make each pixel wait.
    std::array<std::array<int, 256>, 4> histogram{};
    for (std::size_t i = 0; i < d.v.size(); ++i)
        ++histogram[i & 3][d.v[i]];
    // The strongest ink present: the darkest three pixels in a thousand.
    int seen = 0, strong = 255;
    for (int t = 255; t >= 0; --t) {
        const auto level = std::size_t(t);
        seen += histogram[0][level] + histogram[1][level] + histogram[2][level] + histogram[3][level];
        if (seen * 1000 >= int(d.v.size()) * 3) {
            strong = t;
            break;
        }
    }
    return std::max(kMinimumContrast, int(strong * 0.4));
}

// The darkest pixel of each kChunk pixels along a line (the last of a line may be shorter), so
// that the search for ink passes over paper a chunk at a time.
std::vector<uchar> chunkPeaks(const Grey& d)
{
    const int chunks = (d.width + kChunk - 1) / kChunk;
    std::vector<uchar> peaks(std::size_t(chunks) * d.height);
    for (int y = 0; y < d.height; ++y) {
        const uchar* line = &d.v[std::size_t(y) * d.width];
        for (int chunk = 0; chunk < chunks; ++chunk) {
            uchar peak = 0;
            for (int x = chunk * kChunk; x < std::min(d.width, (chunk + 1) * kChunk); ++x)
                peak = std::max(peak, line[x]);
            peaks[std::size_t(y) * chunks + chunk] = peak;
        }
    }
    return peaks;
}

// A stretch of ink along one line: x from x0 to x1 inclusive.
struct Run
{
    int y, x0, x1, label;
};

// Every step-th ink pixel of the kept blobs in reading order, a line's stretch of them at a time:
// the first one's offset from the page's centre, and how many there are, step apart.
struct InkSpan
{
    double dx, dy;
    int count;
};

std::vector<InkSpan> everyNth(const std::vector<const Run*>& runs, QPointF centre, int step)
{
    std::vector<InkSpan> spans;
    std::size_t index = 0; // of the run's first pixel among all
    for (const Run* run : runs) {
        const int length = run->x1 - run->x0 + 1;
        const int skip = int((std::size_t(step) - index % std::size_t(step)) % std::size_t(step));
        if (skip < length)
            spans.push_back(
                {run->x0 + skip - centre.x(), run->y - centre.y(), (length - 1 - skip) / step + 1});
        index += std::size_t(length);
    }
    return spans;
}

// How sharp the rows of the print stand when it is turned by angle: the sum of squares of its
// horizontal projection. The profile is the caller's, 2 * height long, and comes back cleared.
double profileSharpness(const std::vector<InkSpan>& spans, int step, double angle, double centreY, int height,
                        std::vector<int>& profile)
{
    const double s = std::sin(angle), c = std::cos(angle);
    const double offset = height / 2 + centreY + 0.5;
    const int size = int(profile.size());
    for (const InkSpan& span : spans) {
        // The row moves monotonically along a span, and rounding keeps that order: when its ends
        // fall in one row, so does every pixel between them.
        const double across = c * span.dy;
        const int first = int(offset + s * span.dx + across);
        const int last = int(offset + s * (span.dx + (span.count - 1) * step) + across);
        if (first == last) {
            if (first >= 0 && first < size)
                profile[std::size_t(first)] += span.count;
            continue;
        }
        for (int i = 0; i < span.count; ++i) {
            const int y = int(offset + s * (span.dx + i * step) + across);
            if (y >= 0 && y < size)
                ++profile[std::size_t(y)];
        }
    }
    // Every square and partial sum is a whole number far below 2^53: the sum is exact either way.
    qint64 score = 0;
    for (int& n : profile) {
        score += qint64(n) * n;
        n = 0;
    }
    return double(score);
}

} // namespace

QPointF PageInk::unstraightened(QPointF point) const
{
    const double a = tiltDegrees * std::numbers::pi / 180.0;
    const QPointF c(kWorkingSize.width() / 2.0, kWorkingSize.height() / 2.0);
    const double dx = point.x() - c.x(), dy = point.y() - c.y();
    return QPointF(c.x() + std::cos(a) * dx + std::sin(a) * dy, c.y() - std::sin(a) * dx + std::cos(a) * dy);
}

QRectF PageInk::straightened(const QRect& designRegion) const
{
    const double a = tiltDegrees * std::numbers::pi / 180.0;
    const QPointF c(kWorkingSize.width() / 2.0, kWorkingSize.height() / 2.0);
    const QPointF shown((designRegion.x() + designRegion.width() / 2.0 - 1) * kPixelsPerUnit,
                        (designRegion.y() + designRegion.height() / 2.0 - 1) * kPixelsPerUnit);
    const double dx = shown.x() - c.x(), dy = shown.y() - c.y();
    const QPointF centre(c.x() + std::cos(a) * dx - std::sin(a) * dy,
                         c.y() + std::sin(a) * dx + std::cos(a) * dy);
    const QSizeF size(designRegion.width() * kPixelsPerUnit, designRegion.height() * kPixelsPerUnit);
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

QPointF PageInk::designPoint(QPointF point) const
{
    const QPointF shown = unstraightened(point);
    return QPointF(1 + shown.x() / kPixelsPerUnit, 1 + shown.y() / kPixelsPerUnit);
}

QRectF PageInk::designRect(const QRectF& box) const
{
    const QPointF centre = designPoint(box.center());
    const double w = box.width() / kPixelsPerUnit, h = box.height() / kPixelsPerUnit;
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

PageInk readPageInk(const QImage& picture)
{
    return readPageInkAt(picture, {1.0}).value(0);
}

namespace {

// The 8-connected blobs of the darkness at or above threshold, by runs: each run joins the runs of
// the line above that touch it, also at a corner. The root of a blob is always its smallest label,
// which is its first run in reading order, so blobs are numbered in the order of their first pixel.
std::vector<Run> inkRuns(const Grey& d, const std::vector<uchar>& peaks, int threshold,
                         std::vector<int>& blobOfLabel, int& blobCount)
{
    const int chunks = (d.width + kChunk - 1) / kChunk;
    std::vector<Run> runs;
    DisjointSets labels;
    std::size_t above = 0, aboveEnd = 0; // the runs of the line above
    for (int y = 0; y < d.height; ++y) {
        const uchar* line = &d.v[std::size_t(y) * d.width];
        const std::size_t lineStart = runs.size();
        std::size_t touching = above;
        const uchar* linePeaks = &peaks[std::size_t(y) * chunks];
        for (int x = 0; x < d.width;) {
            if (x % kChunk == 0 && linePeaks[x / kChunk] < threshold) {
                x += kChunk;
                continue;
            }
            if (line[x] < threshold) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < d.width && line[x] >= threshold)
                ++x;
            const int x1 = x - 1;
            int label = -1;
            // Runs above that end left of x0 - 1 touch neither this run nor any later one.
            while (touching < aboveEnd && runs[touching].x1 < x0 - 1)
                ++touching;
            for (std::size_t r = touching; r < aboveEnd && runs[r].x0 <= x1 + 1; ++r)
                label = label < 0 ? labels.find(runs[r].label) : labels.join(label, runs[r].label);
            if (label < 0)
                label = labels.add();
            runs.push_back({y, x0, x1, label});
        }
        above = lineStart;
        aboveEnd = runs.size();
    }
    blobOfLabel.assign(std::size_t(labels.size()), -1);
    blobCount = 0;
    for (std::size_t label = 0; label < blobOfLabel.size(); ++label) {
        const int root = labels.find(int(label));
        blobOfLabel[label] = root == int(label) ? blobCount++ : blobOfLabel[std::size_t(root)];
    }
    for (Run& run : runs)
        run.label = blobOfLabel[std::size_t(run.label)];
    return runs;
}

PageInk inkAbove(const Grey& d, const std::vector<uchar>& peaks, int threshold)
{
    PageInk ink;
    const int w = d.width, h = d.height;

    std::vector<int> blobOfLabel;
    int blobCount = 0;
    const std::vector<Run> runs = inkRuns(d, peaks, threshold, blobOfLabel, blobCount);
    std::vector<int> x0s(std::size_t(blobCount), w), y0s(std::size_t(blobCount), h),
        x1s(std::size_t(blobCount), -1), y1s(std::size_t(blobCount), -1), areas(std::size_t(blobCount), 0);
    for (const Run& run : runs) {
        const auto i = std::size_t(run.label);
        x0s[i] = std::min(x0s[i], run.x0), x1s[i] = std::max(x1s[i], run.x1);
        y0s[i] = std::min(y0s[i], run.y), y1s[i] = std::max(y1s[i], run.y);
        areas[i] += run.x1 - run.x0 + 1;
    }
    std::vector<QRect> boxes(static_cast<std::size_t>(blobCount));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = QRect(QPoint(x0s[i], y0s[i]), QPoint(x1s[i], y1s[i]));

    // The frame and its broken pieces span the page, or are long and thin, or are corners whose box
    // the ink hardly fills; specks are a pixel or two.
    std::vector<bool> kept(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QRect& b = boxes[i];
        const int longer = std::max(b.width(), b.height()), shorter = std::min(b.width(), b.height());
        const bool spansPage = b.width() > w / 2 || b.height() > h / 2;
        const bool rule = longer >= h / 12 && longer >= 12 * shorter;
        const bool corner = longer >= h / 6 && areas[i] * 12 < b.width() * b.height();
        // Thin strokes along the page's edges are what is left of a broken frame line.
        const int edge = std::min({b.left(), b.top(), w - 1 - b.right(), h - 1 - b.bottom()});
        const bool frameCrumb = edge < 12 * PageInk::kPixelsPerUnit && longer >= 4 * shorter &&
                                shorter <= 5 * PageInk::kPixelsPerUnit;
        // A broken corner of the frame: two thin arms meeting, their ink a sliver of their box.
        const bool frameCorner = edge < 12 * PageInk::kPixelsPerUnit &&
                                 longer >= 30 * PageInk::kPixelsPerUnit &&
                                 areas[i] * 8 < b.width() * b.height();
        kept[i] = areas[i] >= 3 && !spansPage && !rule && !corner && !frameCrumb && !frameCorner;
    }

    const QPointF centre(w / 2.0, h / 2.0);
    std::vector<const Run*> keptRuns;
    for (const Run& run : runs)
        if (kept[std::size_t(run.label)])
            keptRuns.push_back(&run);

    const double radian = std::numbers::pi / 180.0;
    // Coarse to fine: the sharpness changes smoothly with the angle near its peak.
    std::vector<int> profile(std::size_t(h) * 2, 0);
    double best = 0;
    double from = -kMaxTiltDegrees, to = kMaxTiltDegrees;
    for (const auto& [stepDegrees, step] : {std::pair{0.2, 3}, std::pair{0.04, 2}, std::pair{0.01, 1}}) {
        const std::vector<InkSpan> spans = everyNth(keptRuns, centre, step);
        double bestScore = -1;
        for (double deg = from; deg <= to + 1e-9; deg += stepDegrees) {
            const double score = profileSharpness(spans, step, deg * radian, centre.y(), h, profile);
            if (score > bestScore)
                bestScore = score, best = deg;
        }
        from = best - stepDegrees, to = best + stepDegrees;
    }
    ink.tiltDegrees = best;

    // Turned, a run's ends are the extremes of its pixels each way: both turned coordinates move
    // monotonically along it, and rounding keeps that order.
    const double s = std::sin(best * radian), c = std::cos(best * radian);
    std::vector<double> minX(boxes.size(), 1e9), minY(boxes.size(), 1e9), maxX(boxes.size(), -1e9),
        maxY(boxes.size(), -1e9);
    for (const Run* run : keptRuns) {
        const auto i = std::size_t(run->label);
        const double dy = run->y - centre.y();
        for (const int end : {run->x0, run->x1}) {
            const double dx = end - centre.x();
            const double x = centre.x() + c * dx - s * dy, y = centre.y() + s * dx + c * dy;
            minX[i] = std::min(minX[i], x), maxX[i] = std::max(maxX[i], x);
            minY[i] = std::min(minY[i], y), maxY[i] = std::max(maxY[i], y);
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!kept[i])
            continue;
        ink.blobs.append(InkBlob{QRect(QPoint(int(std::floor(minX[i])), int(std::floor(minY[i]))),
                                       QPoint(int(std::ceil(maxX[i])), int(std::ceil(maxY[i])))),
                                 areas[i]});
    }
    return ink;
}

} // namespace

QList<PageInk> readPageInkAt(const QImage& picture, const QList<double>& thresholdFactors)
{
    QList<PageInk> inks;
    if (picture.isNull()) {
        inks.resize(thresholdFactors.size());
        return inks;
    }
    const Grey g = workingGrey(picture);
    if (g.v.empty()) {
        inks.resize(thresholdFactors.size());
        return inks;
    }
    const Grey d = darkness(g);
    const int threshold = inkThreshold(d);
    const std::vector<uchar> peaks = chunkPeaks(d);
    for (double factor : thresholdFactors)
        inks.append(inkAbove(d, peaks, std::max(kMinimumContrast, int(std::lround(threshold * factor)))));
    return inks;
}

int textHeight(const QList<InkBlob>& blobs)
{
    std::vector<std::pair<int, int>> heights;
    long total = 0;
    for (const InkBlob& b : blobs) {
        heights.emplace_back(b.box.height(), b.area);
        total += b.area;
    }
    std::sort(heights.begin(), heights.end());
    long seen = 0;
    for (const auto& [height, area] : heights) {
        seen += area;
        if (3 * seen >= 2 * total)
            return std::max(height, 4);
    }
    return 20;
}

} // namespace saboq::suggest
