// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "motifs.h"
#include "noise.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

namespace saboq::assetgen {

namespace {

// The house colours: teal and gold on ivory.
const QColor kTealDeep(0x0B, 0x3A, 0x3F);
const QColor kTeal(0x1D, 0x6F, 0x70);
const QColor kGold(0xD4, 0xAE, 0x5C);
const QColor kGoldDark(0x7A, 0x5A, 0x22);
const QColor kCream(0xF1, 0xE3, 0xB4);
const QColor kExitOrange(0xF2, 0x8C, 0x28);
const QColor kBackGreen(0x3D, 0xAA, 0x45);

// A field with straight sides and a pointed arch springing at `spring`.
QPainterPath archPath(const QRectF& r, qreal spring)
{
    // The rise is the height of the curved part. The menu's field has its top at 32 and springs at
    // 150, so its rise is 118 and its sides run straight from 150 down to 492.
    const qreal cx = r.center().x(), rise = spring - r.top(), half = r.width() / 2;
    QPainterPath a;
    a.moveTo(r.left(), r.bottom());
    a.lineTo(r.left(), spring);
    // The first control point stands straight above the springing, so the curve leaves the side
    // without a kink. The second lies beside and below the apex, so the two halves meet there in a
    // point instead of a round top.
    a.cubicTo(r.left(), spring - rise * 0.62, cx - half * 0.34, r.top() + rise * 0.3, cx, r.top());
    a.cubicTo(cx + half * 0.34, r.top() + rise * 0.3, r.right(), spring - rise * 0.62, r.right(), spring);
    a.lineTo(r.right(), r.bottom());
    a.closeSubpath();
    return a;
}

// Centred on the origin, so that callers can move it to where it is needed.
QPainterPath lozenge(qreal halfLength, qreal halfWidth)
{
    QPainterPath path;
    path.addPolygon(
        QPolygonF{{-halfLength, 0}, {0, -halfWidth}, {halfLength, 0}, {0, halfWidth}, {-halfLength, 0}});
    return path;
}

// A small rosette: a gold eight-pointed star with a teal heart.
void drawRosette(QPainter& p, QPointF centre, qreal radius, const QColor& gold, const QColor& heart)
{
    p.setPen(QPen(gold.darker(170), radius * 0.06));
    p.setBrush(gold);
    p.drawPath(starPath(centre, radius, radius * kEightStarInner, 8));
    p.setBrush(heart);
    p.drawPath(starPath(centre, radius * 0.5, radius * 0.5 * kEightStarInner, 8, 22.5));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawEllipse(centre, radius * 0.14, radius * 0.14);
}

// A fine line with a lozenge in the middle and dots at its ends.
void drawDivider(QPainter& p, QPointF centre, qreal halfLength, const QColor& colour)
{
    p.setPen(QPen(colour, 1.3));
    // The lines stop 14 short of the centre and the lozenge reaches out 9, which leaves a gap of 5
    // on each side.
    p.drawLine(centre - QPointF(halfLength, 0), centre - QPointF(14, 0));
    p.drawLine(centre + QPointF(14, 0), centre + QPointF(halfLength, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(lozenge(9, 5).translated(centre));
    for (int side : {-1, 1}) {
        p.drawEllipse(centre + QPointF(side * (halfLength + 5), 0), 2.4, 2.4);
        p.drawEllipse(centre + QPointF(side * 20, 0), 1.8, 1.8);
    }
}

// One palette shared by fans and flowers: dark draws outlines and centres, light and mid shade the
// bodies, and rim ends the gradients of a fan's lobes and a flower's inner petals.
struct Tones
{
    QColor dark, mid, light, rim;
};

// A half-open fan: ribbed wedges with a lobe at the end of each rib and a hub.
struct Fan
{
    // Angles are in degrees, counter-clockwise from three o'clock as in QPainterPath::arcTo. There
    // must be at least one rib, since the span is divided by their number.
    QPointF centre;
    qreal radius, start, span;
    int ribs;
};

void drawFan(QPainter& p, const Fan& f, const Tones& t)
{
    const QRectF box(f.centre - QPointF(f.radius, f.radius), QSizeF(2 * f.radius, 2 * f.radius));
    const qreal step = f.span / f.ribs;
    p.setPen(Qt::NoPen);
    // Lobes come first, so that the wedges cover their inner halves and leave a scalloped edge.
    for (int i = 0; i < f.ribs; ++i) {
        // The angle of the wedge's middle. The sine is negated because y grows downwards: starting
        // at 180 with steps of 20, the first tip is at 190 degrees, left of the centre and
        // slightly below it.
        const qreal a = (f.start + (i + 0.5) * step) * kDegree;
        const QPointF tip = f.centre + QPointF(std::cos(a), -std::sin(a)) * f.radius * 0.98;
        // Half the chord of one wedge plus 5 percent, so that neighbouring lobes overlap: for
        // radius 150 and a step of 20 degrees it is 150 * sin(10) * 1.05, about 27.3.
        const qreal lobe = f.radius * std::sin(step / 2 * kDegree) * 1.05;
        QRadialGradient shade(tip, lobe);
        shade.setColorAt(0, t.light);
        shade.setColorAt(1, t.rim);
        p.setBrush(shade);
        p.drawEllipse(tip, lobe, lobe);
    }
    for (int i = 0; i < f.ribs; ++i) {
        QPainterPath wedge(f.centre);
        // arcTo first draws a line from the centre to the start of the arc; closing the path adds
        // the other straight side.
        wedge.arcTo(box, f.start + i * step, step);
        wedge.closeSubpath();
        QRadialGradient shade(f.centre, f.radius);
        shade.setColorAt(0, t.light);
        // Every second wedge ends in a darker tone, which makes the ribs readable.
        shade.setColorAt(1, i % 2 ? t.mid : mixColour(t.mid, t.dark, 0.45));
        p.setPen(QPen(t.dark, f.radius * 0.012));
        p.setBrush(shade);
        p.drawPath(wedge);
    }
    // The hub goes on last, to cover the point where all the wedge outlines converge.
    p.setPen(Qt::NoPen);
    p.setBrush(t.dark);
    p.drawEllipse(f.centre, f.radius * 0.22, f.radius * 0.22);
    p.setBrush(t.light);
    p.drawEllipse(f.centre, f.radius * 0.13, f.radius * 0.13);
}

// A flower of two rings of petals around a round heart.
struct Flower
{
    // The radius reaches the tips of the outer petals, and the rotation is in degrees. The number
    // of petals divides the full circle, so it must not be zero.
    QPointF centre;
    qreal radius;
    int petals;
    qreal rotation;
};

void drawFlower(QPainter& p, const Flower& f, const Tones& t)
{
    // The outer ring is painted first and the smaller one, at 64 percent of the radius, lies over
    // it.
    for (int ring = 0; ring < 2; ++ring) {
        const qreal r = f.radius * (ring == 0 ? 1.0 : 0.64);
        // Around the origin: the painter stands at the flower's centre when it is used.
        QRadialGradient shade(QPointF(), r);
        shade.setColorAt(0, ring == 0 ? t.light : t.light.lighter(110));
        shade.setColorAt(1, ring == 0 ? t.mid : t.rim);
        p.setPen(QPen(t.dark, f.radius * 0.015));
        p.setBrush(shade);
        for (int k = 0; k < f.petals; ++k) {
            // Saving and restoring for each petal keeps the turns from adding up.
            p.save();
            p.translate(f.centre);
            // The inner ring is turned by half a petal step to sit in the gaps: with 8 petals the
            // step is 45 degrees and the shift 22.5.
            p.rotate(f.rotation + (k + ring * 0.5) * 360.0 / f.petals);
            // The ellipse runs from 0.04 r to exactly r along its axis, as 0.52 plus 0.48 is 1.
            p.drawEllipse(QPointF(r * 0.52, 0), r * 0.48, r * (ring == 0 ? 0.26 : 0.2));
            p.restore();
        }
    }
    p.setPen(QPen(t.light, f.radius * 0.04));
    p.setBrush(t.dark);
    p.drawEllipse(f.centre, f.radius * 0.2, f.radius * 0.2);
}

} // namespace

// Paints from back to front: the tiling over the whole image, the frieze at the edges, the bands
// around the arch, then the ivory field and its ornaments.
QImage drawMenu(QSize size, const Fonts&)
{
    QImage image(size, QImage::Format_RGB32);
    const qreal w = size.width(), h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    drawStarTiling(p, image.rect(),
                   {46,
                    {w / 2, 30},
                    QColor(0x0E, 0x4A, 0x50),
                    QColor(0x16, 0x64, 0x67),
                    QColor(0x22, 0x7E, 0x7F),
                    QColor(0x0E, 0x4A, 0x50),
                    kGold,
                    kCream,
                    1.4});
    drawFriezeFrame(p, QRectF(0, 0, w, h), 16,
                    {FriezeKind::Diamonds, kTealDeep, kGold, kCream, kGoldDark, 26});

    // The field holds the course buttons (x 84..711, y 138..409): it must stay plain there.
    const QPainterPath field = archPath(QRectF(62, 32, w - 124, 460), 150);
    // Listed from the widest to the narrowest. The field is filled after them, so whatever they
    // put inside its outline is covered.
    const Band bands[] = {{28, kTealDeep}, {26, kGold},    {22, kTealDeep},
                          {20.5, kTeal},   {5, kTealDeep}, {3, kGold}};
    drawBandsAround(p, field, bands);
    // The count follows the outline's length, about one lozenge for every 23 units, so the spacing
    // holds if the image width changes. The offset 12.7 is about midway between the widths 5 and
    // 20.5 above.
    drawMotifsAlong(p, field, 12.7, static_cast<int>(field.length() / 23), lozenge(5.5, 3.6), kGold);
    QRadialGradient ivory(QPointF(w / 2, 270), 430);
    ivory.setColorAt(0, QColor(0xFF, 0xFC, 0xF2));
    ivory.setColorAt(0.7, QColor(0xFA, 0xF2, 0xDE));
    ivory.setColorAt(1, QColor(0xF0, 0xE3, 0xC3));
    p.fillPath(field, ivory);
    // Clipping to the field hides the outer half of each stroke, so the pens of 14 and 6 show as 7
    // and 3 inside the edge. Together they make a shade that deepens towards it.
    p.save();
    p.setClipPath(field);
    p.strokePath(field, QPen(QColor(120, 85, 25, 50), 14));
    p.strokePath(field, QPen(QColor(120, 85, 25, 40), 6));
    p.restore();

    drawDivider(p, QPointF(w / 2, 92), 120, kGold);
    // Painted after the divider, whose central lozenge reaches 9 from the centre and so vanishes
    // under this rosette of radius 19.
    drawRosette(p, QPointF(w / 2, 92), 19, kGold, kTeal);
    drawDivider(p, QPointF(w / 2, 452), 150, kGold);

    // Placed in absolute pixels: unlike the frame and field, it does not follow the image size.
    drawMark(p, {{35, 537}, {30, 26}, MarkGlyph::Cross, kExitOrange});
    return image;
}

QImage drawStrip(QSize size, const Fonts&)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    const QColor parchment(0xF1, 0xE4, 0xC2), burnt(0xC9, 0xA8, 0x6E);
    // The parchment is written pixel by pixel before the painter opens; the bands and marks then
    // go on top.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Dividing x by more than y stretches the mottling sideways, like fibres in a sheet.
            const double mottle = fractalNoise(x / 70.0, y / 26.0, 5, 5);
            // The sixth power keeps the middle clean and darkens the ends: halfway out it is about
            // 0.016, at nine tenths 0.53 and at the left edge 1.
            const double ends = std::pow(std::abs(x - w / 2.0) / (w / 2.0), 6);
            // Scorching along the top edge that dies away quickly: 0.6 at y = 0, about 0.22 at y =
            // 5.
            const double edges = std::exp(-y / 5.0) * 0.6;
            // In the middle of the strip, well below the top, a mottle of 0.5 gives a weight of
            // 0.14 - 0.06 = 0.08, so the parchment colour dominates there.
            line[x] = mixColour(parchment, burnt, 0.28 * mottle - 0.06 + 0.35 * ends + edges).rgb();
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, w, 2.5), kGoldDark);
    p.fillRect(QRectF(0, 4.5, w, 1.2), kGold);
    const qreal band = 26;
    // This rule ends 2.3 above the arcade, which leaves a thin line of parchment between them.
    p.fillRect(QRectF(0, h - band - 3.5, w, 1.2), kGold);
    drawFriezeStrip(
        p, QRectF(0, h - band, w, band),
        {FriezeKind::Arcade, QColor(0x1A, 0x5F, 0x5E), kGold, kCream, QColor(0x6B, 0x4E, 0x1E), 24});

    drawMark(p, {{44, 86}, {34, 40}, MarkGlyph::LeftTriangle, kBackGreen});
    drawMark(p, {{749, 85}, {34, 38}, MarkGlyph::Cross, kExitOrange});
    return image;
}

QImage drawPrimerBackground(QSize size, const Fonts&)
{
    // Drawn for the shape it is shown at (stretched to about 1024 x 600), then squeezed into its size.
    const QSizeF design(1024, 600);
    return renderScaled(size, design, 1, QImage::Format_RGB32, [&](QPainter& p) {
        QLinearGradient ground(0, 0, 0, design.height());
        ground.setColorAt(0, QColor(0x8E, 0x9E, 0xB3));
        ground.setColorAt(0.5, QColor(0x86, 0x97, 0xAD));
        ground.setColorAt(1, QColor(0x7A, 0x8A, 0xA1));
        p.fillRect(QRectF(QPointF(), design), ground);

        const Tones fans{QColor(0x5A, 0x6A, 0x84), QColor(0x7E, 0x8F, 0xA8), QColor(0xBC, 0xC8, 0xD8),
                         QColor(0x9C, 0xAB, 0xC0)};
        const Tones flowers{QColor(0x62, 0x72, 0x8C), QColor(0x9B, 0xAB, 0xC1), QColor(0xD2, 0xDB, 0xE6),
                            QColor(0xAF, 0xBD, 0xCF)};
        const Tones buds{QColor(0x6C, 0x7C, 0x96), QColor(0x8F, 0xA0, 0xB7), QColor(0xB8, 0xC5, 0xD5),
                         QColor(0xA0, 0xAF, 0xC4)};
        // Five positions from 0 to 1024, so the first and last motifs are cut in half by the side
        // edges.
        for (int k = 0; k <= 4; ++k) {
            const qreal x = k * 256.0;
            // The upper fan starts at 180 degrees and opens downwards from the top edge; the lower
            // one starts at 0 and opens upwards. At radius 150 and 256 apart, each overlaps the
            // one before it.
            drawFan(p, {{x, 0}, 150, 180, 180, 9}, fans);
            drawFan(p, {{x, design.height()}, 150, 0, 180, 9}, fans);
            drawFlower(p, {{x, design.height() / 2}, 52, 6, 0}, buds);
        }
        // The large flowers stand midway between the buds. Radii of 112 and 52 exceed the distance
        // of 128, so they overlap, and this later loop puts the flowers on top.
        for (int k = 0; k < 4; ++k)
            drawFlower(p, {{128 + k * 256.0, design.height() / 2}, 112, 8, 22.5}, flowers);
    });
}

QImage drawDocumentBackground(QSize size, const Fonts&)
{
    QImage image(size, QImage::Format_RGB32);
    const qreal w = size.width(), h = size.height();
    const QColor page(0xFB, 0xF3, 0xC9), deep(0x14, 0x3A, 0x30), gold(0xD8, 0xB4, 0x5C);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Stays visible as a dark margin 3 wide outside the frieze.
    p.fillRect(image.rect(), deep);
    const qreal frame = 24, inset = 3;
    drawFriezeFrame(
        p, QRectF(inset, inset, w - 2 * inset, h - 2 * inset), frame,
        {FriezeKind::Guilloche, QColor(0x24, 0x59, 0x4A), gold, QColor(0xF6, 0xEA, 0xC0), deep, 28});
    // The page starts where the frieze ends, 3 + 24 = 27 in from each edge.
    const QRectF inner(inset + frame, inset + frame, w - 2 * (inset + frame), h - 2 * (inset + frame));
    p.fillRect(inner, page);
    // Without this a brush left on the painter could fill the page when the two rules are drawn.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gold, 1.5));
    p.drawRect(inner.adjusted(3.5, 3.5, -3.5, -3.5));
    p.setPen(QPen(deep, 1));
    p.drawRect(inner.adjusted(6.5, 6.5, -6.5, -6.5));
    // A star of radius 7 centred 18 in from both sides starts at 11, clear of the inner rule at
    // 6.5.
    for (const QPointF corner :
         {inner.topLeft() + QPointF(18, 18), inner.topRight() + QPointF(-18, 18),
          inner.bottomLeft() + QPointF(18, -18), inner.bottomRight() + QPointF(-18, -18)}) {
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        p.drawPath(starPath(corner, 7, 7 * kEightStarInner, 8));
        p.setBrush(page);
        p.drawEllipse(corner, 2, 2);
    }
    return image;
}

QImage drawTileWork(QSize size, const Fonts&)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pattern is anchored at the image's centre, not at a corner, so it keeps its place there
    // when the size changes.
    drawStarTiling(p, image.rect(),
                   {42, QPointF(size.width() / 2.0, size.height() / 2.0), QColor(0x1B, 0x3F, 0x7A),
                    QColor(0xC9, 0x96, 0x2E), QColor(0xF2, 0xD0, 0x72), QColor(0x24, 0x57, 0xA6),
                    QColor(0x0B, 0x1E, 0x40), QColor(0xE6, 0xEE, 0xF9), 1.6});
    return image;
}

} // namespace saboq::assetgen
