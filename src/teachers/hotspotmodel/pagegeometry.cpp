// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagegeometry.h"

#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"

namespace saboq::hotspots {

namespace {

// The reading rows with each hotspot's position set to its list index.
QList<QList<Hotspot>> indexedRows(const QList<Hotspot>& pageHotspots)
{
    // Works on a copy, so the caller's positions stay as they are. The index stored in position
    // survives the regrouping into rows and leads back to the original list entry.
    QList<Hotspot> indexed = pageHotspots;
    for (qsizetype i = 0; i < indexed.size(); ++i)
        indexed[i].position = int(i);
    return readingRows(std::move(indexed));
}

// Where each hotspot stands in reading order: (row, place in row) by list index.
QList<QPair<int, int>> readingPlaces(const QList<Hotspot>& pageHotspots)
{
    QList<QPair<int, int>> places(pageHotspots.size());
    const QList<QList<Hotspot>> rows = indexedRows(pageHotspots);
    // With rows holding list indices {2, 0} and {1}, index 2 gets (0, 0), index 0 gets (0, 1) and
    // index 1 gets (1, 0).
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype p = 0; p < rows[r].size(); ++p)
            places[rows[r][p].position] = {int(r), int(p)};
    }
    return places;
}

} // namespace

QList<int> readingNumbers(const QList<Hotspot>& pageHotspots)
{
    // For rows holding list indices {2, 0} and {1}, the result is {2, 3, 1}: entry 2 is read
    // first, entry 0 second and entry 1 third.
    QList<int> numbers(pageHotspots.size());
    int next = 1;
    for (const QList<Hotspot>& row : indexedRows(pageHotspots)) {
        for (const Hotspot& h : row)
            numbers[h.position] = next++;
    }
    return numbers;
}

void settlePage(QStringView pageId, QList<Hotspot>& pageHotspots)
{
    const QList<QStringList> expected = expectedClipRows(pageId);
    QStringList inOrder;
    for (const QStringList& row : expected)
        inOrder += row;
    const QList<QPair<int, int>> places = readingPlaces(pageHotspots);
    const QList<int> numbers = readingNumbers(pageHotspots);
    QList<qsizetype> rowSizes(expected.size(), 0);
    bool rowsMatch = true;
    // A row beyond the table ends the count at once, which also keeps rowSizes from being indexed
    // past its end.
    for (const auto& [row, place] : places) {
        if (row >= expected.size()) {
            rowsMatch = false;
            break;
        }
        ++rowSizes[row];
    }
    // Rows must agree in number and in length before clips are matched by place. If the table
    // expects rows of 3 and 2 and the page gives 3 and 1, the second comparison fails; a row with
    // no hotspots counts as 0.
    for (qsizetype r = 0; rowsMatch && r < expected.size(); ++r)
        rowsMatch = rowSizes[r] == expected[r].size();
    const HotspotKind kind = hotspotKindOf(pageId);
    for (qsizetype i = 0; i < pageHotspots.size(); ++i) {
        Hotspot& h = pageHotspots[i];
        h.page = pageId.toString();
        h.position = int(i) + 1;
        h.kind = kind;
        // Without matching rows, the reading number picks the clip: number 6 with 5 clips gives
        // qMin(6, 5) - 1 = 4, the last one. When the table has no clips for the page, inOrder is
        // empty and each clip keeps its former value.
        if (rowsMatch)
            h.clip = expected[places[i].first][places[i].second];
        else if (!inOrder.isEmpty())
            h.clip = inOrder[qMin(numbers[i], int(inOrder.size())) - 1];
    }
}

QStringList pageFindings(QStringView pageId, const QList<Hotspot>& pageHotspots)
{
    // Keeps just the Uzbek text of each finding, in the order the rule check returns them.
    QStringList findings;
    for (const GeometryFinding& finding : checkPageGeometry(pageId, pageHotspots))
        findings << finding.textUz;
    return findings;
}

} // namespace saboq::hotspots
