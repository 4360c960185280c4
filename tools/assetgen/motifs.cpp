// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "motifs.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace saboq::assetgen {

namespace {

// One horizontal or vertical box-blur pass over premultiplied pixels; outside the picture is transparent.
void boxBlurPass(QImage& image, int radius, bool horizontal)
{
    const int w = image.width(), h = image.height();
    // A line is a row in the horizontal pass and a column in the vertical one; the rest of the
    // code need not know which.
    const int length = horizontal ? w : h, lines = horizontal ? h : w;
    // Holds the unblurred line. Results overwrite the image in place, while the sliding window
    // still needs the old values of pixels it has passed.
    std::vector<std::array<int, 4>> in(length);
    auto pixel = [&](int line, int i) -> QRgb& {
        return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line))[i]
                          : reinterpret_cast<QRgb*>(image.scanLine(i))[line];
    };
    // The sum is divided by the full window even near a border, which is what makes the outside
    // count as transparent. With radius 1 a lone opaque pixel of 255 becomes 85 on itself and on
    // both neighbours.
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            const QRgb p = pixel(line, i);
            in[i] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
        }
        // The starting sum is the window around pixel 0: its left half lies outside and adds
        // nothing, so just pixels 0 to radius count.
        std::array<int, 4> sum{};
        for (int i = 0; i <= radius && i < length; ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += in[i][c];
        for (int i = 0; i < length; ++i) {
            // Channel 0 is alpha, but qRgba takes it last. Colour sums never exceed the alpha sum
            // in premultiplied input, and dividing all by the same number keeps that true of the
            // output.
            pixel(line, i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            // Moves the window from i to i + 1 by adding one pixel and dropping one, so the cost
            // per pixel does not grow with the radius.
            const int enter = i + radius + 1, leave = i - radius;
            for (int c = 0; c < 4; ++c) {
                if (enter < length)
                    sum[c] += in[enter][c];
                if (leave >= 0)
                    sum[c] -= in[leave][c];
            }
        }
    }
}

} // namespace

// Interpolates the four channels separately, alpha included. A t outside 0 to 1 is clamped, so it
// yields a or b itself.
QColor mixColour(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
                            lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

QFont outlineFont(const QString& family, bool bold)
{
    QFont font(family);
    // Not the size that is finally seen: fitted() works out its scale from the outline's bounds,
    // so this merely sets the precision of the outline.
    font.setPixelSize(200);
    font.setBold(bold);
    // Hinting would bend the outlines to the pixel grid of this size, and the distortion would
    // remain after scaling.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPainterPath textPath(const QString& text, const QFont& font)
{
    QPainterPath path;
    // Glyph outlines overlap where letters join; they are meant to be filled by the non-zero rule.
    path.setFillRule(Qt::WindingFill);
    path.addText(0, 0, font, text);
    return path;
}

// Takes the smaller of the two ratios so that neither side overflows. Bounds of 100 x 50 in a box
// of 200 x 60 give min(2, 1.2) = 1.2, hence 120 x 60. The path's bounds must have a width and a
// height above zero, since both are divisors.
QPainterPath fitted(const QPainterPath& path, const QRectF& box)
{
    const QRectF bounds = path.boundingRect();
    const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform transform;
    // QTransform applies the last call first: the path's centre goes to the origin, is scaled
    // there, and then moves to the box's centre. In another order the scale would also move the
    // path.
    transform.translate(box.center().x(), box.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

QImage blurred(const QImage& image, int radius)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius < 1)
        return out;
    // A pass spreads colour by radius pixels in its direction, so three rounds reach 3 * radius;
    // the margin in drawBlurredPath counts on this number.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(out, radius, true);
        boxBlurPass(out, radius, false);
    }
    return out;
}

void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& colour, int radius,
                     QPointF offset, QPainter::CompositionMode mode)
{
    // Room for the full reach of the blur plus two pixels to spare, so the soft edge is not cut
    // off by the layer. Radius 2 gives a margin of 8.
    const int margin = 3 * radius + 2;
    const QRect area = path.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is read by the blur.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // Puts the area's top-left corner on the layer's pixel (0, 0); drawImage below adds the
        // same corner back, together with the offset.
        p.translate(-area.topLeft());
        p.fillPath(path, colour);
    }
    painter.save();
    painter.setCompositionMode(mode);
    painter.drawImage(QPointF(area.topLeft()) + offset, blurred(layer, radius));
    painter.restore();
}

QImage renderScaled(QSize target, QSizeF design, int oversample, QImage::Format format,
                    const std::function<void(QPainter&)>& draw)
{
    // A design of 100 x 40 with oversample 4 is drawn on 400 x 160 pixels. The final scaling
    // ignores the aspect ratio, so a design with other proportions than the target is stretched to
    // it on purpose.
    QImage canvas((design * oversample).toSize(), format);
    // A new QImage holds uninitialised memory, so it must be filled before anything is blended
    // onto it.
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(oversample, oversample);
        draw(p);
    }
    return canvas.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawMark(QPainter& painter, const Mark& mark)
{
    // Glyph sizes derive from s, the shorter side, so the glyph keeps its proportions in a long
    // oval.
    const qreal w = mark.oval.width(), h = mark.oval.height(), s = std::min(w, h);
    const QRectF rim(mark.centre.x() - w / 2, mark.centre.y() - h / 2, w, h);
    QPainterPath oval;
    oval.addEllipse(rim);
    // Painted first, so that the oval covers all but the part of the shadow that shows past its
    // lower right edge.
    drawBlurredPath(painter, oval, QColor(0, 0, 0, 130), 2, QPointF(0.8, 1.5));

    painter.save();
    painter.setPen(Qt::NoPen);
    QLinearGradient rimShade(rim.topLeft(), rim.bottomRight());
    rimShade.setColorAt(0, QColor(0xF6, 0xE7, 0xB8));
    rimShade.setColorAt(1, QColor(0x8A, 0x66, 0x2A));
    painter.setBrush(rimShade);
    painter.drawEllipse(rim);
    // The smaller ellipse leaves a ring of the rim visible, 1.7 units wide whatever the size of
    // the mark.
    const QRectF body = rim.adjusted(1.7, 1.7, -1.7, -1.7);
    // The light centre sits up and to the left of the middle, matching the rim, which is also
    // brightest at its top left.
    QRadialGradient bodyShade(body.center() - QPointF(w * 0.14, h * 0.2), std::max(w, h) * 0.7);
    bodyShade.setColorAt(0, QColor(0x5A, 0x5A, 0x66));
    bodyShade.setColorAt(1, QColor(0x0E, 0x0E, 0x13));
    painter.setBrush(bodyShade);
    painter.drawEllipse(body);

    const QPointF c = mark.centre;
    if (mark.glyph == MarkGlyph::Cross) {
        const qreal half = s * 0.2;
        const QLineF strokes[] = {{c + QPointF(-half, -half), c + QPointF(half, half)},
                                  {c + QPointF(-half, half), c + QPointF(half, -half)}};
        // The wide dark pass goes under the narrow coloured one and leaves an outline of 0.8 units
        // on either side: for s = 20 the widths are 4.6 and 3. Both strokes are drawn in one pass,
        // so no dark outline cuts across the crossing.
        for (const auto& [colour, width] :
             {std::pair{mark.colour.darker(260), s * 0.15 + 1.6}, std::pair{mark.colour, s * 0.15}}) {
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            painter.drawLines(strokes, 2);
        }
    } else {
        const qreal shift = -0.033 * s; // puts the triangle's centroid on the oval's centre
        // For s = 20 the tip lies 6.46 left of the centre and the upright side 3.14 right of it,
        // reaching 5.4 up and down.
        const QPolygonF triangle{c + QPointF(-0.29 * s + shift, 0), c + QPointF(0.19 * s + shift, -0.27 * s),
                                 c + QPointF(0.19 * s + shift, 0.27 * s)};
        QLinearGradient shade(c - QPointF(0, 0.27 * s), c + QPointF(0, 0.27 * s));
        shade.setColorAt(0, mark.colour.lighter(145));
        shade.setColorAt(1, mark.colour.darker(125));
        painter.setPen(QPen(mark.colour.darker(260), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(shade);
        painter.drawPolygon(triangle);
    }
    painter.restore();
}

QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points, qreal rotation)
{
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        // Vertices alternate between tips and notches, 180 / points degrees apart, which is 22.5
        // for eight points. As y grows downwards, the -90 puts the first tip straight up when
        // rotation is 0.
        const qreal angle = (rotation - 90 + i * 180.0 / points) * kDegree;
        const qreal r = i % 2 == 0 ? outer : inner;
        const QPointF p = centre + QPointF(std::cos(angle), std::sin(angle)) * r;
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void drawStarTiling(QPainter& painter, const QRectF& area, const StarTiling& t)
{
    painter.save();
    // Intersecting keeps a clip the caller has already set; the restore at the end brings it back
    // unchanged.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, t.ground);
    // The tips reach half a cell, so neighbouring stars touch midway between their centres.
    const qreal c = t.cell, r = c / 2;
    // Lattice indices count from the origin, which may lie anywhere, even outside the area; floor
    // and ceil stay correct for negative values. The extra cell at each end covers stars that are
    // partly inside. With left = 0, origin 30 and cell 20, floor(-1.5) - 1 = -3, a centre at -30.
    const int i0 = static_cast<int>(std::floor((area.left() - t.origin.x()) / c)) - 1;
    const int i1 = static_cast<int>(std::ceil((area.right() - t.origin.x()) / c)) + 1;
    const int j0 = static_cast<int>(std::floor((area.top() - t.origin.y()) / c)) - 1;
    const int j1 = static_cast<int>(std::ceil((area.bottom() - t.origin.y()) / c)) + 1;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const QPointF centre = t.origin + QPointF(i * c, j * c);
            // Gradient coordinates are absolute, not relative to the shape, so the shade is
            // rebuilt for each star.
            QLinearGradient shade(centre - QPointF(0, r), centre + QPointF(0, r));
            shade.setColorAt(0, t.starHighlight);
            shade.setColorAt(1, t.star);
            painter.setPen(QPen(t.line, t.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(shade);
            painter.drawPath(starPath(centre, r, r * kEightStarInner, 8));
            painter.setPen(QPen(t.line, t.lineWidth * 0.7, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(t.starInner);
            // Turned by 22.5 degrees, half the angle between two tips, so the small star's tips
            // point at the notches of the large one.
            painter.drawPath(starPath(centre, r * 0.44, r * 0.44 * kEightStarInner, 8, 22.5));
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.accent);
            painter.drawEllipse(centre, r * 0.1, r * 0.1);
            // The lower right corner of the cell is the middle of the cross between four stars. A
            // star draws just this one corner, so no cross is painted twice; the extra row and
            // column supply those along the top and left.
            painter.drawPath(starPath(centre + QPointF(r, r), r * 0.26, r * 0.09, 4, 0));
        }
    }
    painter.restore();
}

void drawFriezeStrip(QPainter& painter, const QRectF& strip, const Frieze& f)
{
    painter.save();
    painter.setClipRect(strip, Qt::IntersectClip);
    painter.fillRect(strip, f.ground);
    // The edge lines take 9% of the height but at least one unit, so they survive in thin strips.
    const qreal h = strip.height(), edge = std::max(1.0, h * 0.09);
    // Rounds to the nearest whole number of motifs, with at least one, and stretches the step to
    // fill the strip: width 100 and period 30 give n = 3 and a step of about 33.3.
    const int n = std::max(1, static_cast<int>(std::lround(strip.width() / f.period)));
    const qreal step = strip.width() / n, cy = strip.center().y();
    painter.setPen(Qt::NoPen);
    switch (f.kind) {
    case FriezeKind::Diamonds:
        // There is one more dot than there are lozenges: the last turn adds the dot at the right
        // end and leaves. The clip halves the dots at both ends.
        for (int i = 0; i <= n; ++i) {
            const qreal x = strip.left() + i * step;
            painter.setBrush(f.accent);
            painter.drawEllipse(QPointF(x, cy), h * 0.1, h * 0.1);
            if (i == n)
                break;
            const qreal cx = x + step / 2;
            painter.setBrush(f.ink);
            painter.drawPolygon(QPolygonF{
                {cx - step * 0.4, cy}, {cx, cy - h * 0.3}, {cx + step * 0.4, cy}, {cx, cy + h * 0.3}});
            // A half-size lozenge in the ground colour hollows out the inked one, leaving a thick
            // outline.
            painter.setBrush(f.ground);
            painter.drawPolygon(QPolygonF{
                {cx - step * 0.2, cy}, {cx, cy - h * 0.15}, {cx + step * 0.2, cy}, {cx, cy + h * 0.15}});
            painter.setBrush(f.accent);
            painter.drawEllipse(QPointF(cx, cy), h * 0.06, h * 0.06);
        }
        break;
    case FriezeKind::Arcade: {
        // The step limits the radius so that neighbouring arches keep a gap, and the height limits
        // it so that room for the uprights remains when the step is long.
        const qreal radius = std::min(step * 0.38, h * 0.3);
        const qreal top = strip.top() + edge + h * 0.1, spring = top + radius;
        const qreal foot = strip.bottom() - edge - h * 0.06;
        for (int i = 0; i < n; ++i) {
            const qreal cx = strip.left() + (i + 0.5) * step;
            QPainterPath arch;
            arch.moveTo(cx - radius, foot);
            arch.lineTo(cx - radius, spring);
            // Qt counts arc angles anticlockwise from three o'clock, so starting at 180 and
            // sweeping -180 runs from the left upright over the top to the right one.
            arch.arcTo(QRectF(cx - radius, top, 2 * radius, 2 * radius), 180, -180);
            arch.lineTo(cx + radius, foot);
            painter.setPen(QPen(f.ink, h * 0.08, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(mixColour(f.ground, f.ink, 0.18));
            // The path is left open at the foot: the brush fills it as if closed, but the pen
            // draws no line across the bottom.
            painter.drawPath(arch);
            painter.setPen(Qt::NoPen);
            painter.setBrush(f.accent);
            painter.drawEllipse(QPointF(cx, (spring + foot) / 2 + h * 0.02), h * 0.075, h * 0.075);
            painter.setBrush(f.ink);
            painter.drawPath(starPath(QPointF(cx + step / 2, top + h * 0.04), h * 0.13, h * 0.05, 4));
        }
        break;
    }
    case FriezeKind::Guilloche: {
        const qreal amplitude = h * 0.26;
        // Half a turn between the phases makes the second wave the mirror image of the first about
        // the middle line, so they cross at every half step.
        for (qreal phase : {0.0, std::numbers::pi}) {
            QPainterPath wave;
            // About one sample per two units; the + 1 also keeps the divisor above zero in a strip
            // narrower than two units.
            const int samples = static_cast<int>(strip.width() / 2) + 1;
            for (int k = 0; k <= samples; ++k) {
                const qreal x = strip.left() + strip.width() * k / samples;
                // Measured from the strip's left end, so both waves start at a crossing and, with
                // n whole periods, end at one.
                const QPointF p(
                    x, cy + amplitude * std::sin(2 * std::numbers::pi * (x - strip.left()) / step + phase));
                if (k == 0)
                    wave.moveTo(p);
                else
                    wave.lineTo(p);
            }
            painter.strokePath(wave, QPen(f.ink, h * 0.1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        }
        painter.setBrush(f.accent);
        // Crossings lie at multiples of step / 2, so the widest openings are halfway between them,
        // two to a period.
        for (int k = 0; k < 2 * n; ++k)
            painter.drawEllipse(QPointF(strip.left() + (k + 0.5) * step / 2, cy), h * 0.08, h * 0.08);
        break;
    }
    }
    // Painted last, so the edge lines cover whatever the motifs spill onto them.
    painter.fillRect(QRectF(strip.left(), strip.top(), strip.width(), edge), f.edge);
    painter.fillRect(QRectF(strip.left(), strip.bottom() - edge, strip.width(), edge), f.edge);
    painter.restore();
}

void drawFriezeFrame(QPainter& painter, const QRectF& outer, qreal width, const Frieze& f)
{
    struct Side
    {
        QPointF origin;
        qreal angle, length;
    };
    // The corner squares are taken off both ends: an outer frame of 200 x 100 with width 10 leaves
    // sides of 180 and 80. Each side is fitted by itself, so the motif's step may differ slightly
    // between them.
    const qreal w = outer.width() - 2 * width, h = outer.height() - 2 * width;
    // The sides run clockwise, each starting just past a corner. Turning the painter by the given
    // angle points the strip's local y axis inwards, so its top lies on the outer edge all the way
    // round.
    const Side sides[] = {{outer.topLeft() + QPointF(width, 0), 0, w},
                          {outer.topRight() + QPointF(0, width), 90, h},
                          {outer.bottomRight() - QPointF(width, 0), 180, w},
                          {outer.bottomLeft() - QPointF(0, width), 270, h}};
    for (const Side& side : sides) {
        painter.save();
        painter.translate(side.origin);
        painter.rotate(side.angle);
        drawFriezeStrip(painter, QRectF(0, 0, side.length, width), f);
        painter.restore();
    }
    // Must match the edge formula in drawFriezeStrip, whose strip height is this width; otherwise
    // the corner borders would not line up with the sides.
    const qreal edge = std::max(1.0, width * 0.09);
    for (const QPointF corner :
         {outer.topLeft(), outer.topRight() - QPointF(width, 0), outer.bottomLeft() - QPointF(0, width),
          outer.bottomRight() - QPointF(width, width)}) {
        const QRectF square(corner, QSizeF(width, width));
        painter.save();
        // The whole square gets the edge colour and the inset one the ground, which leaves a
        // border on all four sides.
        painter.fillRect(square, f.edge);
        painter.fillRect(square.adjusted(edge, edge, -edge, -edge), f.ground);
        painter.setPen(Qt::NoPen);
        painter.setBrush(f.ink);
        painter.drawPath(starPath(square.center(), width * 0.36, width * 0.36 * kEightStarInner, 8));
        painter.setBrush(f.accent);
        painter.drawEllipse(square.center(), width * 0.11, width * 0.11);
        painter.restore();
    }
}

void drawBandsAround(QPainter& painter, const QPainterPath& shape, std::span<const Band> bands)
{
    // The caller's bands are read-only, so a copy is sorted. The stable sort keeps bands of equal
    // reach in the given order, with the later one on top.
    std::vector<Band> widestFirst(bands.begin(), bands.end());
    std::stable_sort(widestFirst.begin(), widestFirst.end(),
                     [](const Band& a, const Band& b) { return a.reach > b.reach; });
    for (const Band& band : widestFirst) {
        // A stroke is centred on the outline, so half of it falls outside: a reach of 5 needs a
        // pen 10 wide. The inner half lands on the shape, which the caller therefore has to paint
        // afterwards.
        QPen pen(band.colour, 2 * band.reach, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        // Limits how far the join may stick out at a very sharp corner, where a mitre would
        // otherwise grow into a long spike.
        pen.setMiterLimit(6);
        painter.strokePath(shape, pen);
    }
}

void drawMotifsAlong(QPainter& painter, const QPainterPath& shape, qreal offset, int count,
                     const QPainterPath& motif, const QBrush& brush)
{
    for (int i = 0; i < count; ++i) {
        // Motifs sit in the middle of equal slots, at 0.125, 0.375, 0.625 and 0.875 for a count of
        // 4, so none lands on the seam where a closed outline starts and ends.
        const qreal t = (i + 0.5) / count;
        const QPointF p = shape.pointAtPercent(t);
        const qreal angle = shape.angleAtPercent(t);
        // Path angles run anticlockwise while y grows downwards, hence the minus before the sine.
        const QPointF tangent(std::cos(angle * kDegree), -std::sin(angle * kDegree));
        QPointF normal(-tangent.y(), tangent.x());
        // Which side the normal points to depends on the direction the outline was drawn in, so a
        // point 1.5 units away is tested and the normal flipped if it lies inside. At angle 0 the
        // normal first points down; with the shape below, it is turned up.
        if (shape.contains(p + normal * 1.5))
            normal = -normal;
        painter.save();
        painter.translate(p + normal * offset);
        // The painter rotates clockwise, so the path's angle is negated. Flipping the normal moves
        // the motif to the other side but does not turn it.
        painter.rotate(-angle);
        painter.fillPath(motif, brush);
        painter.restore();
    }
}

} // namespace saboq::assetgen
