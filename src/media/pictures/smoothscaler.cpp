// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "smoothscaler.h"

#include <QRunnable>
#include <QSemaphore>
#include <QSysInfo>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace saboq {

namespace {

// Bands of destination rows handed to the pool: more gains little on a page and costs handoffs
// when other work keeps the pool's threads busy.
constexpr int kMostBands = 4;
constexpr int kFewestRowsInBand = 48;

// The raster engine moves every mapped position back by 1/65536 of a pixel before it rounds.
constexpr double kPainterNudge = -1.0 / 65536;

// Enlarged further than this along a row, a picture is left to Qt: there the raster engine no
// longer steps as followed here (a few pixels one level or more apart). No page is shown so big.
constexpr int kMostWidening = 8;

// The two source samples behind each destination pixel along one axis, and their weights, which
// add up to 256. Outside the picture both samples are the edge.
struct Pairs
{
    std::vector<int> first;
    std::vector<int> second;
    std::vector<quint32> weight; // of the second; the first has 256 minus it
    // The leading pixels whose samples both lie before the last, so that four bytes can be read
    // from each sample of a 24-bit line.
    int wholeWords = 0;
};

// The painter's bilinear filter along one axis, as QImage draws itself scaled: the centre of each
// destination pixel mapped back in 16.16 fixed point, the two samples around it mixed with 8-bit
// weights. Along a row the engine maps the first pixel and steps by a truncated increment; each
// row it maps afresh.
Pairs bilinearPairs(int s, int d, bool stepped)
{
    Pairs pairs;
    pairs.first.reserve(size_t(d));
    pairs.second.reserve(size_t(d));
    pairs.weight.reserve(size_t(d));
    const double inverse = 1.0 / (qreal(d) / qreal(s));
    const int step = int(inverse * 65536);
    int position = 0;
    for (int i = 0; i < d; ++i, position += step) {
        if (i == 0 || !stepped)
            position = int((inverse * (i + 0.5) + kPainterNudge) * 65536) - 0x8000;
        const int whole = position >> 16;
        pairs.first.push_back(std::clamp(whole, 0, s - 1));
        pairs.second.push_back(whole < 0 ? 0 : std::min(whole + 1, s - 1));
        pairs.weight.push_back(quint32(position & 0xffff) >> 8);
        if (pairs.second.back() < s - 1)
            pairs.wholeWords = i + 1;
    }
    return pairs;
}

// Two pixels of three 8-bit channels mixed, each channel truncated: the outer two channels share
// one multiplication, the middle one has its own, and no channel carries into the next.
inline quint32 mixPacked(quint32 a, quint32 b, quint32 weightB)
{
    const quint32 weightA = 256 - weightB;
    const quint32 redBlue = (((a & 0xff00ffu) * weightA + (b & 0xff00ffu) * weightB) >> 8) & 0xff00ffu;
    const quint32 green = (((a & 0xff00u) * weightA + (b & 0xff00u) * weightB) >> 8) & 0xff00u;
    return redBlue | green;
}

// Pixel x of a Format_RGB888 line as 0x00BBGGRR, the order of a four-byte read on a
// little-endian machine: filtered rows keep it, and the last pass turns it into QRgb.
inline quint32 bgr888At(const uchar* line, int x)
{
    const uchar* p = line + 3 * x;
    return quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

// Two filtered rows (0x00BBGGRR) mixed into an opaque destination row.
void mixRows(const quint32* a, const quint32* b, quint32 weightB, int width, QRgb* out)
{
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time, a channel in each 16-bit lane: a * (256 - w) + b * w stays below 65536.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(short(256 - weightB));
    const __m128i wb = _mm_set1_epi16(short(weightB));
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const auto mix = [&](__m128i lanesA, __m128i lanesB) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lanesA, wa), _mm_mullo_epi16(lanesB, wb)), 8);
    };
    const auto swapRedBlue = [](__m128i lanes) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 0, 1, 2)),
                                   _MM_SHUFFLE(3, 0, 1, 2));
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i pixelsA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pixelsB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i low =
            swapRedBlue(mix(_mm_unpacklo_epi8(pixelsA, zero), _mm_unpacklo_epi8(pixelsB, zero)));
        const __m128i high =
            swapRedBlue(mix(_mm_unpackhi_epi8(pixelsA, zero), _mm_unpackhi_epi8(pixelsB, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < width; ++x) {
        const quint32 bgr = mixPacked(a[x], b[x], weightB);
        out[x] = 0xff000000u | (bgr & 0xff) << 16 | (bgr & 0xff00) | (bgr >> 16 & 0xff);
    }
}

// Destination rows [first, last). Each source row is filtered across once into a packed row and
// kept while the next destination row may still need it; the painter filters down first, which
// truncates in the other order, hence at most one level apart.
void scaleRows(const QImage& from, const Pairs& across, const Pairs& down, QImage& to, int first, int last)
{
    const int width = to.width();
    const int words = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? across.wholeWords : 0;
    std::vector<quint32> rows(size_t(2 * width));
    int held[2] = {-1, -1};
    const auto filtered = [&](int source) {
        const int slot = source % 2;
        quint32* row = rows.data() + size_t(slot) * size_t(width);
        if (held[slot] != source) {
            const uchar* line = from.constScanLine(source);
            int x = 0;
            // The fourth byte read belongs to the next sample; mixPacked masks it off.
            for (; x < words; ++x) {
                quint32 a, b;
                std::memcpy(&a, line + 3 * across.first[size_t(x)], 4);
                std::memcpy(&b, line + 3 * across.second[size_t(x)], 4);
                row[x] = mixPacked(a, b, across.weight[size_t(x)]);
            }
            for (; x < width; ++x) {
                row[x] = mixPacked(bgr888At(line, across.first[size_t(x)]),
                                   bgr888At(line, across.second[size_t(x)]), across.weight[size_t(x)]);
            }
            held[slot] = source;
        }
        return row;
    };
    for (int y = first; y < last; ++y) {
        const quint32* a = filtered(down.first[size_t(y)]);
        const quint32* b = filtered(down.second[size_t(y)]);
        mixRows(a, b, down.weight[size_t(y)], width, reinterpret_cast<QRgb*>(to.scanLine(y)));
    }
}

class Band final : public QRunnable
{
public:
    Band(std::function<void()> work, QSemaphore& done) : m_work(std::move(work)), m_done(done)
    {
        setAutoDelete(false);
    }
    void run() override
    {
        m_work();
        m_done.release();
    }

private:
    std::function<void()> m_work;
    QSemaphore& m_done;
};

// Runs work over [0, rows) in bands on the global pool, the calling thread taking the first band
// and, once done, any band no pool thread has started yet, so a busy pool never holds it up.
void inBands(int rows, const std::function<void(int, int)>& work)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int bands = std::min({kMostBands, pool->maxThreadCount() + 1, rows / kFewestRowsInBand});
    if (bands <= 1 || pool->contains(QThread::currentThread())) {
        work(0, rows);
        return;
    }
    QSemaphore done;
    std::vector<std::unique_ptr<Band>> others;
    const auto edge = [&](int band) { return int(qint64(rows) * band / bands); };
    for (int band = 1; band < bands; ++band) {
        const int first = edge(band), last = edge(band + 1);
        others.push_back(std::make_unique<Band>([&work, first, last] { work(first, last); }, done));
        pool->start(others.back().get());
    }
    work(0, edge(1));
    for (const std::unique_ptr<Band>& band : others) {
        if (pool->tryTake(band.get()))
            band->run();
    }
    done.acquire(bands - 1);
}

// QImage::scaled sends 32-bit pictures, pictures reduced by more than half and pictures of a
// megapixel or more to its own smooth scaler, which is vectorised and pooled already; any other
// picture it has the painter draw with bilinear filtering, one thread and one pixel at a time.
bool qtPaintsScaled(const QImage& picture, QSize to)
{
    return picture.format() == QImage::Format_RGB888 && to.width() * 2 >= picture.width() &&
           to.height() * 2 >= picture.height() && qint64(picture.width()) * picture.height() < (1 << 20);
}

} // namespace

QImage smoothScaled(const QImage& picture, QSize size)
{
    if (size.isEmpty() || !qtPaintsScaled(picture, size) || size.width() > kMostWidening * picture.width())
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (picture.size() == size)
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage scaled(size, QImage::Format_RGB32);
    if (scaled.isNull())
        return scaled;
    const Pairs across = bilinearPairs(picture.width(), size.width(), true);
    const Pairs down = bilinearPairs(picture.height(), size.height(), false);
    inBands(size.height(),
            [&](int first, int last) { scaleRows(picture, across, down, scaled, first, last); });
    scaled.setDevicePixelRatio(picture.devicePixelRatio());
    return scaled;
}

} // namespace saboq
