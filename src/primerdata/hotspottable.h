// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringView>

namespace saboq {

enum class HotspotKind
{
    Invisible,   // a flat, transparent button
    Loudspeaker, // a raised button showing the loudspeaker picture
};

// One clickable region of a primer page.
struct Hotspot
{
    QString page;     // page id, "04.1"
    int position = 0; // 1-based place in the page's hotspot list; later entries lie above earlier ones
    QRect region;     // in the page panel's design coordinates (430 x 270), may reach past its edges
    HotspotKind kind = HotspotKind::Invisible;
    QString clip; // clip id, "04.1/07"

    bool operator==(const Hotspot&) const = default;
};

struct HotspotTableResult;
struct HotspotTableLines;

// The hotspots of all primer pages, as read from a tab-separated table with one row per hotspot:
//   page  position  left  top  width  height  kind  clip
// under a header line of those names; kind is "invisible" or "loudspeaker". Numbers are decimal
// digits with a minus sign before a negative one, leading zeros allowed. Lines end in LF or CRLF and
// a UTF-8 byte-order mark is skipped, as a teacher's text editor may write them. The table is kept in
// catalogue page order and, within a page, in list order.
class HotspotTable final
{
public:
    static constexpr char kHeader[] = "page\tposition\tleft\ttop\twidth\theight\tkind\tclip";
    // The table built into the program.
    static constexpr char kEmbeddedPath[] = ":/data/hotspots.tsv";

    HotspotTable() = default;
    explicit HotspotTable(QList<Hotspot> hotspots);

    const QList<Hotspot>& hotspots() const { return m_hotspots; }
    // A page's hotspots in list order; empty for an unknown page.
    QList<Hotspot> page(QStringView pageId) const;
    // The 1-based line of the text a hotspot was read from; 0 when the table was not parsed.
    int line(const Hotspot& hotspot) const;

    QByteArray toTsv() const;

    // Strict: any damage yields an error naming the line and the field, never a partial table.
    static HotspotTableResult parse(QByteArrayView text);
    // Lenient, for a teacher mending a table: every row that can be read, and every line that cannot
    // with its reason. Its first error is the strict parse's error.
    static HotspotTableLines parseLines(QByteArrayView text);
    static HotspotTableResult read(const QString& fileName);
    static HotspotTableResult readEmbedded();

private:
    // The lenient reading, or, for the strict one, up to its first error.
    static HotspotTableLines parseLines(QByteArrayView text, bool toFirstError);

    QList<Hotspot> m_hotspots;
    QHash<QString, int> m_lines; // "page/position" -> line
};

// A line of a table that could not be read, or a fault of the whole file (a wrong encoding).
struct TableLineError
{
    int line = 0;   // 1-based
    QString page;   // the line's page id, when it could be read
    QString text;   // English, naming the line: "line 52, field left: 'x177' is not a coordinate, ..."
    QString textUz; // the same in Uzbek (Latin): "52-satr, «left» maydoni: ..."
};

struct HotspotTableLines
{
    // Errors kept with their words: a file at the size limit may hold millions of unreadable lines.
    static constexpr qsizetype kMostKeptErrors = 100;

    HotspotTable table;           // the rows that could be read, with their lines
    QList<TableLineError> errors; // in line order, the first kMostKeptErrors
    qsizetype moreErrors = 0;     // unreadable lines after those

    bool whole() const { return errors.isEmpty(); }
};

struct HotspotTableResult
{
    HotspotTable table;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

} // namespace saboq
