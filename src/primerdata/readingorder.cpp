// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "readingorder.h"

#include "pagecatalogue.h"

#include <algorithm>
#include <array>

namespace saboq {

namespace {

// Clips by reading position: rows separated by '|', entries by ','; an entry is a clip number of
// the page's own folder, a range of them, or a full clip id.
struct PagePlan
{
    const char* page;
    const char* clips;
};

// Looked up by page id. Entries stand in the order they are read, so a number may repeat
// ("16,16,17,17"), run backwards ("18,17") or return in a later row. Pages 08.3 and 08.4 have no
// sound folder of their own and must give full clip ids.
constexpr std::array<PagePlan, PageCatalogue::kLessonCount> kPlans = {{
    {"01.1", "01-03|04-06|07-09"},
    {"01.2", "01-03|04-09|10-13|14-16|17-21"},
    {"01.3", "01-06|07-10|11-13|14-18"},
    {"02.1", "01-05|06-09|10-12|13-18|19-24"},
    {"02.2", "01-05|06-08|09-14|15-19|20-23"},
    {"02.3", "01-03|04-09|10-14|15-18"},
    {"02.4", "01-03|04-07|08-12|13-17|18-21"},
    {"03.1", "01-03|04-09|10-16|17-20|21-26"},
    {"03.2", "01-03|04-09|10-15|16-20|21-24"},
    {"03.3", "01-03|04-08|09-14|15-19|20-23"},
    {"03.4", "01-03|04-09|10-15|16-20|21-24|25-30"},
    {"04.1", "01-03|04-09|10-15|16-21|22-26"},
    {"04.2", "01-03|04-07|08-13|14-19|20-23"},
    {"04.3", "01-03|04-10|11-16|17-21"},
    {"04.4", "01-03|04-09|10-15|16-21|22-25"},
    {"05.1", "01-03|04-10|11-14|15-20"},
    {"05.2", "01-03|04-09|10-15|16-19|20-23|24-29"},
    {"05.3", "01-03|04-08|09-14|15-18"},
    {"05.4", "01-03|04-09|10-15|16-19|20-23"},
    {"06.1", "01-03|04-09|10-14|15-18|19-22|23-28"},
    {"06.2", "01-03|04-09|10-14|15-18"},
    {"06.3", "01-03|04-10|11-16|17-21|22-27"},
    {"06.4", "01-03|04-09|10-15|16-19|20-23"},
    {"07.1", "01-03|04-09|10-15|16-19|20-25"},
    {"07.2", "01-03|04-11|12-17|18-23|24-29"},
    {"07.3", "01-03|04-09|10-15|16-21|22-27"},
    {"07.4", "01-06|07-10|11-16|17-22"},
    {"08.1", "01-03|01-09|10-16,18,17|19-27|28-36"},
    {"08.2", "01-09|10-18|19,20,22,21,23-27|28-36|37-45|46-48"},
    {"08.3", "08.1/06,08.2/47,08.1/04,08.2/48,08.1/05,08.2/46,08.1/09,08.2/44,08.1/07|"
             "08.2/45,08.1/08,08.2/43,08.1/12,08.2/41,08.1/10,08.2/42,08.1/11,08.2/40|"
             "08.1/15,08.2/38,08.1/13,08.2/39,08.1/14,08.2/37,08.1/18,08.2/35,08.1/16|"
             "08.2/36,08.1/17,08.2/34,08.1/21,08.2/32,08.1/19,08.2/33,08.1/20,08.2/31|"
             "08.1/24,08.2/29,08.1/22,08.2/30,08.1/23,08.2/28,08.1/27,08.2/26,08.1/25"},
    {"08.4", "08.2/27,08.1/26,08.2/25,08.1/30,08.2/23,08.1/28,08.2/24,08.1/29,08.2/22|"
             "08.1/33,08.2/20,08.1/31,08.2/21,08.1/32,08.2/19,08.1/36,08.2/17,08.1/34|"
             "08.2/18,08.1/35,08.2/16,08.2/03,08.2/14,08.2/01,08.2/15,08.2/02,08.2/13|"
             "08.2/06,08.2/11,08.2/04,08.2/12,08.2/05,08.2/10,08.2/09,08.1/02,08.2/07"},
    {"09.1", "01-06|07-12|13-19|20-26|27-32|33-38|39-44"},
    {"09.2", "01-06|07-12|13-18|19-23|24-27"},
    {"09.3", "01-04|05-08|09-12|13-15|16-21|22-25"},
    {"09.4", "01-04|05-08|09-14|15-19|20-23"},
    {"10.1", "01-04|05-10|11-15|16,16,17,17,18,18"},
    {"10.2", "01-07|08-14|15-21|22-28|29-35|36-42"},
    {"10.3", "01-06|07-12|13-18|19-24|25-30"},
    {"10.4", "01-06|07-12|13-18|19-24|25-30"},
    {"11.1", "01-06|07-11|12-16|17-21|22-26|27-31"},
    {"11.2", "01-05|06-09|10,10,11,11,12,12"},
    {"11.3", "01-09|10-19|20-28|29-37|38-47|48-56|57-65"},
    {"11.4", "01-10|11-19|20-25|26-31|32-37|38-43|44-49"},
    {"12.1", "01,01,02,02,03,03|04-09|10-15|16-21|22-26"},
    {"12.2", "01-05|06-10|11-14|11-14"},
    {"12.3", "01-04|01-04|05-08|09-13|14-18|19-23"},
    {"12.4", "01-05|06-10|11-16|17-21|22-25|26-29"},
    {"13.1", "01-05|06-10|11-16|17,17,18-20|21-25"},
    {"13.2", "01-05|06,06,07-10|11,11,12-15|16-19"},
    {"13.3", "01-06|07-11|12-15|16-20"},
    {"13.4", "01-06|07-12|13-17"},
    {"14.1", "01-05|06-08|09-11|12-14|15-19|20-24"},
    {"14.2", "01-04|05-08|09-12|13-15|16-18"},
    {"14.3", "01-04|05-07|08-10|11-14|15-18|19-21"},
    {"14.4", "01-02|03-04|05-06|07-08"},
    {"15.1", "01-03|04-06|07-12|13-18"},
    {"15.2", "01-06|07-11|12-16"},
    {"15.3", "01,01,02,02|03,03,04,04|05,05,06,06|07,07,08,08|09,09,10,10|11,11,12,12"},
    {"15.4", "01,01,02,02|03,03,04,04|05-08|09-12|13-16"},
    {"16.1", "01-07|08-14|15-21|22-29"},
    {"16.2", "01-04|05-08|09-14"},
    {"16.3", "01-02|03|04|05|06|07|08-09|10|11|12-13"},
}};

} // namespace

// Groups a page's hotspots into rows from top to bottom, each row running from right to left. It
// works in two passes: a sort by top edge to find the rows, then a sort within each row.
QList<QList<Hotspot>> readingRows(QList<Hotspot> pageHotspots)
{
    // Among equal tops the rightmost comes first, so the hotspot that opens a row does not depend
    // on the order of the table.
    std::stable_sort(pageHotspots.begin(), pageHotspots.end(), [](const Hotspot& a, const Hotspot& b) {
        return a.region.top() != b.region.top() ? a.region.top() < b.region.top()
                                                : a.region.left() > b.region.left();
    });
    QList<QList<Hotspot>> rows;
    // The region of the current row's first hotspot. Later ones are measured against it and not
    // against their neighbour, so a row of slightly sinking hotspots cannot drift into the next
    // one.
    QRect opener;
    // A new row starts when a top edge lies below the middle of the opener. With an opener at top
    // 10 and height 25, top 22 stays in the row (44 is not above 45) and top 23 starts a new one
    // (46 is). The 64-bit arithmetic keeps the doubling from overflowing.
    for (const Hotspot& h : pageHotspots) {
        // Doubled, so that half of an odd height stays exact.
        if (rows.isEmpty() || 2 * qint64(h.region.top()) > 2 * qint64(opener.top()) + opener.height()) {
            rows.append(QList<Hotspot>());
            opener = h.region;
        }
        rows.last().append(h);
    }
    for (QList<Hotspot>& row : rows) {
        // The first sort went by top edge, so a row is still out of order sideways. Horizontal
        // centres decide, doubled to stay whole: left 100 and width 41 give 241, which comes
        // before left 90 and width 60 with 240. Equal centres keep the order of the first sort.
        std::stable_sort(row.begin(), row.end(), [](const Hotspot& a, const Hotspot& b) {
            return 2 * qint64(a.region.left()) + a.region.width() >
                   2 * qint64(b.region.left()) + b.region.width();
        });
    }
    return rows;
}

// Searches from the end because later entries lie above earlier ones, so where regions overlap the
// top one is found. The list must therefore be in list order, not in reading order. The pointer
// leads into the caller's list and is valid only while that list lives unchanged.
const Hotspot* hotspotAt(const QList<Hotspot>& pageHotspots, QPoint point)
{
    for (auto it = pageHotspots.crbegin(); it != pageHotspots.crend(); ++it) {
        if (it->region.contains(point))
            return &*it;
    }
    return nullptr;
}

// Expands a page's plan into full clip ids, row by row, in the same shape as readingRows. An
// unknown page gives an empty list.
QList<QStringList> expectedClipRows(QStringView pageId)
{
    const auto plan = std::find_if(kPlans.begin(), kPlans.end(),
                                   [&](const PagePlan& p) { return pageId == QLatin1String(p.page); });
    if (plan == kPlans.end())
        return {};
    // Not always the page's own id: for "09.1" it is "10.1", so the entry "01-06" becomes
    // "10.1/01" to "10.1/06". It is empty for 08.3 and 08.4, whose entries are all full ids and do
    // not use it.
    const QString folder = PageCatalogue::soundFolder(pageId);
    QList<QStringList> rows;
    for (const QString& rowText : QString::fromLatin1(plan->clips).split(QLatin1Char('|'))) {
        QStringList row;
        for (const QString& entry : rowText.split(QLatin1Char(','))) {
            // Only a full clip id contains a slash, and it is taken as it stands.
            if (entry.contains(QLatin1Char('/'))) {
                row.append(entry);
                continue;
            }
            const qsizetype dash = entry.indexOf(QLatin1Char('-'));
            // A single number is treated as a range of one: "17" gives 17 to 17, while "07-10"
            // gives 7 to 10. clipId puts the leading zero back that toInt drops.
            const int first = entry.left(dash < 0 ? entry.size() : dash).toInt();
            const int last = dash < 0 ? first : entry.mid(dash + 1).toInt();
            for (int n = first; n <= last; ++n)
                row.append(PageCatalogue::clipId(folder, n));
        }
        rows.append(row);
    }
    return rows;
}

} // namespace saboq
