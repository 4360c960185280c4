// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <span>

// The drawing pieces the pictures share: lettering, soft shadows and glows, the dark-oval marks,
// stars and star tilings, friezes and frames, bands around a shape.
namespace saboq::assetgen {

constexpr qreal kDegree = 3.14159265358979323846 / 180;

QColor mixColour(const QColor& a, const QColor& b, double t);

// A font at a large pixel size without hinting, for outlines that are scaled afterwards.
QFont outlineFont(const QString& family, bool bold);

// Text as outlines, shaped by HarfBuzz (Arabic joins and runs right to left), baseline at y = 0.
QPainterPath textPath(const QString& text, const QFont& font);

// `path` scaled uniformly to the largest size that fits `box`, centred in it.
QPainterPath fitted(const QPainterPath& path, const QRectF& box);

// Three box blurs, close to a Gaussian of the same radius.
QImage blurred(const QImage& image, int radius);

// Fills `path` in `colour`, blurs it and draws it at `offset`: a soft shadow, or a glow with
// CompositionMode_Plus. Blurred in user units: under a scaling transform, at user-unit resolution.
void drawBlurredPath(QPainter& painter, const QPainterPath& path, const QColor& colour, int radius,
                     QPointF offset = {},
                     QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);

// Draws at `design` size in design units, `oversample` times finer, and scales the result to `target`
// smoothly: antialiasing for tiny pictures, or a design drawn for the aspect the picture is shown at.
QImage renderScaled(QSize target, QSizeF design, int oversample, QImage::Format format,
                    const std::function<void(QPainter&)>& draw);

enum class MarkGlyph
{
    Cross,        // exit
    LeftTriangle, // back
};

// A button mark painted into a picture: a glyph in a dark oval with a light rim.
struct Mark
{
    QPointF centre;
    QSizeF oval;
    MarkGlyph glyph;
    QColor colour;
};

void drawMark(QPainter& painter, const Mark& mark);

// A star of `points` points alternating between the two radii; rotation in degrees.
QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points, qreal rotation = 0);

// The inner radius at which an eight-pointed star is two overlapping squares.
constexpr qreal kEightStarInner = 0.7654;

// The star-and-cross pattern: eight-pointed stars on a square lattice whose tips meet, leaving
// crosses of the ground between them.
struct StarTiling
{
    qreal cell;
    QPointF origin; // the centre of one star
    QColor ground, star, starHighlight, starInner, line, accent;
    qreal lineWidth;
};

void drawStarTiling(QPainter& painter, const QRectF& area, const StarTiling& tiling);

enum class FriezeKind
{
    Diamonds, // a chain of lozenges with dots between
    Arcade,   // a row of round arches, a dot under each
    Guilloche // two interlaced waves with dots in the eyes
};

struct Frieze
{
    FriezeKind kind;
    QColor ground, ink, accent, edge;
    qreal period; // adjusted so that a whole number of motifs fits
};

// A horizontal strip of the motif; its top is the outer side.
void drawFriezeStrip(QPainter& painter, const QRectF& strip, const Frieze& frieze);

// The frieze along the four sides of `outer`, `width` deep, with a rosette in each corner.
void drawFriezeFrame(QPainter& painter, const QRectF& outer, qreal width, const Frieze& frieze);

// A band reaching `reach` units outside a shape's edge; narrower bands are drawn over wider ones.
struct Band
{
    qreal reach;
    QColor colour;
};

// Draws the bands (widest first), leaving the shape itself to the caller.
void drawBandsAround(QPainter& painter, const QPainterPath& shape, std::span<const Band> bands);

// Places `count` copies of `motif` (drawn around the origin, its x axis along the edge) evenly along
// the outline of `shape`, `offset` outside it.
void drawMotifsAlong(QPainter& painter, const QPainterPath& shape, qreal offset, int count,
                     const QPainterPath& motif, const QBrush& brush);

} // namespace saboq::assetgen
