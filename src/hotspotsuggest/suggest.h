// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <QTextStream>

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
};

// Finds the printed items of a page picture (any size; it is stretched over the page's picture view
// as the primer shows it) and proposes one region per item: rows by the catalogue's row table, items
// within a row by the widest gaps, diacritics with their letters, the frame, specks and page number
// left out. A page that cannot be read still gets its full count of hotspots, with its problems.
PageSuggestion suggestPage(const QImage& picture, QStringView pageId);

// saboq-hotspots suggest FOLDER [PAGE...]: a whole geometry table on out, the given pages (all when
// none are given) suggested from FOLDER's pictures, the others from every row of
// FOLDER/Images/Muallim/hotspots.tsv that can be read (each line that cannot named on err, in Uzbek);
// refused when out is that very file.
// saboq-hotspots suggest --write [--all] FOLDER [PAGE...]: the same written into the folder's table
// itself, atomically; with no pages given, the pages a teacher has changed are kept, and so are those
// that already fit their pictures unless --all is given. A table that could not be read whole, or
// that our tools did not write, is kept beside it first (hotspots.tsv.bak, or .bak.1, ...). Either
// way a page without a readable row in the folder's table takes the built-in rows. Returns 0 when
// every suggested page obeys the geometry rules, 1 when some page needs a teacher's hand (each listed
// on err with its problems), 2 when the folder, a picture, a page id or the table cannot be read or
// written.
int runSuggestCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace saboq
