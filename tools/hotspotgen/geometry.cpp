// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry.h"

#include "primerdata/builtingeometry.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace saboq::hotspotgen {

namespace {

using namespace builtin;

constexpr int kPanelRight = kMaxRight;
constexpr int kPanelBottom = kMaxBottom;
constexpr int kContentLeft = 2;
constexpr int kContentRight = 428;
constexpr int kPageCentre = 215;

constexpr int kInvisibleCount = kInvisible;
constexpr int kMaxOtherWidth = kWidePageMinWidth - 1; // only the wide page is wider
constexpr int kLargestArea = kLargest.width() * kLargest.height();
// How far the overlap tuning may move a hotspot from where the rows put it.
constexpr int kMaxShift = 6;

// Page 14.4's two phrases a row: widths right to left.
constexpr int kWideRows[4][2] = {{226, 204}, {188, 214}, {207, 179}, {220, 210}};

struct Box
{
    QRect r;
    QString clip;
    int row = 0;
    int col = 0; // reading position within the row, 0 the rightmost
    bool fixed = false;
    bool negativeLeft = false;
    bool keepLeft = false; // holds the lowest left of the table
    int baseLeft = 0;
};

struct Page
{
    QString id;
    int lesson = 0;
    int unit = 0;
    QList<QStringList> plan;
    QList<QList<Box>> rows;
    int position011[3][3] = {}; // page 01.1's list positions by row and column
};

struct Tuning
{
    double widthFactor = 1.0; // item width to its slot in the row
    double pitchFactor = 1.0; // row pitch to the item height, where the page leaves room
};

quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A small deterministic variation in lo..hi, so that the rows look laid by hand.
int jitter(const Page& page, int row, int col, int salt, int lo, int hi)
{
    const quint32 h =
        mix(quint32(page.lesson) * 0x9E3779B1U ^ mix(quint32(row * 131 + col) ^ mix(quint32(salt))));
    return lo + int(h % quint32(hi - lo + 1));
}

int centre2(const QRect& r)
{
    return 2 * r.left() + r.width();
}

// Widest slot an item of a unit needs: single letters early, words and phrases later.
int maxSlot(int unit)
{
    static constexpr int kSlots[17] = {0,  56,  72,  78,  80,  80,  80,  80, 60,
                                       96, 100, 104, 110, 112, 130, 124, 120};
    return kSlots[unit];
}

int baseHeight(const Page& page)
{
    if (page.id == u"01.2")
        return 66;
    if (page.id == u"01.3")
        return 62;
    const int rows = int(page.plan.size());
    return std::clamp(int(std::lround(250.0 / rows)), 38, 72);
}

const TopPlan* topPlan(const QString& page)
{
    for (const TopPlan& p : kTopPlans) {
        if (page == QLatin1String(p.page))
            return &p;
    }
    return nullptr;
}

bool leftPlanned(const QString& page, int row)
{
    for (const LeftPlan& p : kLeftPlans) {
        if (page == QLatin1String(p.page))
            return std::strchr(p.rows, '0' + row) != nullptr;
    }
    return false;
}

void layOutGiven011(Page& page)
{
    const QList<Hotspot> given = givenHotspotsOf011();
    const QList<QList<Hotspot>> rows = readingRows(given);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QList<Box> row;
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            Box b;
            b.r = rows[i][j].region;
            b.clip = rows[i][j].clip;
            b.row = int(i);
            b.col = int(j);
            b.fixed = true;
            row.append(b);
            page.position011[i][j] = rows[i][j].position;
        }
        page.rows.append(row);
    }
}

void layOutLoudspeakers(Page& page)
{
    const QList<QRect> regions = givenLoudspeakerRegions();
    qsizetype k = 0;
    for (qsizetype i = 0; i < page.plan.size(); ++i) {
        QList<Box> row;
        for (qsizetype j = 0; j < page.plan[i].size(); ++j, ++k) {
            Box b;
            b.r = regions.value(k);
            b.clip = page.plan[i][j];
            b.row = int(i);
            b.col = int(j);
            b.fixed = true;
            row.append(b);
        }
        page.rows.append(row);
    }
}

void layOutWidePage(Page& page)
{
    const int height = 48;
    const double pitch = (kPanelBottom - height - 2 - 3) / 3.0;
    for (int i = 0; i < 4; ++i) {
        QList<Box> row;
        const int top = 3 + int(std::lround(i * pitch)) + jitter(page, i, 0, 1, 0, 2);
        for (int j = 0; j < 2; ++j) {
            Box b;
            const int width = kWideRows[i][j];
            const int left = j == 0 ? kContentRight - width - jitter(page, i, j, 2, 0, 2)
                                    : kContentLeft + jitter(page, i, j, 2, 0, 2);
            // Only the widest may be 48 high: it is the largest hotspot of the primer.
            const int h = width == 226 ? 48 : height - jitter(page, i, j, 3, 1, 4);
            b.r = QRect(left, top + jitter(page, i, j, 4, 0, 2), width, h);
            b.clip = page.plan[i][j];
            b.row = i;
            b.col = j;
            row.append(b);
        }
        page.rows.append(row);
    }
}

void layOutRows(Page& page, const Tuning& t)
{
    const int rowCount = int(page.plan.size());
    const int height = baseHeight(page);
    const TopPlan* tops = topPlan(page.id);
    // Rows fill the page from top to bottom when they need all of it; otherwise they stand closer,
    // centred, or from the top where the first row reaches above the panel.
    const double fillPitch = (kPanelBottom - height - 5) / double(rowCount - 1);
    const double pitch = std::min(fillPitch, std::max(34.0, t.pitchFactor * height));
    const double firstTop = tops != nullptr ? 2 : (kPanelBottom - height - (rowCount - 1) * pitch) / 2;

    for (int i = 0; i < rowCount; ++i) {
        const QStringList& clips = page.plan[i];
        const int n = int(clips.size());
        const bool underRow = i > 0 && clips == page.plan[i - 1];
        const double slot = std::min<double>(maxSlot(page.unit), double(kContentRight - kContentLeft) / n);
        const double half = slot * n / 2;
        const double centre = std::clamp<double>(kPageCentre + jitter(page, i, 0, 10, -6, 6),
                                                 kContentLeft + half, kContentRight - half);

        // Which hotspots of the first row reach above the panel: spread along the row by a hash.
        QList<int> aboveCols;
        if (i == 0 && tops != nullptr) {
            QList<int> cols;
            for (int j = 0; j < n; ++j)
                cols.append(j);
            std::stable_sort(cols.begin(), cols.end(), [&](int a, int b) {
                return jitter(page, 0, a, 11, 0, 1 << 20) < jitter(page, 0, b, 11, 0, 1 << 20);
            });
            if (page.id == u"01.2")
                cols.move(cols.indexOf(0), 0); // its first hotspot is given, above the panel
            aboveCols = cols.mid(0, tops->count);
        }

        QList<Box> row;
        for (int j = 0; j < n; ++j) {
            Box b;
            b.clip = clips[j];
            b.row = i;
            b.col = j;
            int width, left;
            if (underRow) {
                width = page.rows[i - 1][j].r.width();
                left = page.rows[i - 1][j].r.left();
            } else {
                const double c = centre + slot * ((n - 1) / 2.0 - j);
                width = std::clamp(int(std::lround(slot * t.widthFactor)) + jitter(page, i, j, 12, -3, 3),
                                   kMinWidth + 1, kMaxOtherWidth);
                left = int(std::lround(c - width / 2.0));
            }
            const int h = std::min(std::clamp(height + jitter(page, i, j, 13, -2, 2), kMinHeight + 1, 96),
                                   (kLargestArea - 1) / width);
            int top;
            if (i == 0 && aboveCols.contains(j))
                top = -1 - jitter(page, i, j, 14, 0, 9);
            else if (i == 0 && tops != nullptr)
                top = jitter(page, i, j, 14, 0, 3);
            else
                top = int(std::lround(firstTop + i * pitch)) + jitter(page, i, j, 14, -1, 2);
            top = std::min(top, kPanelBottom - h);
            left = std::clamp(left, 0, kPanelRight - width);
            b.r = QRect(left, top, width, h);
            row.append(b);
        }
        if (leftPlanned(page.id, i)) {
            Box& b = row.last();
            const bool lowest = i == 0 && page.id == QLatin1String(kLowestLeftPage);
            b.r.moveLeft(lowest ? kLowestLeft : -1 - jitter(page, i, n - 1, 15, 0, 3));
            b.negativeLeft = true;
        }
        page.rows.append(row);
    }

    if (page.id == u"01.2") {
        Box& first = page.rows[0][0];
        first.r = givenFirstRegionOf012();
        first.fixed = true;
    }
    if (page.id == QLatin1String(kLowestTopPage)) {
        for (Box& b : page.rows[0]) {
            if (b.r.top() < 0) {
                b.r.moveTop(kLowestTop);
                break;
            }
        }
    }
}

Page layOut(const PageRecord& record, const Tuning& t)
{
    Page page;
    page.id = record.pageId;
    page.lesson = record.lesson;
    page.unit = record.pageId.left(2).toInt();
    page.plan = expectedClipRows(record.pageId);
    if (page.id == u"01.1")
        layOutGiven011(page);
    else if (page.id == u"16.3")
        layOutLoudspeakers(page);
    else if (page.id == u"14.4")
        layOutWidePage(page);
    else
        layOutRows(page, t);
    for (auto& row : page.rows) {
        for (Box& b : row)
            b.baseLeft = b.r.left();
    }
    return page;
}

QList<Box*> boxesOf(Page& page)
{
    QList<Box*> boxes;
    for (auto& row : page.rows) {
        for (Box& b : row)
            boxes.append(&b);
    }
    return boxes;
}

QList<Hotspot> hotspotsOf(const Page& page)
{
    QList<const Box*> boxes;
    for (const auto& row : page.rows) {
        for (const Box& b : row)
            boxes.append(&b);
    }
    // The list runs down the rows and, within a row, left to right as the items were laid down:
    // not in reading order.
    if (page.id != u"01.1") {
        std::stable_sort(boxes.begin(), boxes.end(), [](const Box* a, const Box* b) {
            return a->row != b->row ? a->row < b->row : centre2(a->r) < centre2(b->r);
        });
    }
    QList<Hotspot> hotspots;
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        const Box& b = *boxes[k];
        Hotspot h;
        h.page = page.id;
        h.position = page.id == u"01.1" ? page.position011[b.row][b.col] : int(k + 1);
        h.region = b.r;
        h.kind = page.id == u"16.3" ? HotspotKind::Loudspeaker : HotspotKind::Invisible;
        h.clip = b.clip;
        hotspots.append(h);
    }
    std::sort(hotspots.begin(), hotspots.end(),
              [](const Hotspot& a, const Hotspot& b) { return a.position < b.position; });
    return hotspots;
}

// The page still reads as its plan: the same rows, each hotspot in its reading place.
bool readsAsPlanned(const Page& page)
{
    const QList<QList<Hotspot>> rows = readingRows(hotspotsOf(page));
    if (rows.size() != page.plan.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != page.plan[i].size())
            return false;
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            if (rows[i][j].region != page.rows[i][j].r)
                return false;
        }
    }
    return true;
}

bool overlaps(const QRect& a, const QRect& b)
{
    return std::max(a.left(), b.left()) < std::min(a.left() + a.width(), b.left() + b.width()) &&
           std::max(a.top(), b.top()) < std::min(a.top() + a.height(), b.top() + b.height());
}

int overlapsOf(Page& page, const Box* box)
{
    int n = 0;
    for (const Box* other : boxesOf(page))
        n += other != box && overlaps(other->r, box->r) ? 1 : 0;
    return n;
}

int overlapsOnPage(Page& page)
{
    const QList<Box*> boxes = boxesOf(page);
    int n = 0;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            n += overlaps(boxes[i]->r, boxes[j]->r) ? 1 : 0;
    }
    return n;
}

bool withinBounds(const Box& b)
{
    const QRect& r = b.r;
    if (r.left() + r.width() > kPanelRight || r.top() + r.height() > kPanelBottom)
        return false;
    if (b.negativeLeft ? (r.left() >= 0 || r.left() < kLowestLeft) : r.left() < 0)
        return false;
    return qint64(r.width()) * r.height() < kLargestArea;
}

// Tries a change of one box; keeps it when the box stays in bounds and the page still reads as
// planned, else undoes it.
bool tryChange(Page& page, Box& box, const std::function<void(QRect&)>& change)
{
    const QRect before = box.r;
    change(box.r);
    if (withinBounds(box) && readsAsPlanned(page))
        return true;
    box.r = before;
    return false;
}

bool adjustable(const Page& page, const Box& b)
{
    return !b.fixed && page.id != u"14.4";
}

// The narrowest and the lowest hotspot of the primer are generated, not given.
void setExtremes(QList<Page>& pages)
{
    Box* narrowest = nullptr;
    Box* lowest = nullptr;
    Page* narrowestPage = nullptr;
    Page* lowestPage = nullptr;
    for (Page& page : pages) {
        for (Box* b : boxesOf(page)) {
            if (!adjustable(page, *b))
                continue;
            if (narrowest == nullptr || b->r.width() < narrowest->r.width()) {
                narrowest = b;
                narrowestPage = &page;
            }
            if (lowest == nullptr || b->r.height() < lowest->r.height()) {
                lowest = b;
                lowestPage = &page;
            }
        }
    }
    tryChange(*narrowestPage, *narrowest, [](QRect& r) { r.setWidth(kMinWidth); });
    tryChange(*lowestPage, *lowest, [](QRect& r) { r.setHeight(kMinHeight); });
}

// Brings the median of widths (or heights) of the invisible hotspots to target: with fewer than half
// the values on either side of it, the middle two are the target itself. The values nearest the
// target move to it; a width changes about the hotspot's centre, a height keeps the top.
int setMedian(QList<Page>& pages, bool widths, int target)
{
    const auto value = [widths](const Box& b) { return widths ? b.r.width() : b.r.height(); };
    const int limit = kInvisibleCount / 2 - 1;
    int changed = 0;
    for (const int side : {-1, 1}) {
        QList<QPair<Page*, Box*>> candidates;
        int beyond = 0;
        for (Page& page : pages) {
            if (page.id == u"16.3")
                continue;
            for (Box* b : boxesOf(page)) {
                if ((value(*b) - target) * side > 0) {
                    ++beyond;
                    if (adjustable(page, *b))
                        candidates.append({&page, b});
                }
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
            return std::abs(value(*a.second) - target) < std::abs(value(*b.second) - target);
        });
        for (const auto& [page, box] : candidates) {
            if (beyond <= limit)
                break;
            const bool done = tryChange(*page, *box, [&](QRect& r) {
                if (widths) {
                    const int c2 = centre2(r);
                    r.setWidth(target);
                    r.moveLeft((c2 - target) / 2);
                } else {
                    r.setHeight(target);
                }
            });
            if (done) {
                --beyond;
                ++changed;
            }
        }
    }
    return changed;
}

int totalOverlaps(QList<Page>& pages)
{
    int n = 0;
    for (Page& page : pages)
        n += overlapsOnPage(page);
    return n;
}

QList<Page> layOutAll(const Tuning& t)
{
    QList<Page> pages;
    for (const PageRecord& record : PageCatalogue::pages())
        pages.append(layOut(record, t));
    setExtremes(pages);
    setMedian(pages, true, kMedianWidth);
    setMedian(pages, false, kMedianHeight);
    return pages;
}

// Moves hotspots sideways, a pixel at a time and never far from their place in the row, until the
// table has exactly the wanted number of overlapping pairs; every page but 16.3 keeps at least one.
int tuneOverlaps(QList<Page>& pages, int& total)
{
    int moves = 0;
    bool progress = true;
    while (total != kOverlappingPairs && progress) {
        progress = false;
        const int want = kOverlappingPairs > total ? 1 : -1;
        for (Page& page : pages) {
            if (page.id == u"16.3")
                continue;
            for (Box* b : boxesOf(page)) {
                if (total == kOverlappingPairs)
                    return moves;
                if (!adjustable(page, *b) || b->keepLeft)
                    continue;
                const int pageBefore = overlapsOnPage(page);
                const int before = overlapsOf(page, b);
                for (const int dx : {1, -1}) {
                    if (std::abs(b->r.left() + dx - b->baseLeft) > kMaxShift)
                        continue;
                    if (!tryChange(page, *b, [dx](QRect& r) { r.translate(dx, 0); }))
                        continue;
                    const int delta = overlapsOf(page, b) - before;
                    const bool closer =
                        delta * want > 0 && std::abs(delta) <= std::abs(kOverlappingPairs - total);
                    if (closer && pageBefore + delta > 0) {
                        total += delta;
                        ++moves;
                        progress = true;
                        break;
                    }
                    b->r.translate(-dx, 0);
                }
            }
        }
    }
    return moves;
}

} // namespace

HotspotTable generateGeometry(QStringList& log)
{
    // The width factor decides how much neighbours in a row overlap: take the one whose table comes
    // nearest the wanted number of overlapping pairs, then tune the rest hotspot by hotspot.
    Tuning best;
    int bestTotal = -1;
    for (int widthPercent = 80; widthPercent <= 130; widthPercent += 2) {
        for (int pitchPercent = 66; pitchPercent <= 100; pitchPercent += 2) {
            Tuning t;
            t.widthFactor = widthPercent / 100.0;
            t.pitchFactor = pitchPercent / 100.0;
            QList<Page> pages = layOutAll(t);
            const int total = totalOverlaps(pages);
            if (bestTotal < 0 ||
                std::abs(total - kOverlappingPairs) < std::abs(bestTotal - kOverlappingPairs)) {
                best = t;
                bestTotal = total;
            }
        }
    }
    QList<Page> pages = layOutAll(best);
    for (Page& page : pages) {
        for (Box* b : boxesOf(page)) {
            if (b->negativeLeft && b->r.left() == kLowestLeft)
                b->keepLeft = true;
        }
    }
    int total = totalOverlaps(pages);
    log << QStringLiteral("width factor %1, pitch factor %2: %3 overlapping pairs before tuning")
               .arg(best.widthFactor)
               .arg(best.pitchFactor)
               .arg(total);
    const int moves = tuneOverlaps(pages, total);
    log << QStringLiteral("overlap tuning: %1 moves, %2 overlapping pairs").arg(moves).arg(total);

    QList<Hotspot> hotspots;
    for (const Page& page : pages)
        hotspots += hotspotsOf(page);
    return HotspotTable(hotspots);
}

} // namespace saboq::hotspotgen
