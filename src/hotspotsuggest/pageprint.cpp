// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pageprint.h"

#include "hotspotsuggest/median.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace saboq::suggest {

namespace {

// QRect's right and bottom are the last pixels inside, so touching boxes are 1 apart and
// overlapping ones 0. Gaps of 3 across and 4 down give 5.
double boxDistance(const QRect& a, const QRect& b)
{
    const int dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

// The letter a mark went with in the guide's reading, as one of this reading's letters: the one
// nearest the mark, within a print height, that lies in the letter of the guide's group nearest
// the mark among those holding its middle; -1 when there is none.
qsizetype guidedLetter(const QRect& mark, const QList<PrintGroup>& letters, const QList<PrintGroup>& guide,
                       int height)
{
    const PrintGroup* home = nullptr;
    double homeDistance = 0;
    for (const PrintGroup& g : guide) {
        if (!g.box.contains(mark.center()))
            continue;
        const double distance = boxDistance(mark, g.core);
        if (!home || distance < homeDistance)
            home = &g, homeDistance = distance;
    }
    if (!home)
        return -1;
    qsizetype best = -1;
    double bestDistance = height;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (!letters[i].core.intersects(home->core))
            continue;
        const double distance = boxDistance(mark, letters[i].core);
        if (distance <= bestDistance)
            bestDistance = distance, best = i;
    }
    return best;
}

} // namespace

bool isSketch(const InkBlob& blob, int height)
{
    // A square drawing (a sun with its rays) may be drawn in a heavier line than a letter that
    // spreads as wide.
    const int w = blob.box.width(), h = blob.box.height();
    const bool square = std::abs(w - h) * 25 <= std::max(w, h);
    return std::min(w, h) * 5 > 9 * height && blob.area * (square ? 6 : 10) < w * h;
}

QList<PrintGroup> printGroups(const QList<InkBlob>& blobs, int height, bool dropEdgeCrumbs,
                              QList<InkBlob>* print, const QList<PrintGroup>* guide)
{
    QList<PrintGroup> letters;
    QList<InkBlob> marks;
    for (const InkBlob& b : blobs) {
        const int w = b.box.width(), h = b.box.height();
        const bool sketch = isSketch(b, height);
        const int edge =
            std::min({b.box.left(), b.box.top(), PageInk::kWorkingSize.width() - 1 - b.box.right(),
                      PageInk::kWorkingSize.height() - 1 - b.box.bottom()});
        const bool edgeCrumb =
            dropEdgeCrumbs && edge < 10 * PageInk::kPixelsPerUnit && std::max(w, h) >= 3 * std::min(w, h);
        if (h * 2 > 5 * height || sketch || edgeCrumb)
            continue;
        if (print)
            print->append(b);
        if (std::max(w, h) * 20 >= height * 9)
            letters.append(PrintGroup{b.box, b.box, b.area});
        else
            marks.append(b);
    }
    if (letters.isEmpty())
        return letters;
    QList<InkBlob> orphans;
    for (const InkBlob& m : marks) {
        qsizetype best = guide ? guidedLetter(m.box, letters, *guide, height) : -1;
        double bestDistance = best >= 0 ? -1 : height * 0.8;
        for (qsizetype i = 0; i < letters.size(); ++i) {
            const double distance = boxDistance(m.box, letters[i].box);
            if (distance <= bestDistance)
                bestDistance = distance, best = i;
        }
        if (best >= 0) {
            letters[best].box = letters[best].box.united(m.box);
            letters[best].area += m.area;
        } else {
            orphans.append(m);
        }
    }
    // A cluster of marks, or a mark alone, that is not thin and holds a fair share of a letter's ink
    // is a letter; specks and the frame's crumbs are thin or light.
    const int typical = medianArea(letters);
    while (!orphans.isEmpty()) {
        QList<InkBlob> cluster{orphans.takeLast()};
        for (qsizetype c = 0; c < cluster.size(); ++c)
            for (qsizetype i = orphans.size() - 1; i >= 0; --i)
                if (boxDistance(cluster[c].box, orphans[i].box) * 2 < height)
                    cluster.append(orphans.takeAt(i));
        PrintGroup group;
        int largest = 0;
        for (const InkBlob& b : cluster) {
            group.box = group.box.united(b.box);
            group.area += b.area;
            if (b.area > largest)
                largest = b.area, group.core = b.box;
        }
        const int w = group.box.width(), h = group.box.height();
        if (std::max(w, h) * 10 >= height * 3 && std::min(w, h) * 5 >= height &&
            group.area * (cluster.size() >= 2 ? 4 : 3) >= typical)
            letters.append(group);
    }
    return letters;
}

} // namespace saboq::suggest
