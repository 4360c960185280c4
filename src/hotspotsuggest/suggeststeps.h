// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of suggesting a page's hotspots from one reading of its ink, for suggest.cpp and its tests.

#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/pageprint.h"
#include "primerdata/hotspottable.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace saboq::detail {

// A row of print: its letters with their marks, their box and their ink.
struct Row
{
    QList<suggest::PrintGroup> groups;
    QRect box;
    int area = 0;
};

// The print the page's items are looked for in: its letters with their marks, without what lies
// within a drawing or the page number; a page without print is one group that covers it.
QList<suggest::PrintGroup> printOfPage(const suggest::PageInk& ink, const QList<QRect>& drawings, int height,
                                       const QList<suggest::PrintGroup>* guide = nullptr);

// The print lines brought to the rows the row table expects (one list of clips per row), by the
// best of three ways to them; problems gets the count of lines found when no way came out right.
QList<Row> rowsOfPage(const QList<Row>& lines, const QList<QStringList>& expected, int height,
                      QStringList& problems);

// The middle of each row's letter bodies, weighted by their ink: a letter's body is its top and half
// a print height below it, so that a tail reaching toward the next row leaves it where it stands.
std::vector<double> bodyMiddles(const QList<Row>& rows, int height);

// The print blobs of a reading (those within the print lines' groups, lines far lighter than the
// rest left out) given each to the row whose body middle lies nearest its body, then grouped into
// letters with their marks row by row: rows found by one reading of the page, filled with the print
// of another. With guide, marks go with the letters they went with there (see printGroups).
QList<Row> rowsAtBodies(const QList<Row>& lines, const QList<suggest::InkBlob>& print,
                        const std::vector<double>& middles, int height,
                        const QList<suggest::PrintGroup>* guide = nullptr);

// Each row cut into as many items as the row table gives it, left to right; problems gets each row
// whose gaps suggest another count, when there is ink to count.
QList<QList<QRect>> itemsOfRows(const QList<Row>& rows, const QList<QStringList>& expected, int height,
                                bool hasInk, QStringList& problems);

// Whether a row's pieces of print (left to right), joined into its items, stand as the primer sets a
// row, at equal steps: the row's span parted into as many equal steps as items, each piece's middle
// lies in its own item's step and at least margin of a step from that step's ends (a margin below
// zero lets it reach that far into the next step).
bool inEqualSteps(const QList<QRect>& pieces, const QList<QRect>& items, double margin);

// Whether four or more items have their middles at a regular pitch: each within tolerance of a step
// of the straight line that fits them best.
bool atRegularPitch(const QList<QRect>& items, double tolerance);

// A hotspot over each item (a loudspeaker at the end of each verse) in reading order, right to
// left in each row, with the row table's clips and list positions; itemInk gets each one's item
// box in design coordinates.
QList<Hotspot> placeHotspots(const suggest::PageInk& ink, QStringView pageId, const QList<Row>& rows,
                             const QList<QList<QRect>>& items, const QList<QStringList>& expected,
                             QList<QRectF>& itemInk);

// Where the page's geometry check refuses the hotspots, gives each row one top (a tilted line's far
// end stands higher than its near end); problems gets it when the rows still do not part.
void levelRowTops(QStringView pageId, const QList<QStringList>& expected, QList<Hotspot>& hotspots,
                  QStringList& problems);

// What the counts do not show on a page of invisible hotspots: letters under no region, regions
// over no letter, a row that took in the print of the next line.
QStringList coverageProblems(const suggest::PageInk& ink, const QList<Row>& rows,
                             const QList<QStringList>& expected, const QList<Hotspot>& hotspots);

} // namespace saboq::detail
