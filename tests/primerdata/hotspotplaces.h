// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"
#include "primerdata/readingorder.h"

#include <algorithm>

namespace saboq {

// A hotspot of a whole table found by its place in the page's reading order (1-based).
inline Hotspot* inReadingPlace(QList<Hotspot>& all, const QString& page, int row, int position)
{
    QList<Hotspot> hs;
    for (const Hotspot& h : all) {
        if (h.page == page)
            hs.append(h);
    }
    const Hotspot wanted = readingRows(hs).at(row - 1).at(position - 1);
    return &*std::find(all.begin(), all.end(), wanted);
}

inline Hotspot* atListPosition(QList<Hotspot>& all, const QString& page, int position)
{
    return &*std::find_if(all.begin(), all.end(),
                          [&](const Hotspot& h) { return h.page == page && h.position == position; });
}

} // namespace saboq
