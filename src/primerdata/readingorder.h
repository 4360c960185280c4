// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotspottable.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QStringView>

namespace saboq {

// A page's hotspots in reading order: rows down the page, each right to left. Hotspots are taken by
// top (of equal tops the larger left first); one joins the current row when its top is at most the
// row opener's top plus half the opener's height. Within a row, by horizontal centre, larger first.
QList<QList<Hotspot>> readingRows(QList<Hotspot> pageHotspots);

// The hotspot that receives a click at point: the latest in list order whose region contains it;
// nullptr when none does.
const Hotspot* hotspotAt(const QList<Hotspot>& pageHotspots, QPoint point);

// The clips a page's hotspots must play, row by row in reading order; empty for an unknown page.
QList<QStringList> expectedClipRows(QStringView pageId);

} // namespace saboq
