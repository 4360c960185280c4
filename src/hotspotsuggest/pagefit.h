// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QStringView>

namespace saboq {

// How a page's hotspots lie on its picture, judged by what a learner's click does: a click on the
// middle of every printed item must play that item's clip, the later of overlapping hotspots taking
// it as in the courseware, and every hotspot must have print under it. Page 16.3's loudspeakers stand beside
// their verses, so there a verse is the item and the loudspeaker at its left end (its end, in Arabic) is its
// hotspot.
//
// The verdict has three values: the page fits (every click is known to land on its item's hotspot,
// and the ink under the hotspots is as it should be), it does not (a miss was found), or it may not
// (no miss was found, but the print could not be read surely enough to know where every click lands).
enum class FitJudgement
{
    Fits,
    Unsure,
    DoesNotFit,
};

struct PageFit
{
    int itemsWithoutHotspot = 0; // a click on its middle plays nothing
    int hotspotsWithoutPrint = 0;
    int hotspotsOverTwoItems = 0;
    int itemsPlayingAnotherClip = 0; // a click on its middle plays another item's clip
    // The print could not be read surely enough to say where a click on each item lands (the
    // suggestion doubts its reading of the page), so the clicks were not judged.
    bool itemsUnread = false;

    // Where they are, for marking them on the page: items in the page panel's design coordinates,
    // hotspots by their 1-based list position.
    QList<QRect> itemsWithoutHotspotRegions;
    QList<int> hotspotsWithoutPrintPositions;
    QList<int> hotspotsOverTwoItemsPositions;
    QList<QRect> itemsPlayingAnotherClipRegions;

    bool missFound() const
    {
        return itemsWithoutHotspot > 0 || hotspotsWithoutPrint > 0 || hotspotsOverTwoItems > 0 ||
               itemsPlayingAnotherClip > 0;
    }
    FitJudgement judgement() const
    {
        return missFound()   ? FitJudgement::DoesNotFit
               : itemsUnread ? FitJudgement::Unsure
                             : FitJudgement::Fits;
    }
    bool fits() const { return judgement() == FitJudgement::Fits; }
    // One line per kind of misfit, in Uzbek: "3 ta yozuv ustida joy yo'q", "2 ta joy ostida yozuv yo'q",
    // "1 ta joy ikki yozuv ustida", "2 ta yozuv bosilganda boshqa yozuvning ovozi chiqadi". Empty when
    // no miss was found.
    QStringList problemsUz() const;
    // The same in English, for maintainers: "3 printed items have no hotspot over them", ...
    QStringList problems() const;
    // Why an unsure page is not called fitting, in Uzbek ("rasmdagi yozuv ishonchli o'qilmadi: ...");
    // empty unless the page is unsure.
    QString doubtUz() const;
};

// Judges a page's hotspots (list order, page panel design coordinates) against its picture, read
// with the same page analysis the suggestion uses. Safe to call from any thread; it decodes nothing.
PageFit judgePageFit(const QImage& picture, QStringView pageId, const QList<Hotspot>& hotspots);

} // namespace saboq
