// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/suggest.h"

#include "hotspotsuggest/median.h"
#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/pageornaments.h"
#include "hotspotsuggest/pageprint.h"
#include "hotspotsuggest/suggeststeps.h"
#include "primerdata/builtingeometry.h"
#include "primerdata/geometryrules.h"
#include "primerdata/readingorder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace saboq {

namespace {

using suggest::InkBlob;
using suggest::PageInk;

constexpr int kPx = PageInk::kPixelsPerUnit;
// The smallest hotspot the primer has, so that a child's click finds every item.
constexpr int kMinWidth = builtin::kMinWidth * kPx;
constexpr int kMinHeight = builtin::kMinHeight * kPx;
constexpr int kMargin = 4 * kPx;     // around an item's ink
constexpr int kSpeakerGap = 4 * kPx; // between a loudspeaker and the end of its verse

using Group = suggest::PrintGroup;
using detail::Row;

QRect united(const QList<Group>& groups)
{
    QRect box;
    for (const Group& g : groups)
        box = box.united(g.box);
    return box;
}

Row rowOf(QList<Group> groups)
{
    Row row;
    row.groups = std::move(groups);
    row.box = united(row.groups);
    for (const Group& g : row.groups)
        row.area += g.area;
    return row;
}

// A page number centred at the page's foot or head, standing alone at its height: left out, or it
// would part the items of the row beside it (it may stand in the gap between two verses).
void dropPageNumber(QList<Group>& groups, int height)
{
    const int w = PageInk::kWorkingSize.width(), h = PageInk::kWorkingSize.height();
    for (const bool foot : {true, false}) {
        QList<qsizetype> number;
        QRect box;
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QRect& g = groups[i].box;
            const bool centred = std::abs(g.center().x() - w / 2) * 100 <= w * 6;
            const bool atEdge = foot ? g.top() * 10 >= h * 9 : g.bottom() * 10 <= h;
            if (centred && atEdge)
                number.append(i), box = box.united(g);
        }
        if (number.isEmpty() || box.width() > 36 * kPx)
            continue;
        const bool alone = std::none_of(groups.begin(), groups.end(), [&](const Group& g) {
            if (box.contains(g.box))
                return false;
            const int overlap = std::min(g.core.bottom(), box.bottom()) - std::max(g.core.top(), box.top());
            const int apart = std::max({0, g.box.left() - box.right(), box.left() - g.box.right()});
            return overlap * 10 >= box.height() * 3 && apart < 2 * height;
        });
        if (!alone)
            continue;
        for (qsizetype k = number.size() - 1; k >= 0; --k)
            groups.removeAt(number[k]);
    }
}

// Print lines, top to bottom: groups that share enough of their height.
QList<Row> printLines(QList<Group> groups, int height)
{
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.core.top() < b.core.top(); });
    QList<QList<Group>> lines;
    int bottom = 0;
    for (const Group& g : groups) {
        // A tall letter of the next line may reach into this line's descenders: it joins only when
        // more than a fifth of its height lies beside this line.
        if (lines.isEmpty() || g.core.top() > bottom - g.core.height() / 5) {
            lines.append({g});
            bottom = g.core.bottom();
        } else {
            lines.last().append(g);
            bottom = std::max(bottom, g.core.bottom());
        }
    }
    // A line of marks or short letters alone, close above or below a full line, belongs to it.
    auto core = [](const QList<Group>& line) {
        QRect box;
        for (const Group& g : line)
            box = box.united(g.core);
        return box;
    };
    for (qsizetype i = 0; i + 1 < lines.size();) {
        const QRect upper = core(lines[i]), lower = core(lines[i + 1]);
        const int gap = lower.top() - upper.bottom();
        const bool fragment = std::min(upper.height(), lower.height()) * 2 < height && gap * 2 < height;
        if (gap <= 0 || fragment) {
            lines[i] += lines[i + 1];
            lines.removeAt(i + 1);
        } else {
            ++i;
        }
    }
    QList<Row> rows;
    for (auto& line : lines)
        rows.append(rowOf(line));
    return rows;
}

// Brings the print lines to the count the page's rows need: a line far lighter than the others (a
// page number, a drawing's edge) goes, lines closest together join, a line that is too tall splits
// at the widest vertical gap between its groups.
QList<Row> fitRows(QList<Row> rows, int wanted)
{
    while (rows.size() > wanted) {
        const int median = suggest::medianArea(rows);
        const auto lightest = std::min_element(rows.begin(), rows.end(),
                                               [](const Row& a, const Row& b) { return a.area < b.area; });
        if (lightest->area * 5 < median) {
            rows.erase(lightest);
            continue;
        }
        qsizetype join = 0;
        int smallest = INT_MAX;
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            const int gap = rows[i + 1].box.top() - rows[i].box.bottom();
            if (gap < smallest)
                smallest = gap, join = i;
        }
        rows[join] = rowOf(rows[join].groups + rows[join + 1].groups);
        rows.removeAt(join + 1);
    }
    while (rows.size() < wanted && !rows.isEmpty()) {
        const auto tallest = std::max_element(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return a.box.height() < b.box.height();
        });
        QList<Group> groups = tallest->groups;
        std::sort(groups.begin(), groups.end(),
                  [](const Group& a, const Group& b) { return a.box.center().y() < b.box.center().y(); });
        if (groups.size() < 2)
            break;
        qsizetype cut = 1;
        int widest = INT_MIN;
        for (qsizetype i = 1; i < groups.size(); ++i) {
            const int gap = groups[i].box.center().y() - groups[i - 1].box.center().y();
            if (gap > widest)
                widest = gap, cut = i;
        }
        const qsizetype at = tallest - rows.begin();
        rows[at] = rowOf(groups.mid(cut));
        rows.insert(at, rowOf(groups.first(cut)));
    }
    return rows;
}

// The lines not far lighter than the others: a page number or a drawing's edge is left out.
QList<Row> heavyLines(const QList<Row>& lines)
{
    const int median = suggest::medianArea(lines);
    QList<Row> kept;
    for (const Row& r : lines)
        if (r.area * 5 >= median)
            kept.append(r);
    return kept;
}

// Groups parted into letters and crumbs (a frame's corner, a speck that passed for a letter: less
// than a fifth of a typical group's ink), each in the order given.
std::pair<QList<Group>, QList<Group>> lettersAndCrumbs(const QList<Group>& groups)
{
    const int typical = suggest::medianArea(groups);
    QList<Group> letters, crumbs;
    for (const Group& g : groups)
        (g.area * 5 < typical ? crumbs : letters).append(g);
    return {letters, crumbs};
}

// The print cut into exactly `wanted` rows at the deepest valleys of its horizontal projection: each
// letter spreads its ink over its height, so a descender that nearly meets the next line's ascender
// adds little, while the lines' bodies stand out. Lines far lighter than the rest are left out first.
QList<Row> bandsByProfile(const QList<Row>& lines, int wanted, int height)
{
    const QList<Row> kept = heavyLines(lines);
    QList<Group> print;
    for (const Row& r : kept)
        print += r.groups;
    if (print.isEmpty() || wanted < 1)
        return {};
    if (kept.size() == wanted)
        return kept;
    // Crumbs neither shape the profile nor bound it.
    const auto [groups, crumbs] = lettersAndCrumbs(print);

    const int h = PageInk::kWorkingSize.height();
    std::vector<double> profile(std::size_t(h), 0.0);
    for (const Group& g : groups) {
        const int top = std::clamp(g.core.top(), 0, h - 1), bottom = std::clamp(g.core.bottom(), top, h - 1);
        const double share = double(g.area) / (bottom - top + 1);
        for (int y = top; y <= bottom; ++y)
            profile[std::size_t(y)] += share;
    }
    const int window = std::max(1, height / 8);
    std::vector<double> smooth(profile.size(), 0.0);
    for (int y = 0; y < h; ++y) {
        double sum = 0;
        int n = 0;
        for (int d = -window; d <= window; ++d)
            if (y + d >= 0 && y + d < h)
                sum += profile[std::size_t(y + d)], ++n;
        smooth[std::size_t(y)] = sum / n;
    }
    int first = h, last = 0;
    for (const Group& g : groups)
        first = std::min(first, g.core.center().y()), last = std::max(last, g.core.center().y());
    // Straightening a tilted page moves the letters of a line cut by the picture's edge past that edge.
    first = std::clamp(first, 0, h - 1), last = std::clamp(last, 0, h - 1);

    // Valleys between the first and the last letter's middle: the middle of every run of lowest values.
    struct Valley
    {
        int y;
        double depth;
    };
    std::vector<Valley> valleys;
    for (int y = first + 1; y < last; ++y) {
        if (smooth[std::size_t(y)] > smooth[std::size_t(y - 1)])
            continue;
        int end = y;
        while (end + 1 < last && smooth[std::size_t(end + 1)] == smooth[std::size_t(y)])
            ++end;
        if (end + 1 < h && smooth[std::size_t(end + 1)] > smooth[std::size_t(y)] &&
            smooth[std::size_t(y - 1)] > smooth[std::size_t(y)])
            valleys.push_back({(y + end) / 2, smooth[std::size_t(y)]});
        y = end;
    }
    std::sort(valleys.begin(), valleys.end(),
              [](const Valley& a, const Valley& b) { return a.depth < b.depth; });
    std::vector<int> cuts;
    for (const Valley& v : valleys) {
        if (int(cuts.size()) + 1 >= wanted)
            break;
        const bool apart =
            std::all_of(cuts.begin(), cuts.end(), [&](int c) { return std::abs(c - v.y) * 5 >= height * 4; });
        if (apart)
            cuts.push_back(v.y);
    }
    std::sort(cuts.begin(), cuts.end());
    QList<QList<Group>> bands(qsizetype(cuts.size() + 1));
    for (const Group& g : groups + crumbs) {
        const int y = g.core.center().y();
        bands[std::upper_bound(cuts.begin(), cuts.end(), y) - cuts.begin()].append(g);
    }
    QList<Row> rows;
    for (const auto& band : bands)
        if (!band.isEmpty())
            rows.append(rowOf(band));
    return rows;
}

// The print parted into exactly `wanted` rows by the height of each letter's body, its top and
// a letter's height below it (a tail reaching toward the next row leaves it where it stands): first
// at the widest gaps between those heights, then each letter moved to the row whose middle is
// nearest until none moves. Lines far lighter than the rest are left out, and crumbs join the
// nearest row afterwards.
QList<Row> rowsByClusters(const QList<Row>& lines, int wanted, int height)
{
    QList<Group> print;
    for (const Row& r : heavyLines(lines))
        print += r.groups;
    if (print.size() < wanted || wanted < 1)
        return {};
    auto [letters, crumbs] = lettersAndCrumbs(print);
    if (letters.size() < wanted)
        return {};
    auto body = [&](const Group& g) { return g.core.top() + std::min(g.core.height(), height) / 2.0; };
    std::sort(letters.begin(), letters.end(),
              [&](const Group& a, const Group& b) { return body(a) < body(b); });

    std::vector<int> starts{0}; // the first letter of each row, in body order
    {
        std::vector<std::pair<double, int>> gaps;
        for (qsizetype i = 1; i < letters.size(); ++i)
            gaps.emplace_back(body(letters[i]) - body(letters[i - 1]), int(i));
        std::sort(gaps.begin(), gaps.end(), std::greater<>());
        for (int k = 0; k + 1 < wanted; ++k)
            starts.push_back(gaps[std::size_t(k)].second);
        std::sort(starts.begin(), starts.end());
    }
    std::vector<int> rowOfLetter(std::size_t(letters.size()));
    for (std::size_t r = 0; r < starts.size(); ++r)
        for (int i = starts[r]; i < (r + 1 < starts.size() ? starts[r + 1] : int(letters.size())); ++i)
            rowOfLetter[std::size_t(i)] = int(r);
    for (int round = 0; round < 20; ++round) {
        std::vector<double> sum(std::size_t(wanted), 0.0), weight(std::size_t(wanted), 0.0);
        for (qsizetype i = 0; i < letters.size(); ++i) {
            sum[std::size_t(rowOfLetter[std::size_t(i)])] += body(letters[i]) * letters[i].area;
            weight[std::size_t(rowOfLetter[std::size_t(i)])] += letters[i].area;
        }
        if (std::find(weight.begin(), weight.end(), 0.0) != weight.end())
            return {};
        bool moved = false;
        for (qsizetype i = 0; i < letters.size(); ++i) {
            int best = 0;
            for (int r = 1; r < wanted; ++r)
                if (std::abs(body(letters[i]) - sum[std::size_t(r)] / weight[std::size_t(r)]) <
                    std::abs(body(letters[i]) - sum[std::size_t(best)] / weight[std::size_t(best)]))
                    best = r;
            moved = moved || best != rowOfLetter[std::size_t(i)];
            rowOfLetter[std::size_t(i)] = best;
        }
        if (!moved)
            break;
    }
    QList<QList<Group>> bands(wanted);
    for (qsizetype i = 0; i < letters.size(); ++i)
        bands[rowOfLetter[std::size_t(i)]].append(letters[i]);
    for (const auto& band : bands)
        if (band.isEmpty())
            return {};
    QList<Row> rows;
    for (const auto& band : bands)
        rows.append(rowOf(band));
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.box.top() < b.box.top(); });
    for (const Group& c : crumbs) {
        qsizetype best = 0;
        for (qsizetype r = 1; r < rows.size(); ++r)
            if (std::abs(rows[r].box.center().y() - c.core.center().y()) <
                std::abs(rows[best].box.center().y() - c.core.center().y()))
                best = r;
        rows[best] = rowOf(rows[best].groups + QList<Group>{c});
    }
    return rows;
}

// The pieces of a line, left to right, joined into exactly `wanted` items of widths as alike as the
// gaps allow: least squares of each item's width from the mean item width, by dynamic programming
// over where each item ends, the gaps taken credited a little for their width.
QList<QRect> evenItems(const QList<QRect>& pieces, int wanted)
{
    const int n = int(pieces.size());
    if (n <= wanted || wanted < 2)
        return pieces;
    std::vector<int> gaps(std::size_t(n), 0); // gaps[i]: before piece i
    for (int i = 1; i < n; ++i)
        gaps[std::size_t(i)] = std::max(0, pieces[i].left() - pieces[i - 1].right());
    std::vector<int> ranked(gaps.begin() + 1, gaps.end());
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    long chosenGaps = 0;
    for (int k = 0; k + 1 < wanted; ++k)
        chosenGaps += ranked[std::size_t(k)];
    const double mean =
        std::max(1.0, double(pieces.last().right() - pieces.first().left() + 1 - chosenGaps) / wanted);
    const double widest = std::max(1, ranked.front());
    // cost[k][i]: the first i pieces as k items; the gaps taken are credited a little.
    constexpr double kUnset = 1e300;
    std::vector<std::vector<double>> cost(std::size_t(wanted + 1),
                                          std::vector<double>(std::size_t(n + 1), kUnset));
    std::vector<std::vector<int>> from(std::size_t(wanted + 1), std::vector<int>(std::size_t(n + 1), -1));
    cost[0][0] = 0;
    for (int k = 1; k <= wanted; ++k) {
        for (int i = k; i <= n - (wanted - k); ++i) {
            for (int j = k - 1; j < i; ++j) {
                if (cost[std::size_t(k - 1)][std::size_t(j)] >= kUnset)
                    continue;
                const double width = pieces[i - 1].right() - pieces[j].left() + 1;
                const double off = (width - mean) / mean;
                const double credit = j > 0 ? 0.05 * gaps[std::size_t(j)] / widest : 0.0;
                const double total = cost[std::size_t(k - 1)][std::size_t(j)] + off * off - credit;
                if (total < cost[std::size_t(k)][std::size_t(i)])
                    cost[std::size_t(k)][std::size_t(i)] = total, from[std::size_t(k)][std::size_t(i)] = j;
            }
        }
    }
    if (cost[std::size_t(wanted)][std::size_t(n)] >= kUnset)
        return pieces;
    QList<QRect> items;
    for (int k = wanted, i = n; k > 0; --k) {
        const int j = from[std::size_t(k)][std::size_t(i)];
        QRect item;
        for (int p = j; p < i; ++p)
            item = item.united(pieces[p]);
        items.prepend(item);
        i = j;
    }
    return items;
}

// Cuts a line into exactly `wanted` pieces, left to right, at its widest gaps; a piece too few is
// made by halving the widest piece. found is what the gaps alone suggest, for the teacher, unless
// the items stand at equal steps; uneven is set where the gaps part the items but a piece of print
// stands far in another item's step.
QList<QRect> cutLine(const Row& row, int wanted, int height, int& found, bool& uneven)
{
    QList<Group> groups = row.groups;
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.box.left() < b.box.left(); });
    QList<QRect> pieces;
    QList<int> areas;
    for (const Group& g : groups) {
        if (!pieces.isEmpty() && g.box.left() <= pieces.last().right()) {
            pieces.last() = pieces.last().united(g.box);
            areas.last() += g.area;
        } else {
            pieces.append(g.box);
            areas.append(g.area);
        }
    }
    // A crumb standing alone (a speck, the frame's edge) is no item, while there are pieces to spare.
    if (pieces.size() > wanted) {
        const int median = suggest::upperMedian(areas);
        for (qsizetype i = pieces.size() - 1; i >= 0 && pieces.size() > wanted; --i) {
            const int before = i > 0 ? pieces[i].left() - pieces[i - 1].right() : INT_MAX;
            const int after = i + 1 < pieces.size() ? pieces[i + 1].left() - pieces[i].right() : INT_MAX;
            // A lone letter (أَ) is as tall as print, wider than the frame's edge and not a sparse outline.
            const QRect& piece = pieces[i];
            const bool letterLike = std::max(piece.width(), piece.height()) * 5 >= height * 4 &&
                                    std::min(piece.width(), piece.height()) * 5 >= height &&
                                    areas[i] * 8 >= piece.width() * piece.height();
            const bool isolated =
                std::min(before, after) > 3 * height && areas[i] * 3 < median && !letterLike;
            if (areas[i] * 8 < median || isolated) {
                pieces.removeAt(i);
                areas.removeAt(i);
            }
        }
    }
    const QList<QRect> parts = pieces;
    std::vector<int> gaps;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        gaps.push_back(pieces[i].left() - pieces[i - 1].right());
    std::vector<int> ranked = gaps;
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    // Spaces inside an item ("بَ تَ") are narrower than the space between items; a gap this wide
    // separates items unless the page's own gaps say otherwise.
    const int space = std::max(height * 3 / 10, 2);
    const int clear = int(std::count_if(gaps.begin(), gaps.end(), [&](int g) { return g > space; }));
    found = wanted;
    if (pieces.size() < wanted) {
        found = int(pieces.size());
    } else if (wanted >= 2) {
        const int weakestChosen = ranked[std::size_t(wanted - 2)];
        const int strongestLeft =
            std::cmp_less(wanted - 1, ranked.size()) ? ranked[std::size_t(wanted - 1)] : 0;
        // Too narrow to part items, or hardly wider than a gap that is not taken: the cut is a guess.
        if (weakestChosen <= space || (strongestLeft > space && weakestChosen * 10 < strongestLeft * 13))
            found = clear + 1;
    }

    // Where the gaps do not tell the items apart, the row is read as items of like width, as the
    // primer sets a row of letters or syllables: of the ways to join the pieces into `wanted` items,
    // the one whose widths vary least, wider gaps breaking a tie. The page stays marked for a look.
    if (pieces.size() > wanted && found != wanted && wanted >= 2)
        pieces = evenItems(pieces, int(wanted));
    while (pieces.size() > wanted) {
        qsizetype join = 1;
        int smallest = INT_MAX;
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const int gap = pieces[i].left() - pieces[i - 1].right();
            if (gap < smallest)
                smallest = gap, join = i;
        }
        pieces[join - 1] = pieces[join - 1].united(pieces[join]);
        pieces.removeAt(join);
    }
    while (pieces.size() < wanted && !pieces.isEmpty()) {
        const auto widest =
            std::max_element(pieces.begin(), pieces.end(),
                             [](const QRect& a, const QRect& b) { return a.width() < b.width(); });
        const QRect whole = *widest;
        const int half = whole.width() / 2;
        const qsizetype at = widest - pieces.begin();
        pieces[at] = QRect(whole.left() + half, whole.top(), whole.width() - half, whole.height());
        pieces.insert(at, QRect(whole.left(), whole.top(), std::max(half, 1), whole.height()));
    }
    // The primer sets a row's items at equal steps: where the gaps do not tell them apart, items that
    // stand so are read right; where the gaps do, a piece far into another item's step (letters set
    // evenly, a word's apart-standing letter) shows them wrong. A piece holding two items set at equal
    // steps is nearly two steps wide: as many pieces as items, none much wider than a step, at a
    // fairly regular pitch, are the items, however close two of them stand.
    uneven = false;
    if (std::cmp_greater_equal(parts.size(), wanted) && wanted >= 2) {
        const double step = (pieces.last().right() + 1 - pieces.first().left()) / double(wanted);
        const bool noneDouble = std::all_of(parts.begin(), parts.end(),
                                            [&](const QRect& p) { return p.width() * 5 <= step * 6; });
        if (found != wanted && detail::inEqualSteps(parts, pieces, 0.1) &&
            detail::atRegularPitch(pieces, 0.15))
            found = wanted;
        else if (found != wanted && parts.size() == wanted && noneDouble &&
                 detail::atRegularPitch(pieces, 0.25))
            found = wanted;
        else if (found == wanted && std::cmp_greater(parts.size(), wanted) &&
                 !detail::inEqualSteps(parts, pieces, -0.2))
            uneven = true;
    }
    return pieces;
}

// A straightened working-pixel rectangle as a design region of the page panel, following the scan's
// tilt with its centre.
QRect designRegion(const PageInk& ink, const QRectF& box)
{
    const QRectF r = ink.designRect(box);
    QRect region(int(std::lround(r.left())), int(std::lround(r.top())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
    if (region.left() < kPagePanelArea.left())
        region.moveLeft(kPagePanelArea.left());
    if (region.right() > kPagePanelArea.right())
        region.moveRight(kPagePanelArea.right());
    if (region.top() < kPagePanelArea.top())
        region.moveTop(kPagePanelArea.top());
    if (region.bottom() > kPagePanelArea.bottom() - 4)
        region.moveBottom(kPagePanelArea.bottom() - 4);
    return region;
}

// The span from low to high widened by the margin, kept within the limits, and widened again
// about the ink's middle to at least minimum.
std::pair<double, double> span(int low, int high, double lowLimit, double highLimit, int minimum)
{
    double a = std::max(double(low - kMargin), lowLimit), b = std::min(double(high + 1 + kMargin), highLimit);
    if (b - a < minimum) {
        const double middle = (low + high + 1) / 2.0;
        a = std::min(a, middle - minimum / 2.0);
        b = a + std::max(b - a, double(minimum));
        if (b < middle + minimum / 2.0)
            b = middle + minimum / 2.0, a = b - minimum;
    }
    return {a, b};
}

// The drawings of the page as any of its readings sees them whole (a sun with its rays, a ring, a
// flower): fainter print breaks them into strokes, heavier print closes them.
QList<QRect> drawingsOf(const QList<PageInk>& inks)
{
    QList<QRect> drawings;
    for (const PageInk& ink : inks) {
        const int height = textHeight(ink.blobs);
        for (const InkBlob& b : ink.blobs)
            if (suggest::isSketch(b, height))
                drawings.append(b.box);
    }
    return drawings;
}

// The blobs not within one of the drawings. A drawing that holds a blob of half a typical letter's
// ink or more is print that heavier ink joined over rows, and keeps its letters.
QList<InkBlob> outsideDrawings(const QList<InkBlob>& blobs, const QList<QRect>& drawings, int height)
{
    std::vector<int> areas;
    for (const InkBlob& b : blobs)
        if (std::max(b.box.width(), b.box.height()) * 20 >= height * 9)
            areas.push_back(b.area);
    if (areas.empty() || drawings.isEmpty())
        return blobs;
    const int typical = suggest::upperMedian(std::move(areas));
    QList<QRect> kept;
    for (const QRect& d : drawings) {
        const bool holdsLetter = std::any_of(blobs.begin(), blobs.end(), [&](const InkBlob& b) {
            return d.contains(b.box) && b.area * 2 >= typical && !suggest::isSketch(b, height);
        });
        if (!holdsLetter)
            kept.append(d);
    }
    QList<InkBlob> outside;
    for (const InkBlob& b : blobs)
        if (std::none_of(kept.begin(), kept.end(), [&](const QRect& d) { return d.contains(b.box); }))
            outside.append(b);
    return outside;
}

// The blobs of a reading that are print: not within a drawing, no crumb far from every letter.
QList<InkBlob> printBlobs(const PageInk& ink, const QList<QRect>& drawings, int height)
{
    QList<InkBlob> print;
    suggest::printGroups(outsideDrawings(ink.blobs, drawings, height), height, false, &print);
    return print;
}

// One reading's suggestion. With rowBodies (the body middles of another reading's rows, one per row
// the page needs), its letters go to those rows by their bodies instead of its rows being found anew;
// bodies, when given, gets the body middles of the rows it used.
PageSuggestion suggestFromInk(const PageInk& ink, const QImage& picture, QStringView pageId,
                              const QList<QStringList>& expected, const QList<QRect>& drawings,
                              const QList<Group>* guide = nullptr,
                              const std::vector<double>* rowBodies = nullptr,
                              std::vector<double>* bodies = nullptr)
{
    PageSuggestion result;
    const int height = textHeight(ink.blobs);
    const QList<Group> groups = detail::printOfPage(ink, drawings, height, guide);
    if (picture.isNull() || ink.blobs.isEmpty())
        result.problems << QStringLiteral("Rasmda yozuv topilmadi.");

    QList<Row> rows = printLines(groups, height);
    if (rowBodies && std::cmp_equal(rowBodies->size(), expected.size()) && !ink.blobs.isEmpty())
        rows = detail::rowsAtBodies(rows, printBlobs(ink, drawings, height), *rowBodies, height, guide);
    else if (!ink.blobs.isEmpty())
        rows = detail::rowsOfPage(rows, expected, height, result.problems);
    rows = fitRows(rows, int(expected.size()));
    if (bodies)
        *bodies = detail::bodyMiddles(rows, height);
    while (rows.size() < expected.size()) // a page without print: bands down the page
        rows.append(Row{{}, QRect(0, int(rows.size()) * 8, PageInk::kWorkingSize.width(), 4), 0});

    const QList<QList<QRect>> items =
        detail::itemsOfRows(rows, expected, height, !ink.blobs.isEmpty(), result.problems);
    result.hotspots = detail::placeHotspots(ink, pageId, rows, items, expected, result.itemInk);
    detail::levelRowTops(pageId, expected, result.hotspots, result.problems);
    if (result.problems.isEmpty() && hotspotKindOf(pageId) != HotspotKind::Loudspeaker)
        result.problems = detail::coverageProblems(ink, rows, expected, result.hotspots);
    return result;
}

// A letter's top and half a print height below it: a tail reaching down does not move it.
double bodyOf(const Group& g, int height)
{
    return g.core.top() + std::min(g.core.height(), height) / 2.0;
}

} // namespace

namespace detail {

QList<Group> printOfPage(const PageInk& ink, const QList<QRect>& drawings, int height,
                         const QList<Group>* guide)
{
    // What lies within a drawing is part of it, though this reading sees it in strokes.
    QList<Group> groups =
        suggest::printGroups(outsideDrawings(ink.blobs, drawings, height), height, false, nullptr, guide);
    dropPageNumber(groups, height);
    if (groups.isEmpty())
        groups.append(
            Group{QRect(QPoint(0, 0), PageInk::kWorkingSize), QRect(QPoint(0, 0), PageInk::kWorkingSize), 1});
    return groups;
}

QList<Row> rowsOfPage(const QList<Row>& lines, const QList<QStringList>& expected, int height,
                      QStringList& problems)
{
    // Three ways to the page's rows: joining the found lines that stand closest, cutting the
    // projection at its deepest valleys, or parting the letters by the height of their bodies.
    // The one with the fewest rows that do not cut into the row table's item counts wins, then
    // the one whose counts are off by least; on a tie, the earlier.
    const int wantedRows = int(expected.size());
    auto misfits = [&](const QList<Row>& candidate) {
        if (candidate.size() != wantedRows)
            return INT_MAX;
        int off = 0;
        for (int r = 0; r < wantedRows; ++r) {
            int found = 0;
            bool uneven = false;
            const int wanted = int(expected[r].size());
            cutLine(candidate[r], wanted, height, found, uneven);
            off += (found != wanted || uneven) * 1000 + std::abs(found - wanted);
        }
        return off;
    };
    const QList<Row> joined = fitRows(lines, wantedRows);
    const QList<Row> cut = bandsByProfile(lines, wantedRows, height);
    const QList<Row> clustered = rowsByClusters(lines, wantedRows, height);
    const int joinedOff = misfits(joined), cutOff = misfits(cut), clusteredOff = misfits(clustered);
    const int fewest = std::min({joinedOff, cutOff, clusteredOff});
    // The count of lines as found tells the teacher more, but only where the rows came out wrong;
    // a line far lighter than the others (a page number, a drawing's edge) is not counted.
    if (fewest > 0) {
        const auto found = heavyLines(lines).size();
        if (found != wantedRows)
            problems
                << QStringLiteral("Sahifada %1 ta qator topildi, %2 ta kerak.").arg(found).arg(wantedRows);
    }
    return joinedOff == fewest ? joined : cutOff == fewest ? cut : clustered;
}

std::vector<double> bodyMiddles(const QList<Row>& rows, int height)
{
    std::vector<double> middles;
    for (const Row& row : rows) {
        double sum = 0, weight = 0;
        for (const Group& g : row.groups)
            sum += bodyOf(g, height) * std::max(g.area, 1), weight += std::max(g.area, 1);
        middles.push_back(weight > 0 ? sum / weight : row.box.center().y());
    }
    return middles;
}

QList<Row> rowsAtBodies(const QList<Row>& lines, const QList<InkBlob>& print,
                        const std::vector<double>& middles, int height, const QList<Group>* guide)
{
    if (middles.empty())
        return {};
    // What the lines far lighter than the rest hold (a drawing's edge) stays out, as when the rows
    // are found; the rest goes blob by blob, so that a mark this reading joined to a letter of
    // another row goes with its own.
    QList<QRect> kept;
    for (const Row& line : heavyLines(lines))
        for (const Group& g : line.groups)
            kept.append(g.box);
    QList<QList<InkBlob>> bands(qsizetype(middles.size()));
    for (const InkBlob& b : print) {
        if (std::none_of(kept.begin(), kept.end(), [&](const QRect& box) { return box.contains(b.box); }))
            continue;
        const double body = b.box.top() + std::min(b.box.height(), height) / 2.0;
        std::size_t best = 0;
        for (std::size_t r = 1; r < middles.size(); ++r)
            if (std::abs(body - middles[r]) < std::abs(body - middles[best]))
                best = r;
        bands[qsizetype(best)].append(b);
    }
    QList<Row> rows;
    for (std::size_t r = 0; r < middles.size(); ++r) {
        const QList<Group> groups = suggest::printGroups(bands[qsizetype(r)], height, false, nullptr, guide);
        if (groups.isEmpty()) {
            const int y = int(std::lround(middles[r]));
            rows.append(Row{{}, QRect(0, y, PageInk::kWorkingSize.width(), 1), 0});
        } else {
            rows.append(rowOf(groups));
        }
    }
    return rows;
}

QList<QList<QRect>> itemsOfRows(const QList<Row>& rows, const QList<QStringList>& expected, int height,
                                bool hasInk, QStringList& problems)
{
    QList<QList<QRect>> pieces;
    for (int r = 0; r < int(expected.size()); ++r) {
        int found = 0;
        bool uneven = false;
        const int wanted = int(expected[r].size());
        Row row = rows[r];
        if (row.groups.isEmpty())
            row.groups.append(Group{row.box, row.box, 0});
        pieces.append(cutLine(row, wanted, height, found, uneven));
        if (found != wanted && hasInk)
            problems << QStringLiteral("%1-qatorda %2 ta yozuv topildi, %3 ta kerak.")
                            .arg(r + 1)
                            .arg(found)
                            .arg(wanted);
        else if (uneven && hasInk)
            problems << QStringLiteral("%1-qatorda yozuvlar teng oraliqda emas: bir yozuvning bo'lagi "
                                       "qo'shnisiga qo'shilgan bo'lishi mumkin.")
                            .arg(r + 1);
    }
    return pieces;
}

bool inEqualSteps(const QList<QRect>& pieces, const QList<QRect>& items, double margin)
{
    if (items.isEmpty())
        return false;
    const double left = items.first().left();
    const double step = (items.last().right() + 1 - left) / double(items.size());
    for (const QRect& piece : pieces) {
        const auto own =
            std::find_if(items.begin(), items.end(), [&](const QRect& item) { return item.contains(piece); });
        if (own == items.end() || !(step > 0))
            return false;
        const double into = (piece.left() + piece.width() / 2.0 - left) / step - double(own - items.begin());
        if (into < margin || into > 1 - margin)
            return false;
    }
    return true;
}

bool atRegularPitch(const QList<QRect>& items, double tolerance)
{
    const int n = int(items.size());
    if (n < 4)
        return false;
    // The least-squares line through the middles: item k's middle at start + k * pitch.
    auto middle = [&](int k) { return items[k].left() + items[k].width() / 2.0; };
    double sumK = 0, sumX = 0, sumKK = 0, sumKX = 0;
    for (int k = 0; k < n; ++k)
        sumK += k, sumX += middle(k), sumKK += double(k) * k, sumKX += k * middle(k);
    const double pitch = (n * sumKX - sumK * sumX) / (n * sumKK - sumK * sumK);
    const double start = (sumX - pitch * sumK) / n;
    if (!(pitch > 0))
        return false;
    for (int k = 0; k < n; ++k)
        if (std::abs(middle(k) - start - k * pitch) > tolerance * pitch)
            return false;
    return true;
}

QList<Hotspot> placeHotspots(const PageInk& ink, QStringView pageId, const QList<Row>& rows,
                             const QList<QList<QRect>>& items, const QList<QStringList>& expected,
                             QList<QRectF>& itemInk)
{
    const bool speakers = hotspotKindOf(pageId) == HotspotKind::Loudspeaker;
    const int wantedRows = int(expected.size());
    const QSize speakerSize = givenLoudspeakerRegions().value(0).size();
    QList<Hotspot> hotspots;
    for (int r = 0; r < wantedRows; ++r) {
        const QRect line = rows[r].box;
        // The body of the row's letters, where a learner aims: a tail, or a letter whose ink runs
        // into the next row's, reaches beyond it.
        std::vector<int> tops, bottoms;
        for (const Group& g : rows[r].groups)
            tops.push_back(g.core.top()), bottoms.push_back(g.core.bottom());
        const int bodyTop = tops.empty() ? line.top() : suggest::upperMedian(tops);
        const int bodyBottom =
            std::max(bodyTop, bottoms.empty() ? line.bottom() : suggest::upperMedian(bottoms));
        const double above = r == 0 ? -1e9 : (rows[r - 1].box.bottom() + line.top()) / 2.0;
        const double below = r + 1 == wantedRows ? 1e9 : (line.bottom() + rows[r + 1].box.top()) / 2.0;
        const QList<QRect>& row = items[r];
        for (qsizetype i = row.size() - 1; i >= 0; --i) { // right to left
            Hotspot h;
            h.page = pageId.toString();
            h.clip = expected[r].value(int(row.size() - 1 - i));
            if (speakers) {
                // The loudspeaker stands at the end of its verse, which is its left in Arabic.
                const QRectF button(row[i].left() - kSpeakerGap - speakerSize.width() * kPx,
                                    line.center().y() - speakerSize.height() * kPx / 2.0,
                                    speakerSize.width() * kPx, speakerSize.height() * kPx);
                h.kind = HotspotKind::Loudspeaker;
                h.region = QRect(designRegion(ink, button).topLeft(), speakerSize);
            } else {
                const double left = i == 0 ? -1e9 : (row[i - 1].right() + row[i].left()) / 2.0;
                const double right = i + 1 == row.size() ? 1e9 : (row[i].right() + row[i + 1].left()) / 2.0;
                const auto [x0, x1] = span(row[i].left(), row[i].right(), left, right, kMinWidth);
                const auto [y0, y1] = span(line.top(), line.bottom(), above, below, kMinHeight);
                h.region = designRegion(ink, QRectF(x0, y0, x1 - x0, y1 - y0));
            }
            hotspots.append(h);
            itemInk.append(
                ink.designRect(QRectF(row[i].left(), bodyTop, row[i].width(), bodyBottom - bodyTop + 1)));
        }
    }
    for (int i = 0; i < hotspots.size(); ++i)
        hotspots[i].position = i + 1;
    return hotspots;
}

void levelRowTops(QStringView pageId, const QList<QStringList>& expected, QList<Hotspot>& hotspots,
                  QStringList& problems)
{
    if (checkPageGeometry(pageId, hotspots).isEmpty())
        return;
    const bool speakers = hotspotKindOf(pageId) == HotspotKind::Loudspeaker;
    qsizetype at = 0;
    for (const QStringList& row : expected) {
        int top = INT_MAX;
        for (qsizetype i = at; i < at + row.size(); ++i)
            top = std::min(top, hotspots[i].region.top());
        for (qsizetype i = at; i < at + row.size(); ++i) {
            QRect& region = hotspots[i].region;
            if (speakers)
                region.moveTop(top);
            else
                region.setTop(top);
        }
        at += row.size();
    }
    if (!checkPageGeometry(pageId, hotspots).isEmpty())
        problems << QStringLiteral("Qatorlar o'qish tartibida ajralmadi: joylarni qo'lda to'g'rilang.");
}

QStringList coverageProblems(const PageInk& ink, const QList<Row>& rows, const QList<QStringList>& expected,
                             const QList<Hotspot>& hotspots)
{
    QStringList problems;
    // Every letter of a letter's weight in the rows lies under a region, and every region over one:
    // an item lost, or a region put on a drawing, shows here even where the counts came out right.
    QList<Group> printed;
    for (const Row& row : rows)
        printed += row.groups;
    const int typical = suggest::medianArea(printed);
    std::vector<bool> used(std::size_t(hotspots.size()), false);
    int uncovered = 0;
    for (const Group& g : printed) {
        const QPointF middle = ink.designPoint(QRectF(g.core).center());
        const QPoint at(int(std::lround(middle.x())), int(std::lround(middle.y())));
        bool covered = false;
        for (qsizetype i = 0; i < hotspots.size(); ++i)
            if (hotspots[i].region.contains(at))
                used[std::size_t(i)] = covered = true;
        // A crumb of a word (a lone alif cut off by a wide space) may be left outside.
        uncovered += !covered && g.area * 2 >= typical;
    }
    const auto empty = std::count(used.begin(), used.end(), false);
    if (uncovered > 0)
        problems << QStringLiteral("%1 ta yozuv ustida joy yo'q.").arg(uncovered);
    if (empty > 0)
        problems << QStringLiteral("%1 ta joy ostida yozuv yo'q.").arg(empty);
    // A row half as tall again as the page's usual row has taken in the print of the next line
    // (large type whose tails reach down), leaving that line its tails, though every count is right.
    std::vector<int> heights;
    qsizetype at = 0;
    for (const QStringList& row : expected) {
        int top = INT_MAX, bottom = INT_MIN;
        for (qsizetype i = at; i < at + row.size(); ++i)
            top = std::min(top, hotspots[i].region.top()),
            bottom = std::max(bottom, hotspots[i].region.bottom());
        heights.push_back(bottom - top + 1);
        at += row.size();
    }
    const int usual = suggest::upperMedian(heights);
    const auto tallest = std::max_element(heights.begin(), heights.end());
    if (*tallest * 2 > usual * 3)
        problems << QStringLiteral("%1-qator boshqalaridan ancha baland: unda ikki qatorning "
                                   "yozuvi bo'lishi mumkin.")
                        .arg(tallest - heights.begin() + 1);
    return problems;
}

} // namespace detail

namespace {

// Whether a reading of the page as heavier (or fainter) print puts every item where the page's own
// reading does. Heavier print adds faint ink that reading rightly leaves out (a speck beside an
// item, an ornament's fine lines), fainter print loses some it rightly keeps, so a region may grow
// with heavier print and shrink with fainter: the places agree when each region's centre lies in
// the other's region of the same list position, or when the smaller of the two lies inside the
// larger with its centre and the larger is the heavier reading's.
bool samePlaces(const PageSuggestion& own, const PageSuggestion& other, bool otherHeavier)
{
    if (own.hotspots.size() != other.hotspots.size())
        return false;
    for (qsizetype i = 0; i < own.hotspots.size(); ++i) {
        const QRect& a = own.hotspots[i].region;
        const QRect& b = other.hotspots[i].region;
        if (a.contains(b.center()) && b.contains(a.center()))
            continue;
        const QRect& heavier = otherHeavier ? b : a;
        const QRect& fainter = otherHeavier ? a : b;
        if (!heavier.contains(fainter.center()) ||
            heavier.intersected(fainter).width() * heavier.intersected(fainter).height() * 10 <
                fainter.width() * fainter.height() * 9)
            return false;
    }
    return true;
}

} // namespace

PageSuggestion suggestPage(const QImage& picture, QStringView pageId)
{
    const QList<QStringList> expected = expectedClipRows(pageId);
    if (expected.isEmpty())
        return {{}, {QStringLiteral("Katalogda %1 sahifasi yo'q.").arg(pageId)}, {}};
    // The page read again as fainter and as heavier print: a reading whose places move with them would
    // move with the next scan's grain too, so it is not vouched for. What those readings doubt of
    // their own (a gap that parts items narrowly, a crumb that grew into a letter) does not count
    // while they put every item in the same place.
    const QList<double> factors{1.0, 0.7, 1.4}; // a lower ink threshold reads heavier print
    const QList<PageInk> inks = suggest::withoutOrnaments(suggest::readPageInkAt(picture, factors), factors);
    const QList<QRect> drawings = drawingsOf(inks);
    // The rows are found once, by the page's own reading: the others' letters go to those rows by
    // their bodies, so that a tail joined to the next row's print or broken off it moves no row.
    std::vector<double> bodies;
    PageSuggestion result =
        suggestFromInk(inks[0], picture, pageId, expected, drawings, nullptr, nullptr, &bodies);
    if (!result.problems.isEmpty())
        return result;
    // The fainter reading gives each mark to the letter it went with in the page's own reading: the
    // thin letter under a fatha set high loses ink there, and the mark would join the row above.
    // (Heavier print keeps marks whole and with their letters; guided, it was measured to doubt
    // more right pages, not fewer.)
    const QList<Group> ownPrint = detail::printOfPage(inks[0], drawings, textHeight(inks[0].blobs));
    for (qsizetype i = 1; i < inks.size(); ++i) {
        const PageSuggestion other = suggestFromInk(inks[i], picture, pageId, expected, drawings,
                                                    factors[i] > 1 ? &ownPrint : nullptr, &bodies);
        if (!samePlaces(result, other, factors[i] < 1)) {
            result.problems << QStringLiteral(
                "Sahifa ishonchli o'qilmadi: siyoh biroz och yoki to'q bo'lsa, joylar boshqacha chiqadi. "
                "Joylarni ko'zdan kechiring.");
            break;
        }
    }
    return result;
}

} // namespace saboq
