// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspottable.h"

#include "pagecatalogue.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <variant>
#include <vector>

// The resource's initialiser lives in an object file that nothing else references; naming it here
// keeps the linker from dropping it out of a static library.
static void initEmbeddedData()
{
    // Qt's macro declares the initialiser it calls, so it must be used outside any namespace; that
    // is why this function stands at global scope, before saboq opens.
    Q_INIT_RESOURCE(data);
}

namespace saboq {

namespace {

// Limits coordinates to this distance either side of 0, and sizes to at most this. A left edge
// plus a width then stays within 200000, so QRect's int arithmetic cannot overflow.
constexpr int kMaxCoordinate = 100000;

// In the order of the columns: parseRow reports a bad field by its index here, and lineError turns
// that index into the name.
const char* const kFieldNames[] = {"page", "position", "left", "top", "width", "height", "kind", "clip"};

// The page's rank for sorting a table; an unknown page gets -1 and so sorts before the known ones.
int pageIndex(QStringView pageId)
{
    const PageRecord* page = PageCatalogue::findPage(pageId);
    return page == nullptr ? -1 : page->lesson;
}

// Decimal digits with a minus sign before a negative number; leading zeros are allowed, so "-0" is 0
// and "000251" is 251.
std::optional<int> parseInteger(QByteArrayView field, int low, int high)
{
    qsizetype i = 0;
    const bool negative = !field.isEmpty() && field[0] == '-';
    if (negative)
        i = 1;
    // Refuses both an empty field and a lone minus sign, since neither has a digit left to read.
    if (i == field.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        // Capping at 2^40 keeps a long run of digits from overflowing: ten times the cap still
        // fits in 64 bits. The cap lies beyond any int, so a capped value always fails the range
        // test below, with or without its minus sign.
        value = std::min<qint64>(value * 10 + (field[i] - '0'), qint64(1) << 40);
    }
    if (negative)
        value = -value;
    // The range is tested while the value is still 64 bits wide, so the narrowing to int loses
    // nothing.
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

// Makes a field from the file fit to show in a message: at most 24 bytes of it, with unprintable
// characters replaced, so a damaged or very long field cannot swamp the text.
QString quoted(QByteArrayView field)
{
    constexpr qsizetype kShown = 24;
    QString text = QString::fromUtf8(field.first(std::min(field.size(), kShown)));
    for (QChar& c : text) {
        if (!c.isPrint())
            c = QChar(0xFFFD);
    }
    if (field.size() > kShown)
        text += QStringLiteral("...");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The key under which a table remembers lines, such as "04.1/7". It is built from the parsed
// number, so rows giving the position as "7" and "007" count as the same entry.
QString entryKey(QStringView page, int position)
{
    return page.toString() + QLatin1Char('/') + QString::number(position);
}

} // namespace

HotspotTable::HotspotTable(QList<Hotspot> hotspots)
{
    // Each hotspot's page is looked up once, not at every comparison: the table is read while
    // the program starts.
    struct Key
    {
        int page;
        int position;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(hotspots.size()));
    for (qsizetype i = 0; i < hotspots.size(); ++i)
        keys.push_back({pageIndex(hotspots[i].page), hotspots[i].position, i});
    // Orders by catalogue page, then by list position. The sort is stable, so entries with equal
    // keys, such as those of unknown pages sharing a position, keep the order they were given in.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.page != b.page ? a.page < b.page : a.position < b.position;
    });
    m_hotspots.reserve(hotspots.size());
    // Each index occurs once among the keys, so each hotspot is moved from exactly once.
    for (const Key& key : keys)
        m_hotspots.append(std::move(hotspots[key.index]));
}

int HotspotTable::line(const Hotspot& hotspot) const
{
    // Looks up by page and position alone, so a copy of a hotspot finds its line too. A table that
    // was built from a list rather than parsed has no lines and answers 0.
    return m_lines.value(entryKey(hotspot.page, hotspot.position), 0);
}

QList<Hotspot> HotspotTable::page(QStringView pageId) const
{
    // The hotspots are already sorted, so one pass over them gives the page in list order; a page
    // without hotspots gives an empty list.
    QList<Hotspot> result;
    for (const Hotspot& h : m_hotspots) {
        if (h.page == pageId)
            result.append(h);
    }
    return result;
}

QByteArray HotspotTable::toTsv() const
{
    // Columns, kind words and tabs must stay those that parseRow reads, or a written table could
    // not be read back.
    QByteArray out = QByteArray(kHeader) + '\n';
    for (const Hotspot& h : m_hotspots) {
        const QRect& r = h.region;
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                   .arg(h.page)
                   .arg(h.position)
                   .arg(r.left())
                   .arg(r.top())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(h.kind == HotspotKind::Loudspeaker ? QStringLiteral("loudspeaker")
                                                           : QStringLiteral("invisible"),
                        h.clip)
                   .toUtf8();
    }
    return out;
}

namespace {

// The header with spaces for tabs. It serves in messages, where tabs would not show, and in
// headerRefusal, which compares it with a line whose white space has been simplified.
const QString kHeaderShown =
    QString::fromLatin1(HotspotTable::kHeader).replace(QLatin1Char('\t'), QLatin1Char(' '));

// One reason a line is refused, in both languages, without the line it is on.
struct Refusal
{
    int field = -1; // index into kFieldNames, or -1 for the line as a whole
    QString text, textUz;
};

TableLineError lineError(int line, const QString& page, const Refusal& r)
{
    TableLineError e;
    e.line = line;
    e.page = page;
    if (r.field < 0) {
        e.text = QStringLiteral("line %1: %2").arg(line).arg(r.text);
        e.textUz = QStringLiteral("%1-satr: %2").arg(line).arg(r.textUz);
    } else {
        const QLatin1String name(kFieldNames[r.field]);
        // Name and reason go in with one arg() call, so a percent sign quoted from the file within
        // the reason is not taken for a place marker.
        e.text = QStringLiteral("line %1, field %2: %3").arg(line).arg(name, r.text);
        e.textUz = QStringLiteral("%1-satr, «%2» maydoni: %3").arg(line).arg(name, r.textUz);
    }
    return e;
}

// The fields of a data line split at its tabs, at most nine.
QList<QByteArrayView> fieldsOf(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    qsizetype from = 0;
    // A ninth field is enough to prove that there are too many, so the rest of a long line is not
    // split. Empty fields are kept: a line ending in a tab has an empty last field.
    while (fields.size() <= 8) {
        const qsizetype tab = line.indexOf('\t', from);
        fields.append(line.sliced(from, (tab < 0 ? line.size() : tab) - from));
        if (tab < 0)
            break;
        from = tab + 1;
    }
    return fields;
}

// Tells whether the line has the wanted number of words when any white space parts them. It only
// chooses the better message for a line that already has too few tabs.
bool separatedBySpaces(QByteArrayView line, qsizetype wanted)
{
    return QString::fromUtf8(line).simplified().split(QLatin1Char(' ')).size() == wanted;
}

// A data line as a hotspot, or why it is not one.
std::variant<Hotspot, Refusal> parseRow(QByteArrayView line)
{
    // Tested before the fields, because a NUL means the whole line is not plain text, and
    // complaints about single fields would mislead.
    if (line.contains('\0'))
        return Refusal{-1, QStringLiteral("holds a NUL byte, so the file is damaged or not a text file"),
                       QStringLiteral("satrda NUL bayt bor: fayl buzilgan yoki matn fayli emas")};
    if (line.isEmpty())
        return Refusal{-1, QStringLiteral("empty line, expected 8 tab-separated fields"),
                       QStringLiteral("bo'sh satr; tab bilan ajratilgan 8 ta maydon kerak")};
    const QList<QByteArrayView> fields = fieldsOf(line);
    if (fields.size() != 8) {
        if (fields.size() > 8)
            return Refusal{-1, QStringLiteral("more than 8 tab-separated fields"),
                           QStringLiteral("tab bilan ajratilgan maydonlar 8 tadan ko'p")};
        if (separatedBySpaces(line, 8))
            return Refusal{-1,
                           QStringLiteral("%1 tab-separated fields, expected 8: the fields are parted by "
                                          "spaces, not tabs")
                               .arg(fields.size()),
                           QStringLiteral("tab bilan ajratilgan %1 ta maydon bor, 8 ta kerak: maydonlar tab "
                                          "bilan emas, bo'sh joy bilan ajratilgan")
                               .arg(fields.size())};
        return Refusal{
            -1, QStringLiteral("%1 tab-separated fields, expected 8").arg(fields.size()),
            QStringLiteral("tab bilan ajratilgan %1 ta maydon bor, 8 ta kerak").arg(fields.size())};
    }

    Hotspot h;
    h.page = QString::fromUtf8(fields[0]);
    // The fields are judged from left to right and the first bad one ends the row, so a row gives
    // at most one refusal.
    if (PageCatalogue::findPage(h.page) == nullptr)
        return Refusal{
            0, QStringLiteral("unknown page %1").arg(quoted(fields[0])),
            QStringLiteral("%1 degan sahifa yo'q (sahifalar 01.1 dan 16.3 gacha)").arg(quoted(fields[0]))};

    const std::optional<int> position = parseInteger(fields[1], 1, 999);
    if (!position)
        return Refusal{1, QStringLiteral("%1 is not a list position from 1 to 999").arg(quoted(fields[1])),
                       QStringLiteral("%1 ro'yxatdagi o'rin emas: 1 dan 999 gacha butun son kerak")
                           .arg(quoted(fields[1]))};
    h.position = *position;

    std::array<int, 4> numbers{};
    // Fields 2 to 5 are left, top, width and height. Coordinates may be negative but sizes start
    // at 1, so "-5" is accepted as a left edge while "0" is refused as a width.
    for (int f = 2; f < 6; ++f) {
        const bool size = f >= 4;
        const int low = size ? 1 : -kMaxCoordinate;
        const std::optional<int> value = parseInteger(fields[f], low, kMaxCoordinate);
        if (!value)
            return Refusal{
                f,
                QStringLiteral("%1 is not %2 from %3 to %4 (decimal digits, a minus sign before a "
                               "negative number)")
                    .arg(quoted(fields[f]), size ? QStringLiteral("a size") : QStringLiteral("a coordinate"))
                    .arg(low)
                    .arg(kMaxCoordinate),
                QStringLiteral("%1 %2 emas: %3 dan %4 gacha butun son kerak (o'nlik raqamlar, manfiy "
                               "sonning oldida minus)")
                    .arg(quoted(fields[f]), size ? QStringLiteral("o'lcham") : QStringLiteral("koordinata"))
                    .arg(low)
                    .arg(kMaxCoordinate)};
        numbers[std::size_t(f - 2)] = *value;
    }
    h.region = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);

    // The words must match exactly, capitals included. Whether the kind suits the page is not
    // asked here; judgeHotspot in geometryrules.cpp does that.
    if (fields[6] == "invisible")
        h.kind = HotspotKind::Invisible;
    else if (fields[6] == "loudspeaker")
        h.kind = HotspotKind::Loudspeaker;
    else
        return Refusal{6,
                       QStringLiteral("%1 is neither 'invisible' nor 'loudspeaker'").arg(quoted(fields[6])),
                       QStringLiteral("%1 na 'invisible', na 'loudspeaker'").arg(quoted(fields[6]))};

    h.clip = QString::fromUtf8(fields[7]);
    // Only the form of a clip id is required at this point; whether it is the clip that its place
    // needs is for judgeRows in geometryrules.cpp.
    if (!PageCatalogue::isClipId(h.clip))
        return Refusal{
            7, QStringLiteral("%1 is not a clip of a sound folder, such as '08.1/06'").arg(quoted(fields[7])),
            QStringLiteral("%1 ovoz papkasidagi klip emas (masalan, '08.1/06' kabi bo'lishi kerak)")
                .arg(quoted(fields[7]))};
    return h;
}

// Why the first line is not the header, naming the usual causes.
Refusal headerRefusal(QByteArrayView line)
{
    if (line.contains('\0'))
        return Refusal{-1, QStringLiteral("holds a NUL byte, so the file is damaged or not a text file"),
                       QStringLiteral("satrda NUL bayt bor: fayl buzilgan yoki matn fayli emas")};
    if (QString::fromUtf8(line).simplified() == kHeaderShown)
        return Refusal{
            -1, QStringLiteral("the header's names are parted by spaces; they must be parted by tabs"),
            QStringLiteral("sarlavhadagi nomlar bo'sh joy bilan ajratilgan; ular tab bilan ajratilishi "
                           "kerak")};
    // A first line that reads as a good row shows that the header was left out, not misspelt.
    if (std::holds_alternative<Hotspot>(parseRow(line)))
        return Refusal{-1,
                       QStringLiteral("the header '%1' is missing before the first row").arg(kHeaderShown),
                       QStringLiteral("birinchi satrdan oldin '%1' sarlavhasi yo'q").arg(kHeaderShown)};
    return Refusal{
        -1, QStringLiteral("expected the header '%1'").arg(kHeaderShown),
        QStringLiteral("sarlavha kutilgan edi: '%1' (nomlar tab bilan ajratilgan)").arg(kHeaderShown)};
}

} // namespace

HotspotTableLines HotspotTable::parseLines(QByteArrayView text)
{
    return parseLines(text, false);
}

// Splits the text into lines, checks the first as the header and parses the rest as rows. Good
// rows go into the table even when others are refused, so a caller must look at the errors before
// using the table as complete.
HotspotTableLines HotspotTable::parseLines(QByteArrayView text, bool toFirstError)
{
    HotspotTableLines result;
    // UTF-16 text cannot be split into lines byte by byte, so it is refused at once with this
    // single error.
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
        const Refusal utf16{-1, QStringLiteral("the file is UTF-16 text; save it as UTF-8"),
                            QStringLiteral("fayl UTF-16 kodlashida saqlangan; uni UTF-8 qilib saqlang")};
        result.errors.append(lineError(1, {}, utf16));
        return result;
    }
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3); // a byte-order mark, as some editors write it: harmless

    QList<Hotspot> hotspots;
    // Serves twice: it finds duplicates while reading, and afterwards becomes the table's own
    // record of lines.
    QHash<QString, int> lineOfEntry; // "page/position" -> line
    // Each error's words take hundreds of bytes, an empty line one: only the first are worded.
    const auto refuse = [&result](int line, const QString& page, const Refusal& refusal) {
        if (result.errors.size() < HotspotTableLines::kMostKeptErrors)
            result.errors.append(lineError(line, page, refusal));
        else
            ++result.moreErrors;
    };
    int lineNumber = 0;
    bool loneReturnNamed = false;
    qsizetype start = 0;
    // The second condition lets an empty text through once, so that its missing header is refused.
    // A line end at the very end of the text starts no further line.
    while (start < text.size() || lineNumber == 0) {
        if (toFirstError && !result.errors.isEmpty())
            break;
        ++lineNumber;
        // A carriage return alone ends a line too, so the rows of a file saved with old Mac line ends
        // are still read; the file is refused for them once.
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        QByteArrayView line = text.sliced(start, end - start);
        // True for a carriage return not followed by a line feed, even as the last byte. In that
        // last place it only ends the line; the refusal below needs more text after it.
        if (end < text.size() && text[end] == '\r' && (end + 1 == text.size() || text[end + 1] != '\n')) {
            if (!loneReturnNamed && end + 1 < text.size()) {
                loneReturnNamed = true;
                refuse(lineNumber, {},
                       Refusal{-1,
                               QStringLiteral("the line ends in a carriage return alone (old Mac line ends); "
                                              "save the file with LF or CRLF line ends"),
                               QStringLiteral(
                                   "satr faqat CR belgisi bilan tugaydi (eski Mac satr oxiri); faylni LF "
                                   "yoki CRLF satr oxirlari bilan saqlang")});
            }
            start = end + 1;
        } else {
            // Steps over CRLF as two bytes and LF as one: in "ab\r\ncd" the first line ends at 2
            // and the next starts at 4. On a last line without a line end it moves past the text,
            // which ends the loop.
            start = end + (end < text.size() && text[end] == '\r' ? 2 : 1);
        }

        if (lineNumber == 1 && line == QByteArrayView(kHeader))
            continue;
        if (lineNumber == 1) {
            const Refusal refusal = headerRefusal(line);
            refuse(1, {}, refusal);
            // A row found in the header's place is refused as a header but still read below, so it
            // enters the table and a later duplicate of it is noticed.
            if (!std::holds_alternative<Hotspot>(parseRow(line)))
                continue;
        }

        std::variant<Hotspot, Refusal> row = parseRow(line);
        if (const Refusal* refusal = std::get_if<Refusal>(&row)) {
            // The text before the first tab, or nothing where there is no tab, since indexOf then
            // gives -1. It lets an error name its page even when a later field is the bad one.
            const QByteArrayView first = line.first(std::max<qsizetype>(0, line.indexOf('\t')));
            // Once the list of errors is full this one will only be counted, so the page lookup is
            // spared.
            const bool kept = result.errors.size() < HotspotTableLines::kMostKeptErrors;
            const QString page = kept && PageCatalogue::findPage(QString::fromUtf8(first)) != nullptr
                                     ? QString::fromUtf8(first)
                                     : QString();
            refuse(lineNumber, page, *refusal);
            continue;
        }
        Hotspot& h = std::get<Hotspot>(row);
        const QString key = entryKey(h.page, h.position);
        // The first row with a key wins. The later one is refused and left out of both the table
        // and the lines, so the key keeps pointing at the earlier line.
        if (const auto previous = lineOfEntry.constFind(key); previous != lineOfEntry.cend()) {
            refuse(lineNumber, h.page,
                   Refusal{1,
                           QStringLiteral("page %1 already has list position %2 (line %3)")
                               .arg(h.page)
                               .arg(h.position)
                               .arg(*previous),
                           QStringLiteral("%1-sahifada %2-o'rin allaqachon bor (%3-satr)")
                               .arg(h.page)
                               .arg(h.position)
                               .arg(*previous)});
            continue;
        }
        lineOfEntry.insert(key, lineNumber);
        hotspots.append(std::move(h));
    }
    result.table = HotspotTable(std::move(hotspots));
    // Set after the constructor has sorted the hotspots; the lines are keyed by page and position,
    // not by index, so the new order does not disturb them.
    result.table.m_lines = std::move(lineOfEntry);
    return result;
}

HotspotTableResult HotspotTable::parse(QByteArrayView text)
{
    HotspotTableLines lines = parseLines(text, true);
    // All or nothing: the rows read before the first error are dropped, and the error's English
    // text alone is passed on.
    if (!lines.whole())
        return {{}, lines.errors.first().text};
    return {std::move(lines.table), {}};
}

HotspotTableResult HotspotTable::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1: %2").arg(fileName, file.errorString())};
    HotspotTableResult result = parse(file.readAll());
    if (!result.ok())
        result.error = fileName + QStringLiteral(", ") + result.error;
    return result;
}

HotspotTableResult HotspotTable::readEmbedded()
{
    // Must come before the read, as the embedded path can be opened only once the resource is
    // registered.
    initEmbeddedData();
    return read(QString::fromLatin1(kEmbeddedPath));
}

} // namespace saboq
