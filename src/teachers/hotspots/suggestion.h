// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QImage>
#include <QStringList>
#include <QTextStream>

namespace saboq::hotspots {

// Hotspots proposed for a page from its picture alone.
struct Suggestion
{
    QList<Hotspot> hotspots;
    QStringList problems; // plain Uzbek, one line per row that does not come out as the page needs
};

// Whether this build can suggest hotspots from a picture.
bool canSuggest();
Suggestion suggestHotspots(const QImage& picture, QStringView pageId);
// saboq-hotspots suggest FOLDER [PAGE...]; arguments follow "suggest".
int runSuggest(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace saboq::hotspots
