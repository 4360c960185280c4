// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The reader of the hotspot geometry table fed arbitrary bytes as the table's file. Every input must
// end in a table or in an error naming the file and the line; a table read must be written back
// unchanged by toTsv, and the checks that judge a table must run on it; each finding of the rules
// about one hotspot names a line of the file. The lenient reading agrees with the strict one: whole
// exactly when the strict one succeeds, its first error the strict one's, every error with words in
// both languages and a line of the file, in line order, and what it kept written back reads whole.
#include "fuzzsupport.h"
#include "primerdata/builtingeometry.h"
#include "primerdata/geometryrules.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"

using saboq::HotspotTable;
using saboq::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = saboq::fuzz::scratch().write("hotspots.tsv", data, size);
    const saboq::HotspotTableResult result = HotspotTable::read(path);
    const QByteArrayView bytes(data, size);
    const saboq::HotspotTableLines lenient = HotspotTable::parseLines(bytes);
    if (lenient.whole() != result.ok())
        fail(QStringLiteral("the lenient reading is whole: %1, the strict one: %2")
                 .arg(lenient.whole())
                 .arg(result.error));
    if (!result.ok() && path + QStringLiteral(", ") + lenient.errors.first().text != result.error)
        fail(QStringLiteral("the first lenient error is not the strict one: %1")
                 .arg(lenient.errors.first().text));
    if (result.ok() && lenient.table.hotspots() != result.table.hotspots())
        fail(QStringLiteral("the lenient reading of a whole table differs"));
    int lineEnds = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        lineEnds += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    int previous = 0;
    for (const saboq::TableLineError& error : lenient.errors) {
        if (error.text.isEmpty() || error.textUz.isEmpty() || error.line < std::max(previous, 1) ||
            error.line > lineEnds)
            fail(QStringLiteral("a line error without words or at line %1 of %2: %3")
                     .arg(error.line)
                     .arg(lineEnds)
                     .arg(error.text));
        previous = error.line;
    }
    if (!HotspotTable::parse(lenient.table.toTsv()).ok())
        fail(QStringLiteral("the rows kept do not read back whole"));
    if (!result.ok()) {
        if (!result.error.startsWith(path + QStringLiteral(", line ")))
            fail(QStringLiteral("an error that names no line: %1").arg(result.error));
        if (!result.table.hotspots().isEmpty())
            fail(QStringLiteral("an error with a partial table"));
        return 0;
    }
    const saboq::HotspotTableResult again = HotspotTable::parse(result.table.toTsv());
    if (!again.ok() || again.table.hotspots() != result.table.hotspots())
        fail(QStringLiteral("the table written back reads differently: %1").arg(again.error));
    for (const saboq::PageRecord& record : saboq::PageCatalogue::pages()) {
        const QList<saboq::Hotspot> page = result.table.page(record.pageId);
        for (const saboq::Hotspot& h : page) {
            if (saboq::hotspotAt(page, h.region.center()) == nullptr)
                fail(QStringLiteral("no hotspot at the centre of page %1, list position %2")
                         .arg(h.page)
                         .arg(h.position));
        }
        (void)saboq::readingRows(page);
    }
    (void)saboq::checkHotspotTable(result.table);
    const int lines = int(QByteArrayView(data, size).count('\n')) + 1;
    for (const saboq::GeometryFinding& finding : saboq::checkGeometry(result.table)) {
        if (finding.text.isEmpty() || finding.textUz.isEmpty() || finding.line < 0 || finding.line > lines)
            fail(QStringLiteral("a finding without words or with line %1 of %2: %3")
                     .arg(finding.line)
                     .arg(lines)
                     .arg(finding.text));
    }
    return 0;
}
