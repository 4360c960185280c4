// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scannedpage.h"

#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace saboq::scanned {

// Region coordinates count from 1, so unit 1 lands on pixel 0: at scale 3 a region at x 101, 40
// wide, starts at pixel 300 and is 120 pixels wide. scanPage undoes this with 1 + pixel / kScale,
// so the two must change together.
QRectF onPage(const QRect& region, double scale)
{
    return QRectF((region.x() - 1) * scale, (region.y() - 1) * scale, region.width() * scale,
                  region.height() * scale);
}

// Loudspeakers share a line when their tops differ by less than 20 units. The loudspeaker itself
// needs no special case, since its own left edge is not greater than itself.
double loudspeakerLineEnd(const QList<Hotspot>& hotspots, const Hotspot& loudspeaker, double scale,
                          double pageRight, double gap)
{
    // Starting from the page's limit and taking the minimum means that the nearest loudspeaker on
    // the right decides, whatever the order of the list, and that the result never passes
    // pageRight.
    double end = pageRight;
    for (const Hotspot& other : hotspots) {
        if (other.kind == HotspotKind::Loudspeaker &&
            std::abs(other.region.top() - loudspeaker.region.top()) < 20 &&
            other.region.left() > loudspeaker.region.left())
            end = std::min(end, onPage(other.region, scale).left() - gap);
    }
    return end;
}

void drawFitted(QPainter& painter, const QRectF& rect, const QString& text, const QString& family, int size,
                int smallest, double widthShare, Qt::Alignment alignment)
{
    QFont font(family);
    // A very flat box can suggest a size of 0, which is no valid pixel size, so the start is
    // raised to smallest first. Text still too wide at the smallest size is drawn all the same.
    size = std::max(size, smallest);
    font.setPixelSize(size);
    while (size > smallest && QFontMetricsF(font).horizontalAdvance(text) > rect.width() * widthShare) {
        size -= 2;
        font.setPixelSize(size);
    }
    // The painter keeps the fitted font after the call. printItem relies on this: it reads
    // painter.font() to work out where the ink went.
    painter.setFont(font);
    painter.drawText(rect, alignment, text);
}

namespace {

constexpr double kScale = 3.0; // scan pixels per design unit: not the working size of the reader
// 1284 by 804 pixels. The tilt, the bow and the paper's edges are all reckoned from this size,
// before a phone's picture is halved.
const QSize kScanSize(int(428 * kScale), int(268 * kScale));
const QColor kInk(0x22, 0x1C, 0x18);

QRectF onScan(const QRect& region)
{
    return onPage(region, kScale);
}

// Scanned print: not smaller than 16 pixels, within nine tenths of its box.
void drawFitted(QPainter& painter, const QRectF& rect, const QString& text, const QString& family, int size,
                Qt::Alignment alignment)
{
    // The qualifier is needed: a plain call would find just the six-parameter overload in this
    // unnamed namespace, which hides the outer one.
    scanned::drawFitted(painter, rect, text, family, size, 16, 0.9, alignment);
}

// A primer's little drawing (a sun with its rays) wherever the page leaves room for one.
void drawSketch(QPainter& painter, const QList<Hotspot>& hotspots)
{
    // The largest size is tried over the whole page before the next smaller one, each from the top
    // row down and from left to right. The first free spot is used; a page with no free square of
    // 30 units gets no drawing.
    for (int size = 70; size >= 30; size -= 10) {
        for (int y = 8; y + size <= 262; y += 4) {
            for (int x = 8; x + size <= 422; x += 4) {
                const QRect spot(x, y, size, size);
                // Only the hotspots are known here, not the ink, so a spot counts as free when it
                // stays clear of every region widened by 4 units.
                const bool free = std::none_of(hotspots.begin(), hotspots.end(), [&](const Hotspot& h) {
                    return h.region.adjusted(-4, -4, 4, 4).intersects(spot);
                });
                if (!free)
                    continue;
                const QRectF area = onScan(spot);
                const QPointF centre = area.center();
                // The rays end at 1.9 times this radius, which keeps the sun inside its square: a
                // spot of 70 units is 210 pixels wide, the radius is 52.5 and the rays reach 99.75
                // of the 105 pixels to the side.
                const double r = area.width() / 4;
                painter.setPen(QPen(kInk, 2.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(centre, r, r);
                for (int ray = 0; ray < 8; ++ray) {
                    const double a = ray * M_PI / 4;
                    painter.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * r,
                                     centre + QPointF(std::cos(a), std::sin(a)) * r * 1.9);
                }
                // Text is drawn in the painter's pen, so the plain ink pen is put back for what
                // printed draws next.
                painter.setPen(kInk);
                return;
            }
        }
    }
}

// Prints an item in the box and returns the ink's box. letterHeight 0: at a size the box suggests,
// centred as a line of text; else with its ink that many scan pixels tall, unless the box is too
// narrow for it, and centred on the box.
QRectF printItem(QPainter& painter, const QRectF& box, const QString& text, const QString& family,
                 double letterHeight)
{
    if (letterHeight <= 0) {
        drawFitted(painter, box, text, family, int(box.height() * 0.55), Qt::AlignCenter);
        const QFontMetricsF metrics(painter.font());
        // Qt.AlignCenter centres the line's ascent plus descent, not its ink, so the baseline is
        // found the same way: with the middle at 100, ascent 30 and descent 10, the line's top is
        // 80 and the baseline 110. The ink's box is then moved there from its place relative to
        // the baseline.
        const double baseline =
            box.center().y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
        return metrics.tightBoundingRect(text).translated(
            box.center().x() - metrics.horizontalAdvance(text) / 2, baseline);
    }
    // The text is outlined once at this size and the outline scaled, because a font's pixel size
    // does not say how tall the ink of a given word is. The value itself cancels out in the scale.
    constexpr double kLayoutSize = 100;
    QFont font(family);
    font.setPixelSize(int(kLayoutSize));
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    // Text without ink, such as an empty string, would divide by zero below. The empty box
    // returned also tells printed to give the item no tail.
    if (ink.isEmpty())
        return {};
    // The smaller factor wins, so width limits height: ink 50 tall and 120 wide, wanted 105 tall
    // in a box 200 wide, gives 2.1 for the height but 190 / 120 = 1.58 for the width, and comes
    // out about 79 tall.
    const double scale = std::min(letterHeight / ink.height(), box.width() * 0.95 / ink.width());
    // The last call acts on the points first: the ink's middle goes to the origin, is scaled
    // there, then moves to the middle of the box. In another order the scaling would also shift
    // the ink.
    QTransform placed;
    placed.translate(box.center().x(), box.center().y());
    placed.scale(scale, scale);
    placed.translate(-ink.center().x(), -ink.center().y());
    const QPainterPath shown = placed.map(path);
    painter.fillPath(shown, kInk);
    return shown.boundingRect();
}

// A tail like that of ع or ي: down from the lower left of the item's ink and curling left, most of
// the way to the ink of the row below.
void drawTail(QPainter& painter, const QRectF& ink, const QList<QRectF>& inks)
{
    const QPointF start(ink.left() + ink.width() * 0.3, ink.bottom() - ink.height() * 0.15);
    // Room starts as the distance to 24 pixels above the sheet's bottom and shrinks to the nearest
    // ink that the tail would meet. The item's own ink never counts, as its top is not below its
    // bottom, and neither do the empty boxes of items without ink.
    double room = kScanSize.height() - 24 - ink.bottom();
    for (const QRectF& other : inks) {
        const bool under = other.top() > ink.bottom() && other.right() > ink.left() - ink.width() * 0.3 &&
                           other.left() < start.x() + 4;
        if (under)
            room = std::min(room, other.top() - ink.bottom());
    }
    // A tail takes 70 percent of the room, at most 60 pixels, so it does not touch the row below:
    // 50 pixels of room give a tail of 35. Under 9 pixels it would be a mere stub and is left out;
    // this also covers negative room.
    const double reach = std::min(room * 0.7, 20 * kScale);
    if (reach < 3 * kScale)
        return;
    const QPointF end(ink.left() - ink.width() * 0.1, ink.bottom() + reach);
    QPainterPath tail(start);
    // The first curve falls from the letter and bends left to the lowest point; the second lifts
    // the tip again by three tenths of the reach.
    tail.quadTo(QPointF(start.x() + ink.width() * 0.1, end.y()), end);
    tail.quadTo(QPointF(end.x() - 6, end.y() - 2), QPointF(end.x() - 8, end.y() - reach * 0.3));
    painter.strokePath(tail, QPen(kInk, std::max(2.5, ink.height() * 0.07), Qt::SolidLine, Qt::RoundCap));
}

// Whether the square holds no ink (with a margin): only paper may lie under a new mark.
bool blank(const QImage& image, const QRectF& area)
{
    const QRect r = area.toAlignedRect().adjusted(-9, -9, 9, 9).intersected(image.rect());
    // An area whose margin leaves the image was clipped above and is refused, so a mark is not
    // placed hard against the edge.
    if (r != area.toAlignedRect().adjusted(-9, -9, 9, 9))
        return false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Reading lines as QRgb needs a 32-bit image, which printed provides. constScanLine does
        // not detach, so the image can be tested while a painter is still open on it.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The paper's grey is about 237 and the ink's about 29, so 180 lets the faintest edges of
        // smoothed strokes pass as paper. Ink in the margin counts as much as ink in the area
        // itself.
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(line[x]) < 180)
                return false;
    }
    return true;
}

void drawOrnament(QPainter& painter, const QImage& image, Ornament ornament)
{
    const double margin = 26;
    for (double size = 40 * kScale; size >= 20 * kScale; size -= 5 * kScale) {
        for (const QPointF corner :
             {QPointF(margin, margin), QPointF(kScanSize.width() - margin - size, margin),
              QPointF(margin, kScanSize.height() - margin - size),
              QPointF(kScanSize.width() - margin - size, kScanSize.height() - margin - size)}) {
            const QRectF area(corner, QSizeF(size, size));
            if (!blank(image, area))
                continue;
            const QPointF centre = area.center();
            const double r = size / 2;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kInk, 1.2 * kScale));
            if (ornament == Ornament::Ring) {
                painter.drawEllipse(centre, r * 0.95, r * 0.95);
                painter.drawEllipse(centre, r * 0.65, r * 0.65);
            } else {
                for (int petal = 0; petal < 8; ++petal) {
                    painter.save();
                    painter.translate(centre);
                    painter.rotate(petal * 45.0);
                    painter.drawEllipse(QPointF(r * 0.5, 0), r * 0.45, r * 0.18);
                    painter.restore();
                }
                painter.setBrush(kInk);
                painter.drawEllipse(centre, r * 0.12, r * 0.12);
            }
            painter.setBrush(Qt::NoBrush);
            return;
        }
    }
}

// The page number in Arabic-Indic digits, centred under the print, or over it where the print
// leaves no room below; drawn small where neither is free.
bool drawLargePageNumber(QPainter& painter, const QImage& image, int number, const QString& family)
{
    QString digits;
    // Each decimal digit is moved to the block starting at U+0660, so 12 becomes U+0661 U+0662.
    // The number must not be negative, since a minus sign has no digit value.
    for (QChar c : QString::number(number))
        digits += QChar(0x0660 + c.digitValue());
    for (const double top : {kScanSize.height() - 26 - 12 * kScale, 26.0}) {
        const QRectF band(kScanSize.width() / 2.0 - 15 * kScale, top, 30 * kScale, 12 * kScale);
        if (!blank(image, band))
            continue;
        printItem(painter, band, digits, family, 10 * kScale);
        return true;
    }
    return false;
}

// The rows' items moved apart about each row's middle, keeping 4 units from the page's sides.
QList<Hotspot> spreadRows(const QList<Hotspot>& hotspots, double spread)
{
    // The copy keeps the list's order while readingRows groups the items by row. The two are
    // matched by position below, so positions must be unique on a page.
    QList<Hotspot> moved = hotspots;
    if (spread <= 1.0)
        return moved;
    for (const QList<Hotspot>& row : readingRows(hotspots)) {
        // A lone item is already in its row's middle. Rows of loudspeakers stay put, as their
        // lines of text are laid out from the loudspeakers' places.
        if (row.size() < 2 || row.first().kind == HotspotKind::Loudspeaker)
            continue;
        double low = 1e9, high = -1e9;
        // QRect::right() is the last column inside the region, hence the 1 added to get its outer
        // edge.
        for (const Hotspot& h : row)
            low = std::min(low, double(h.region.left())), high = std::max(high, h.region.right() + 1.0);
        const double middle = (low + high) / 2, half = (high - low) / 2;
        const double room = std::min(middle - 4, 426 - middle);
        // A row from 100 to 300 has its middle at 200, half 100 and room 196, so 1.96 is cut to a
        // spread of 1.6, and an item centred at 120 moves to 200 - 80 * 1.6 = 72. The lower bound
        // of 1 keeps a row already past the limits from being squeezed. The early return ensures
        // that the bounds of clamp are in order.
        const double factor = std::clamp(room / half, 1.0, spread);
        for (const Hotspot& h : row) {
            for (Hotspot& m : moved) {
                if (m.position != h.position)
                    continue;
                const double centre = h.region.left() + h.region.width() / 2.0;
                m.region.moveLeft(
                    int(std::lround(middle + (centre - middle) * factor - h.region.width() / 2.0)));
            }
        }
    }
    return moved;
}

QImage printed(const QString& pageId, const QList<Hotspot>& hotspots, const QHash<QString, QString>& items,
               const ScanStyle& style)
{
    const QString& family = style.fontFamily;
    // The print is the same in every scan of the page: only the scanning differs.
    QRandomGenerator random(quint32(qHash(pageId)) ^ quint32(style.letterHeight));
    QImage image(kScanSize, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xEE, 0xDC));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(kInk, 4));
    painter.drawRect(QRectF(10, 10, kScanSize.width() - 20, kScanSize.height() - 20));
    painter.setPen(QPen(kInk, 1.5));
    painter.drawRect(QRectF(18, 18, kScanSize.width() - 36, kScanSize.height() - 36));
    painter.setPen(kInk);

    drawSketch(painter, hotspots);
    QList<QRectF> inks;
    for (const Hotspot& h : hotspots) {
        // Regions that run over the sheet are cut to it, so their items are fitted to and centred
        // on the visible part.
        const QRectF box = onScan(h.region).intersected(QRectF(QPointF(), QSizeF(kScanSize)));
        if (h.kind == HotspotKind::Loudspeaker) {
            // The text gets a strip 72 pixels tall, centred on the loudspeaker's height. It starts
            // 12 pixels right of it and stops 16 pixels before the next one or 24 before the
            // sheet's edge.
            const double limit = loudspeakerLineEnd(hotspots, h, kScale, kScanSize.width() - 24, 16);
            // The verse ends (on its left) right beside its loudspeaker, which the courseware draws.
            const QRectF line(box.right() + 4 * kScale, box.center().y() - 12 * kScale,
                              limit - box.right() - 4 * kScale, 24 * kScale);
            drawFitted(painter, line, items.value(h.clip), family, int(15 * kScale),
                       Qt::AlignLeft | Qt::AlignVCenter);
            // Loudspeaker lines are not added to inks, so they neither get tails nor shorten those
            // of other items.
            continue;
        }
        // A letterHeight of 20 gives 20 to 30 units, that is 60 to 90 pixels. 0 makes printItem
        // choose the size from the box, and then no random number is used up.
        const double height =
            style.letterHeight > 0 ? (style.letterHeight + random.bounded(11)) * kScale : 0.0;
        inks.append(printItem(painter, box, items.value(h.clip, QStringLiteral("؟")), family, height));
    }
    // Tails start at a random one of the first three items and go to every third from there: from
    // index 1 of seven items, to 1 and 4. This has to follow the loop above, as a tail's length
    // depends on the ink of all the items.
    if (style.tails)
        for (qsizetype i = random.bounded(3); i < inks.size(); i += 3)
            if (!inks[i].isEmpty())
                drawTail(painter, inks[i], inks);

    const PageRecord* page = PageCatalogue::findPage(pageId);
    // A page id that the catalogue does not know prints 0 instead of failing.
    const int number = page ? page->lesson + 3 : 0;
    // drawLargePageNumber returns false without having drawn anything, so the page carries one
    // number, either large or small.
    if (!style.largePageNumber || !drawLargePageNumber(painter, image, number, family)) {
        QFont small(QStringLiteral("DejaVu Serif"));
        small.setPixelSize(15);
        painter.setFont(small);
        painter.setPen(kInk);
        painter.drawText(QRectF(0, kScanSize.height() - 17, kScanSize.width(), 16),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("— %1 —").arg(number));
    }
    if (style.ornament != Ornament::None)
        drawOrnament(painter, image, style.ornament);
    return image;
}

// The same turn that soiled gives the picture with QPainter::rotate, about the same middle and, as
// y grows downwards, clockwise for positive degrees. If one changes, the truth no longer matches
// the print. At 1.5 degrees a point 600 pixels right of the middle moves down by about 15.7.
QPointF tilted(QPointF point, double degrees)
{
    const QPointF c(kScanSize.width() / 2.0, kScanSize.height() / 2.0);
    const double a = degrees * M_PI / 180.0;
    const double dx = point.x() - c.x(), dy = point.y() - c.y();
    return QPointF(c.x() + std::cos(a) * dx - std::sin(a) * dy, c.y() + std::sin(a) * dx + std::cos(a) * dy);
}

// A phone's page: how far the bow moves a point down at x, y (scan pixels). Towards the binding the
// page curves away from the camera and looks smaller, so its rows bend towards the page's middle
// height, and all of them sag a little; the far edge lies flat.
constexpr double kBow = 4 * kScale;

// Both the bow and the shadow ask here, so they fall on the same side.
bool bindingOnLeft(const ScanStyle& style)
{
    return style.seed % 2 == 0;
}

// At the binding a point at the top moves down 12 * 1.4 = 16.8 pixels, one at middle height 4.8,
// and one at the bottom up by 7.2. The effect fades with the square of the distance and is 0 at
// the far edge. Without a phone it is 0 everywhere, which makes onBowedPage return its point
// unchanged.
double bowAt(double x, double y, const ScanStyle& style)
{
    if (!style.phone)
        return 0;
    const double fromBinding = (bindingOnLeft(style) ? x : kScanSize.width() - x) / kScanSize.width();
    const double near = std::pow(std::clamp(1 - fromBinding, 0.0, 1.0), 2);
    const double half = kScanSize.height() / 2.0;
    return kBow * near * (0.4 - (y - half) / half);
}

// Works backwards from each output pixel to its source, so the result has no holes. Only y is
// displaced, which is why blending two pixels of one column is enough.
QImage bowed(const QImage& flat, const ScanStyle& style)
{
    QImage out(flat.size(), QImage::Format_RGB32);
    out.fill(QColor(0xF4, 0xEE, 0xDC));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Where this pixel came from on the flat page, read between the two lines about it.
            const double from = y - bowAt(x, y, style);
            const int y0 = int(std::floor(from));
            const double t = from - y0;
            // Pixels whose source lies off the flat page keep the paper colour filled in above.
            if (y0 < 0 || y0 + 1 >= flat.height())
                continue;
            const QRgb a = reinterpret_cast<const QRgb*>(flat.constScanLine(y0))[x];
            const QRgb b = reinterpret_cast<const QRgb*>(flat.constScanLine(y0 + 1))[x];
            auto mix = [&](int p, int q) { return int(std::lround(p * (1 - t) + q * t)); };
            line[x] = qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
        }
    }
    return out;
}

// Where a point of the flat page lies on the bowed one.
QPointF onBowedPage(QPointF point, const ScanStyle& style)
{
    double y = point.y();
    // bowed takes its shift at the output height, so the forward way has to solve y = point.y() +
    // bowAt(x, y). The shift changes by at most 12 / 402, about 0.03, per pixel of y, so each
    // round cuts the error some thirtyfold and four leave far less than a pixel.
    for (int i = 0; i < 4; ++i)
        y = point.y() + bowAt(point.x(), y, style);
    return {point.x(), y};
}

// The order matters: scanPage computes the truth for a tilt followed by a bow, and the light,
// grain and specks come after the blur so that they stay sharp.
QImage soiled(const QImage& clean, const ScanStyle& style)
{
    QRandomGenerator random(style.seed);
    // Tilt about the middle, the paper showing where the sheet does not reach.
    QImage tiltedImage(kScanSize, QImage::Format_RGB32);
    tiltedImage.fill(QColor(0xF4, 0xEE, 0xDC));
    {
        // The block closes the painter before the image is read and possibly replaced; an image
        // must not be reassigned while it is being painted on.
        QPainter painter(&tiltedImage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(kScanSize.width() / 2.0, kScanSize.height() / 2.0);
        painter.rotate(style.tiltDegrees);
        painter.translate(-kScanSize.width() / 2.0, -kScanSize.height() / 2.0);
        painter.drawImage(0, 0, clean);
    }
    if (style.phone)
        tiltedImage = bowed(tiltedImage, style);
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
            // A phone's shadow along the binding is deeper and wider than a scanner's.
            const double fromBinding = bindingOnLeft(style) ? x : kScanSize.width() - 1 - x;
            const double binding = style.phone ? 0.45 * std::exp(-fromBinding / (25 * kScale))
                                               : 0.12 * std::exp(-double(x) / 40.0);
            // Paper keeps 0.72 of its light in the dark corner and 1.0 in the opposite one, less
            // the binding's shadow. With a phone, a dark corner at the binding falls to 0.27, so a
            // red value of 244 becomes about 65.
            const double shade = 0.72 + 0.28 * std::hypot(x - cornerX, y - cornerY) / diagonal - binding;
            // The sum of two uniform numbers less 1 lies between -1 and 1 and is mostly near 0, so
            // strong grain is rarer than weak. One value serves all three channels, which keeps
            // the noise grey.
            const double grain = (random.generateDouble() + random.generateDouble() - 1.0) * style.grain;
            auto channel = [&](int v) { return std::clamp(int(v * shade + grain), 0, 255); };
            line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
    // Specks of dust and dirt.
    QPainter painter(&blurred);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < style.specks; ++i) {
        painter.setBrush(QColor(0x40, 0x38, 0x30, 120 + int(random.bounded(120))));
        // Radii run from 0.6 to 2.2 pixels, or to 3.0 for styles with more than 100 specks.
        const double r = 0.6 + random.generateDouble() * (style.specks > 100 ? 2.4 : 1.6);
        painter.drawEllipse(QPointF(random.bounded(kScanSize.width()), random.bounded(kScanSize.height())), r,
                            r);
    }
    painter.end();
    // A phone keeps half a scanner's pixels.
    if (style.phone)
        return blurred.scaled(kScanSize / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    return blurred;
}

} // namespace

QList<ScanStyle> grainStyles(const ScanStyle& base)
{
    QList<ScanStyle> styles;
    for (const auto& [grain, specks, salt] :
         {std::tuple{8, 20, 101u}, std::tuple{18, 60, 202u}, std::tuple{30, 220, 303u}}) {
        // Everything but grain, specks and seed comes from the base, so the three scans show the
        // same print at the same tilt.
        ScanStyle style = base;
        style.grain = grain;
        style.specks = specks;
        // The salt gives each grain its own light and dirt. The unsigned product may wrap around,
        // which does no harm to a seed.
        style.seed = base.seed * 1009u + salt;
        styles.append(style);
    }
    return styles;
}

QList<ScanStyle> measuredStyles(int lesson, const QStringList& faces)
{
    QList<ScanStyle> styles;
    for (int f = 0; f < faces.size(); ++f) {
        ScanStyle style;
        style.fontFamily = faces[f];
        // Tilts run from 1 to 2 degrees in quarter steps, with the sign alternating from face to
        // face and lesson to lesson: lesson 4 with face 1 gives -1.25.
        style.tiltDegrees = ((lesson + f) % 2 ? -1 : 1) * (1.0 + ((lesson + 2 * f) % 5) * 0.25);
        style.seed = quint32(1000 + 97 * f + lesson);
        // Three consecutive faces fall into three different cases: lesson 4 takes 1, 2 and 0 for
        // faces 0, 1 and 2.
        switch ((lesson + f) % 3) {
        case 0:
            style.letterHeight = 35;
            style.tails = true;
            break;
        case 1:
            style.ornament = Ornament::Ring;
            style.rowSpread = 1.6;
            style.largePageNumber = true;
            break;
        default:
            style.ornament = Ornament::Flower;
            style.tails = true;
            style.rowSpread = 1.3;
            style.largePageNumber = true;
            break;
        }
        styles += grainStyles(style);
    }
    return styles;
}

QList<ScanStyle> phoneStyles(int lesson, const QStringList& faces)
{
    QList<ScanStyle> styles;
    for (const ScanStyle& measured : measuredStyles(lesson, faces)) {
        // Picks one style per face by the middle grain in grainStyles. If that number changes
        // there, it must change here too, or the list comes back empty.
        if (measured.grain != 18)
            continue;
        ScanStyle style = measured;
        style.phone = true;
        style.jpegQuality = 30;
        // Gives the phone other light and dirt than the scanner's picture of the page. Being odd,
        // it also flips the seed's parity and with it the binding's side: lesson 3 with face 0
        // ends at 1012236, which is even, so the binding is on the left.
        style.seed += 7;
        styles.append(style);
    }
    return styles;
}

// Each true hotspot counts at most once, however many suggestions match it. Surplus suggestions
// cost nothing unless they take the click from the right one.
int itemsRight(const QList<Hotspot>& suggested, const QList<Hotspot>& truth)
{
    int right = 0;
    for (const Hotspot& t : truth) {
        if (t.kind == HotspotKind::Loudspeaker) {
            // The suggested centre may lie anywhere in the true region widened by 8 units: for one
            // spanning 100 to 119, from 92 to 127. No click is tested here.
            right += std::any_of(suggested.begin(), suggested.end(), [&](const Hotspot& h) {
                return h.clip == t.clip && t.region.adjusted(-8, -8, 8, 8).contains(h.region.center());
            });
            continue;
        }
        const bool over = std::any_of(suggested.begin(), suggested.end(), [&](const Hotspot& h) {
            return h.clip == t.clip && t.region.contains(h.region.center());
        });
        const Hotspot* clicked = hotspotAt(suggested, t.region.center());
        // Having the right region in place is not enough if another one answers the click, and a
        // click that hits nothing gives null and counts as wrong.
        right += over && clicked != nullptr && clicked->clip == t.clip;
    }
    return right;
}

// A file that cannot be opened gives an empty table, not an error; readScanMaterial turns that
// into a test failure.
QHash<QString, QString> readItemTexts(const QString& path)
{
    QHash<QString, QString> items;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QString clip = line.section(u'\t', 0, 0);
        // Lines that do not start with a clip id, such as headings or blank lines, are skipped.
        // Text after the first tab is kept whole, further tabs included, and a repeated id keeps
        // its last text.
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
        // Qt returns -1 for a font file it cannot load. Such a font is left out without a gap, so
        // an index into the list does not always mean the same face.
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return families;
}

ScannedPage scanPage(const QString& pageId, const QList<Hotspot>& hotspots,
                     const QHash<QString, QString>& items, const ScanStyle& style)
{
    ScannedPage scan;
    // The print and the truth both start from these spread regions; using the originals for either
    // would set them apart.
    const QList<Hotspot> placed = spreadRows(hotspots, style.rowSpread);
    const QImage picture = soiled(printed(pageId, placed, items, style), style);
    QBuffer buffer(&scan.jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", style.jpegQuality);
    // Decoded from the saved bytes and not taken from picture, so that it carries the
    // compression's damage.
    scan.picture = QImage::fromData(scan.jpeg, "JPEG");
    for (Hotspot h : placed) {
        // The centre goes through the same steps as the print, in the same order: to pixels,
        // tilted, then bowed.
        const QPointF centre = onBowedPage(tilted(onScan(h.region).center(), style.tiltDegrees), style);
        // Back to design units, the inverse of onPage: a centre at pixel 360 becomes 1 + 120 =
        // 121. Since these units do not depend on resolution, the truth also holds for a phone's
        // halved picture.
        const QPointF design(1 + centre.x() / kScale, 1 + centre.y() / kScale);
        // Only the centre moves, rounded to whole units; the region stays upright and keeps its
        // size.
        h.region.moveCenter(design.toPoint());
        scan.truth.append(h);
    }
    return scan;
}

} // namespace saboq::scanned

namespace saboq::scanned {

ScannedPage printBesideBuiltInHotspots(const QList<Hotspot>& builtIn012, const QHash<QString, QString>& items,
                                       int letterHeight)
{
    // Shifts of the print to the right, in design units, by list position.
    const QHash<int, int> shifts{{1, 30}, {2, 26}, {3, 22}, {4, -28}};
    // A copy is shifted, so the caller's built-in hotspots stay where they were for comparison.
    // scanPage gets the shifted ones and so records the print's real places as truth; positions
    // without an entry stay put.
    QList<Hotspot> printedUnder = builtIn012;
    for (Hotspot& h : printedUnder)
        h.region.translate(shifts.value(h.position), 0);
    ScanStyle style;
    // The second font found, which is another face if one is missing, and an empty name if fewer
    // than two are installed. Callers should have made sure of two, as readScanMaterial can with
    // fontsNeeded.
    style.fontFamily = scanFonts().value(1);
    style.tiltDegrees = 0.5;
    style.letterHeight = letterHeight;
    style.seed = 1;
    return scanPage(QStringLiteral("01.2"), printedUnder, items, style);
}

} // namespace saboq::scanned
