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
