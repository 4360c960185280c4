// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "motifs.h"
#include "noise.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <cmath>
#include <vector>

namespace saboq::assetgen {

namespace {

// Paints two scenes, a low sun over water with a line of calligraphy and a city under lightning.
// Both work from back to front on one image, so the order of the calls decides what hides what;
// glows are blurred shapes added to the colours beneath them. The helpers build outlines or draw
// glints, and each scene colours and stacks the results. Scattered details come from seeded
// sequences, whose numbers depend on all the draws made before them.
const QString kOpeningFormula = QStringLiteral("بسم الله الرحمن الرحيم");

QPainterPath ellipsePath(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// Horizontal glints on water: rows packed closer towards the horizon, as perspective does.
struct Glints
{
    // The bottom must lie below the horizon, since their distance divides the depth.
    qreal horizon, bottom, centreX;
    qreal spread;       // half-width of the glints at the horizon
    qreal spreadGrowth; // how much the half-width grows per pixel below it
    QColor colour;
    int perRow;
    std::uint32_t seed;
};

void drawGlints(QPainter& p, const Glints& g)
{
    // Starting from the seed in each call keeps one set of glints independent of another.
    Sequence random(g.seed);
    for (qreal y = g.horizon + 1.5; y < g.bottom;) {
        // 0 at the horizon and close to 1 at the bottom; it drives the length, thickness, fading
        // and spacing of the glints.
        const qreal depth = (y - g.horizon) / (g.bottom - g.horizon);
        const qreal half = g.spread + g.spreadGrowth * (y - g.horizon);
        for (int k = 0; k < g.perRow; ++k) {
            const qreal u = random.range(-1, 1);
            // Multiplying by the absolute value keeps the sign: u = 0.5 lands at a quarter of the
            // half-width, u = -0.5 at a quarter on the other side.
            const qreal x = g.centreX + u * std::abs(u) * half; // denser near the centre line
            const qreal length = random.range(6, 26) * (0.5 + 2.2 * depth);
            QColor c = g.colour;
            // Glints fade outwards to 15 percent of their strength at the sides, and to half of it
            // towards the viewer.
            c.setAlphaF(c.alphaF() * (1 - 0.85 * std::abs(u)) * (1 - 0.5 * depth) * random.range(0.5, 1));
            p.setPen(QPen(c, 0.8 + 2.2 * depth, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x - length / 2, y), QPointF(x + length / 2, y));
        }
        // The gap grows from 1.6 at the horizon to between 10.6 and 12.1 at the bottom. It is at
        // least 1.6, so the loop ends.
        y += 1.6 + 9 * depth * depth + random.range(0, 1.5 * depth);
    }
}

// A jagged bolt by midpoint displacement.
void boltPoints(QPointF a, QPointF b, qreal displacement, int depth, Sequence& random,
                std::vector<QPointF>& out)
{
    // Just the end point is stored, so the caller must put the start into the list first. A depth
    // of 7 adds 2^7 = 128 points, with no duplicates where the halves join.
    if (depth == 0) {
        out.push_back(b);
        return;
    }
    const QPointF d = b - a;
    // A unit vector at right angles to the segment; the two ends must differ, or its length of
    // zero would divide here.
    const QPointF normal = QPointF(-d.y(), d.x()) / std::hypot(d.x(), d.y());
    const QPointF mid = (a + b) / 2 + normal * random.range(-displacement, displacement);
    // The first half must finish before the second, so that the points come out in order along the
    // bolt. The offset shrinks with the segments: 70, 38.5, about 21.
    boltPoints(a, mid, displacement * 0.55, depth - 1, random, out);
    boltPoints(mid, b, displacement * 0.55, depth - 1, random, out);
}

QPainterPath polyline(const std::vector<QPointF>& points)
{
    // Needs at least one point, because the path starts at the first.
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// Silhouette pieces of the city.
QPainterPath domePath(qreal cx, qreal base, qreal width, qreal height)
{
    QPainterPath d;
    d.setFillRule(Qt::WindingFill); // the pieces overlap; all run clockwise
    d.moveTo(cx - width / 2, base);
    // The control point at 0.64 of the width lies outside the base's 0.5, which makes the dome
    // swell above its foot; the next one draws the curve in to a pointed top.
    d.cubicTo(cx - width * 0.64, base - height * 0.5, cx - width * 0.24, base - height * 0.8, cx,
              base - height);
    d.cubicTo(cx + width * 0.24, base - height * 0.8, cx + width * 0.64, base - height * 0.5, cx + width / 2,
              base);
    d.closeSubpath();
    // The spire reaches from 1.22 down to 0.98 of the height, so it sinks a little into the tip
    // and leaves no gap.
    d.addRect(QRectF(cx - 0.8, base - height - height * 0.22, 1.6, height * 0.24));
    d.addEllipse(QPointF(cx, base - height - height * 0.1), 2.2, 2.2);
    return d;
}

QPainterPath minaretPath(qreal cx, qreal ground, qreal height, qreal width)
{
    QPainterPath m;
    // With winding fill, overlapping pieces that run the same way merge. The default odd-even rule
    // would cut holes where two of them cross.
    m.setFillRule(Qt::WindingFill);
    const qreal shaftTop = ground - height * 0.8;
    m.addRect(QRectF(cx - width / 2, shaftTop, width, height * 0.8));
    // Two balconies, at 52 and 78 percent of the height: a flat slab wider than the shaft, with a
    // bracket below it.
    for (qreal at : {0.52, 0.78}) {
        const qreal y = ground - height * at;
        m.addRect(QRectF(cx - width * 0.95, y - width * 0.3, width * 1.9, width * 0.3));
        // Narrows from the slab's width to the shaft's. The corners run clockwise like the
        // rectangles, as the winding fill needs.
        QPolygonF corbel{{cx - width * 0.95, y},
                         {cx + width * 0.95, y},
                         {cx + width / 2, y + width * 0.6},
                         {cx - width / 2, y + width * 0.6}};
        m.addPolygon(corbel);
    }
    // One unit taller than the gap between 0.8 and 0.9 of the height, so it overlaps the shaft and
    // shows no seam.
    m.addRect(QRectF(cx - width * 0.36, ground - height * 0.9, width * 0.72, height * 0.1 + 1));
    m.addPolygon(QPolygonF{{cx - width * 0.45, ground - height * 0.9},
                           {cx, ground - height},
                           {cx + width * 0.45, ground - height * 0.9}});
    m.addRect(QRectF(cx - 0.6, ground - height * 1.05, 1.2, height * 0.06));
    return m;
}

struct Mosque
{
    // The ground is the y of the base, and heights are measured up from it. The minaret offset is
    // the distance from the centre line to each of the two towers.
    qreal cx, ground, domeWidth, hallHeight, minaretOffset, minaretHeight;
};

std::vector<QPainterPath> mosqueParts(const Mosque& m)
{
    // The drum's top lies 0.16 of the dome's width above the hall. The drum is 0.17 high, so it
    // overlaps the hall: for a width of 150 it is 25.5 high and sinks in by 1.5.
    const qreal w = m.domeWidth, drumTop = m.ground - m.hallHeight - w * 0.16;
    std::vector<QPainterPath> parts;
    QPainterPath hall;
    hall.setFillRule(Qt::WindingFill);
    hall.addRect(QRectF(m.cx - w * 0.95, m.ground - m.hallHeight, w * 1.9, m.hallHeight));
    hall.addRect(QRectF(m.cx - w * 0.52, drumTop, w * 1.04, w * 0.17));
    parts.push_back(hall);
    // Lowered by half a unit, so that antialiasing leaves no light line between the dome and its
    // drum.
    parts.push_back(domePath(m.cx, drumTop + 0.5, w, w * 0.78));
    for (int side : {-1, 1}) {
        parts.push_back(domePath(m.cx + side * w * 0.72, m.ground - m.hallHeight + 0.5, w * 0.38, w * 0.3));
        parts.push_back(minaretPath(m.cx + side * m.minaretOffset, m.ground, m.minaretHeight, w * 0.1));
    }
    return parts;
}

} // namespace

QImage drawSplash(QSize size, const Fonts& fonts)
{
    QImage image(size, QImage::Format_RGB32);
    // Rounded to a whole pixel, so that the sky and sea rectangles meet without a half-covered
    // row.
    const qreal w = size.width(), h = size.height(), horizon = std::round(h * 0.66);
    const QPointF sun(w / 2, horizon);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x1E, 0x12, 0x3A));
    sky.setColorAt(0.34, QColor(0x48, 0x1F, 0x5E));
    sky.setColorAt(0.6, QColor(0x94, 0x33, 0x62));
    sky.setColorAt(0.82, QColor(0xE0, 0x66, 0x3C));
    sky.setColorAt(1.0, QColor(0xFF, 0xB6, 0x5C));
    p.fillRect(QRectF(0, 0, w, horizon), sky);
    QRadialGradient glow(sun, w * 0.55);
    glow.setColorAt(0, QColor(255, 222, 150, 190));
    glow.setColorAt(0.3, QColor(255, 150, 80, 80));
    glow.setColorAt(1, QColor(255, 120, 80, 0));
    p.fillRect(QRectF(0, 0, w, horizon), glow);

    // Long thin clouds, dark above and lit from below by the sun.
    struct Streak
    {
        qreal x, y, length, thickness;
    };
    const Streak streaks[] = {{150, 292, 150, 6}, {620, 276, 190, 7}, {330, 318, 120, 4},
                              {700, 330, 110, 4}, {90, 346, 90, 3},   {505, 352, 130, 3}};
    Sequence puffs(5);
    for (const Streak& s : streaks) {
        // 0 at 40 percent of the way down the sky and 1 at the horizon. For an image 600 high the
        // horizon is 396, so a cloud at 292 gets about 0.56 and its lit part an opacity of 103.
        const qreal nearness = (s.y - horizon * 0.4) / (horizon * 0.6);
        QPainterPath body, lit;
        // The seven puffs of a cloud overlap; winding fill joins them instead of cutting holes.
        body.setFillRule(Qt::WindingFill);
        lit.setFillRule(Qt::WindingFill);
        for (int k = 0; k < 7; ++k) {
            const QPointF c(s.x + puffs.range(-0.33, 0.33) * s.length,
                            s.y + puffs.range(-0.5, 0.5) * s.thickness);
            const qreal rx = s.length * puffs.range(0.16, 0.3), ry = s.thickness * puffs.range(0.6, 1.1);
            body.addPath(ellipsePath(c, rx, ry));
            // Shifted down and flattened, so the light catches the underside of each puff.
            lit.addPath(ellipsePath(c + QPointF(0, ry * 0.6), rx * 0.8, ry * 0.4));
        }
        drawBlurredPath(p, body, QColor(80, 30, 80, 130), 6);
        drawBlurredPath(p, lit, QColor(255, 160, 100, int(70 + 60 * nearness)), 2, {},
                        QPainter::CompositionMode_Plus);
    }

    const qreal radius = 54;
    // The part of this glow below the horizon is covered when the sea is filled later.
    drawBlurredPath(p, ellipsePath(sun, radius * 1.25, radius * 1.25), QColor(255, 200, 120, 150), 14, {},
                    QPainter::CompositionMode_Plus);
    p.save();
    // The sun's centre lies on the horizon, so this leaves its upper half.
    p.setClipRect(QRectF(0, 0, w, horizon));
    QRadialGradient disc(sun - QPointF(0, radius * 0.35), radius * 1.2);
    disc.setColorAt(0, QColor(0xFF, 0xF8, 0xD8));
    disc.setColorAt(0.55, QColor(0xFF, 0xD2, 0x78));
    disc.setColorAt(1, QColor(0xFF, 0x8E, 0x3E));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(sun, radius, radius);
    p.restore();

    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0.0, QColor(0xA8, 0x4A, 0x5E));
    sea.setColorAt(0.12, QColor(0x6E, 0x2E, 0x5E));
    sea.setColorAt(0.5, QColor(0x36, 0x1A, 0x4A));
    sea.setColorAt(1.0, QColor(0x14, 0x0C, 0x28));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    // A wide pink shimmer first, then a narrower and brighter golden path on top, centred under
    // the sun.
    drawGlints(p, {horizon, h, w / 2, w * 0.7, 0.6, QColor(255, 160, 190, 60), 10, 7});
    drawGlints(p, {horizon, h, sun.x(), radius * 0.95, 0.75, QColor(255, 214, 130, 235), 9, 3});
    // A band 5 high, clear at both ends and brightest in its middle, softens the hard line between
    // sky and sea.
    QLinearGradient haze(0, horizon - 2, 0, horizon + 3);
    haze.setColorAt(0, QColor(255, 230, 170, 0));
    haze.setColorAt(0.5, QColor(255, 230, 170, 150));
    haze.setColorAt(1, QColor(255, 230, 170, 0));
    p.fillRect(QRectF(0, horizon - 2, w, 5), haze);

    const QPainterPath title = fitted(textPath(kOpeningFormula, outlineFont(fonts.arabic, true)),
                                      QRectF(w * 0.07, h * 0.07, w * 0.86, h * 0.33));
    // The shadow, moved right and down, must come before the gold letters that cover it.
    drawBlurredPath(p, title, QColor(25, 6, 30, 200), 5, QPointF(3, 4));
    const QRectF bounds = title.boundingRect();
    // Spanning the title's real bounds gives the letters the full range of gold, whatever size the
    // fitting produced.
    QLinearGradient gold(0, bounds.top(), 0, bounds.bottom());
    gold.setColorAt(0, QColor(0xFF, 0xF6, 0xD6));
    gold.setColorAt(0.45, QColor(0xF6, 0xDA, 0x8E));
    gold.setColorAt(1, QColor(0xCB, 0x98, 0x3A));
    p.setPen(QPen(QColor(0x6E, 0x44, 0x14, 200), 1.1));
    p.setBrush(gold);
    p.drawPath(title);
    return image;
}

QImage drawStormCity(QSize size, const Fonts&)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    // The common source of the storm's light: the cloud shading, the burst and the top of the bolt
    // all start from here.
    const QPointF flash(w * 0.63, h * 0.17);
    const QColor skyTop(0x06, 0x08, 0x14), skyLow(0x1E, 0x22, 0x38);
    const QColor cloudDark(0x10, 0x13, 0x20), cloudLit(0x3C, 0x42, 0x5C), flashTint(0xA6, 0xA8, 0xE6);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double t = double(y) / h;
        for (int x = 0; x < w; ++x) {
            // Warping the noise's domain by more noise turns its streaks into billows.
            const double wx = 0.8 * fractalNoise(x / 500.0, y / 300.0, 3, 31);
            const double wy = 0.6 * fractalNoise(x / 500.0, y / 300.0, 3, 47);
            const double n = fractalNoise(x / 250.0 + wx, y / 140.0 + wy, 5, 11);
            // Same place and seed as the line above but without the two finest octaves, so the
            // relief follows the large shapes and not the grain.
            const double body = fractalNoise(x / 250.0 + wx, y / 140.0 + wy, 3, 11);
            const double above = fractalNoise(x / 250.0 + wx, (y - 16) / 140.0 + wy, 3, 11);
            // The added term falls from 0.2 at the top to about -0.08 at the bottom, so the cloud
            // is thicker overhead and breaks up towards the city.
            const double density = smoothstep(0.38, 0.7, n + 0.2 * (1 - 1.4 * t));
            // Brighter where the cloud thins upwards: its lower, lit faces.
            const double relief = std::clamp((body - above) * 5 + 0.45, 0.0, 1.0);
            // Falls to about 0.37 at 240 pixels to the side. Vertical distance counts 1.4 times,
            // so the lit area is wider than it is high.
            const double light = std::exp(-std::hypot(x - flash.x(), (y - flash.y()) * 1.4) / 240);
            QColor sky = mixColour(skyTop, skyLow, t);
            sky = mixColour(sky, flashTint, light * 0.25);
            QColor cloud = mixColour(cloudDark, cloudLit, relief * 0.8 + 0.1 * n);
            // The flash tints cloud by up to 0.85 but open sky by at most 0.25, so the light seems
            // caught in the clouds.
            cloud = mixColour(cloud, flashTint, light * (0.35 + 0.5 * relief));
            line[x] = mixColour(sky, cloud, density).rgb();
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient burst(flash, w * 0.3);
    burst.setColorAt(0, QColor(150, 140, 230, 110));
    burst.setColorAt(1, QColor(150, 140, 230, 0));
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.fillRect(image.rect(), burst);
    // Back to normal painting; in the adding mode the almost black city would leave the sky
    // showing through.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The bolt, houses, windows and rain share this one sequence. An extra draw anywhere changes
    // everything that comes after it.
    Sequence random(21);
    // Holds the start point, which boltPoints does not add itself; with 128 more the trunk has 129
    // points.
    std::vector<QPointF> trunk{flash};
    boltPoints(flash, QPointF(w * 0.69, h * 0.8), 70, 7, random, trunk);
    std::vector<std::vector<QPointF>> branches;
    // Forks at about 30 and 55 percent of the trunk. Multiplying before the integer division keeps
    // the fractions: 129 points give indices 38 and 70.
    for (std::size_t at : {trunk.size() * 3 / 10, trunk.size() * 11 / 20}) {
        std::vector<QPointF> branch{trunk[at]};
        // A branch ends 90 to 170 to the left of its fork and 110 to 170 below it.
        const QPointF end = trunk[at] + QPointF(random.range(-170, -90), random.range(110, 170));
        boltPoints(trunk[at], end, 30, 5, random, branch);
        branches.push_back(branch);
    }
    // One path for the whole bolt, so its glow is added once; separate glows would add up into
    // bright spots at the forks.
    QPainterPath all = polyline(trunk);
    for (const auto& b : branches)
        all.addPath(polyline(b));
    QPainterPathStroker halo;
    halo.setWidth(9);
    drawBlurredPath(p, halo.createStroke(all), QColor(150, 140, 255, 170), 12, {},
                    QPainter::CompositionMode_Plus);
    // Each line is stroked twice, a tinted edge and then a thin white core. Branches precede the
    // trunk, which then covers their starting points.
    for (const auto& b : branches) {
        p.strokePath(polyline(b),
                     QPen(QColor(0xC8, 0xC8, 0xFF), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.strokePath(polyline(b), QPen(Qt::white, 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.strokePath(polyline(trunk),
                 QPen(QColor(0xD4, 0xD4, 0xFF), 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(polyline(trunk), QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // The city in two depths: a far, faintly lit row and a near, black one with mosques.
    const QColor far(0x15, 0x18, 0x28), nearby(0x04, 0x05, 0x0A);
    struct Block
    {
        QRectF rect;
        bool nearRow;
    };
    std::vector<Block> blocks;
    // Starts left of the image so that no gap shows at the edge. Each step is at most the width
    // just used, so the far houses touch or overlap.
    for (qreal x = -10; x < w;) {
        const qreal bw = random.range(26, 70), top = h - random.range(120, 200);
        blocks.push_back({QRectF(x, top, bw, h - top), false});
        x += bw * random.range(0.7, 1.0);
    }
    for (qreal x = -10; x < w;) {
        const qreal bw = random.range(34, 90), top = h - random.range(50, 120);
        blocks.push_back({QRectF(x, top, bw, h - top), true});
        // The step may exceed the width by 5 percent, so gaps of up to 4.5 can open and show the
        // far row between near houses.
        x += bw * random.range(0.8, 1.05);
    }
    // Lit windows, warm against the storm; each row's before what stands in front of it.
    const QColor lamp(0xFF, 0xD0, 0x70);
    auto lightWindows = [&](bool nearRow) {
        QPainterPath windows;
        windows.setFillRule(Qt::WindingFill);
        for (const Block& b : blocks) {
            if (b.nearRow != nearRow)
                continue;
            // About 45 percent of the houses are lit, with one to three windows each, as the
            // fraction of 1 plus up to 2.6 is cut off.
            const int count = random.next() < 0.45 ? 1 + static_cast<int>(random.range(0, 2.6)) : 0;
            for (int k = 0; k < count; ++k) {
                const qreal x = std::round(random.range(b.rect.left() + 6, b.rect.right() - 10));
                // At least 8 below the roof, and no lower than 90 below it or 14 above the base.
                // The lowest house is 50 high, which still leaves a range from 8 to 36.
                const qreal y = std::round(
                    random.range(b.rect.top() + 8, std::min(b.rect.bottom() - 14, b.rect.top() + 90)));
                // Skips windows that would cross the image's edges. Both positions have been drawn
                // by then, so a skipped window uses up as many numbers as a kept one.
                if (x < 0 || x > w - 6 || y > h - 10)
                    continue;
                windows.addRect(QRectF(x, y, nearRow ? 5 : 3, nearRow ? 7 : 5));
            }
        }
        // The glow goes under the sharp panes, stronger for the near row.
        drawBlurredPath(p, windows, QColor(255, 170, 70, nearRow ? 140 : 90), 4, {},
                        QPainter::CompositionMode_Plus);
        p.fillPath(windows, nearRow ? lamp : lamp.darker(130));
    };
    const Mosque farMosque{w * 0.84, h - 150.0, 90, 40, 82, 210};
    const Mosque nearMosque{w * 0.33, h - 40.0, 150, 70, 150, 330};
    p.setPen(Qt::NoPen);
    // Painted before the far houses in the same colour, so it merges with them into one skyline.
    for (const QPainterPath& part : mosqueParts(farMosque))
        p.fillPath(part, far);
    for (const Block& b : blocks) {
        if (!b.nearRow)
            p.fillRect(b.rect, far);
    }
    lightWindows(false);
    // Near houses go over the far row and its windows, hiding any light that falls behind them.
    for (const Block& b : blocks) {
        if (b.nearRow)
            p.fillRect(b.rect, nearby);
    }
    lightWindows(true);
    // Follows the near windows, so none of them shines through the mosque.
    for (const QPainterPath& part : mosqueParts(nearMosque))
        p.fillPath(part, nearby);
    p.fillPath(minaretPath(w * 0.58, h - 60.0, 250, 13), nearby);
    // The mosque's arched windows along its hall.
    QPainterPath arches;
    // Five windows 30 apart, so their centres lie within 60 of the middle, well inside the hall,
    // whose half-width is 0.95 * 150 = 142.5.
    for (int k = -2; k <= 2; ++k) {
        const QRectF arch(nearMosque.cx + k * 30 - 4, nearMosque.ground - nearMosque.hallHeight + 22, 8, 16);
        arches.addRoundedRect(arch, 4, 4);
        // A plain rectangle from 6 below the top squares off the lower corners, leaving just the
        // top rounded.
        arches.addRect(arch.adjusted(0, 6, 0, 0));
    }
    // The rounded and plain shapes overlap; without this rule their common area would be a hole.
    arches.setFillRule(Qt::WindingFill);
    drawBlurredPath(p, arches, QColor(255, 170, 70, 120), 5, {}, QPainter::CompositionMode_Plus);
    p.fillPath(arches, lamp.darker(110));

    // Light rain, slanting with the wind.
    for (int k = 0; k < 420; ++k) {
        // The range runs 60 past the right edge because drops drift left as they fall, and the
        // right side would otherwise get fewer.
        const QPointF top(random.range(0, w + 60), random.range(0, h));
        const qreal length = random.range(12, 26);
        p.setPen(QPen(QColor(170, 180, 220, static_cast<int>(random.range(18, 42))), 1));
        // A drop of length 20 moves 6 to the left and 20 down. Coming last, the rain falls in
        // front of the whole city.
        p.drawLine(top, top + QPointF(-length * 0.3, length));
    }
    return image;
}

} // namespace saboq::assetgen
