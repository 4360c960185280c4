// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotspottable.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The figures of the geometry built into the program: what its generator aims at and its
// statistics tool reports. A content folder's geometry need not match them; it obeys the rules of
// geometryrules.h only.
namespace saboq {

// The figures the built-in geometry is laid out to by its generator (tools/hotspotgen) and checked
// against by checkHotspotTable: one source for both.
namespace builtin {

inline constexpr int kMaxRight = 430;  // no hotspot reaches past the panel's right edge
inline constexpr int kMaxBottom = 266; // nor below this
inline constexpr int kInvisible = 1570;
// Of the invisible hotspots.
inline constexpr int kMinWidth = 27, kMaxWidth = 226, kMinHeight = 35, kMaxHeight = 97;
inline constexpr int kMedianWidth = 68, kMedianHeight = 50;
// The one page whose hotspots are this wide, and its largest hotspot, the largest of the table.
inline constexpr char kWidePage[] = "14.4";
inline constexpr int kWidePageMinWidth = 179;
inline constexpr QSize kLargest{226, 48};
inline constexpr QSize kLoudspeaker{17, 16};
inline constexpr int kOverlappingPairs = 2783;

// Pages whose first row reaches above the panel, and how many of its hotspots do (page 01.1's two
// and page 01.2's first are given). The lowest top is on kLowestTopPage.
struct TopPlan
{
    const char* page;
    int count;
};
inline constexpr TopPlan kTopPlans[] = {
    {"01.1", 2}, {"01.2", 2}, {"01.3", 4}, {"02.1", 3}, {"02.2", 3}, {"02.4", 2}, {"03.1", 2},
    {"03.4", 3}, {"04.1", 2}, {"05.2", 3}, {"06.1", 2}, {"07.2", 3}, {"08.2", 6}, {"09.1", 6},
    {"09.3", 3}, {"10.2", 5}, {"11.1", 4}, {"11.3", 7}, {"11.4", 6}, {"12.3", 2}, {"14.1", 3},
};
inline constexpr char kLowestTopPage[] = "11.3";
inline constexpr int kLowestTop = -13;

// Rows (0-based digits) whose leftmost hotspot reaches past the panel's left edge.
struct LeftPlan
{
    const char* page;
    const char* rows;
};
inline constexpr LeftPlan kLeftPlans[] = {
    {"09.2", "0123"}, {"09.3", "0124"}, {"09.4", "0123"}, {"10.2", "01234"}};
inline constexpr char kLowestLeftPage[] = "10.2";
inline constexpr int kLowestLeft = -5;

} // namespace builtin

// The geometry that is given rather than measured: page 01.1 in list order, the first hotspot of
// page 01.2 in reading order, and the loudspeakers of page 16.3 in reading order.
QList<Hotspot> givenHotspotsOf011();
QRect givenFirstRegionOf012();
QList<QRect> givenLoudspeakerRegions();

// Figures of a whole table that the checks and the statistics tool report.
struct HotspotStatistics
{
    int hotspots = 0;
    int invisible = 0;
    int loudspeakers = 0;
    int minLeft = 0, minTop = 0, maxRight = 0, maxBottom = 0;
    int negativeTops = 0;
    QStringList negativeTopPages;
    int negativeLefts = 0;
    QStringList negativeLeftPages;
    // Of the invisible hotspots.
    int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    double medianWidth = 0, medianHeight = 0;
    QList<QSize> loudspeakerSizes; // distinct
    QMap<QString, QPair<int, int>> widthRangeByPage;
    QString largestPage; // of the hotspot with the largest area
    QSize largestSize;
    int overlappingPairs = 0;
    QMap<QString, int> overlapsByPage;
    int distinctClips = 0;
    QMap<int, int> clipsByUseCount; // times played -> number of clips
    QStringList clipsPlayedThreeTimesOrMore;
};

HotspotStatistics hotspotStatistics(const HotspotTable& table);
QString describeStatistics(const HotspotStatistics& statistics);

// Every figure the built-in table was made to, judged on a table: counts per page and row, the
// clips the reading order gives, the fixed pages, bounds, sizes, overlaps and clip use. One readable line per
// violation, naming the page and row where there is one; empty when the table passes.
QStringList checkHotspotTable(const HotspotTable& table);

} // namespace saboq
