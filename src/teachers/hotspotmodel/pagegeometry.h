// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/geometryrules.h"
#include "primerdata/hotspottable.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QStringView>

namespace saboq::hotspots {

inline constexpr QRect kPanelRect = kPagePanelArea;
// Where the courseware stretches the page picture inside the panel.
inline constexpr QRect kPictureRect{1, 1, 428, 268};

// Renumbers the list positions 1..n in list order, sets the kind the page needs and fills the clip
// column from the reading order and the page's row table. Where the rows do not come out as the
// table expects, the hotspots take the table's clips one after another in reading order (the
// last one repeated past its end), so the table stays readable while the rule check names the row.
void settlePage(QStringView pageId, QList<Hotspot>& pageHotspots);

// The number (1..n) of each hotspot, by list index, in reading order: rows down, each right to left.
QList<int> readingNumbers(const QList<Hotspot>& pageHotspots);

// The rules a page's geometry must obey for the courseware to start, in plain Uzbek; empty when
// the page passes.
QStringList pageFindings(QStringView pageId, const QList<Hotspot>& pageHotspots);

} // namespace saboq::hotspots
