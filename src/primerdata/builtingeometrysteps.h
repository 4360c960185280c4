// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of checking the built-in hotspot table, for builtingeometry.cpp and its tests. Each
// returns its findings, in English, one a line.

#include "primerdata/builtingeometry.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"

#include <QList>
#include <QStringList>

namespace saboq::detail {

// A page's list: as many hotspots as the catalogue says, numbered 1..n, all of the page's kind.
QStringList checkPageList(const PageRecord& page, const QList<Hotspot>& hs);

// The page's rows in reading order: as many of each size as its clip rows, each hotspot playing
// the clip of its place. Rows of the wrong sizes are named from the first that differs, alone.
QStringList checkReadingRows(const PageRecord& page, const QList<QList<Hotspot>>& rows);

// The geometry that is given, not measured: page 01.1 whole, page 01.2's first hotspot, and the
// loudspeakers of page 16.3.
QStringList checkGivenRegions(const PageRecord& page, const QList<Hotspot>& hs,
                              const QList<QList<Hotspot>>& rows);

// One hotspot's region within the bounds and sizes the built-in geometry keeps to.
QStringList checkRegion(const Hotspot& h);

// The whole table's extents and sizes against the figures it is laid out to.
QStringList checkExtents(const HotspotStatistics& s);

// Every page's regions overlap somewhere, except the loudspeakers of page 16.3, which never do.
QStringList checkOverlaps(const HotspotStatistics& s);

// Each sound folder's clips are played from 01 up to its highest without a gap, and the clips
// played more than once are the ones the table is laid out to.
QStringList checkClips(const HotspotTable& table, const HotspotStatistics& s);

} // namespace saboq::detail
