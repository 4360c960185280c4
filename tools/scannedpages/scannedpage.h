// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

namespace saboq::scanned {

// How a made-up scan of a page differs from a clean drawing of it.
struct ScanStyle
{
    QString fontFamily = QStringLiteral("Scheherazade");
    double tiltDegrees = 1.5;
    quint32 seed = 1;
    int jpegQuality = 60;
};

// A page picture made to look scanned, with the true place of every item on it: the page's hotspots
// with their regions moved as the tilt moved the print (sizes kept).
struct ScannedPage
{
    QImage picture; // as decoded from the JPEG the scan was saved as
    QByteArray jpeg;
    QList<Hotspot> truth;
};

// The Arabic text of every item, by clip id, from a table "clip<TAB>text" (data/items.tsv).
QHash<QString, QString> readItemTexts(const QString& path);

// Registers the Arabic fonts the scans are printed in (not the sample pages' Amiri) and returns
// those found.
QStringList scanFonts();

// Prints every item of the page under its hotspot (page 16.3: each verse beginning right of its
// loudspeaker), inside a double frame with a page number and a drawing where the page has room, then tilts,
// blurs, shades, soils and compresses the picture like a cheap scan.
ScannedPage scanPage(const QString& pageId, const QList<Hotspot>& hotspots,
                     const QHash<QString, QString>& items, const ScanStyle& style);

} // namespace saboq::scanned
