// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout.h"

#include <algorithm>

namespace saboq {

// Computes child rectangles from design geometry and the parent's current size, keeping no state.
// layoutChildren lets bottom items eat into a free rectangle, gives the rest of it to fill items,
// and sends the others through placeByAnchors, which handles each axis with placeSpan. Results
// keep the order of the items, so callers can pair them by index.
int divideRoundHalfUp(std::int64_t n, std::int64_t d)
{
    // floor(n / d + 1/2) == floor((2n + d) / 2d), with floor division for negative numerators.
    const std::int64_t num = 2 * n + d;
    const std::int64_t den = 2 * d;
    // Division truncates toward zero, so a negative quotient with a remainder is lowered by one:
    // -5 / 4 gives num -6, den 8, and q goes from 0 to -1.
    std::int64_t q = num / den;
    if (num % den != 0 && num < 0)
        --q;
    return static_cast<int>(q);
}

Span placeSpan(int start, int length, bool anchorNear, bool anchorFar, int designExtent, int extent)
{
    // Both margins stay fixed and the length takes the whole change: 780 in a design of 800
    // becomes 980 at 1000.
    if (anchorNear && anchorFar)
        return {start, extent - (designExtent - length)};
    if (anchorFar)
        return {extent - (designExtent - start), length};
    if (anchorNear)
        return {start, length};
    // With neither anchor the centre scales and the length stays: start 100, length 51, from 800
    // to 1000, moves centre 125 to 156 and start to 131. designExtent must not be 0.
    const int half = length / 2;
    const int centre = divideRoundHalfUp(std::int64_t(start + half) * extent, designExtent);
    return {centre - half, length};
}

QRect placeByAnchors(const QRect& design, Anchors anchors, const QSize& parentDesign, const QSize& parent)
{
    const Span x = placeSpan(design.x(), design.width(), anchors & AnchorLeft, anchors & AnchorRight,
                             parentDesign.width(), parent.width());
    const Span y = placeSpan(design.y(), design.height(), anchors & AnchorTop, anchors & AnchorBottom,
                             parentDesign.height(), parent.height());
    return {x.start, y.start, x.length, y.length};
}

std::vector<QRect> layoutChildren(const std::vector<LayoutItem>& items, const QSize& parentDesign,
                                  const QSize& parent, int border)
{
    std::vector<QRect> placed(items.size());
    QRect free(border, border, parent.width() - 2 * border, parent.height() - 2 * border);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].align != Align::Bottom)
            continue;
        const int height = items[i].design.height();
        // Bottom items stack upward in list order: in a free height of 600, heights 165 and 40 get
        // tops 435 and 395.
        placed[i] = QRect(free.left(), free.top() + free.height() - height, free.width(), height);
        free.setHeight(std::max(0, free.height() - height));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].align == Align::Fill)
            placed[i] = free;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].align == Align::None)
            placed[i] = placeByAnchors(items[i].design, items[i].anchors, parentDesign, parent);
    }
    // A parent smaller than its design size can leave a control a negative extent: it shrinks
    // to nothing where it stands rather than folding over.
    for (QRect& r : placed)
        r.setSize(r.size().expandedTo(QSize(0, 0)));
    return placed;
}

} // namespace saboq
