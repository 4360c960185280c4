// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace saboq::hotspots {

// Where a hotspot's number and clip label stand on the canvas.
struct LabelSpot
{
    QRect number;
    QRect clip; // null when the clip label is left out to keep the others readable
};

// Places every hotspot's number in a corner of its region (or just outside it) where it covers
// no other number, then its clip label where it covers no number and no other clip label; a clip
// label with no such place is left out, except for the emphasised hotspot (1-based; 0 for none),
// whose labels are always shown. Regions are in canvas pixels, in list order; every label is kept
// inside bounds, even for a region that reaches past them.
QList<LabelSpot> placeLabels(const QList<QRect>& regions, const QList<QSize>& numberSizes,
                             const QList<QSize>& clipSizes, int emphasised, const QRect& bounds);

} // namespace saboq::hotspots
