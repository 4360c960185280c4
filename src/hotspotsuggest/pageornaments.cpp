// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pageornaments.h"

#include "hotspotsuggest/disjointsets.h"
#include "hotspotsuggest/median.h"
#include "hotspotsuggest/pageprint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace saboq::suggest {

namespace {

// How far a reading's threshold moves an ornament's outline.
constexpr int kSpread = 2 * PageInk::kPixelsPerUnit;

// Rings, flowers and suns are drawn about a centre: their boxes are square, unlike a letter's but
// for a rare one.
bool isSquare(const QRect& box)
{
    return std::abs(box.width() - box.height()) * 25 <= std::max(box.width(), box.height());
}

bool sameOutline(const QRect& a, const QRect& b)
{
    return std::abs(a.left() - b.left()) <= kSpread && std::abs(a.top() - b.top()) <= kSpread &&
           std::abs(a.right() - b.right()) <= kSpread && std::abs(a.bottom() - b.bottom()) <= kSpread;
}

double boxDistance(const QRect& a, const QRect& b)
{
    const int dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

int lowestPrintHeight(const QList<PageInk>& inks)
{
    int lowest = INT_MAX;
    for (const PageInk& ink : inks)
        lowest = std::min(lowest, textHeight(ink.blobs));
    return lowest;
}

// The ornaments any reading sees whole. Long tails make a page's print taller to textHeight than its
// letters' bodies, so an ornament is measured against the lowest print height of the readings.
// A letter's marks and neighbours stand within its box or half a print height of it; an ornament is
// drawn where the page leaves room, and holds nothing but its own lines about its centre.
QList<QRect> ornamentsSeen(const QList<PageInk>& inks)
{
    const int lowest = lowestPrintHeight(inks);
    QList<QRect> seen;
    for (const PageInk& ink : inks) {
        const int height = textHeight(ink.blobs);
        for (const InkBlob& b : ink.blobs) {
            if (!isSquare(b.box) || !isSketch(b, lowest))
                continue;
            const QRect reach = b.box.adjusted(-kSpread, -kSpread, kSpread, kSpread);
            const QPoint centre = b.box.center();
            const bool apart = std::none_of(ink.blobs.begin(), ink.blobs.end(), [&](const InkBlob& o) {
                // Dust and the grain's single specks lie anywhere; a ring's inner ring shares its centre.
                if (o.area < 8 || o.box == b.box)
                    return false;
                if (reach.contains(o.box))
                    return (o.box.center() - centre).manhattanLength() > 2 * kSpread;
                return boxDistance(b.box, o.box) * 2 < height;
            });
            if (apart)
                seen.append(b.box);
        }
    }
    return seen;
}

// Whether a reading finds a letter's worth of ink within the ornament other than the ornament itself.
bool holdsPrint(const PageInk& ink, const QRect& ornament)
{
    const int height = textHeight(ink.blobs);
    std::vector<int> areas;
    for (const InkBlob& b : ink.blobs)
        if (std::max(b.box.width(), b.box.height()) * 20 >= height * 9)
            areas.push_back(b.area);
    if (areas.empty())
        return false;
    const int typical = upperMedian(std::move(areas));
    const QRect reach = ornament.adjusted(-kSpread, -kSpread, kSpread, kSpread);
    return std::any_of(ink.blobs.begin(), ink.blobs.end(), [&](const InkBlob& b) {
        return reach.contains(b.box) && b.area * 2 >= typical && !isSketch(b, height) &&
               !sameOutline(b.box, ornament);
    });
}

// Which boxes meet one of a set of boxes, looked up in a grid of cells that lists the boxes over
// each cell (a noisy page has tens of thousands of blobs).
class BoxCover
{
public:
    BoxCover(const QList<InkBlob>& covering, const QRect& bounds)
        : m_bounds(bounds), m_columns(bounds.width() / kCell + 1),
          m_cells(std::size_t(m_columns) * std::size_t(bounds.height() / kCell + 1))
    {
        for (const InkBlob& b : covering)
            forCells(b.box, [&](std::vector<QRect>& cell) { cell.push_back(b.box); });
    }

    bool meets(const QRect& box)
    {
        bool met = false;
        forCells(box, [&](const std::vector<QRect>& cell) {
            met = met ||
                  std::any_of(cell.begin(), cell.end(), [&](const QRect& c) { return c.intersects(box); });
        });
        return met;
    }

private:
    static constexpr int kCell = 16;

    template <typename Visit> void forCells(const QRect& box, Visit visit)
    {
        const QRect r = box.intersected(m_bounds).translated(-m_bounds.topLeft());
        if (r.isEmpty())
            return;
        for (int y = r.top() / kCell; y <= r.bottom() / kCell; ++y)
            for (int x = r.left() / kCell; x <= r.right() / kCell; ++x)
                visit(m_cells[std::size_t(y) * std::size_t(m_columns) + std::size_t(x)]);
    }

    QRect m_bounds;
    int m_columns;
    std::vector<std::vector<QRect>> m_cells;
};

// The blobs named by lost gathered into patches: blobs within half a print height of each other,
// and so on through any chain of them. Neighbours are looked for in a grid of cells, as a noisy
// page has tens of thousands of specks.
std::vector<std::vector<qsizetype>> patchesOf(const QList<InkBlob>& blobs, const QList<qsizetype>& lost,
                                              const QRect& bounds, int lowest)
{
    constexpr int kCell = 16;
    const int columns = bounds.width() / kCell + 1;
    std::vector<std::vector<int>> cells(std::size_t(columns) * std::size_t(bounds.height() / kCell + 1));
    const auto forCells = [&](const QRect& box, const auto& visit) {
        const QRect r = box.intersected(bounds).translated(-bounds.topLeft());
        if (r.isEmpty())
            return;
        for (int y = r.top() / kCell; y <= r.bottom() / kCell; ++y)
            for (int x = r.left() / kCell; x <= r.right() / kCell; ++x)
                visit(cells[std::size_t(y) * std::size_t(columns) + std::size_t(x)]);
    };
    for (qsizetype k = 0; k < lost.size(); ++k)
        forCells(blobs[lost[k]].box, [&](std::vector<int>& cell) { cell.push_back(int(k)); });
    const int reach = lowest / 2 + 1;
    DisjointSets sets(lost.size());
    for (qsizetype k = 0; k < lost.size(); ++k) {
        const QRect& box = blobs[lost[k]].box;
        forCells(box.adjusted(-reach, -reach, reach, reach), [&](const std::vector<int>& cell) {
            for (const int j : cell)
                if (j > k && boxDistance(box, blobs[lost[j]].box) * 2 < lowest)
                    sets.join(int(k), j);
        });
    }
    std::vector<std::vector<qsizetype>> patches;
    std::vector<int> patchOfRoot(std::size_t(lost.size()), -1);
    for (qsizetype k = 0; k < lost.size(); ++k) {
        int& patch = patchOfRoot[std::size_t(sets.find(int(k)))];
        if (patch < 0) {
            patch = int(patches.size());
            patches.emplace_back();
        }
        patches[std::size_t(patch)].push_back(lost[k]);
    }
    return patches;
}

// Heavier print may join an ornament to the frame, and the frame goes with all it touches, while
// fainter print breaks it into strokes that no longer touch the frame. What a reading finds where the
// heaviest reading has no ink at all is what the heaviest reading left out; gathered into patches
// (strokes within half a print height of each other), those about as wide as tall and of an
// ornament's size go from that reading too.
void dropOrnamentsLostWithTheFrame(QList<PageInk>& inks, qsizetype heaviest, int lowest)
{
    QRect bounds;
    for (const PageInk& ink : inks)
        for (const InkBlob& b : ink.blobs)
            bounds = bounds.united(b.box);
    if (bounds.isEmpty())
        return;
    BoxCover heavy(inks[heaviest].blobs, bounds);
    for (qsizetype r = 0; r < inks.size(); ++r) {
        if (r == heaviest)
            continue;
        QList<InkBlob>& blobs = inks[r].blobs;
        QList<qsizetype> lost;
        for (qsizetype i = 0; i < blobs.size(); ++i)
            if (!heavy.meets(blobs[i].box))
                lost.append(i);
        std::vector<bool> gone(std::size_t(blobs.size()), false);
        for (const std::vector<qsizetype>& patch : patchesOf(blobs, lost, bounds, lowest)) {
            QRect box;
            for (const qsizetype i : patch)
                box = box.united(blobs[i].box);
            // Broken strokes leave the patch less square than the whole outline.
            const bool squarish =
                std::abs(box.width() - box.height()) * 8 <= std::max(box.width(), box.height());
            if (squarish && std::min(box.width(), box.height()) * 5 > 9 * lowest)
                for (const qsizetype i : patch)
                    gone[std::size_t(i)] = true;
        }
        qsizetype i = 0;
        blobs.removeIf([&](const InkBlob&) { return gone[std::size_t(i++)]; });
    }
}

} // namespace

QList<PageInk> withoutOrnaments(QList<PageInk> inks, const QList<double>& thresholdFactors)
{
    if (inks.isEmpty() || inks.size() != thresholdFactors.size())
        return inks;
    const qsizetype heaviest =
        std::min_element(thresholdFactors.begin(), thresholdFactors.end()) - thresholdFactors.begin();
    dropOrnamentsLostWithTheFrame(inks, heaviest, lowestPrintHeight(inks));
    QList<QRect> ornaments;
    for (const QRect& seen : ornamentsSeen(inks))
        if (std::none_of(inks.begin(), inks.end(), [&](const PageInk& ink) { return holdsPrint(ink, seen); }))
            ornaments.append(seen.adjusted(-kSpread, -kSpread, kSpread, kSpread));
    if (ornaments.isEmpty())
        return inks;
    for (PageInk& ink : inks)
        ink.blobs.removeIf([&](const InkBlob& b) {
            return std::any_of(ornaments.begin(), ornaments.end(),
                               [&](const QRect& o) { return o.contains(b.box); });
        });
    return inks;
}

} // namespace saboq::suggest
