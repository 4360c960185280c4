// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "motifs.h"
#include "pictures.h"

#include <QLinearGradient>

namespace saboq::assetgen {

namespace {

// The face of the program's buttons, which the loudspeaker sits on.
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
constexpr int kOversample = 8;

// In a 35 x 30 design. Small buttons show only the middle of the picture, so the speaker stands there
// and the waves spread to its right.
void paintLoudspeaker(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 35, 30), kButtonFace);
    QLinearGradient metal(0, 6, 0, 24);
    metal.setColorAt(0, QColor(0x6A, 0x72, 0x84));
    metal.setColorAt(1, QColor(0x1A, 0x1D, 0x24));
    p.setPen(QPen(QColor(0x0A, 0x0B, 0x0E), 0.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(metal);
    p.drawRect(QRectF(9.5, 11, 4.5, 8));
    p.drawPolygon(QPolygonF{{14, 11}, {20.5, 5.5}, {20.5, 24.5}, {14, 19}});
    p.setPen(QPen(QColor(255, 255, 255, 110), 0.6));
    p.drawLine(QPointF(14.6, 11.6), QPointF(19.9, 7.1));
    p.setPen(QPen(QColor(0x1F, 0x5F, 0xBF), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (qreal r : {4.4, 8.2, 12.0})
        p.drawArc(QRectF(20.8 - r, 15 - r, 2 * r, 2 * r), -42 * 16, 84 * 16);
}

// One page of the open book, on the right of the spine for side 1 and on the left for -1.
QPainterPath bookPage(qreal side, qreal drop)
{
    const qreal x = 64;
    QPainterPath path;
    path.moveTo(x, 66 + drop);
    path.cubicTo(x - side * 12, 58 + drop, x - side * 32, 58 + drop, x - side * 46, 63 + drop);
    path.lineTo(x - side * 46, 102 + drop);
    path.cubicTo(x - side * 32, 97 + drop, x - side * 12, 97 + drop, x, 105 + drop);
    path.closeSubpath();
    return path;
}

// In a 128 x 128 design: a green tile, an open book, a gold letter above it.
void paintIcon(QPainter& p, const Fonts& fonts)
{
    const QRectF tile(6, 6, 116, 116);
    QLinearGradient green(tile.topLeft(), tile.bottomLeft());
    green.setColorAt(0, QColor(0x30, 0x9C, 0x64));
    green.setColorAt(1, QColor(0x15, 0x5A, 0x38));
    p.setPen(QPen(QColor(0x0E, 0x44, 0x2A), 2));
    p.setBrush(green);
    p.drawRoundedRect(tile, 24, 24);
    p.setPen(QPen(QColor(0xE8, 0xC8, 0x6A, 170), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(5, 5, -5, -5), 19, 19);

    // Each half: the cover, the edges of the pages under it, then the open page with lines of writing.
    for (qreal side : {1.0, -1.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7A, 0x2E, 0x1C));
        p.drawPath(bookPage(side * 1.04, 6));
        p.setBrush(QColor(0xD6, 0xC4, 0x92));
        p.drawPath(bookPage(side, 3));
        QLinearGradient paper(QPointF(64, 0), QPointF(64 - side * 46, 0));
        paper.setColorAt(0, QColor(0xE4, 0xD2, 0xA6));
        paper.setColorAt(0.25, QColor(0xFF, 0xF8, 0xE6));
        paper.setColorAt(1, QColor(0xF6, 0xEA, 0xCC));
        p.setPen(QPen(QColor(0x6B, 0x4E, 0x1E), 1));
        p.setBrush(paper);
        p.drawPath(bookPage(side, 0));
        p.setPen(QPen(QColor(0x8A, 0x74, 0x4A, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
        for (int row = 0; row < 4; ++row) {
            const qreal y = 72 + row * 7.5;
            p.drawLine(QPointF(64 - side * 9, y + 1), QPointF(64 - side * 38, y - 1));
        }
    }

    const QPainterPath letter =
        fitted(textPath(QStringLiteral("ب"), outlineFont(fonts.arabic, true)), QRectF(28, 12, 72, 44));
    drawBlurredPath(p, letter, QColor(0, 30, 10, 140), 2, QPointF(1.2, 1.6));
    QLinearGradient gold(0, 16, 0, 54);
    gold.setColorAt(0, QColor(0xFF, 0xEC, 0xA8));
    gold.setColorAt(1, QColor(0xD9, 0xA6, 0x3C));
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x12), 0.8));
    p.setBrush(gold);
    p.drawPath(letter);
}

} // namespace

QImage drawLoudspeaker(QSize size, const Fonts&)
{
    return renderScaled(size, QSizeF(35, 30), kOversample, QImage::Format_ARGB32_Premultiplied,
                        paintLoudspeaker)
        .convertToFormat(QImage::Format_RGB32);
}

QImage drawIcon(QSize size, const Fonts& fonts)
{
    return renderScaled(size, QSizeF(128, 128), kOversample / 2, QImage::Format_ARGB32_Premultiplied,
                        [&](QPainter& p) { paintIcon(p, fonts); })
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace saboq::assetgen
