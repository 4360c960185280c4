// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotspottable.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringView>

namespace saboq {

// One rule that a geometry breaks, in words for a teacher.
struct GeometryFinding
{
    QString page;   // "04.1"; empty when about the whole file
    int line = 0;   // 1-based line of the file where there is one, else 0
    QString text;   // English: "page 04.1 has 23 hotspots; its lessons need 24."
    QString textUz; // the same in Uzbek (Latin)

    bool operator==(const GeometryFinding&) const = default;
};

// The one page whose hotspots are loudspeakers: buttons the courseware draws beside its verses.
inline constexpr char16_t kLoudspeakerPage[] = u"16.3";

// The kind every hotspot of a page has: loudspeakers on page 16.3, invisible everywhere else.
inline HotspotKind hotspotKindOf(QStringView pageId)
{
    return pageId == QStringView(kLoudspeakerPage) ? HotspotKind::Loudspeaker : HotspotKind::Invisible;
}

// The design area of a page panel, in which hotspot regions are given.
inline constexpr QRect kPagePanelArea{0, 0, 430, 270};

// The rules any geometry of the primer must obey to work, whoever drew it: each page has exactly its
// catalogue count of hotspots (page 16.3: its loudspeakers); the reading order gives, row by row,
// exactly the clips the page's lessons expect; every region is non-empty and reaches into the page
// panel; page 16.3's hotspots are loudspeakers and no other page's are. Unlike the figures of the
// built-in table (builtingeometry.h), nothing here asks for particular sizes, places or overlaps.

// The findings on one page's hotspots (list order), empty when the page passes. Per page: its count,
// then each hotspot in list order, then its reading rows (only when the count is right).
QList<GeometryFinding> checkPageGeometry(QStringView pageId, const QList<Hotspot>& pageHotspots);
// Every page, in catalogue order, with the line each hotspot was read from.
QList<GeometryFinding> checkGeometry(const HotspotTable& table);

// "Images/Muallim/hotspots.tsv, line 57: page 04.1, row 2, ..." (the line only where there is one).
QString describeFinding(const GeometryFinding& finding, QStringView fileName);

} // namespace saboq
