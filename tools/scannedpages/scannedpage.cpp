// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scannedpage.h"

#include "primerdata/pagecatalogue.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace saboq::scanned {

namespace {

// Lengths multiplied by kScale below are in design units. Bare numbers such as the frame's offsets
// and the pen widths of the sketch are scan pixels and would not follow a change of the scale.
constexpr double kScale = 3.0; // scan pixels per design unit: not the working size of the reader
// 428 by 268 design units, so 1284 by 804 scan pixels.
const QSize kScanSize(int(428 * kScale), int(268 * kScale));
const QColor kInk(0x22, 0x1C, 0x18);

// Design coordinates start at 1 and scan pixels at 0: a region at (11, 21) of 30 by 20 becomes a
// rectangle at (30, 60) of 90 by 60. scanPage undoes this when it turns the tilted centres back
// into design units, so the two must change together.
QRectF onScan(const QRect& region)
{
    return QRectF((region.x() - 1) * kScale, (region.y() - 1) * kScale, region.width() * kScale,
                  region.height() * kScale);
}

// Shrinks the font two pixels at a time until the text's advance takes at most nine tenths of the
// rectangle, and leaves that font set on the painter, where printItem reads it back. Text still
// too wide at the smallest size is drawn all the same. An even start stops at 16, an odd one such
// as the 45 used for verses can end at 15.
void drawFitted(QPainter& painter, const QRectF& rect, const QString& text, const QString& family, int size,
                Qt::Alignment alignment)
{
    QFont font(family);
    size = std::max(size, 16);
    font.setPixelSize(size);
    while (size > 16 && QFontMetricsF(font).horizontalAdvance(text) > rect.width() * 0.9) {
        size -= 2;
        font.setPixelSize(size);
    }
    painter.setFont(font);
    painter.drawText(rect, alignment, text);
}

// A primer's little drawing (a sun with its rays) wherever the page leaves room for one.
void drawSketch(QPainter& painter, const QList<Hotspot>& hotspots)
{
    // Largest size first, then from the top down and from left to right in steps of 4 units, so
    // the first free square found is the one used. If even 30 units fit nowhere, the page gets no
    // sketch.
    for (int size = 70; size >= 30; size -= 10) {
        for (int y = 8; y + size <= 262; y += 4) {
            for (int x = 8; x + size <= 422; x += 4) {
                const QRect spot(x, y, size, size);
                // The test is against the hotspot regions with 4 units added on each side, not
                // against drawn pixels, so it can run before any item is printed.
                const bool free = std::none_of(hotspots.begin(), hotspots.end(), [&](const Hotspot& h) {
                    return h.region.adjusted(-4, -4, 4, 4).intersects(spot);
                });
                if (!free)
                    continue;
                const QRectF area = onScan(spot);
                const QPointF centre = area.center();
                // With a quarter of the width as radius, rays ending at 1.9 radii stay inside the
                // square: for 70 units the square is 210 pixels wide, r is 52.5 and a ray ends
                // 99.75 from the centre, short of the edge at 105.
                const double r = area.width() / 4;
                painter.setPen(QPen(kInk, 2.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(centre, r, r);
                for (int ray = 0; ray < 8; ++ray) {
                    const double a = ray * M_PI / 4;
                    painter.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * r,
                                     centre + QPointF(std::cos(a), std::sin(a)) * r * 1.9);
                }
                // Back to the plain ink pen for the text that printed draws next with the same
                // painter.
                painter.setPen(kInk);
                return;
            }
        }
    }
}

QImage printed(const QString& pageId, const QList<Hotspot>& hotspots, const QHash<QString, QString>& items,
               const QString& family)
{
    QImage image(kScanSize, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xEE, 0xDC));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(kInk, 4));
    painter.drawRect(QRectF(10, 10, kScanSize.width() - 20, kScanSize.height() - 20));
    painter.setPen(QPen(kInk, 1.5));
    painter.drawRect(QRectF(18, 18, kScanSize.width() - 36, kScanSize.height() - 36));
    QFont small(QStringLiteral("DejaVu Serif"));
    small.setPixelSize(15);
    painter.setFont(small);
    painter.setPen(kInk);
    const PageRecord* page = PageCatalogue::findPage(pageId);
    painter.drawText(QRectF(0, kScanSize.height() - 17, kScanSize.width(), 16),
                     Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("— %1 —").arg(page ? page->lesson + 3 : 0));

    drawSketch(painter, hotspots);
    for (const Hotspot& h : hotspots) {
        const QRectF box = onScan(h.region).intersected(QRectF(QPointF(), QSizeF(kScanSize)));
        if (h.kind == HotspotKind::Loudspeaker) {
            double limit = kScanSize.width() - 24;
            for (const Hotspot& other : hotspots) {
                if (other.kind == HotspotKind::Loudspeaker &&
                    std::abs(other.region.top() - h.region.top()) < 20 &&
                    other.region.left() > h.region.left())
                    limit = std::min(limit, onScan(other.region).left() - 16);
            }
            // The verse ends (on its left) right beside its loudspeaker, which the courseware draws.
            const QRectF line(box.right() + 4 * kScale, box.center().y() - 12 * kScale,
                              limit - box.right() - 4 * kScale, 24 * kScale);
            drawFitted(painter, line, items.value(h.clip), family, int(15 * kScale),
                       Qt::AlignLeft | Qt::AlignVCenter);
            continue;
        }
        drawFitted(painter, box, items.value(h.clip, QStringLiteral("؟")), family, int(box.height() * 0.55),
                   Qt::AlignCenter);
    }
    return image;
}

// The same turn about the same centre as the painter makes in soiled, clockwise for positive
// angles as y grows downwards. If one changed without the other, the true hotspots would no longer
// lie on the print.
QPointF tilted(QPointF point, double degrees)
{
    const QPointF c(kScanSize.width() / 2.0, kScanSize.height() / 2.0);
    const double a = degrees * M_PI / 180.0;
    const double dx = point.x() - c.x(), dy = point.y() - c.y();
    return QPointF(c.x() + std::cos(a) * dx - std::sin(a) * dy, c.y() + std::sin(a) * dx + std::cos(a) * dy);
}

QImage soiled(const QImage& clean, const ScanStyle& style)
{
    QRandomGenerator random(style.seed);
    // Tilt about the middle, the paper showing where the sheet does not reach.
    QImage tiltedImage(kScanSize, QImage::Format_RGB32);
    tiltedImage.fill(QColor(0xF4, 0xEE, 0xDC));
    {
        QPainter painter(&tiltedImage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(kScanSize.width() / 2.0, kScanSize.height() / 2.0);
        painter.rotate(style.tiltDegrees);
        painter.translate(-kScanSize.width() / 2.0, -kScanSize.height() / 2.0);
        painter.drawImage(0, 0, clean);
    }
    // A slight blur: down to two thirds and back.
    QImage blurred = tiltedImage.scaled(kScanSize * 2 / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(kScanSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    // Uneven light: darker towards one corner and along the binding, grain everywhere.
    const double cornerX = random.bounded(2) ? 0 : kScanSize.width(),
                 cornerY = random.bounded(2) ? 0 : kScanSize.height();
    const double diagonal = std::hypot(kScanSize.width(), kScanSize.height());
    for (int y = 0; y < blurred.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(blurred.scanLine(y));
        for (int x = 0; x < blurred.width(); ++x) {
            const double shade = 0.72 + 0.28 * std::hypot(x - cornerX, y - cornerY) / diagonal -
                                 0.12 * std::exp(-double(x) / 40.0);
            const double grain = (random.generateDouble() + random.generateDouble() - 1.0) * 18;
            auto channel = [&](int v) { return std::clamp(int(v * shade + grain), 0, 255); };
            line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
    // Specks of dust and dirt.
    QPainter painter(&blurred);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor(0x40, 0x38, 0x30, 120 + int(random.bounded(120))));
        const double r = 0.6 + random.generateDouble() * 1.6;
        painter.drawEllipse(QPointF(random.bounded(kScanSize.width()), random.bounded(kScanSize.height())), r,
                            r);
    }
    return blurred;
}

} // namespace

// A file that cannot be opened gives an empty table, the same as a file without items.
QHash<QString, QString> readItemTexts(const QString& path)
{
    QHash<QString, QString> items;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QString clip = line.section(u'\t', 0, 0);
        // Lines whose first field is not a clip id, blank ones among them, are passed over.
        // Further tabs stay part of the text, and a clip listed twice keeps its last text.
        if (PageCatalogue::isClipId(clip))
            items.insert(clip, line.section(u'\t', 1).trimmed());
    }
    return items;
}

QStringList scanFonts()
{
    QStringList families;
    for (const char* path : {"/usr/share/fonts/truetype/scheherazade/Scheherazade-Regular.ttf",
                             "/usr/share/fonts/truetype/kacst/KacstNaskh.ttf",
                             "/usr/share/fonts/truetype/kacst/KacstBook.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        // A font that is missing or cannot be loaded gives -1 and is left out, so the list can be
        // shorter than the paths or empty.
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return families;
}

ScannedPage scanPage(const QString& pageId, const QList<Hotspot>& hotspots,
                     const QHash<QString, QString>& items, const ScanStyle& style)
{
    ScannedPage scan;
    const QImage picture = soiled(printed(pageId, hotspots, items, style.fontFamily), style);
    QBuffer buffer(&scan.jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", style.jpegQuality);
    scan.picture = QImage::fromData(scan.jpeg, "JPEG");
    for (Hotspot h : hotspots) {
        const QPointF centre = tilted(onScan(h.region).center(), style.tiltDegrees);
        const QPointF design(1 + centre.x() / kScale, 1 + centre.y() / kScale);
        h.region.moveCenter(design.toPoint());
        scan.truth.append(h);
    }
    return scan;
}

} // namespace saboq::scanned
