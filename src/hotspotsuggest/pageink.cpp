// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pageink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace saboq::suggest {

namespace {

constexpr int kBlock = 16;           // background is estimated per block of this many pixels square
constexpr int kMinimumContrast = 18; // below this a darker patch is paper grain, whatever the page
constexpr double kMaxTiltDegrees = 3.0;

struct Grey
{
    int width = 0, height = 0;
    std::vector<int> v;
    int at(int x, int y) const { return v[std::size_t(y) * width + x]; }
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
            out[x] = uchar((in[0] * 11 + in[1] * 16 + in[2] * 5) / 32);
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

// The picture in grey. One far larger than the working size is first averaged down a line at a
// time, by whole blocks of pixels, to at most twice that size, so that no copy of it at full size
// is ever made.
QImage reducedGrey(const QImage& picture)
{
    const int w = picture.width(), h = picture.height();
    const int fx = std::max(1, w / (2 * PageInk::kWorkingSize.width()));
    const int fy = std::max(1, h / (2 * PageInk::kWorkingSize.height()));
    const int rw = w / fx, rh = h / fy;
    QImage reduced(rw, rh, QImage::Format_Grayscale8);
    if (reduced.isNull())
        return reduced;
    if (fx == 1 && fy == 1) {
        for (int y = 0; y < h; ++y)
            greyLine(picture, y, w, reduced.scanLine(y));
        return reduced;
    }
    std::vector<int> sums(std::size_t(rw), 0);
    std::vector<uchar> line(std::size_t(rw) * fx);
    for (int ry = 0; ry < rh; ++ry) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = ry * fy; y < (ry + 1) * fy; ++y) {
            greyLine(picture, y, rw * fx, line.data());
            for (int x = 0; x < rw * fx; ++x)
                sums[std::size_t(x / fx)] += line[std::size_t(x)];
        }
        uchar* out = reduced.scanLine(ry);
        for (int x = 0; x < rw; ++x)
            out[x] = uchar(sums[std::size_t(x)] / (fx * fy));
    }
    return reduced;
}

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

// A grey picture at least as large as the working size each way, averaged down to it.
Grey areaReduced(const QImage& grey, QSize size)
{
    const int sw = grey.width(), sh = grey.height(), tw = size.width(), th = size.height();
    const Taps across = areaTaps(sw, tw), down = areaTaps(sh, th);
    // Each line reduced across first, in sixteenths of a grey level. Every target pixel takes the
    // same number of taps, the ones past its span weighing nothing, so the loops have no branches.
    const int n = across.stride;
    std::vector<int> lines(std::size_t(sh) * tw);
    for (int y = 0; y < sh; ++y) {
        const uchar* in = grey.constScanLine(y);
        int* out = &lines[std::size_t(y) * tw];
        for (int o = 0; o < tw; ++o) {
            const int first = std::min(across.first[std::size_t(o)], sw - n);
            const int shift = across.first[std::size_t(o)] - first;
            const int* w = &across.weight[std::size_t(o) * n];
            int sum = 0;
            for (int i = shift; i < n; ++i)
                sum += w[i - shift] * in[first + i];
            out[o] = (sum + 128) >> 8;
        }
    }
    Grey g{tw, th, std::vector<int>(std::size_t(tw) * th)};
    std::vector<int> sums(static_cast<std::size_t>(tw));
    for (int o = 0; o < th; ++o) {
        std::fill(sums.begin(), sums.end(), 0);
        const int* w = &down.weight[std::size_t(o) * down.stride];
        for (int i = 0; i < down.count[std::size_t(o)]; ++i) {
            const int* line = &lines[std::size_t(down.first[std::size_t(o)] + i) * tw];
            const int weight = w[i];
            for (int x = 0; x < tw; ++x)
                sums[std::size_t(x)] += weight * line[x];
        }
        int* out = &g.v[std::size_t(o) * tw];
        for (int x = 0; x < tw; ++x)
            out[x] = (sums[std::size_t(x)] + 32768) >> 16;
    }
    return g;
}

Grey workingGrey(const QImage& picture)
{
    const QImage reduced = reducedGrey(picture);
    const QSize size = PageInk::kWorkingSize;
    if (reduced.width() >= size.width() && reduced.height() >= size.height())
        return areaReduced(reduced, size);
    // A small picture is stretched up smoothly.
    const QImage grey = reduced.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Grey g{grey.width(), grey.height(), {}};
    g.v.resize(std::size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < g.width; ++x)
            g.v[std::size_t(y) * g.width + x] = line[x];
    }
    return g;
}

// The paper's own tone at every pixel: the bright end of each block, widened over its neighbours so
// that a block filled by a thick stroke takes the paper around it, then blurred and interpolated.
Grey paperTone(const Grey& g)
{
    const int gw = (g.width + kBlock - 1) / kBlock, gh = (g.height + kBlock - 1) / kBlock;
    std::vector<double> block(std::size_t(gw) * gh);
    for (int by = 0; by < gh; ++by) {
        for (int bx = 0; bx < gw; ++bx) {
            std::array<int, 256> histogram{};
            int count = 0;
            for (int y = by * kBlock; y < std::min(g.height, (by + 1) * kBlock); ++y)
                for (int x = bx * kBlock; x < std::min(g.width, (bx + 1) * kBlock); ++x, ++count)
                    ++histogram[std::size_t(g.at(x, y))];
            int seen = 0, level = 255;
            for (int t = 255; t >= 0; --t) {
                seen += histogram[std::size_t(t)];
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
    block = filtered(filtered(block, true), false);

    // Bilinear between the blocks' centres: down each column of blocks first, then along the line.
    Grey tone{g.width, g.height, std::vector<int>(g.v.size())};
    std::vector<int> x0s(std::size_t(g.width)), x1s(std::size_t(g.width));
    std::vector<double> wxs(std::size_t(g.width));
    for (int x = 0; x < g.width; ++x) {
        const double fx = std::clamp((x + 0.5) / kBlock - 0.5, 0.0, gw - 1.0);
        x0s[std::size_t(x)] = int(fx);
        x1s[std::size_t(x)] = std::min(int(fx) + 1, gw - 1);
        wxs[std::size_t(x)] = fx - int(fx);
    }
    std::vector<double> column(static_cast<std::size_t>(gw));
    for (int y = 0; y < g.height; ++y) {
        const double fy = std::clamp((y + 0.5) / kBlock - 0.5, 0.0, gh - 1.0);
        const int y0 = int(fy), y1 = std::min(y0 + 1, gh - 1);
        const double wy = fy - y0;
        for (int bx = 0; bx < gw; ++bx)
            column[std::size_t(bx)] =
                block[std::size_t(y0) * gw + bx] * (1 - wy) + block[std::size_t(y1) * gw + bx] * wy;
        int* out = &tone.v[std::size_t(y) * g.width];
        for (int x = 0; x < g.width; ++x) {
            const double wx = wxs[std::size_t(x)];
            out[x] = int(column[std::size_t(x0s[std::size_t(x)])] * (1 - wx) +
                         column[std::size_t(x1s[std::size_t(x)])] * wx);
        }
    }
    return tone;
}

// How much darker than its paper each pixel is, over a 3 x 3 neighbourhood so that grain averages out
// (a separable box sum, the edges repeating their outermost pixels).
std::vector<int> darkness(const Grey& g, const Grey& tone)
{
    const int w = g.width, h = g.height;
    std::vector<int> rows(g.v.size());
    for (int y = 0; y < h; ++y) {
        const int* in = &g.v[std::size_t(y) * w];
        int* out = &rows[std::size_t(y) * w];
        out[0] = in[0] + in[0] + in[std::min(1, w - 1)];
        for (int x = 1; x + 1 < w; ++x)
            out[x] = in[x - 1] + in[x] + in[x + 1];
        if (w > 1)
            out[w - 1] = in[w - 2] + in[w - 1] + in[w - 1];
    }
    std::vector<int> d(g.v.size());
    for (int y = 0; y < h; ++y) {
        const int* above = &rows[std::size_t(std::max(y - 1, 0)) * w];
        const int* here = &rows[std::size_t(y) * w];
        const int* below = &rows[std::size_t(std::min(y + 1, h - 1)) * w];
        const int* paper = &tone.v[std::size_t(y) * w];
        int* out = &d[std::size_t(y) * w];
        for (int x = 0; x < w; ++x)
            out[x] = std::max(0, paper[x] - (above[x] + here[x] + below[x]) / 9);
    }
    return d;
}

int inkThreshold(const std::vector<int>& d)
{
    std::array<int, 256> histogram{};
    for (int value : d)
        ++histogram[std::size_t(std::min(value, 255))];
    // The strongest ink present: the darkest three pixels in a thousand.
    int seen = 0, strong = 255;
    for (int t = 255; t >= 0; --t) {
        seen += histogram[std::size_t(t)];
        if (seen * 1000 >= int(d.size()) * 3) {
            strong = t;
            break;
        }
    }
    return std::max(kMinimumContrast, int(strong * 0.4));
}

struct InkPixel
{
    int x, y, blob;
};

// How sharp the rows of the print stand when it is turned by angle: the sum of squares of its
// horizontal projection, taking every step-th ink pixel.
double profileSharpness(const std::vector<InkPixel>& pixels, double angle, QPointF centre, int height,
                        int step)
{
    const double s = std::sin(angle), c = std::cos(angle);
    const double offset = height / 2 + centre.y() + 0.5;
    std::vector<int> profile(std::size_t(height) * 2, 0);
    for (std::size_t i = 0; i < pixels.size(); i += std::size_t(step)) {
        const InkPixel& p = pixels[i];
        const int y = int(offset + s * (p.x - centre.x()) + c * (p.y - centre.y()));
        if (y >= 0 && y < int(profile.size()))
            ++profile[std::size_t(y)];
    }
    double score = 0;
    for (int n : profile)
        score += double(n) * n;
    return score;
}

} // namespace

QPointF PageInk::unstraightened(QPointF point) const
{
    const double a = tiltDegrees * std::numbers::pi / 180.0;
    const QPointF c(kWorkingSize.width() / 2.0, kWorkingSize.height() / 2.0);
    const double dx = point.x() - c.x(), dy = point.y() - c.y();
    return QPointF(c.x() + std::cos(a) * dx + std::sin(a) * dy, c.y() - std::sin(a) * dx + std::cos(a) * dy);
}

PageInk readPageInk(const QImage& picture)
{
    return readPageInkAt(picture, {1.0}).value(0);
}

namespace {

PageInk inkAbove(const std::vector<int>& d, int w, int h, int threshold)
{
    PageInk ink;

    std::vector<int> label(d.size(), -1);
    std::vector<QRect> boxes;
    std::vector<int> areas;
    std::vector<int> stack;
    for (int start = 0; start < int(d.size()); ++start) {
        if (d[std::size_t(start)] < threshold || label[std::size_t(start)] >= 0)
            continue;
        const int id = int(boxes.size());
        int x0 = w, y0 = h, x1 = -1, y1 = -1, area = 0;
        stack.push_back(start);
        label[std::size_t(start)] = id;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            ++area;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                        continue;
                    const int next = yy * w + xx;
                    if (d[std::size_t(next)] >= threshold && label[std::size_t(next)] < 0) {
                        label[std::size_t(next)] = id;
                        stack.push_back(next);
                    }
                }
            }
        }
        boxes.push_back(QRect(QPoint(x0, y0), QPoint(x1, y1)));
        areas.push_back(area);
    }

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
                                 longer >= 30 * PageInk::kPixelsPerUnit && areas[i] * 8 < b.width() * b.height();
        kept[i] = areas[i] >= 3 && !spansPage && !rule && !corner && !frameCrumb && !frameCorner;
    }

    std::vector<InkPixel> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const int id = label[std::size_t(y) * w + x]; id >= 0 && kept[std::size_t(id)])
                pixels.push_back({x, y, id});

    const QPointF centre(w / 2.0, h / 2.0);
    const double radian = std::numbers::pi / 180.0;
    // Coarse to fine: the sharpness changes smoothly with the angle near its peak.
    double best = 0;
    double from = -kMaxTiltDegrees, to = kMaxTiltDegrees;
    for (const auto& [stepDegrees, everyNth] : {std::pair{0.2, 3}, std::pair{0.04, 2}, std::pair{0.01, 1}}) {
        double bestScore = -1;
        for (double deg = from; deg <= to + 1e-9; deg += stepDegrees) {
            const double score = profileSharpness(pixels, deg * radian, centre, h, everyNth);
            if (score > bestScore)
                bestScore = score, best = deg;
        }
        from = best - stepDegrees, to = best + stepDegrees;
    }
    ink.tiltDegrees = best;

    const double s = std::sin(best * radian), c = std::cos(best * radian);
    std::vector<double> minX(boxes.size(), 1e9), minY(boxes.size(), 1e9), maxX(boxes.size(), -1e9),
        maxY(boxes.size(), -1e9);
    for (const InkPixel& p : pixels) {
        const double dx = p.x - centre.x(), dy = p.y - centre.y();
        const double x = centre.x() + c * dx - s * dy, y = centre.y() + s * dx + c * dy;
        const auto i = std::size_t(p.blob);
        minX[i] = std::min(minX[i], x), maxX[i] = std::max(maxX[i], x);
        minY[i] = std::min(minY[i], y), maxY[i] = std::max(maxY[i], y);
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
    const std::vector<int> d = darkness(g, paperTone(g));
    const int threshold = inkThreshold(d);
    for (double factor : thresholdFactors)
        inks.append(
            inkAbove(d, g.width, g.height, std::max(kMinimumContrast, int(std::lround(threshold * factor)))));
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
