// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

namespace saboq {

// saboq-hotspots suggest FOLDER [PAGE...]: a whole geometry table on out, the given pages (all when
// none are given) suggested from FOLDER's pictures, the others from FOLDER/Images/Muallim/hotspots.tsv
// when it is there and valid, else from the built-in table; refused when out is that very file.
// saboq-hotspots suggest --write FOLDER [PAGE...]: the same written into the folder's table itself,
// atomically, every row of it that can be read kept for the pages not suggested; with no pages given,
// the pages a teacher has changed are kept too. A table that could not be read whole, or that our
// tools did not write, is kept beside it first (hotspots.tsv.bak, or .bak.1, ...). Returns 0 when
// every suggested page obeys the geometry rules, 1 when some page needs a teacher's hand (each listed
// on err with its problems), 2 when the folder, a picture, a page id or the table cannot be read or
// written.
int runSuggestCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace saboq
