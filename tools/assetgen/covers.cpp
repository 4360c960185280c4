// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "motifs.h"
#include "pictures.h"

#include <vector>

namespace saboq::assetgen {

namespace {

// Paints the book covers: a plain ground with lines of lettering in one ink colour. Each public
// function describes its cover as data and hands it to drawCover, which has linePath turn each
// line's runs into a single outline and fills that outline, fitted to the line's box.
enum class Script
{
    Arabic,
    Cyrillic,
};

struct Run
{
    QString text;
    Script script;
    bool bold = true;
    qreal scale = 1; // against the other runs of the line
};

// One line of lettering fitted into `box`, given in fractions of the picture; runs stand from left to right.
struct Line
{
    std::vector<Run> runs;
    QRectF box;
};

struct Cover
{
    QColor ground, ink;
    std::vector<Line> lines;
};

// The runs side by side on one baseline, a small lozenge between each two.
QPainterPath linePath(const Line& line, const Fonts& fonts)
{
    QPainterPath path;
    // Under the default odd-even rule, places where glyph outlines overlap would come out as
    // holes.
    path.setFillRule(Qt::WindingFill);
    qreal x = 0;
    for (std::size_t i = 0; i < line.runs.size(); ++i) {
        const Run& run = line.runs[i];
        const QPainterPath glyphs = textPath(
            run.text, outlineFont(run.script == Script::Arabic ? fonts.arabic : fonts.cyrillic, run.bold));
        QTransform scale;
        scale.scale(run.scale, run.scale);
        const QPainterPath scaled = scale.map(glyphs);
        // A gap goes on either side of the lozenge's centre: after a first run 300 wide the
        // lozenge is centred at 395, and the next run starts at 490.
        const qreal gap = 95;
        if (i > 0) {
            x += gap;
            QPainterPath mark;
            mark.addPolygon(QPolygonF{{x - 22, -55}, {x, -80}, {x + 22, -55}, {x, -30}, {x - 22, -55}});
            path.addPath(mark);
            x += gap;
        }
        // Subtracting the left edge makes the ink itself start at x, whatever blank margin the
        // glyphs carry.
        path.addPath(scaled.translated(x - scaled.boundingRect().left(), 0));
        x += scaled.boundingRect().width();
    }
    return path;
}

QImage drawCover(QSize size, const Fonts& fonts, const Cover& cover)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(cover.ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Turns box fractions into pixels: on an 840 by 585 picture, {0.1, 0.22, 0.8, 0.5} becomes 672
    // by 292.5 at (84, 128.7).
    const QTransform toPicture = QTransform::fromScale(size.width(), size.height());
    for (const Line& line : cover.lines)
        p.fillPath(fitted(linePath(line, fonts), toPicture.mapRect(line.box)), cover.ink);
    return image;
}

} // namespace

QImage drawPrimerCover(QSize size, const Fonts& fonts)
{
    return drawCover(size, fonts,
                     {QColor(0x1F, 0x6B, 0x3A),
                      QColor(0xF5, 0xEC, 0xCF),
                      {{{{QStringLiteral("المعلم الثاني"), Script::Arabic}}, {0.1, 0.22, 0.8, 0.5}}}});
}

QImage drawTajwidCover(QSize size, const Fonts& fonts)
{
    return drawCover(size, fonts,
                     {QColor(0xFB, 0xF1, 0xC4),
                      QColor(0xE8, 0x6F, 0x14),
                      {{{{QStringLiteral("تجويد"), Script::Arabic}}, {0.15, 0.14, 0.7, 0.66}}}});
}

QImage drawReadingCover(QSize size, const Fonts& fonts)
{
    // The second line mixes scripts: its Cyrillic run is listed first and so stands on the left,
    // at 0.78 of the Arabic run's scale.
    return drawCover(size, fonts,
                     {QColor(0x13, 0x78, 0x7D),
                      Qt::white,
                      {{{{QStringLiteral("مبادئ القراءة"), Script::Arabic}}, {0.1, 0.16, 0.8, 0.44}},
                       {{{QStringLiteral("1-қисм"), Script::Cyrillic, false, 0.78},
                         {QStringLiteral("الجزء الأول"), Script::Arabic, false}},
                        {0.25, 0.68, 0.5, 0.14}}}});
}

} // namespace saboq::assetgen
