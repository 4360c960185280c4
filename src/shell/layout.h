// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace saboq {

// How a control takes its place in its parent.
enum class Align
{
    None,   // placed by its anchors
    Fill,   // the free client area left after bottom-aligned siblings
    Bottom, // full client width at the bottom, own height
};

enum Anchor : std::uint8_t
{
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
};
using Anchors = std::uint8_t;
constexpr Anchors kAllAnchors = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

// n / d rounded to the nearest integer, halves upward (also for negative values); d > 0.
int divideRoundHalfUp(std::int64_t n, std::int64_t d);

// One axis of the anchor rule: the new (start, length) of a control whose design values are
// start and length in a parent of design extent designExtent and current extent extent.
struct Span
{
    int start;
    int length;
};
Span placeSpan(int start, int length, bool anchorNear, bool anchorFar, int designExtent, int extent);

// The rectangle of a control with alignment None, by its anchors.
QRect placeByAnchors(const QRect& design, Anchors anchors, const QSize& parentDesign, const QSize& parent);

struct LayoutItem
{
    QRect design;
    Align align = Align::None;
    Anchors anchors = AnchorLeft | AnchorTop;
};

// Places every child of a parent: bottom-aligned ones first, then fill-aligned ones, then the
// rest by anchors. clientArea is the parent's area available to aligned children (a panel's
// client area less its border); anchored children use the parent's full size.
std::vector<QRect> layoutChildren(const std::vector<LayoutItem>& items, const QSize& parentDesign,
                                  const QSize& parent, int border = 0);

} // namespace saboq
