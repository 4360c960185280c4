// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/pictures/smoothscaler.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <cstdlib>
#include <random>

using namespace saboq;

namespace {

// Noise: every pixel differs from its neighbours, so any sample or weight off shows. (Format_RGB32
// ignores the random top bytes.)
QImage noise(QSize size, QImage::Format format)
{
    QImage image(size, format);
    // The seed comes from the size alone, so a size gets the same bytes on every run and a failing
    // row can be repeated. For 856 x 536 it is 856 * 7919 + 536 = 6779200.
    std::mt19937 random(quint32(size.width() * 7919 + size.height()));
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        // Runs over bytesPerLine(), not the width, which fits 3 and 4 bytes a pixel alike and
        // fills the padding too: a 33-pixel RGB888 line has 99 bytes of colour and 1 of padding.
        for (int x = 0; x < image.bytesPerLine(); ++x)
            line[x] = uchar(random());
    }
    return image;
}

// The largest difference of one channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b)
{
    // One common format lets both pictures be read as QRgb, whatever format each scaler returned.
    // The loops below take their bounds from left alone, so right must be no smaller.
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

// The reference the tests compare against. IgnoreAspectRatio makes the result exactly the size
// asked for; keeping the ratio would turn 856 x 536 into about 800 x 501 for an 800 x 800 request.
QImage qtScaled(const QImage& picture, QSize size)
{
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

class SmoothScalerTest : public QObject
{
    Q_OBJECT

private slots:
    void smoothScaled_matchesQt_data();
    void smoothScaled_matchesQt();
    void smoothScaled_withPoolBusy_finishesAlone();
};

void SmoothScalerTest::smoothScaled_matchesQt_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<int>("format");

    // Held as an int because the "format" column is declared as int, and Qt Test requires a value
    // of the column's own type.
    const int rgb888 = QImage::Format_RGB888;
    const QSize page(856, 536);
    // clang-format off
    QTest::newRow("page to the primer's panel at 1024x768") << page << QSize(718, 569) << rgb888;
    QTest::newRow("page to 1024x768")                       << page << QSize(1024, 768) << rgb888;
    // One axis shrinks (856 to 800) while the other grows (536 to 800); "wider and lower" below
    // has it the other way round.
    QTest::newRow("page to 800x800")                        << page << QSize(800, 800) << rgb888;
    QTest::newRow("page to 640x480")                        << page << QSize(640, 480) << rgb888;
    QTest::newRow("page, wider and lower")                  << page << QSize(900, 500) << rgb888;
    QTest::newRow("page to exactly half")                   << page << QSize(428, 268) << rgb888;
    QTest::newRow("up both ways, odd sizes")                << QSize(33, 17) << QSize(101, 61) << rgb888;
    QTest::newRow("down both ways, odd sizes")              << QSize(101, 79) << QSize(61, 43) << rgb888;
    QTest::newRow("tiny to large")                          << QSize(7, 5) << QSize(53, 700) << rgb888;
    // With a single source pixel there is no neighbour to blend with on either axis.
    QTest::newRow("one pixel enlarged")                     << QSize(1, 1) << QSize(5, 3) << rgb888;
    QTest::newRow("one column")                             << QSize(1, 7) << QSize(3, 9) << rgb888;
    QTest::newRow("to one pixel")                           << QSize(2, 2) << QSize(1, 1) << rgb888;
    QTest::newRow("same size")                              << page << page << rgb888;
    // Pictures QImage::scaled sends to its own smooth scaler.
    QTest::newRow("reduced by more than half")              << page << QSize(400, 300) << rgb888;
    QTest::newRow("enlarged far across")                    << QSize(7, 5) << QSize(2000, 30) << rgb888;
    QTest::newRow("one row enlarged far down")              << QSize(221, 1) << QSize(683, 1328) << rgb888;
    QTest::newRow("32-bit picture")                         << page << QSize(718, 569) << int(QImage::Format_RGB32);
    // clang-format on
}

void SmoothScalerTest::smoothScaled_matchesQt()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(int, format);
    const QImage picture = noise(from, QImage::Format(format));

    const QImage scaled = smoothScaled(picture, to);

    QCOMPARE(scaled.size(), to);
    QCOMPARE(scaled.hasAlphaChannel(), false);
    // The sizes were compared first: a failed QCOMPARE leaves the function, so pictures of unequal
    // size never get here.
    const int difference = largestDifference(scaled, qtScaled(picture, to));
    // One level of 255 is allowed for rounding; two levels in any channel of any pixel fail the
    // row.
    QVERIFY2(difference <= 1, qPrintable(QStringLiteral("%1 levels apart").arg(difference)));
}

void SmoothScalerTest::smoothScaled_withPoolBusy_finishesAlone()
{
    // The pool's threads decode built-in pictures ahead of need; a page scaled meanwhile must not
    // wait for them.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // With one thread allowed, the single blocked task below occupies the whole pool.
    pool->setMaxThreadCount(1);
    QSemaphore started, release;
    pool->start([&] {
        started.release();
        release.acquire();
    });
    // Waits until the task is really running. Without this the scaling could begin while the
    // pool's thread was still free, and the test would prove nothing.
    started.acquire();
    const QImage picture = noise({856, 536}, QImage::Format_RGB888);

    // The task is let go only after this returns, so a scaler that waited for a pool thread would
    // hang here.
    const QImage scaled = smoothScaled(picture, {718, 569});

    // Comes before any check, because a failed check returns at once and the task uses both local
    // semaphores by reference.
    release.release();
    QVERIFY(pool->waitForDone(10000));
    pool->setMaxThreadCount(threads);
    QVERIFY(largestDifference(scaled, qtScaled(picture, {718, 569})) <= 1);
}

QTEST_MAIN(SmoothScalerTest)
#include "test_smoothscaler.moc"
