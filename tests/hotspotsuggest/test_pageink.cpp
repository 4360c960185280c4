// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pageink.h"
#include "primerdata/hotspottable.h"
#include "scannedpage.h"

#include <QPainter>
#include <QTest>

using namespace saboq;

namespace {

// One figure for the blobs of a reading, their order included: any box or area that moves changes it.
quint32 blobSum(const QList<suggest::InkBlob>& blobs)
{
    quint32 sum = 2166136261u;
    for (const suggest::InkBlob& b : blobs)
        for (int value : {b.box.left(), b.box.top(), b.box.right(), b.box.bottom(), b.area})
            sum = (sum ^ quint32(value)) * 16777619u;
    return sum;
}

// Paper with shapes of ink drawn at the working size, so that they reach the reading unscaled.
QImage drawnPage()
{
    QImage page(suggest::PageInk::kWorkingSize, QImage::Format_RGB32);
    page.fill(qRgb(225, 222, 215));
    QPainter painter(&page);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(0, 0, 856, 3);     // a frame line along the top: gone
    painter.drawRect(100, 200, 400, 2); // a rule: gone
    painter.drawRect(300, 300, 1, 1);   // a speck: gone
    painter.drawRect(200, 100, 30, 20); // a block
    painter.drawRect(240, 80, 10, 10);  // a square above and right of it, found before it
    painter.drawRect(100, 120, 8, 8);   // two squares meeting at a corner: one blob
    painter.drawRect(108, 128, 8, 8);
    painter.drawRect(400, 120, 4, 30); // a U, its arms joined only at the foot: one blob
    painter.drawRect(420, 120, 4, 30);
    painter.drawRect(400, 150, 24, 4);
    painter.drawEllipse(QPointF(600, 400), 25, 15);
    painter.end();
    return page;
}

} // namespace

class TestPageInk final : public QObject
{
    Q_OBJECT

private slots:
    void drawnShapes_giveTheirBlobsInReadingOrder();
    void scan_givesTheSameInkAsBefore_data();
    void scan_givesTheSameInkAsBefore();
};

void TestPageInk::drawnShapes_giveTheirBlobsInReadingOrder()
{
    // With no lines of print to level, the tilt search ends past its outermost coarse step, and every
    // box is given turned by that much.
    const suggest::PageInk ink = suggest::readPageInk(drawnPage());
    QList<QRect> boxes;
    QList<int> areas;
    for (const suggest::InkBlob& b : ink.blobs)
        boxes << b.box, areas << b.area;
    QCOMPARE(ink.tiltDegrees, -3.1900000000000004);
    QCOMPARE(boxes, (QList<QRect>{QRect(229, 90, 12, 11), QRect(191, 111, 32, 22), QRect(92, 138, 18, 17),
                                  QRect(391, 120, 27, 36), QRect(581, 375, 52, 31)}));
    QCOMPARE(areas, (QList<int>{100, 600, 130, 338, 1170}));
}

void TestPageInk::scan_givesTheSameInkAsBefore_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("font");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<int>("grain");
    QTest::addColumn<QList<int>>("counts"); // at the thresholds 1, 0.7 and 1.4
    QTest::addColumn<double>("measuredTilt");
    QTest::addColumn<quint32>("sum");
    QTest::newRow("04.1, first face, turned 1.5 degrees")
        << QStringLiteral("04.1") << 0 << 1.5 << 18 << QList<int>{136, 128, 158} << -1.6799999999999993
        << quint32(905393921u);
    QTest::newRow("12.2, second face, turned -0.9 degrees, heavy grain")
        << QStringLiteral("12.2") << 1 << -0.9 << 30 << QList<int>{176, 164, 143} << 0.71000000000000063
        << quint32(3028468667u);
}

// Exact figures of two scans' reading, their blobs' boxes and areas in order summed up in one: a
// change that is only meant to make the reading faster must leave every one of them as it is.
void TestPageInk::scan_givesTheSameInkAsBefore()
{
    QFETCH(QString, page);
    QFETCH(int, font);
    QFETCH(double, tilt);
    QFETCH(int, grain);
    QFETCH(QList<int>, counts);
    QFETCH(double, measuredTilt);
    QFETCH(quint32, sum);
    const QStringList fonts = scanned::scanFonts();
    if (font >= fonts.size())
        QSKIP("the scan faces are not all installed (scripts/install-deps)");
    scanned::ScanStyle style;
    style.fontFamily = fonts[font];
    style.tiltDegrees = tilt;
    style.grain = grain;
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    const scanned::ScannedPage scan = scanned::scanPage(
        page, builtIn.page(page), scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV)), style);
    const QList<suggest::PageInk> inks = suggest::readPageInkAt(scan.picture, {1.0, 0.7, 1.4});
    QList<int> found;
    for (const suggest::PageInk& ink : inks)
        found << int(ink.blobs.size());
    QCOMPARE(found, counts);
    QCOMPARE(inks[0].tiltDegrees, measuredTilt);
    QCOMPARE(blobSum(inks[0].blobs), sum);
}

QTEST_MAIN(TestPageInk)
#include "test_pageink.moc"
