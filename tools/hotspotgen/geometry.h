// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QStringList>

namespace saboq::hotspotgen {

// Lays out the hotspots of every primer page: the given ones as given, the others as rows of items
// right to left across the page, then tuned page by page until the whole table has the figures the
// checks demand. Deterministic: the same table on every run. log receives one line per phase.
HotspotTable generateGeometry(QStringList& log);

} // namespace saboq::hotspotgen
