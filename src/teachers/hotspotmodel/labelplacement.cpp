// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "labelplacement.h"

namespace saboq::hotspots {

namespace {

// Inside the corners first, the reading side (top right) before the others; then just outside.
QList<QRect> numberPlaces(const QRect& r, QSize s)
{
    // QRect::right() is left + width - 1, so starting at right() - w leaves one free pixel column
    // inside the region's edge. For a region over x 0..99 and a label 20 wide, the label starts at
    // 79 and covers 79..98. The outside places keep a one-pixel gap too: right() + 2 skips column
    // 100 and starts at 101.
    const int w = s.width(), h = s.height();
    return {
        QRect(r.right() - w, r.top() + 1, w, h),     QRect(r.left() + 1, r.top() + 1, w, h),
        QRect(r.right() - w, r.bottom() - h, w, h),  QRect(r.left() + 1, r.bottom() - h, w, h),
        QRect(r.left() - w - 1, r.top(), w, h),      QRect(r.right() + 2, r.top(), w, h),
        QRect(r.right() - w, r.top() - h - 1, w, h), QRect(r.left(), r.bottom() + 2, w, h),
    };
}

// Starts at the bottom right, diagonally away from the left corners and below the number's first
// choice at the top right, so a tall enough region holds both. The order of the list is the order
// of preference, because bestPlace stops at the first free entry.
QList<QRect> clipPlaces(const QRect& r, QSize s)
{
    const int w = s.width(), h = s.height();
    return {
        QRect(r.right() - w, r.bottom() - h, w, h), QRect(r.left() + 1, r.bottom() - h, w, h),
        QRect(r.left() + 1, r.top() + 1, w, h),     QRect(r.right() - w, r.top() + 1, w, h),
        QRect(r.right() - w, r.bottom() + 2, w, h),
    };
}

QList<QRect> within(QList<QRect> places, const QRect& bounds)
{
    // Needs bounds at least as large as the label, since qBound expects its minimum not to exceed
    // its maximum. With bounds over x 0..429 and a label 20 wide, the largest left is 429 - 20 + 1
    // = 410, which covers 410..429 exactly.
    for (QRect& p : places) {
        p.moveLeft(qBound(bounds.left(), p.left(), bounds.right() - p.width() + 1));
        p.moveTop(qBound(bounds.top(), p.top(), bounds.bottom() - p.height() + 1));
    }
    return places;
}

int overlap(const QRect& a, const QList<QRect>& others)
{
    // Sums the shared area label by label, so a spot where two taken labels already overlap counts
    // twice. Labels that merely touch share no pixel and add nothing.
    int area = 0;
    for (const QRect& o : others) {
        const QRect both = a.intersected(o);
        if (!both.isEmpty())
            area += both.width() * both.height();
    }
    return area;
}

// The first place that covers nothing of taken, or else the one that covers least.
QRect bestPlace(const QList<QRect>& places, const QList<QRect>& taken, bool* free)
{
    QRect best;
    // -1 means no candidate has been measured yet, so the first covered place is accepted whatever
    // its area. The strict comparison below keeps the earlier, preferred place on a tie.
    int least = -1;
    for (const QRect& p : places) {
        const int covered = overlap(p, taken);
        if (covered == 0) {
            *free = true;
            return p;
        }
        if (least < 0 || covered < least) {
            least = covered;
            best = p;
        }
    }
    *free = false;
    return best;
}

} // namespace

QList<LabelSpot> placeLabels(const QList<QRect>& regions, const QList<QSize>& numberSizes,
                             const QList<QSize>& clipSizes, int emphasised, const QRect& bounds)
{
    // The three lists are indexed by the same i and must be equally long. Spots start with null
    // rectangles, so a clip label that is skipped stays null without further work.
    QList<LabelSpot> spots(regions.size());
    QList<QRect> taken;
    bool free = false;
    const auto placeNumber = [&](qsizetype i) {
        spots[i].number = bestPlace(within(numberPlaces(regions[i], numberSizes[i]), bounds), taken, &free);
        taken << spots[i].number;
    };
    // An empty size leaves the clip null even for the emphasised hotspot. A place is added to
    // taken only when it is used, so a label left out blocks nobody.
    const auto placeClip = [&](qsizetype i, bool always) {
        if (clipSizes[i].isEmpty())
            return;
        const QRect place = bestPlace(within(clipPlaces(regions[i], clipSizes[i]), bounds), taken, &free);
        if (free || always) {
            spots[i].clip = place;
            taken << place;
        }
    };
    // The emphasised hotspot's labels go first, so the others make way for them.
    const qsizetype first = emphasised >= 1 && emphasised <= regions.size() ? emphasised - 1 : -1;
    // A value outside 1..n gives first = -1, which skips this block and excludes no index from the
    // loops below.
    if (first >= 0) {
        placeNumber(first);
        placeClip(first, true);
    }
    // All numbers are placed before the remaining clips, because a clip may be dropped but a
    // number may not.
    for (qsizetype i = 0; i < regions.size(); ++i) {
        if (i != first)
            placeNumber(i);
    }
    for (qsizetype i = 0; i < regions.size(); ++i) {
        if (i != first)
            placeClip(i, false);
    }
    return spots;
}

} // namespace saboq::hotspots
