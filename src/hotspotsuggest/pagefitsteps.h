// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of judging a page of invisible hotspots, for pagefit.cpp and its tests.

#include "hotspotsuggest/pagefit.h"
#include "hotspotsuggest/pageink.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <vector>

namespace saboq::detail {

// A letter with its dots and marks, in the straightened page's working pixels.
struct PrintGroupF
{
    QRectF box;  // with its marks
    QRectF core; // the letter alone, which tells the lines apart
    int area = 0;
};

// The hotspots' regions as rectangles of the straightened page, in list order.
std::vector<QRectF> straightenedRegions(const suggest::PageInk& ink, const QList<Hotspot>& hotspots);

// The index of the region each letter belongs to, or -1: the one that holds most of the letter
// (half of it at least); between regions that hold it alike, the one whose middle is nearest.
QList<int> letterOwners(const QList<PrintGroupF>& groups, const std::vector<QRectF>& regions);

// The print's ink under each region, whoever owns it.
std::vector<double> inkUnder(const QList<suggest::InkBlob>& print, const std::vector<QRectF>& regions);

// A letter's ink on the page, and at least a letter's worth on a page without print.
int typicalLetterArea(const QList<PrintGroupF>& groups);

// Counts and marks in fit the printed items that no hotspot reaches (footers and ornaments aside).
void markItemsWithoutHotspot(const suggest::PageInk& ink, const QList<PrintGroupF>& groups,
                             const QList<int>& owner, const std::vector<QRectF>& regions, int height,
                             int typical, PageFit& fit);

// The print line of each letter, as the root of the letters that share its line.
QList<int> printLinesOf(const QList<PrintGroupF>& groups);

// The regions that hold full letters of two lines of print, one well below the other.
QSet<int> hotspotsOverTwoLines(const QList<PrintGroupF>& groups, const QList<int>& owner,
                               const QList<int>& lineOf, int height, int typical);

// The regions whose own ink is parted by a gap as wide as those that part the line's hotspots from
// each other (or the page's, on a line with fewer than two of those).
QSet<int> hotspotsOverWideGaps(const QList<PrintGroupF>& groups, const QList<int>& owner,
                               const QList<int>& lineOf, int height);

// Counts and marks in fit the hotspots over two items, and those that own no letter and have hardly
// any ink under them.
void markHotspots(const QList<Hotspot>& hotspots, const QList<int>& owner, const QSet<int>& overTwo,
                  const std::vector<double>& under, int typical, PageFit& fit);

} // namespace saboq::detail
