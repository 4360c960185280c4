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

// Bands of destination rows handed to the pool: more gained nothing measurable on a page and cost
// handoffs when other work keeps the pool's threads busy.
constexpr int kMostBands = 4;
constexpr int kFewestRowsInBand = 48;

// The raster engine moves every mapped position back by 1/65536 of a pixel before it rounds.
constexpr double kPainterNudge = -1.0 / 65536;

// Enlarged further than this along a row or down a column, a picture is left to Qt: there the
// raster engine no longer steps as followed here (some pixels several levels apart). No page is
// shown so big.
constexpr int kMostWidening = 8;

// Positions are 16.16 fixed point in an int: a longer side is left to Qt.
constexpr int kLongestSide = (1 << 15) - 1;

// The two source samples behind each destination pixel along one axis, and their weights, which
// add up to 256. Outside the picture both samples are the edge.
struct Pairs
{
    std::vector<int> first;
    std::vector<int> second;
    std::vector<quint32> weight; // of the second; the first has 256 minus it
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
    }
    return pairs;
}

// Two pixels of three 8-bit channels mixed, each channel truncated: the outer two channels share
// one multiplication, the middle one has its own, and no channel carries into the next.
inline quint32 mixPacked(quint32 a, quint32 b, quint32 weightB)
{
    const quint32 weightA = 256 - weightB;
    const quint32 outer = (((a & 0xff00ffu) * weightA + (b & 0xff00ffu) * weightB) >> 8) & 0xff00ffu;
    const quint32 middle = (((a & 0xff00u) * weightA + (b & 0xff00u) * weightB) >> 8) & 0xff00u;
    return outer | middle;
}

// The 24-bit sample at p as 0x..BBGGRR: one four-byte read on a little-endian machine (the
// fourth byte belongs to the next sample, or to a spare one, and mixPacked drops it).
inline quint32 sampleAt(const uchar* p)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        quint32 word;
        std::memcpy(&word, p, 4);
        return word;
    }
    return quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

// Two lines of bytes mixed byte by byte, each truncated.
void mixLines(const uchar* a, const uchar* b, quint32 weightB, size_t count, uchar* out)
{
    if (weightB == 0) {
        std::memcpy(out, a, count);
        return;
    }
    const quint32 weightA = 256 - weightB;
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time in 16-bit lanes: a * (256 - w) + b * w stays below 65536.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(short(weightA));
    const __m128i wb = _mm_set1_epi16(short(weightB));
    const auto mix = [&](__m128i lanesA, __m128i lanesB) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lanesA, wa), _mm_mullo_epi16(lanesB, wb)), 8);
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i bytesA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i bytesB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i low = mix(_mm_unpacklo_epi8(bytesA, zero), _mm_unpacklo_epi8(bytesB, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(bytesA, zero), _mm_unpackhi_epi8(bytesB, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = uchar((a[i] * weightA + b[i] * weightB) >> 8);
}

// Where mixing across reads its two samples in a line of 24-bit pixels, and the second's weight.
struct AcrossSample
{
    quint32 firstByte;
    quint32 secondByte;
    quint32 weight;
};

struct Across
{
    std::vector<AcrossSample> samples;
    std::vector<quint16> lanes; // each sample's weight four times, for four 16-bit channel lanes
};

Across acrossSamples(const Pairs& pairs)
{
    Across across;
    across.samples.reserve(pairs.first.size());
    across.lanes.reserve(4 * pairs.first.size());
    for (size_t x = 0; x < pairs.first.size(); ++x) {
        across.samples.push_back(
            {quint32(3 * pairs.first[x]), quint32(3 * pairs.second[x]), pairs.weight[x]});
        across.lanes.insert(across.lanes.end(), 4, quint16(pairs.weight[x]));
    }
    return across;
}

// One line mixed down (0x..BBGGRR samples) mixed across into an opaque destination row.
void mixAcross(const uchar* line, const Across& across, QRgb* out)
{
    const int width = int(across.samples.size());
    const AcrossSample* samples = across.samples.data();
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time, in 16-bit lanes as mixLines mixes bytes; the samples' fourth bytes
    // mix into the alpha lane, which is then set.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const auto mix = [&](__m128i lanesA, __m128i lanesB, __m128i weightB) {
        const __m128i weightA = _mm_sub_epi16(full, weightB);
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(lanesA, weightA), _mm_mullo_epi16(lanesB, weightB)), 8);
    };
    const auto swapRedBlue = [](__m128i lanes) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 0, 1, 2)),
                                   _MM_SHUFFLE(3, 0, 1, 2));
    };
    for (; x + 4 <= width; x += 4) {
        const AcrossSample* s = samples + x;
        const __m128i a =
            _mm_setr_epi32(int(sampleAt(line + s[0].firstByte)), int(sampleAt(line + s[1].firstByte)),
                           int(sampleAt(line + s[2].firstByte)), int(sampleAt(line + s[3].firstByte)));
        const __m128i b =
            _mm_setr_epi32(int(sampleAt(line + s[0].secondByte)), int(sampleAt(line + s[1].secondByte)),
                           int(sampleAt(line + s[2].secondByte)), int(sampleAt(line + s[3].secondByte)));
        const quint16* lanes = across.lanes.data() + 4 * x;
        const __m128i low = swapRedBlue(mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes))));
        const __m128i high = swapRedBlue(mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 8))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < width; ++x) {
        const AcrossSample& sample = samples[x];
        const quint32 bgr =
            mixPacked(sampleAt(line + sample.firstByte), sampleAt(line + sample.secondByte), sample.weight);
        out[x] = 0xff000000u | (bgr & 0xffu) << 16 | (bgr & 0xff00u) | (bgr >> 16 & 0xffu);
    }
}

// Destination rows [first, last), in the painter's order: the two source lines mixed down into
// one, then its samples mixed across. Mixing down runs over whole lines of bytes, so the source
// line a destination row shares with the next is mixed again rather than kept.
void scaleRows(const QImage& from, const Across& across, const Pairs& down, QImage& to, int first, int last)
{
    const size_t lineBytes = size_t(3) * size_t(from.width());
    std::vector<uchar> mixed(lineBytes + 1); // the spare byte for reading the last sample
    for (int y = first; y < last; ++y) {
        mixLines(from.constScanLine(down.first[size_t(y)]), from.constScanLine(down.second[size_t(y)]),
                 down.weight[size_t(y)], lineBytes, mixed.data());
        mixAcross(mixed.data(), across, reinterpret_cast<QRgb*>(to.scanLine(y)));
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
    if (size.isEmpty() || !qtPaintsScaled(picture, size) || size.width() > kMostWidening * picture.width() ||
        size.height() > kMostWidening * picture.height() ||
        std::max(picture.width(), picture.height()) > kLongestSide)
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (picture.size() == size)
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage scaled(size, QImage::Format_RGB32);
    if (scaled.isNull())
        return scaled;
    const Across across = acrossSamples(bilinearPairs(picture.width(), size.width(), true));
    const Pairs down = bilinearPairs(picture.height(), size.height(), false);
    inBands(size.height(),
            [&](int first, int last) { scaleRows(picture, across, down, scaled, first, last); });
    scaled.setDevicePixelRatio(picture.devicePixelRatio());
    return scaled;
}

} // namespace saboq
