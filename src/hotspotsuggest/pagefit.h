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

// How a page's hotspots lie on its picture: whether every printed item has a hotspot over it and
// every hotspot has print under it. Page 16.3's loudspeakers stand beside their verses, so there a
// verse is the item and the loudspeaker at its left end (its end, in Arabic) is its hotspot.
struct PageFit
{
    int itemsWithoutHotspot = 0;
    int hotspotsWithoutPrint = 0;
    int hotspotsOverTwoItems = 0;

    // Where they are, for marking them on the page: items in the page panel's design coordinates,
    // hotspots by their 1-based list position.
    QList<QRect> itemsWithoutHotspotRegions;
    QList<int> hotspotsWithoutPrintPositions;
    QList<int> hotspotsOverTwoItemsPositions;

    bool fits() const
    {
        return itemsWithoutHotspot == 0 && hotspotsWithoutPrint == 0 && hotspotsOverTwoItems == 0;
    }
    // One line per kind of misfit, in Uzbek: "3 ta yozuv ustida joy yo'q", "2 ta joy ostida yozuv yo'q",
    // "1 ta joy ikki yozuv ustida". Empty when the page fits.
    QStringList problemsUz() const;
    // The same in English, for maintainers: "3 printed items have no hotspot over them", ...
    QStringList problems() const;
};

// Judges a page's hotspots (list order, page panel design coordinates) against its picture, read
// with the same page analysis the suggestion uses. Safe to call from any thread; it decodes nothing.
PageFit judgePageFit(const QImage& picture, QStringView pageId, const QList<Hotspot>& hotspots);

} // namespace saboq
