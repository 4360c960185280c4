// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pagefit.h"

#include "hotspotsuggest/disjointsets.h"
#include "hotspotsuggest/median.h"
#include "hotspotsuggest/pagefitsteps.h"
#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/pageprint.h"
#include "hotspotsuggest/suggest.h"
#include "primerdata/geometryrules.h"
#include "primerdata/readingorder.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace saboq {

namespace {

using suggest::InkBlob;
using suggest::PageInk;

constexpr int kPx = PageInk::kPixelsPerUnit;

using Group = detail::PrintGroupF;

double gap(double lowEnd, double highStart)
{
    return std::max(0.0, highStart - lowEnd);
}

double boxDistance(const QRectF& a, const QRectF& b)
{
    const double dx = std::max(gap(a.right(), b.left()), gap(b.right(), a.left()));
    const double dy = std::max(gap(a.bottom(), b.top()), gap(b.bottom(), a.top()));
    return std::hypot(dx, dy);
}

double area(const QRectF& r)
{
    return r.isEmpty() ? 0.0 : r.width() * r.height();
}

// The print of the page as letters with their marks, and the blobs it holds.
QList<Group> printGroups(const QList<InkBlob>& blobs, int height, QList<InkBlob>& print)
{
    QList<Group> groups;
    for (const suggest::PrintGroup& g : suggest::printGroups(blobs, height, true, &print))
        groups.append(Group{QRectF(g.box), QRectF(g.core), g.area});
    return groups;
}

// A straightened working rectangle back in the page panel's design coordinates.
QRect designRegion(const PageInk& ink, const QRectF& box)
{
    const QRectF r = ink.designRect(box);
    return QRect(int(std::lround(r.left())), int(std::lround(r.top())),
                 std::max(1, int(std::lround(r.width()))), std::max(1, int(std::lround(r.height()))));
}

bool sameLine(const Group& a, const Group& b)
{
    const double overlap = std::min(a.core.bottom(), b.core.bottom()) - std::max(a.core.top(), b.core.top());
    return overlap * 5 >= 2 * std::min(a.core.height(), b.core.height());
}

// Groups of one line joined into items wherever less than maxGap parts them.
QList<QList<int>> joinItems(const QList<Group>& groups, const QList<int>& members, double maxGap,
                            bool sameLineOnly = true)
{
    // Left to right, each group meets only those that start within maxGap of its right edge: a page
    // of specks has thousands of groups.
    QList<int> byLeft = members;
    std::sort(byLeft.begin(), byLeft.end(),
              [&](int a, int b) { return groups[a].box.left() < groups[b].box.left(); });
    suggest::DisjointSets sets(groups.size());
    for (qsizetype i = 0; i < byLeft.size(); ++i) {
        const Group& a = groups[byLeft[i]];
        for (qsizetype j = i + 1; j < byLeft.size(); ++j) {
            const Group& b = groups[byLeft[j]];
            if (gap(a.box.right(), b.box.left()) > maxGap)
                break;
            if (!sameLineOnly || sameLine(a, b))
                sets.join(byLeft[i], byLeft[j]);
        }
    }
    QHash<int, QList<int>> byRoot;
    QList<int> roots;
    for (int m : members) {
        const int root = sets.find(m);
        if (!byRoot.contains(root))
            roots.append(root);
        byRoot[root].append(m);
    }
    QList<QList<int>> items;
    for (int root : roots)
        items.append(byRoot.value(root));
    return items;
}

struct Item
{
    QList<int> groups;
    QRectF box;
    int area = 0;
};

Item itemOf(const QList<Group>& groups, const QList<int>& members)
{
    Item item{members, {}, 0};
    for (int g : members) {
        item.box = item.box.united(groups[g].box);
        item.area += groups[g].area;
    }
    return item;
}

// A page number or a lesson's name under the print: near the page's foot, and not beside any hotspot
// for more than half its height.
bool isFooter(const QRectF& box, const std::vector<QRectF>& regions)
{
    if (box.top() < PageInk::kWorkingSize.height() * 0.85)
        return false;
    return std::none_of(regions.begin(), regions.end(), [&](const QRectF& r) {
        return (std::min(r.bottom(), box.bottom()) - std::max(r.top(), box.top())) * 2 > box.height();
    });
}

// A little drawing in a margin (a sun, a ring or a flower in a corner) stands apart from the print
// and outside the area the rest of the print covers; a printed item stands in a line with others.
bool isOrnament(const Item& item, const QList<Group>& groups, int height)
{
    QRectF rest;
    double nearest = 1e18;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (item.groups.contains(int(g)))
            continue;
        nearest = std::min(nearest, boxDistance(groups[g].box, item.box));
        rest = rest.united(groups[g].box);
    }
    const QPointF c = item.box.center();
    // Above or below every line of print: no row of the primer is a single item.
    if (c.y() < rest.top() || c.y() > rest.bottom())
        return true;
    const bool corner = (c.x() < rest.left() + height || c.x() > rest.right() - height) &&
                        (c.y() < rest.top() + height || c.y() > rest.bottom() - height);
    return nearest >= height * 0.75 && (!rest.contains(c) || corner);
}

// Pages of invisible hotspots: each printed item should lie mostly under one hotspot, which holds
// no other item.
void judgeItems(const PageInk& ink, const QList<Group>& groups, const QList<InkBlob>& print, int height,
                const QList<Hotspot>& hotspots, PageFit& fit)
{
    using namespace detail;
    const std::vector<QRectF> regions = straightenedRegions(ink, hotspots);
    const QList<int> owner = letterOwners(groups, regions);
    const std::vector<double> under = inkUnder(print, regions);
    const int typical = typicalLetterArea(groups);
    markItemsWithoutHotspot(ink, groups, owner, regions, height, typical, fit);
    const QList<int> lineOf = printLinesOf(groups);
    QSet<int> overTwo = hotspotsOverTwoLines(groups, owner, lineOf, height, typical);
    overTwo.unite(hotspotsOverWideGaps(groups, owner, lineOf, height));
    markHotspots(hotspots, owner, overTwo, under, typical, fit);
}

// Page 16.3: every verse should have a loudspeaker at its left end, which is where it ends, and
// every loudspeaker a verse on its right.
void judgeVerses(const PageInk& ink, const QList<Group>& groups, int height, const QList<Hotspot>& speakers,
                 PageFit& fit)
{
    const std::vector<QRectF> regions = detail::straightenedRegions(ink, speakers);
    // A verse's letter belongs to the nearest loudspeaker on its left in its line.
    std::vector<QList<int>> verseOf(regions.size());
    QList<int> alone;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QRectF& core = groups[g].core;
        int best = -1;
        for (std::size_t k = 0; k < regions.size(); ++k) {
            const QRectF& s = regions[k];
            const double y = core.center().y();
            if (y < s.top() - s.height() / 2 || y > s.bottom() + s.height() / 2 ||
                core.center().x() <= s.center().x())
                continue;
            if (best < 0 || s.left() > regions[std::size_t(best)].left())
                best = int(k);
        }
        if (best < 0)
            alone.append(int(g));
        else
            verseOf[std::size_t(best)].append(int(g));
    }
    const int typical = detail::typicalLetterArea(groups);
    // Words of a verse stand closer than this; verses of one line stand apart by a loudspeaker at least.
    double speakerWidth = 0;
    for (const QRectF& r : regions)
        speakerWidth = std::max(speakerWidth, r.width());
    const double verseGap = std::max(height * 3.0, speakerWidth * 1.5);
    auto verses = [&](const QList<int>& members) {
        QList<Item> found;
        for (const QList<int>& piece : joinItems(groups, members, verseGap, false)) {
            const Item item = itemOf(groups, piece);
            if (item.area * 2 >= typical && std::max(item.box.width(), item.box.height()) * 20 >= height * 9)
                found.append(item);
        }
        return found;
    };
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const QList<Item> found = verses(verseOf[k]);
        if (found.isEmpty()) {
            ++fit.hotspotsWithoutPrint;
            fit.hotspotsWithoutPrintPositions.append(speakers[qsizetype(k)].position);
        } else if (found.size() >= 2) {
            ++fit.hotspotsOverTwoItems;
            fit.hotspotsOverTwoItemsPositions.append(speakers[qsizetype(k)].position);
        }
    }
    for (const Item& verse : verses(alone)) {
        if (isFooter(verse.box, regions))
            continue;
        ++fit.itemsWithoutHotspot;
        fit.itemsWithoutHotspotRegions.append(designRegion(ink, verse.box));
    }
}

// Where a learner clicks an item: the middle of where its print lies, as the suggestion told the
// letters apart (not the middle of the region it proposes, which reaches across the gap to the next
// item and down towards the next row, where a later hotspot may take the click).
QPoint clickOn(const QRectF& ink)
{
    const QPointF c = ink.center();
    return {int(std::lround(c.x())), int(std::lround(c.y()))};
}

// What a learner's click on the middle of each printed item plays, the later of overlapping
// hotspots taking the point as the courseware's hotspot layer does. The items and their clips are
// the suggestion's, read from the picture with the page's reading order; a hotspot that merely
// touches an item, away from its middle, does not cover it.
void judgeClicks(const PageSuggestion& items, const QList<Hotspot>& hotspots, PageFit& fit)
{
    fit.itemsWithoutHotspot = 0;
    fit.itemsWithoutHotspotRegions.clear();
    for (qsizetype i = 0; i < items.hotspots.size(); ++i) {
        const Hotspot& item = items.hotspots[i];
        const QRectF ink = items.itemInk.value(i, QRectF(item.region));
        const Hotspot* clicked = hotspotAt(hotspots, clickOn(ink));
        if (clicked == nullptr) {
            ++fit.itemsWithoutHotspot;
            fit.itemsWithoutHotspotRegions.append(item.region);
        } else if (clicked->clip != item.clip) {
            ++fit.itemsPlayingAnotherClip;
            fit.itemsPlayingAnotherClipRegions.append(item.region);
        }
    }
}

} // namespace

namespace detail {

std::vector<QRectF> straightenedRegions(const PageInk& ink, const QList<Hotspot>& hotspots)
{
    std::vector<QRectF> regions;
    for (const Hotspot& h : hotspots)
        regions.push_back(ink.straightened(h.region));
    return regions;
}

QList<int> letterOwners(const QList<Group>& groups, const std::vector<QRectF>& regions)
{
    QList<int> owner(groups.size(), -1);
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QRectF& box = groups[g].core; // the letter decides, not its marks
        const double whole = std::max(area(box), 1.0);
        std::vector<double> share(regions.size());
        double best = 0;
        for (std::size_t k = 0; k < regions.size(); ++k) {
            share[k] = area(box.intersected(regions[k])) / whole;
            best = std::max(best, share[k]);
        }
        if (best < 0.5)
            continue;
        double nearest = 1e18;
        for (std::size_t k = 0; k < regions.size(); ++k) {
            if (share[k] < best - 0.15)
                continue;
            const QPointF d = regions[k].center() - box.center();
            const double distance = std::hypot(d.x() / std::max(regions[k].width(), 1.0),
                                               d.y() / std::max(regions[k].height(), 1.0));
            if (distance < nearest)
                nearest = distance, owner[g] = int(k);
        }
    }
    return owner;
}

std::vector<double> inkUnder(const QList<InkBlob>& print, const std::vector<QRectF>& regions)
{
    // Any print under a hotspot counts, a small letter taken for another's mark (ه beside ق) too.
    std::vector<double> under(regions.size(), 0.0);
    for (const InkBlob& b : print) {
        const QRectF box(b.box);
        for (std::size_t k = 0; k < regions.size(); ++k)
            under[k] += b.area * area(box.intersected(regions[k])) / std::max(area(box), 1.0);
    }
    return under;
}

int typicalLetterArea(const QList<Group>& groups)
{
    return std::max(suggest::medianArea(groups), kPx * kPx * 40);
}

void markItemsWithoutHotspot(const PageInk& ink, const QList<Group>& groups, const QList<int>& owner,
                             const std::vector<QRectF>& regions, int height, int typical, PageFit& fit)
{
    QList<int> all(groups.size());
    std::iota(all.begin(), all.end(), 0);
    QList<Item> items;
    for (const QList<int>& members : joinItems(groups, all, height * 0.6))
        items.append(itemOf(groups, members));

    for (const Item& item : items) {
        // Crumbs that passed for letters are no item.
        if (item.area * 3 < typical || std::max(item.box.width(), item.box.height()) * 20 < height * 9)
            continue;
        int reached = 0;
        for (int g : item.groups)
            if (owner[g] >= 0)
                reached += groups[g].area;
        if (reached * 2 < item.area && !isFooter(item.box, regions) && !isOrnament(item, groups, height)) {
            ++fit.itemsWithoutHotspot;
            fit.itemsWithoutHotspotRegions.append(designRegion(ink, item.box));
        }
    }
}

QList<int> printLinesOf(const QList<Group>& groups)
{
    // Top to bottom, each letter meets only those whose core starts above its own core's foot: no
    // other can share its line.
    QList<int> byTop(groups.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::sort(byTop.begin(), byTop.end(),
              [&](int a, int b) { return groups[a].core.top() < groups[b].core.top(); });
    suggest::DisjointSets lines(groups.size());
    for (qsizetype i = 0; i < byTop.size(); ++i) {
        const Group& a = groups[byTop[i]];
        for (qsizetype j = i + 1; j < byTop.size() && groups[byTop[j]].core.top() <= a.core.bottom(); ++j)
            if (sameLine(a, groups[byTop[j]]))
                lines.join(byTop[i], byTop[j]);
    }
    QList<int> lineOf(groups.size(), -1);
    for (qsizetype i = 0; i < groups.size(); ++i)
        lineOf[i] = lines.find(int(i));
    return lineOf;
}

QSet<int> hotspotsOverTwoLines(const QList<Group>& groups, const QList<int>& owner, const QList<int>& lineOf,
                               int height, int typical)
{
    QSet<int> overTwo;
    QHash<int, QList<int>> ownedLetters;
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (owner[i] >= 0 && groups[i].area * 4 >= typical * 3 && groups[i].core.height() * 5 >= height * 3)
            ownedLetters[owner[i]].append(int(i));
    for (auto it = ownedLetters.cbegin(); it != ownedLetters.cend(); ++it) {
        for (int a : it.value())
            for (int b : it.value())
                if (lineOf[a] != lineOf[b] && groups[b].core.top() - groups[a].core.bottom() >= height * 0.5)
                    overTwo.insert(it.key());
    }
    return overTwo;
}

QSet<int> hotspotsOverWideGaps(const QList<Group>& groups, const QList<int>& owner, const QList<int>& lineOf,
                               int height)
{
    // A hotspot lies over two items when its own ink is parted by a gap as wide as those that part
    // the line's hotspots from each other: spaces inside an item ("بَ تَ") are narrower.
    std::vector<double> between;
    QHash<int, std::vector<double>> betweenOfLine;
    QHash<int, QList<int>> members;
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (owner[i] >= 0)
            members[lineOf[i]].append(int(i));
    struct Gap
    {
        int line, hotspot;
        double width;
    };
    std::vector<Gap> inside;
    for (auto it = members.begin(); it != members.end(); ++it) {
        QList<int>& line = it.value();
        std::sort(line.begin(), line.end(),
                  [&](int a, int b) { return groups[a].box.left() < groups[b].box.left(); });
        double right = groups[line.first()].box.right();
        for (qsizetype i = 1; i < line.size(); ++i) {
            const Group& next = groups[line[i]];
            const double width = gap(right, next.box.left());
            const int before = owner[line[i - 1]], after = owner[line[i]];
            if (before != after)
                betweenOfLine[it.key()].push_back(width), between.push_back(width);
            else if (width > 0)
                inside.push_back({it.key(), before, width});
            right = std::max(right, next.box.right());
        }
    }
    const double pageBetween = suggest::upperMedian(between);
    QSet<int> overTwo;
    for (const Gap& g : inside) {
        const auto line = betweenOfLine.constFind(g.line);
        const double usual =
            line != betweenOfLine.cend() && line->size() >= 2 ? suggest::upperMedian(*line) : pageBetween;
        if (g.width >= height * 0.5 && g.width * 10 >= usual * 9)
            overTwo.insert(g.hotspot);
    }
    return overTwo;
}

void markHotspots(const QList<Hotspot>& hotspots, const QList<int>& owner, const QSet<int>& overTwo,
                  const std::vector<double>& under, int typical, PageFit& fit)
{
    for (std::size_t k = 0; k < under.size(); ++k) {
        const bool owns = std::find(owner.begin(), owner.end(), int(k)) != owner.end();
        if (overTwo.contains(int(k))) {
            ++fit.hotspotsOverTwoItems;
            fit.hotspotsOverTwoItemsPositions.append(hotspots[qsizetype(k)].position);
        } else if (!owns && under[k] * 10 < typical) {
            ++fit.hotspotsWithoutPrint;
            fit.hotspotsWithoutPrintPositions.append(hotspots[qsizetype(k)].position);
        }
    }
}

} // namespace detail

QStringList PageFit::problemsUz() const
{
    QStringList lines;
    if (itemsWithoutHotspot > 0)
        lines << QStringLiteral("%1 ta yozuv ustida joy yo'q").arg(itemsWithoutHotspot);
    if (hotspotsWithoutPrint > 0)
        lines << QStringLiteral("%1 ta joy ostida yozuv yo'q").arg(hotspotsWithoutPrint);
    if (hotspotsOverTwoItems > 0)
        lines << QStringLiteral("%1 ta joy ikki yozuv ustida").arg(hotspotsOverTwoItems);
    if (itemsPlayingAnotherClip > 0)
        lines << QStringLiteral("%1 ta yozuv bosilganda boshqa yozuvning ovozi chiqadi")
                     .arg(itemsPlayingAnotherClip);
    return lines;
}

QStringList PageFit::problems() const
{
    const auto counted = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QStringList lines;
    if (itemsWithoutHotspot > 0)
        lines << counted(itemsWithoutHotspot, "printed item has no hotspot over it",
                         "printed items have no hotspot over them");
    if (hotspotsWithoutPrint > 0)
        lines << counted(hotspotsWithoutPrint, "hotspot has no print under it",
                         "hotspots have no print under them");
    if (hotspotsOverTwoItems > 0)
        lines << counted(hotspotsOverTwoItems, "hotspot lies over two items", "hotspots lie over two items");
    if (itemsPlayingAnotherClip > 0)
        lines << counted(itemsPlayingAnotherClip, "printed item plays another item's clip when clicked",
                         "printed items play another item's clip when clicked");
    return lines;
}

QString PageFit::doubtUz() const
{
    if (judgement() != FitJudgement::Unsure)
        return {};
    return QStringLiteral("rasmdagi yozuv ishonchli o'qilmadi: har bir yozuv bosilganda o'z ovozi "
                          "chiqishini bilib bo'lmadi (xato topilmadi)");
}

PageFit judgePageFit(const QImage& picture, QStringView pageId, const QList<Hotspot>& hotspots)
{
    PageFit fit;
    const PageInk ink = suggest::readPageInk(picture);
    const int height = textHeight(ink.blobs);
    QList<InkBlob> print;
    const QList<Group> groups = printGroups(ink.blobs, height, print);
    if (hotspotKindOf(pageId) == HotspotKind::Loudspeaker)
        judgeVerses(ink, groups, height, hotspots, fit);
    else
        judgeItems(ink, groups, print, height, hotspots, fit);
    // Where the suggestion is sure of the page's items, the clicks on them decide whether each has
    // its hotspot. Where it is not, the ink under the hotspots may still show a miss; when it shows
    // none, nobody knows where every click lands, and the page is not called fitting.
    if (hotspotKindOf(pageId) == HotspotKind::Invisible) {
        const PageSuggestion items = suggestPage(picture, pageId);
        if (items.problems.isEmpty())
            judgeClicks(items, hotspots, fit);
        else
            fit.itemsUnread = true;
    }
    return fit;
}

} // namespace saboq
