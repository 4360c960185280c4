// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtingeometry.h"

#include "builtingeometrysteps.h"
#include "geometryrules.h"
#include "pagecatalogue.h"
#include "readingorder.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace saboq {

namespace {

using namespace builtin;

// Measures a hotspot table, describes the measurements as text and checks the table against fixed
// figures, some given here and some summed from the plans in namespace builtin. hotspotStatistics
// gathers the whole-table figures, which describeStatistics prints and checkExtents, checkOverlaps
// and checkClips compare. checkHotspotTable joins these with the checks on single pages and
// regions. The checks return their complaints as lines of text, so an empty list means that
// nothing was found, and none of them changes the table.
constexpr int negativeTops()
{
    int count = 0;
    for (const TopPlan& plan : kTopPlans)
        count += plan.count;
    return count;
}

// Each character of a plan's rows string stands for one hotspot, so a string of three characters
// adds 3. std::char_traits is used because its length can be taken at compile time, which
// std::strlen does not promise.
constexpr int negativeLefts()
{
    int count = 0;
    for (const LeftPlan& plan : kLeftPlans)
        count += int(std::char_traits<char>::length(plan.rows));
    return count;
}

// Gives one entry per plan, in plan order. checkExtents compares this list, joined into text, with
// the pages in the order the table first meets them, so kLeftPlans must name each page once and in
// table order.
QStringList negativeLeftPages()
{
    QStringList pages;
    for (const LeftPlan& plan : kLeftPlans)
        pages << QString::fromLatin1(plan.page);
    return pages;
}

// The targets of the whole table.
constexpr int kNegativeTops = negativeTops();
// Counts plans, but is compared with a number of distinct pages: two plans for the same page would
// make this figure one too high.
constexpr int kNegativeTopPages = int(std::size(kTopPlans));
constexpr int kNegativeLefts = negativeLefts();
// Together with the rule that kTripleClip alone is played three times or more, these three figures
// fix the size of the table: 1463 - 118 - 1 = 1344 clips are played once, and 1344 + 2 x 118 + 3 =
// 1583 hotspots.
constexpr int kDistinctClips = 1463;
constexpr int kClipsPlayedTwice = 118;
constexpr int kClipsPlayedThrice = 1;

// These strings and lists are built when the program starts, not at compile time, so the functions
// that use them must not be called while another source file's static objects are being
// initialised.
const QString kWidePageId = QString::fromLatin1(builtin::kWidePage);
// No length is passed, so kLoudspeakerPage has to end with a zero.
const QString kLoudspeakerPageId = QString::fromUtf16(kLoudspeakerPage);
const QStringList kNegativeLeftPages = negativeLeftPages();
// Compared with the joined list of clips played three times or more, so a second such clip fails
// the check just as a different one does.
const QString kTripleClip = QStringLiteral("08.1/02");

// One hotspot whose place is given in advance. The position is the hotspot's number in its page's
// list, by which checkGivenRegions finds it, and the region is left, top, width and height.
struct FixedRegion
{
    int position;
    QRect region;
    const char* clip;
};

// The list order is not the reading order. Clips are numbered along rows from right to left: 01,
// 02 and 03 have their left edges at 251, 198 and 142, but stand at list positions 5, 4 and 6.
// Sorting this table by clip would therefore not keep the positions in order.
const std::array<FixedRegion, 9> kPage011 = {{
    {1, QRect(251, 93, 46, 83), "01.1/04"},
    {2, QRect(196, 96, 46, 83), "01.1/05"},
    {3, QRect(140, 93, 46, 83), "01.1/06"},
    {4, QRect(198, 5, 41, 89), "01.1/02"},
    {5, QRect(251, -8, 41, 82), "01.1/01"},
    {6, QRect(142, -6, 42, 79), "01.1/03"},
    {7, QRect(279, 162, 55, 97), "01.1/07"},
    {8, QRect(201, 164, 55, 97), "01.1/08"},
    {9, QRect(120, 162, 55, 97), "01.1/09"},
}};
const QRect kFirstOf012(241, -7, 48, 66);
// Loudspeakers of page 16.3 in reading order.
const std::array<QPoint, 13> kLoudspeakers = {{{267, 12},
                                               {55, 12},
                                               {231, 43},
                                               {57, 69},
                                               {158, 88},
                                               {59, 113},
                                               {113, 142},
                                               {293, 170},
                                               {55, 168},
                                               {163, 191},
                                               {56, 215},
                                               {198, 238},
                                               {54, 243}}};

// The last two figures are width and height, not the far corner: kFirstOf012 reads "241, -7, 48 x
// 66".
QString regionText(const QRect& r)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// Names a hotspot by its stored list position. Messages that speak of a row and a position in it
// count in reading order instead, and the two numbers can differ.
QString where(const Hotspot& h)
{
    return QStringLiteral("page %1, list position %2").arg(h.page).arg(h.position);
}

// Half-open extents: two regions overlap when their intersection has a positive area.
bool overlap(const QRect& a, const QRect& b)
{
    // The far edges are computed as left plus width because QRect::right() is one less. The
    // comparison is strict, so regions that merely touch do not count. On page 01.1, positions 1
    // and 7 overlap: 279 < min(297, 334) across and 162 < min(176, 259) down.
    return std::max(a.left(), b.left()) < std::min(a.left() + a.width(), b.left() + b.width()) &&
           std::max(a.top(), b.top()) < std::min(a.top() + a.height(), b.top() + b.height());
}

// Takes its list by value because it sorts it; the caller's list keeps its order. An empty list
// gives 0.
double median(QList<int> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // An even count takes the mean of the two middle values, and dividing by 2.0 keeps the half:
    // 31 and 34 give 32.5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

QString joinInts(const QList<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Built from the same table that checkGivenRegions compares with, in list order. The page id is
// spelled out here and again in that check, so the two must stay alike.
QList<Hotspot> givenHotspotsOf011()
{
    QList<Hotspot> hotspots;
    for (const FixedRegion& f : kPage011)
        hotspots.append(Hotspot{QStringLiteral("01.1"), f.position, f.region, HotspotKind::Invisible,
                                QLatin1String(f.clip)});
    return hotspots;
}

QRect givenFirstRegionOf012()
{
    return kFirstOf012;
}

// The order is the reading order in which checkGivenRegions counts through the page's rows, and
// all the regions share the one size kLoudspeaker.
QList<QRect> givenLoudspeakerRegions()
{
    QList<QRect> regions;
    for (const QPoint& p : kLoudspeakers)
        regions.append(QRect(p, kLoudspeaker));
    return regions;
}

// Works in two passes: one over all hotspots for bounds, sizes and clip use, then one over the
// catalogue's pages for overlaps. With an empty table the bounds and sizes keep the initial values
// of HotspotStatistics.
HotspotStatistics hotspotStatistics(const HotspotTable& table)
{
    HotspotStatistics s;
    const QList<Hotspot>& all = table.hotspots();
    s.hotspots = int(all.size());
    QList<int> widths, heights;
    QHash<QString, int> uses;
    // Starts below any real area, so that the first hotspot is taken as the largest even if its
    // own area is 0.
    qint64 largestArea = -1;
    bool first = true;
    for (const Hotspot& h : all) {
        const QRect& r = h.region;
        const int right = r.left() + r.width(), bottom = r.top() + r.height();
        // The first hotspot sets all four bounds. Otherwise the initial values of the struct would
        // take part in the comparisons, and a starting 0, for instance, would hide that the
        // smallest left is really 12.
        if (first) {
            s.minLeft = r.left();
            s.minTop = r.top();
            s.maxRight = right;
            s.maxBottom = bottom;
            first = false;
        }
        s.minLeft = std::min(s.minLeft, r.left());
        s.minTop = std::min(s.minTop, r.top());
        s.maxRight = std::max(s.maxRight, right);
        s.maxBottom = std::max(s.maxBottom, bottom);
        // Counts the hotspot each time but lists its page once, in the order the pages are first
        // met. checkExtents depends on that order for the matching list of left edges.
        if (r.top() < 0) {
            ++s.negativeTops;
            if (!s.negativeTopPages.contains(h.page))
                s.negativeTopPages.append(h.page);
        }
        if (r.left() < 0) {
            ++s.negativeLefts;
            if (!s.negativeLeftPages.contains(h.page))
                s.negativeLeftPages.append(h.page);
        }
        // Loudspeakers are kept out of the width and height lists, so the minimum, maximum and
        // median sizes describe invisible hotspots only.
        if (h.kind == HotspotKind::Loudspeaker) {
            ++s.loudspeakers;
            if (!s.loudspeakerSizes.contains(r.size()))
                s.loudspeakerSizes.append(r.size());
        } else {
            ++s.invisible;
            widths.append(r.width());
            heights.append(r.height());
        }
        // Covers hotspots of both kinds. A page's first hotspot gives both ends of its range, and
        // later ones can only widen it.
        auto range = s.widthRangeByPage.find(h.page);
        if (range == s.widthRangeByPage.end())
            s.widthRangeByPage.insert(h.page, {r.width(), r.width()});
        else
            *range = {std::min(range->first, r.width()), std::max(range->second, r.width())};
        // One factor is widened before multiplying, so the product cannot overflow an int. As the
        // comparison below is strict, the first of several equally large hotspots supplies the
        // page and size.
        const qint64 area = qint64(r.width()) * r.height();
        if (area > largestArea) {
            largestArea = area;
            s.largestPage = h.page;
            s.largestSize = r.size();
        }
        // A clip met for the first time is inserted with a count of 0 and then raised to 1.
        ++uses[h.clip];
    }
    // With no invisible hotspots, min_element would return the end iterator, which must not be
    // dereferenced.
    if (!widths.isEmpty()) {
        s.minWidth = *std::min_element(widths.begin(), widths.end());
        s.maxWidth = *std::max_element(widths.begin(), widths.end());
        s.minHeight = *std::min_element(heights.begin(), heights.end());
        s.maxHeight = *std::max_element(heights.begin(), heights.end());
        s.medianWidth = median(widths);
        s.medianHeight = median(heights);
    }

    // Goes by the catalogue rather than by the pages met above, so a page without hotspots still
    // gets an entry, with 0 pairs, and checkOverlaps can report it.
    for (const PageRecord& page : PageCatalogue::pages()) {
        const QList<Hotspot> hs = table.page(page.pageId);
        int pairs = 0;
        // Starting j after i tries each pair once and no region against itself; nine hotspots make
        // 36 pairs. Hotspots on different pages are not compared.
        for (qsizetype i = 0; i < hs.size(); ++i) {
            for (qsizetype j = i + 1; j < hs.size(); ++j)
                pairs += overlap(hs[i].region, hs[j].region) ? 1 : 0;
        }
        s.overlapsByPage.insert(page.pageId, pairs);
        s.overlappingPairs += pairs;
    }

    s.distinctClips = int(uses.size());
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        // Turns the count round: the key is how often a clip is played and the value is how many
        // clips are played that often. A clip played twice adds 1 under key 2.
        ++s.clipsByUseCount[it.value()];
        if (it.value() >= 3)
            s.clipsPlayedThreeTimesOrMore.append(it.key());
    }
    // QHash hands out its keys in no fixed order, so the list is sorted to make the text and the
    // comparison in checkClips repeatable.
    s.clipsPlayedThreeTimesOrMore.sort();
    return s;
}

// Writes one line per group of figures, joined by line breaks without one at the end. It only
// reports and does not judge the figures.
QString describeStatistics(const HotspotStatistics& s)
{
    QStringList lines;
    lines << QStringLiteral("hotspots: %1 (%2 invisible, %3 loudspeakers)")
                 .arg(s.hotspots)
                 .arg(s.invisible)
                 .arg(s.loudspeakers);
    lines << QStringLiteral("bounds: left >= %1, top >= %2, right <= %3, bottom <= %4")
                 .arg(s.minLeft)
                 .arg(s.minTop)
                 .arg(s.maxRight)
                 .arg(s.maxBottom);
    lines << QStringLiteral("negative tops: %1 hotspots on %2 pages (%3)")
                 .arg(s.negativeTops)
                 .arg(s.negativeTopPages.size())
                 .arg(s.negativeTopPages.join(QStringLiteral(", ")));
    lines << QStringLiteral("negative lefts: %1 hotspots on %2 pages (%3)")
                 .arg(s.negativeLefts)
                 .arg(s.negativeLeftPages.size())
                 .arg(s.negativeLeftPages.join(QStringLiteral(", ")));
    lines << QStringLiteral("invisible widths: %1 to %2, median %3")
                 .arg(s.minWidth)
                 .arg(s.maxWidth)
                 .arg(s.medianWidth);
    lines << QStringLiteral("invisible heights: %1 to %2, median %3")
                 .arg(s.minHeight)
                 .arg(s.maxHeight)
                 .arg(s.medianHeight);
    QStringList sizes;
    for (const QSize& size : s.loudspeakerSizes)
        sizes << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    lines << QStringLiteral("loudspeaker sizes: %1").arg(sizes.join(QStringLiteral(", ")));
    // A page missing from the ranges yields a default pair here instead of an error.
    const auto wide = s.widthRangeByPage.value(kWidePageId);
    lines << QStringLiteral("page %1 widths: %2 to %3").arg(kWidePageId).arg(wide.first).arg(wide.second);
    lines << QStringLiteral("largest: %1 x %2 on page %3")
                 .arg(s.largestSize.width())
                 .arg(s.largestSize.height())
                 .arg(s.largestPage);
    QStringList bare;
    // Collects the pages whose regions are all apart, including those that have no hotspots.
    for (auto it = s.overlapsByPage.cbegin(); it != s.overlapsByPage.cend(); ++it) {
        if (it.value() == 0)
            bare << it.key();
    }
    lines << QStringLiteral("overlapping pairs: %1; pages without any: %2")
                 .arg(s.overlappingPairs)
                 .arg(bare.isEmpty() ? QStringLiteral("none") : bare.join(QStringLiteral(", ")));
    QStringList useCounts;
    // The value comes before the key, so an entry of 118 under key 2 reads "118 played 2x".
    for (auto it = s.clipsByUseCount.cbegin(); it != s.clipsByUseCount.cend(); ++it)
        useCounts << QStringLiteral("%1 played %2x").arg(it.value()).arg(it.key());
    lines << QStringLiteral("distinct clips: %1 (%2); played three times or more: %3")
                 .arg(s.distinctClips)
                 .arg(useCounts.join(QStringLiteral(", ")))
                 .arg(s.clipsPlayedThreeTimesOrMore.isEmpty()
                          ? QStringLiteral("none")
                          : s.clipsPlayedThreeTimesOrMore.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Adds a line only when the two differ. Actual and expected may be of different types, as long as
// they compare with != and QString::arg accepts both. Comparing the medians exactly is sound,
// since whole numbers and halves of this size are exact in a double.
template <typename Actual, typename Expected>
void expectFigure(QStringList& v, const QString& what, const Actual& actual, const Expected& expected)
{
    if (actual != expected)
        v << QStringLiteral("%1: %2, expected %3").arg(what).arg(actual).arg(expected);
}

QString kindText(HotspotKind kind)
{
    return kind == HotspotKind::Loudspeaker ? QStringLiteral("a loudspeaker")
                                            : QStringLiteral("an invisible hotspot");
}

} // namespace

namespace detail {

// A page's list: as many hotspots as the catalogue says, numbered 1..n, all of the page's kind.
QStringList checkPageList(const PageRecord& page, const QList<Hotspot>& hs)
{
    QStringList v;
    const QString name = QStringLiteral("page %1").arg(page.pageId);
    if (hs.size() != page.hotspotCount)
        v << QStringLiteral("%1: %2 hotspots, expected %3").arg(name).arg(hs.size()).arg(page.hotspotCount);
    for (qsizetype i = 0; i < hs.size(); ++i) {
        // Positions must be stored in ascending order, not merely be present. For 1, 2, 2, 4 the
        // third entry fails and position 3 is reported. The loop stops there because one gap would
        // shift the entries after it and repeat the complaint.
        if (hs[i].position != i + 1) {
            v << QStringLiteral("%1: list position %2 is missing").arg(name).arg(i + 1);
            break;
        }
    }
    const HotspotKind kind = hotspotKindOf(page.pageId);
    for (const Hotspot& h : hs) {
        if (h.kind != kind)
            v << QStringLiteral("%1: %2, expected %3").arg(where(h), kindText(h.kind), kindText(kind));
    }
    return v;
}

// The page's rows in reading order: as many of each size as its clip rows, each hotspot playing
// the clip of its place.
QStringList checkReadingRows(const PageRecord& page, const QList<QList<Hotspot>>& rows)
{
    QStringList v;
    const QString name = QStringLiteral("page %1").arg(page.pageId);
    const QList<QStringList> expected = expectedClipRows(page.pageId);
    QList<int> sizes, expectedSizes;
    for (const auto& row : rows)
        sizes << int(row.size());
    for (const auto& row : expected)
        expectedSizes << int(row.size());
    // The shapes are compared first, since the loop further down indexes the expected rows with
    // the row and place of the actual ones.
    if (sizes != expectedSizes) {
        qsizetype r = 0;
        // Finds the first row that differs: sizes 3, 3, 2 against 3, 3, 3 stop at r = 2, reported
        // as row 3. If one list is merely longer, r stops at the end of the shorter one and names
        // the first row that is extra or lacking.
        while (r < sizes.size() && r < expectedSizes.size() && sizes[r] == expectedSizes[r])
            ++r;
        v << QStringLiteral("%1, row %2: rows of %3 hotspots in reading order, expected %4")
                 .arg(name)
                 .arg(r + 1)
                 .arg(joinInts(sizes), joinInts(expectedSizes));
        // Going on would read past the end of an expected row, or report a string of wrong clips
        // that all follow from one misplaced row.
        return v;
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype p = 0; p < rows[r].size(); ++p) {
            const Hotspot& h = rows[r][p];
            if (h.clip != expected[r][p])
                v << QStringLiteral("%1, row %2, position %3 (list position %4): plays %5, expected %6")
                         .arg(name)
                         .arg(r + 1)
                         .arg(p + 1)
                         .arg(h.position)
                         .arg(h.clip, expected[r][p]);
        }
    }
    return v;
}

// The geometry that is given, not measured: page 01.1 whole, page 01.2's first hotspot, and the
// loudspeakers of page 16.3.
QStringList checkGivenRegions(const PageRecord& page, const QList<Hotspot>& hs,
                              const QList<QList<Hotspot>>& rows)
{
    QStringList v;
    const QString name = QStringLiteral("page %1").arg(page.pageId);
    if (page.pageId == u"01.1") {
        for (const FixedRegion& f : kPage011) {
            // Looks the hotspot up by its stored number instead of by index, so a list in the
            // wrong order is still compared entry by entry. A position that is not found is passed
            // over here; the count and numbering are checkPageList's concern.
            const auto h = std::find_if(hs.cbegin(), hs.cend(),
                                        [&](const Hotspot& x) { return x.position == f.position; });
            if (h != hs.cend() && (h->region != f.region || h->clip != QLatin1String(f.clip)))
                v << QStringLiteral("%1: %2 playing %3, expected %4 playing %5")
                         .arg(where(*h), regionText(h->region), h->clip, regionText(f.region),
                              QLatin1String(f.clip));
        }
    } else if (page.pageId == u"01.2") {
        // This is the first hotspot in reading order, which need not be list position 1. Reading
        // rows[0][0] relies on a row holding at least one hotspot.
        if (!rows.isEmpty() && rows[0][0].region != kFirstOf012)
            v << QStringLiteral("%1, row 1, position 1: %2, expected %3")
                     .arg(name, regionText(rows[0][0].region), regionText(kFirstOf012));
    } else if (page.pageId == kLoudspeakerPageId) {
        // Runs on from row to row, because kLoudspeakers is one flat list in reading order.
        qsizetype i = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype p = 0; p < rows[r].size(); ++p, ++i) {
                // Loudspeakers beyond the given ones are compared with a region at 0, 0, so the
                // array is not read past its end. Too few of them are not noticed here but by the
                // count in checkPageList.
                const QRect want(i < qsizetype(kLoudspeakers.size()) ? kLoudspeakers[i] : QPoint(),
                                 kLoudspeaker);
                if (rows[r][p].region != want)
                    v << QStringLiteral("%1, row %2, position %3: %4, expected %5")
                             .arg(name)
                             .arg(r + 1)
                             .arg(p + 1)
                             .arg(regionText(rows[r][p].region), regionText(want));
            }
        }
    }
    return v;
}

// One hotspot's region within the bounds and sizes the built-in geometry keeps to.
QStringList checkRegion(const Hotspot& h)
{
    QStringList v;
    // The tests below are independent of each other, so one region can add several lines. The
    // limits themselves are allowed: a right edge equal to kMaxRight passes.
    const QRect& r = h.region;
    if (r.left() + r.width() > kMaxRight)
        v << QStringLiteral("%1: right edge %2, at most %3")
                 .arg(where(h))
                 .arg(r.left() + r.width())
                 .arg(kMaxRight);
    if (r.top() + r.height() > kMaxBottom)
        v << QStringLiteral("%1: bottom edge %2, at most %3")
                 .arg(where(h))
                 .arg(r.top() + r.height())
                 .arg(kMaxBottom);
    if (r.top() < kLowestTop)
        v << QStringLiteral("%1: top %2, at least %3").arg(where(h)).arg(r.top()).arg(kLowestTop);
    if (r.left() < kLowestLeft)
        v << QStringLiteral("%1: left %2, at least %3").arg(where(h)).arg(r.left()).arg(kLowestLeft);
    // Reaching past the left edge is allowed only on the pages named in kLeftPlans, and there
    // still no further than kLowestLeft.
    if (r.left() < 0 && !kNegativeLeftPages.contains(h.page))
        v << QStringLiteral("%1: left %2 reaches past the panel's left edge").arg(where(h)).arg(r.left());
    // The message spells the size out, so a change to kLoudspeaker must be made in the text as
    // well.
    if (h.kind == HotspotKind::Loudspeaker && r.size() != kLoudspeaker)
        v << QStringLiteral("%1: a loudspeaker of %2 x %3, expected 17 x 16")
                 .arg(where(h))
                 .arg(r.width())
                 .arg(r.height());
    if (h.kind == HotspotKind::Invisible) {
        if (r.width() < kMinWidth || r.width() > kMaxWidth || r.height() < kMinHeight ||
            r.height() > kMaxHeight)
            v << QStringLiteral("%1: size %2 x %3, outside %4..%5 x %6..%7")
                     .arg(where(h))
                     .arg(r.width())
                     .arg(r.height())
                     .arg(kMinWidth)
                     .arg(kMaxWidth)
                     .arg(kMinHeight)
                     .arg(kMaxHeight);
        // Two truth values are compared, so this catches both cases: a hotspot on the wide page
        // that is too narrow, and one on another page that is as wide as the wide page's.
        if ((h.page == kWidePageId) != (r.width() >= kWidePageMinWidth))
            v << QStringLiteral("%1: width %2; only page %3's hotspots are %4 or wider, all of them")
                     .arg(where(h))
                     .arg(r.width())
                     .arg(kWidePageId)
                     .arg(kWidePageMinWidth);
    }
    // Any region with at least the area of kLargest must be exactly that size and on the wide
    // page. One of equal area but another shape is reported too, as is one of the right size on a
    // different page.
    if (qint64(r.width()) * r.height() >= qint64(kLargest.width()) * kLargest.height() &&
        !(h.page == kWidePageId && r.size() == kLargest))
        v << QStringLiteral("%1: %2 x %3, not smaller than page %4's largest %5 x %6")
                 .arg(where(h))
                 .arg(r.width())
                 .arg(r.height())
                 .arg(kWidePageId)
                 .arg(kLargest.width())
                 .arg(kLargest.height());
    return v;
}

// The whole table's extents and sizes against the figures it is laid out to.
QStringList checkExtents(const HotspotStatistics& s)
{
    QStringList v;
    // The expected count is the sum over kTopPlans, so editing a plan moves this figure with it.
    expectFigure(v, QStringLiteral("hotspots reaching above the panel"), s.negativeTops, kNegativeTops);
    expectFigure(v, QStringLiteral("pages with hotspots reaching above the panel"), s.negativeTopPages.size(),
                 kNegativeTopPages);
    expectFigure(v, QStringLiteral("lowest top"), s.minTop, kLowestTop);
    expectFigure(v, QStringLiteral("hotspots reaching past the left edge"), s.negativeLefts, kNegativeLefts);
    // The lists are joined because expectFigure needs values that QString::arg can print. The
    // order of the pages therefore counts, not just which pages they are.
    expectFigure(v, QStringLiteral("pages with hotspots reaching past the left edge"),
                 s.negativeLeftPages.join(QStringLiteral(", ")),
                 kNegativeLeftPages.join(QStringLiteral(", ")));
    expectFigure(v, QStringLiteral("lowest left"), s.minLeft, kLowestLeft);
    expectFigure(v, QStringLiteral("invisible hotspots"), s.invisible, kInvisible);
    expectFigure(v, QStringLiteral("narrowest invisible hotspot"), s.minWidth, kMinWidth);
    expectFigure(v, QStringLiteral("widest invisible hotspot"), s.maxWidth, kMaxWidth);
    // Lowest and highest refer here to the hotspot's own height, not to its place on the page.
    expectFigure(v, QStringLiteral("lowest invisible hotspot"), s.minHeight, kMinHeight);
    expectFigure(v, QStringLiteral("highest invisible hotspot"), s.maxHeight, kMaxHeight);
    expectFigure(v, QStringLiteral("median width"), s.medianWidth, kMedianWidth);
    expectFigure(v, QStringLiteral("median height"), s.medianHeight, kMedianHeight);
    const auto wide = s.widthRangeByPage.value(kWidePageId);
    expectFigure(v, QStringLiteral("page %1's narrowest").arg(kWidePageId), wide.first, kWidePageMinWidth);
    // The expected value is the same kMaxWidth as for the whole table, so the widest invisible
    // hotspot has to be found on this page.
    expectFigure(v, QStringLiteral("page %1's widest").arg(kWidePageId), wide.second, kMaxWidth);
    // Page and size are tested together to give one message. The statistics hold the first of
    // equally large hotspots, so this looks at that one.
    if (s.largestPage != kWidePageId || s.largestSize != kLargest)
        v << QStringLiteral("largest hotspot: %1 x %2 on page %3, expected %4 x %5 on page %6")
                 .arg(s.largestSize.width())
                 .arg(s.largestSize.height())
                 .arg(s.largestPage)
                 .arg(kLargest.width())
                 .arg(kLargest.height())
                 .arg(kWidePageId);
    return v;
}

// Every page's regions overlap somewhere, except the loudspeakers of page 16.3, which never do.
QStringList checkOverlaps(const HotspotStatistics& s)
{
    QStringList v;
    // The total and the pages are checked separately: a right total could still hide a page
    // without overlaps, and pages that all overlap could still add up wrongly.
    expectFigure(v, QStringLiteral("overlapping pairs"), s.overlappingPairs, kOverlappingPairs);
    for (auto it = s.overlapsByPage.cbegin(); it != s.overlapsByPage.cend(); ++it) {
        if (it.key() == kLoudspeakerPageId && it.value() != 0)
            v << QStringLiteral("page %1: loudspeakers overlap (%2 pairs), expected none")
                     .arg(it.key())
                     .arg(it.value());
        else if (it.key() != kLoudspeakerPageId && it.value() == 0)
            v << QStringLiteral("page %1: no overlapping regions").arg(it.key());
    }
    return v;
}

// Each sound folder's clips are played from 01 up to its highest without a gap, and the clips
// played more than once are the ones the table is laid out to.
QStringList checkClips(const HotspotTable& table, const HotspotStatistics& s)
{
    QStringList v;
    QHash<QString, QSet<int>> numbers;
    // A clip id has its folder in the first four characters and its number in the last two:
    // "08.1/02" is filed as 2 under "08.1". The set drops repeats, which the use counts cover.
    for (const Hotspot& h : table.hotspots())
        numbers[h.clip.left(4)].insert(h.clip.right(2).toInt());
    for (const QString& folder : PageCatalogue::soundFolders()) {
        const QSet<int> used = numbers.value(folder);
        // A folder without clips is reported once and skipped, as it has no highest number to look
        // up.
        if (used.isEmpty()) {
            v << QStringLiteral("sound folder %1: no hotspot plays any of its clips").arg(folder);
            continue;
        }
        // The highest number comes from the table itself. With 1, 2 and 4 in use, 3 is reported; a
        // clip lacking above the highest leaves no gap and shows only in the count of distinct
        // clips below.
        const int highest = *std::max_element(used.begin(), used.end());
        for (int n = 1; n < highest; ++n) {
            if (!used.contains(n))
                v << QStringLiteral("sound folder %1: no hotspot plays %2, below its highest %3")
                         .arg(folder, PageCatalogue::clipId(folder, n))
                         .arg(highest);
        }
    }
    expectFigure(v, QStringLiteral("distinct clips"), s.distinctClips, kDistinctClips);
    expectFigure(v, QStringLiteral("clips played by two hotspots"), s.clipsByUseCount.value(2),
                 kClipsPlayedTwice);
    expectFigure(v, QStringLiteral("clips played by three hotspots"), s.clipsByUseCount.value(3),
                 kClipsPlayedThrice);
    // Since exactly one clip may have three uses and this list may hold only kTripleClip, the two
    // checks together also rule out a clip played four times or more.
    expectFigure(v, QStringLiteral("clips played three times or more"),
                 s.clipsPlayedThreeTimesOrMore.join(QStringLiteral(", ")), kTripleClip);
    return v;
}

} // namespace detail

// Runs all the checks without stopping at the first complaint, in a fixed order: page by page
// through the catalogue, then hotspot by hotspot, then the table as a whole. An empty result means
// that the table passed.
QStringList checkHotspotTable(const HotspotTable& table)
{
    using namespace detail;
    QStringList v;
    for (const PageRecord& page : PageCatalogue::pages()) {
        const QList<Hotspot> hs = table.page(page.pageId);
        // The rows are worked out once per page and shared, so the clip check and the check of
        // given regions judge the same reading order.
        const QList<QList<Hotspot>> rows = readingRows(hs);
        v << checkPageList(page, hs) << checkReadingRows(page, rows) << checkGivenRegions(page, hs, rows);
    }
    for (const Hotspot& h : table.hotspots())
        v << checkRegion(h);
    // Measured once for the three checks that follow, since the overlap count compares all pairs
    // on each page.
    const HotspotStatistics s = hotspotStatistics(table);
    v << checkExtents(s) << checkOverlaps(s) << checkClips(table, s);
    return v;
}

} // namespace saboq
