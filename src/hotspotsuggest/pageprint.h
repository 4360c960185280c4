// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotspotsuggest/pageink.h"

#include <QList>
#include <QRect>

namespace saboq::suggest {

// A letter with the dots and marks nearest to it, in the straightened page's working pixels.
struct PrintGroup
{
    QRect box;  // with its marks
    QRect core; // the letter alone, which tells the lines apart
    int area = 0;
};

// Whether a blob is a drawing (a sun with its rays, a ring): wide and tall beyond any letter, with
// little ink in its box.
bool isSketch(const InkBlob& blob, int height);

// The print of a page as letters with their marks; height is the page's print height (textHeight).
// Drawings (taller than any letter, or wide open outlines) are no print, nor marks far from every
// letter (specks, crumbs of an ornament, part of a page number) unless a cluster of them holds a
// fair share of a letter's ink (ه, د standing alone). With dropEdgeCrumbs, thin strokes along the
// page's edge (what is left of a frame line) are no print either. print, when given, gets every
// blob that was not left out as a drawing or a crumb. guide, when given, is the same page's print
// as another reading of it grouped it: a mark lying in one of its groups goes with the letter of
// this reading that lies in that group's letter, so that a fainter or heavier reading gives each
// mark to the row it went with there (a fatha set high stays with its letter, not the row above).
QList<PrintGroup> printGroups(const QList<InkBlob>& blobs, int height, bool dropEdgeCrumbs,
                              QList<InkBlob>* print = nullptr, const QList<PrintGroup>* guide = nullptr);

} // namespace saboq::suggest
