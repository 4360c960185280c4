// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QStringView>

namespace saboq {

// What the picture of one page suggests for its hotspots.
struct PageSuggestion
{
    // The page's hotspots in list order (which is their reading order), regions in the page panel's
    // 430 x 270 design coordinates, kind set, clips from the reading order and the page's row table.
    QList<Hotspot> hotspots;
    // Empty when the page's rows came out as its row table expects; else one line per problem, in
    // Uzbek, naming the row that is off.
    QStringList problems;
    // For each hotspot, where its item's print lies, in design coordinates: across, the ink of the
    // letters the suggestion took for that item (a loudspeaker's: its verse's); down, the body of its
    // row's letters, without a tail or a letter run into the next row's ink.
    QList<QRectF> itemInk;
};

// Finds the printed items of a page picture (any size; it is stretched over the page's picture view
// as the primer shows it) and proposes one region per item: rows by the catalogue's row table, items
// within a row by the widest gaps, diacritics with their letters, the frame, specks and page number
// left out. A page that cannot be read still gets its full count of hotspots, with its problems.
PageSuggestion suggestPage(const QImage& picture, QStringView pageId);

} // namespace saboq
