// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace saboq::scanned {

// Drawing that the scans share with the sample pages.
//
// A panel-coordinate region as a rectangle of a page picture drawn at scale pixels per design unit,
// which fills the panel inside its one-unit border.
QRectF onPage(const QRect& region, double scale);
// Where the item a loudspeaker reads may reach on its right: up to gap pixels before the next
// loudspeaker of its line (on a picture at scale pixels per design unit), else to pageRight.
double loudspeakerLineEnd(const QList<Hotspot>& hotspots, const Hotspot& loudspeaker, double scale,
                          double pageRight, double gap);
// Draws text in the rectangle in the painter's pen, at size pixels or smaller (down to smallest)
// so that it fits within widthShare of the rectangle's width.
void drawFitted(QPainter& painter, const QRectF& rect, const QString& text, const QString& family, int size,
                int smallest, double widthShare, Qt::Alignment alignment);

enum class Ornament
{
    None,
    Ring,   // two rings, one inside the other
    Flower, // petals about a heart
};

// How a made-up scan of a page differs from a clean drawing of it. The seed decides the light, grain,
// specks and every per-item choice, so one style always gives the same picture.
struct ScanStyle
{
    QString fontFamily = QStringLiteral("Scheherazade");
    double tiltDegrees = 1.5;
    quint32 seed = 1;
    int jpegQuality = 60;
    int grain = 18;  // the spread of the paper's noise, in grey levels
    int specks = 60; // dots of dust and dirt, up to a design unit across
    // Letters printed this many design units tall or more (their ink, up to 10 units more, per item),
    // as wide as their hotspot allows; 0 prints each item at a size its hotspot suggests.
    int letterHeight = 0;
    Ornament ornament = Ornament::None; // in a corner the print leaves free
    bool largePageNumber = false;       // the page number centred under the print in the Arabic face
    // The items of every row moved apart, up to this many times their distance from the row's middle,
    // as far as the page allows; the true hotspots move with them.
    double rowSpread = 1.0;
    bool tails = false; // every third item ends in a long tail reaching towards the row below
    // As a phone's document-scan mode leaves a page of a bound book: the page a little bowed (its
    // rows curve, most towards the binding), a shadow along the binding, half a scan's resolution
    // and strong JPEG compression (jpegQuality is then the phone's own).
    bool phone = false;
};

// Grains that set scans of one page apart: light, the usual, and heavy with much dirt.
QList<ScanStyle> grainStyles(const ScanStyle& base);

// The scans a page is measured on: in each face, in each grain, with a set of traits that changes
// from face to face, so that over three faces every page meets each of them: large type with tails
// reaching down; a ring, wide rows and a large page number; a flower, tails, wider rows and a large
// page number. The tilt changes with page and face.
QList<ScanStyle> measuredStyles(int lesson, const QStringList& faces);

// The same pages as a phone scans them: in each face, with that face's traits, at the usual grain.
QList<ScanStyle> phoneStyles(int lesson, const QStringList& faces);

// A page picture made to look scanned, with the true place of every item on it: the page's hotspots
// with their regions moved as the tilt moved the print (sizes kept).
struct ScannedPage
{
    QImage picture; // as decoded from the JPEG the scan was saved as
    QByteArray jpeg;
    QList<Hotspot> truth;
};

// How many of the true hotspots a suggestion gets right: a suggested region with the item's clip has
// its centre in the true one, and a click on the true one's middle plays that clip (true hotspots
// overlap, so another item's region may have its centre there too); a loudspeaker, which is seen and
// not looked for, is right when the one with its clip stands within 8 units of its true place.
int itemsRight(const QList<Hotspot>& suggested, const QList<Hotspot>& truth);

// The Arabic text of every item, by clip id, from a table "clip<TAB>text" (data/items.tsv).
QHash<QString, QString> readItemTexts(const QString& path);

// Registers the Arabic fonts the scans are printed in (not the sample pages' Amiri) and returns
// those found.
QStringList scanFonts();

// Prints every item of the page under its hotspot (page 16.3: each verse beginning right of its
// loudspeaker), inside a double frame with a page number and a drawing where the page has room, with
// the style's traits, then tilts, blurs, shades, soils and compresses the picture like a cheap scan.
ScannedPage scanPage(const QString& pageId, const QList<Hotspot>& hotspots,
                     const QHash<QString, QString>& items, const ScanStyle& style);

} // namespace saboq::scanned

namespace saboq::scanned {

// Page 01.2 in type letterHeight design units tall (20 unless told), printed off its built-in hotspots as
// another printer may lay it out, most of each word's ink still under its own hotspot: the first row's
// leftmost word straddles its hotspot's right edge and the middle one sits where the second and third
// hotspots overlap, so clicks on their middles play the neighbours' clips; the second row's last (leftmost)
// word lies past its hotspot's left edge, where a click on its middle plays nothing. truth holds where the
// print was set.
ScannedPage printBesideBuiltInHotspots(const QList<Hotspot>& builtIn012, const QHash<QString, QString>& items,
                                       int letterHeight = 20);

} // namespace saboq::scanned
