// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace saboq {

enum class HotspotKind
{
    Invisible,   // a flat, transparent button
    Loudspeaker, // a raised button showing the loudspeaker picture
};

// One clickable region of a primer page.
struct Hotspot
{
    QString page;     // page id, "04.1"
    int position = 0; // 1-based place in the page's hotspot list; later entries lie above earlier ones
    QRect region;     // in the page panel's design coordinates (430 x 270), may reach past its edges
    HotspotKind kind = HotspotKind::Invisible;
    QString clip; // clip id, "04.1/07"

    bool operator==(const Hotspot&) const = default;
};

struct HotspotTableResult;

// The hotspots of all primer pages, as read from a tab-separated table with one row per hotspot:
//   page  position  left  top  width  height  kind  clip
// under a header line of those names; kind is "invisible" or "loudspeaker". The table is kept in
// catalogue page order and, within a page, in list order.
class HotspotTable final
{
public:
    static constexpr char kHeader[] = "page\tposition\tleft\ttop\twidth\theight\tkind\tclip";
    // The table built into the program.
    static constexpr char kEmbeddedPath[] = ":/data/hotspots.tsv";

    HotspotTable() = default;
    explicit HotspotTable(QList<Hotspot> hotspots);

    const QList<Hotspot>& hotspots() const { return m_hotspots; }
    // A page's hotspots in list order; empty for an unknown page.
    QList<Hotspot> page(QStringView pageId) const;

    QByteArray toTsv() const;

    // Strict: any damage yields an error naming the line and the field, never a partial table.
    static HotspotTableResult parse(QByteArrayView text);
    static HotspotTableResult read(const QString& fileName);
    static HotspotTableResult readEmbedded();

private:
    QList<Hotspot> m_hotspots;
};

struct HotspotTableResult
{
    HotspotTable table;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

// A page's hotspots in reading order: rows down the page, each right to left. Hotspots are taken by
// top (of equal tops the larger left first); one joins the current row when its top is at most the
// row opener's top plus half the opener's height. Within a row, by horizontal centre, larger first.
QList<QList<Hotspot>> readingRows(QList<Hotspot> pageHotspots);

// The hotspot that receives a click at point: the latest in list order whose region contains it;
// nullptr when none does.
const Hotspot* hotspotAt(const QList<Hotspot>& pageHotspots, QPoint point);

// The clips a page's hotspots must play, row by row in reading order; empty for an unknown page.
QList<QStringList> expectedClipRows(QStringView pageId);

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

// Every rule the primer's hotspots obey, judged on a table: counts per page and row, the clips the
// reading order gives, the fixed pages, bounds, sizes, overlaps and clip use. One readable line per
// violation, naming the page and row where there is one; empty when the table passes.
QStringList checkHotspotTable(const HotspotTable& table);

} // namespace saboq
