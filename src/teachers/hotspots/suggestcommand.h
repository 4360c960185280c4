// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

namespace saboq {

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
