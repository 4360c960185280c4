// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace saboq::hotspotgen {

// The Arabic text of every item of the primer, fully vowelled: what a sample page prints under the
// item's hotspots and what its sample clip speaks. The primer runs from the letters and their names
// through syllables to words and phrases; each item gets a text that fits the narrowest of its
// hotspots when drawn in Amiri at 32 px. One pair (clip id, text) per clip, in folder order.
QList<QPair<QString, QString>> itemTexts(const HotspotTable& table);

// Tab-separated, under the header "clip<TAB>text".
QByteArray itemsTsv(const QList<QPair<QString, QString>>& items);

// Width of text in Amiri at 36 px, estimated from its letters (an overestimate for long words).
int estimatedWidth(const QString& text);

} // namespace saboq::hotspotgen
