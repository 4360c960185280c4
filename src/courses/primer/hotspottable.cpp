// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspottable.h"

#include "pagecatalogue.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

// The resource's initialiser lives in an object file that nothing else references; naming it here
// keeps the linker from dropping it out of a static library.
static void initEmbeddedData()
{
    // The macro declares the resource's initialiser in the scope where it is used, so it has to
    // stay outside any namespace; that is why this helper stands before namespace saboq. Its
    // argument is the base name of the resource collection.
    Q_INIT_RESOURCE(data);
}

namespace saboq {

namespace {

// Clips by reading position: rows separated by '|', entries by ','; an entry is a clip number of
// the page's own folder, a range of them, or a full clip id.
struct PagePlan
{
    const char* page;
    const char* clips;
};

// Each entry stands for one hotspot, not one clip, so repeats matter: "01,01,02,02" is a row of
// four hotspots playing two clips. The order is the order in which the hotspots are read, and it
// need not ascend: "10-16,18,17" is a row of nine that ends with 18 and then 17. The row lengths
// are checked as well as the clips.
constexpr std::array<PagePlan, PageCatalogue::kLessonCount> kPlans = {{
    {"01.1", "01-03|04-06|07-09"},
    {"01.2", "01-03|04-09|10-13|14-16|17-21"},
    {"01.3", "01-06|07-10|11-13|14-18"},
    {"02.1", "01-05|06-09|10-12|13-18|19-24"},
    {"02.2", "01-05|06-08|09-14|15-19|20-23"},
    {"02.3", "01-03|04-09|10-14|15-18"},
    {"02.4", "01-03|04-07|08-12|13-17|18-21"},
    {"03.1", "01-03|04-09|10-16|17-20|21-26"},
    {"03.2", "01-03|04-09|10-15|16-20|21-24"},
    {"03.3", "01-03|04-08|09-14|15-19|20-23"},
    {"03.4", "01-03|04-09|10-15|16-20|21-24|25-30"},
    {"04.1", "01-03|04-09|10-15|16-21|22-26"},
    {"04.2", "01-03|04-07|08-13|14-19|20-23"},
    {"04.3", "01-03|04-10|11-16|17-21"},
    {"04.4", "01-03|04-09|10-15|16-21|22-25"},
    {"05.1", "01-03|04-10|11-14|15-20"},
    {"05.2", "01-03|04-09|10-15|16-19|20-23|24-29"},
    {"05.3", "01-03|04-08|09-14|15-18"},
    {"05.4", "01-03|04-09|10-15|16-19|20-23"},
    {"06.1", "01-03|04-09|10-14|15-18|19-22|23-28"},
    {"06.2", "01-03|04-09|10-14|15-18"},
    {"06.3", "01-03|04-10|11-16|17-21|22-27"},
    {"06.4", "01-03|04-09|10-15|16-19|20-23"},
    {"07.1", "01-03|04-09|10-15|16-19|20-25"},
    {"07.2", "01-03|04-11|12-17|18-23|24-29"},
    {"07.3", "01-03|04-09|10-15|16-21|22-27"},
    {"07.4", "01-06|07-10|11-16|17-22"},
    {"08.1", "01-03|01-09|10-16,18,17|19-27|28-36"},
    {"08.2", "01-09|10-18|19,20,22,21,23-27|28-36|37-45|46-48"},
    {"08.3", "08.1/06,08.2/47,08.1/04,08.2/48,08.1/05,08.2/46,08.1/09,08.2/44,08.1/07|"
             "08.2/45,08.1/08,08.2/43,08.1/12,08.2/41,08.1/10,08.2/42,08.1/11,08.2/40|"
             "08.1/15,08.2/38,08.1/13,08.2/39,08.1/14,08.2/37,08.1/18,08.2/35,08.1/16|"
             "08.2/36,08.1/17,08.2/34,08.1/21,08.2/32,08.1/19,08.2/33,08.1/20,08.2/31|"
             "08.1/24,08.2/29,08.1/22,08.2/30,08.1/23,08.2/28,08.1/27,08.2/26,08.1/25"},
    {"08.4", "08.2/27,08.1/26,08.2/25,08.1/30,08.2/23,08.1/28,08.2/24,08.1/29,08.2/22|"
             "08.1/33,08.2/20,08.1/31,08.2/21,08.1/32,08.2/19,08.1/36,08.2/17,08.1/34|"
             "08.2/18,08.1/35,08.2/16,08.2/03,08.2/14,08.2/01,08.2/15,08.2/02,08.2/13|"
             "08.2/06,08.2/11,08.2/04,08.2/12,08.2/05,08.2/10,08.2/09,08.1/02,08.2/07"},
    {"09.1", "01-06|07-12|13-19|20-26|27-32|33-38|39-44"},
    {"09.2", "01-06|07-12|13-18|19-23|24-27"},
    {"09.3", "01-04|05-08|09-12|13-15|16-21|22-25"},
    {"09.4", "01-04|05-08|09-14|15-19|20-23"},
    {"10.1", "01-04|05-10|11-15|16,16,17,17,18,18"},
    {"10.2", "01-07|08-14|15-21|22-28|29-35|36-42"},
    {"10.3", "01-06|07-12|13-18|19-24|25-30"},
    {"10.4", "01-06|07-12|13-18|19-24|25-30"},
    {"11.1", "01-06|07-11|12-16|17-21|22-26|27-31"},
    {"11.2", "01-05|06-09|10,10,11,11,12,12"},
    {"11.3", "01-09|10-19|20-28|29-37|38-47|48-56|57-65"},
    {"11.4", "01-10|11-19|20-25|26-31|32-37|38-43|44-49"},
    {"12.1", "01,01,02,02,03,03|04-09|10-15|16-21|22-26"},
    {"12.2", "01-05|06-10|11-14|11-14"},
    {"12.3", "01-04|01-04|05-08|09-13|14-18|19-23"},
    {"12.4", "01-05|06-10|11-16|17-21|22-25|26-29"},
    {"13.1", "01-05|06-10|11-16|17,17,18-20|21-25"},
    {"13.2", "01-05|06,06,07-10|11,11,12-15|16-19"},
    {"13.3", "01-06|07-11|12-15|16-20"},
    {"13.4", "01-06|07-12|13-17"},
    {"14.1", "01-05|06-08|09-11|12-14|15-19|20-24"},
    {"14.2", "01-04|05-08|09-12|13-15|16-18"},
    {"14.3", "01-04|05-07|08-10|11-14|15-18|19-21"},
    {"14.4", "01-02|03-04|05-06|07-08"},
    {"15.1", "01-03|04-06|07-12|13-18"},
    {"15.2", "01-06|07-11|12-16"},
    {"15.3", "01,01,02,02|03,03,04,04|05,05,06,06|07,07,08,08|09,09,10,10|11,11,12,12"},
    {"15.4", "01,01,02,02|03,03,04,04|05-08|09-12|13-16"},
    {"16.1", "01-07|08-14|15-21|22-29"},
    {"16.2", "01-04|05-08|09-14"},
    {"16.3", "01-02|03|04|05|06|07|08-09|10|11|12-13"},
}};

// The targets of the whole table.
constexpr int kNegativeTops = 73;
// Pages are counted once each, however many of their hotspots have a negative top.
constexpr int kNegativeTopPages = 21;
constexpr int kLowestTop = -13;
constexpr int kNegativeLefts = 17;
constexpr int kLowestLeft = -5;
// Right and bottom limits are compared with left + width and top + height, one more than
// QRect::right() and QRect::bottom() return. The right limit equals the design width of the
// layer's panel, 430.
constexpr int kMaxRight = 430;
constexpr int kMaxBottom = 266;
constexpr int kInvisible = 1570;
constexpr int kMinWidth = 27, kMaxWidth = 226, kMinHeight = 35, kMaxHeight = 97;
// The medians are compared exactly although they are doubles. A median of integers is a whole or a
// half number, which a double holds without rounding.
constexpr double kMedianWidth = 68, kMedianHeight = 50;
// Serves twice: as the narrowest width found on the wide page, and as the threshold that hotspots
// of the other pages must stay below.
constexpr int kWidePageMinWidth = 179;
// Largest by area, 226 * 48 = 10848, not by width or height alone: other hotspots may be taller,
// up to 97.
const QSize kLargest(226, 48);
const QSize kLoudspeaker(17, 16);
// Unordered pairs within one page, summed over the pages; hotspots of different pages are not
// compared.
constexpr int kOverlappingPairs = 2783;
// The clip figures have to agree with the hotspot count. 1463 clips played at least once, plus 118
// second plays, plus 2 further plays of the one clip used three times, make 1583, which is the
// 1570 invisible hotspots and the 13 loudspeakers. Changing one of these figures normally means
// changing another.
constexpr int kDistinctClips = 1463;
constexpr int kClipsPlayedTwice = 118;
constexpr int kClipsPlayedThrice = 1;

const QString kWidePage = QStringLiteral("14.4");
const QString kLoudspeakerPage = QStringLiteral("16.3");
// Keep these in catalogue order. The check joins the list into one string and compares it with the
// pages in the order the sorted table yields them, so the same pages in another order would be
// reported.
const QStringList kNegativeLeftPages = {QStringLiteral("09.2"), QStringLiteral("09.3"),
                                        QStringLiteral("09.4"), QStringLiteral("10.2")};
// Its three uses can be found in the plans: the first and the second row of page 08.1 ("01-03" and
// "01-09"), and the last row of page 08.4.
const QString kTripleClip = QStringLiteral("08.1/02");

// A hotspot whose place, size and clip are known beforehand. The position is the 1-based place in
// the page's list, which decides what lies on top, and is independent of reading order: on page
// 01.1 the clip read first, 01.1/01, belongs to list position 5.
struct FixedRegion
{
    int position;
    QRect region;
    const char* clip;
};

const std::array<FixedRegion, 9> kPage011 = {{
    {1, QRect(251, 93, 46, 83), "01.1/04"},
    {2, QRect(196, 96, 46, 83), "01.1/05"},
    {3, QRect(140, 93, 46, 83), "01.1/06"},
    {4, QRect(198, 5, 41, 89), "01.1/02"},
    {5, QRect(251, -8, 41, 82), "01.1/01"},
    {6, QRect(142, -6, 42, 79), "01.1/03"},
    {7, QRect(279, 162, 55, 97), "01.1/07"},
    {8, QRect(201, 164, 55, 97), "01.1/08"},
    {9, QRect(120, 162, 55, 97), "01.1/09"},
}};
// Compared with the first hotspot in reading order, the rightmost of the top row, whatever its
// list position.
const QRect kFirstOf012(241, -7, 48, 66);
// Loudspeakers of page 16.3 in reading order.
const std::array<QPoint, 13> kLoudspeakers = {{{267, 12},
                                               {55, 12},
                                               {231, 43},
                                               {57, 69},
                                               {158, 88},
                                               {59, 113},
                                               {113, 142},
                                               {293, 170},
                                               {55, 168},
                                               {163, 191},
                                               {56, 215},
                                               {198, 238},
                                               {54, 243}}};

// Bounds coordinates and sizes alike. With it an edge such as left + width is at most 200000 and
// fits an int easily, but an area can reach 10000000000, so areas are computed in 64 bits.
constexpr int kMaxCoordinate = 100000;

// In column order, because parse() uses the 0-based column number as the index here. The header,
// toTsv() and the field numbers in parse() have to change together with this list.
const char* const kFieldNames[] = {"page", "position", "left", "top", "width", "height", "kind", "clip"};

// Gives the sort key of a page, its lesson number in the catalogue, or -1 for an unknown id, which
// puts such hotspots before those of the known pages.
int pageIndex(QStringView pageId)
{
    const PageRecord* page = PageCatalogue::findPage(pageId);
    return page == nullptr ? -1 : page->lesson;
}

// Strict decimal parser for one field: an optional minus sign, then one to six ASCII digits, with
// the bounds inclusive. Spaces, a plus sign and an empty field are refused. Leading zeros are
// accepted, so "007" reads as 7.
std::optional<int> parseInteger(QByteArrayView field, int low, int high)
{
    qsizetype i = 0;
    const bool negative = !field.isEmpty() && field[0] == '-';
    if (negative)
        i = 1;
    // The first test catches both an empty field and a lone "-". The limit of six digits keeps the
    // value at 999999 or less, so the multiplication below cannot overflow before the range is
    // checked.
    if (i == field.size() || field.size() - i > 6)
        return std::nullopt;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// Makes arbitrary file content fit for an error message: long fields are cut, and characters that
// do not print, such as control characters, become U+FFFD.
QString quoted(QByteArrayView field)
{
    constexpr qsizetype kShown = 24;
    // The cut is made in bytes, before decoding, and may split a multi-byte character; the decoder
    // then puts a replacement character at the end instead of failing.
    QString text = QString::fromUtf8(field.first(std::min(field.size(), kShown)));
    for (QChar& c : text) {
        if (!c.isPrint())
            c = QChar(0xFFFD);
    }
    if (field.size() > kShown)
        text += QStringLiteral("...");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString regionText(const QRect& r)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QString where(const Hotspot& h)
{
    return QStringLiteral("page %1, list position %2").arg(h.page).arg(h.position);
}

// Half-open extents: two regions overlap when their intersection has a positive area.
bool overlap(const QRect& a, const QRect& b)
{
    // Edges are computed as left + width because QRect::right() is one less. The strict comparison
    // leaves out regions that only touch: spans 0 to 10 and 10 to 20 give 10 < 10, which is false.
    return std::max(a.left(), b.left()) < std::min(a.left() + a.width(), b.left() + b.width()) &&
           std::max(a.top(), b.top()) < std::min(a.top() + a.height(), b.top() + b.height());
}

// Takes its list by value, since sorting must not disturb the caller's order.
double median(QList<int> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // An even count averages the two middle values, dividing by 2.0 to keep a half: 1, 2, 5, 9
    // gives 3.5. For an odd count the middle element is returned as it is.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

QString joinInts(const QList<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Puts the hotspots into catalogue page order and, within a page, into ascending list position.
// page(), toTsv() and the position check in checkHotspotTable() rely on this order, so the input
// may come in any order. Nothing is validated here; duplicates and unknown pages are refused in
// parse().
HotspotTable::HotspotTable(QList<Hotspot> hotspots)
{
    // Each hotspot's page is looked up once, not at every comparison: the table is read while
    // the program starts.
    struct Key
    {
        int page;
        int position;
        // Where the hotspot stood in the input. Only these small keys are moved about by the sort;
        // the hotspots themselves are moved once, afterwards.
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(hotspots.size()));
    for (qsizetype i = 0; i < hotspots.size(); ++i)
        keys.push_back({pageIndex(hotspots[i].page), hotspots[i].position, i});
    // Stable, so hotspots with an equal page and position keep their input order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.page != b.page ? a.page < b.page : a.position < b.position;
    });
    m_hotspots.reserve(hotspots.size());
    // Each index occurs exactly once among the keys, so no hotspot is moved from twice.
    for (const Key& key : keys)
        m_hotspots.append(std::move(hotspots[key.index]));
}

// Scans the whole table and copies the matches in table order, that is by list position. An id
// that no hotspot carries gives an empty list.
QList<Hotspot> HotspotTable::page(QStringView pageId) const
{
    QList<Hotspot> result;
    for (const Hotspot& h : m_hotspots) {
        if (h.page == pageId)
            result.append(h);
    }
    return result;
}

// Writes the form that parse() reads: the header, then one line per hotspot in table order, each
// ended by a newline. Values are not escaped, so a page or clip id must not contain a tab or a
// newline.
QByteArray HotspotTable::toTsv() const
{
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

// Reads the table strictly and stops at the first error, returning an empty table with a message
// that names the line and, where possible, the field. Only after the last line has passed are the
// hotspots handed to the constructor, which sorts them; a partly read table is not returned.
HotspotTableResult HotspotTable::parse(QByteArrayView text)
{
    const auto fail = [](int line, const QString& message) {
        return HotspotTableResult{{}, QStringLiteral("line %1: %2").arg(line).arg(message)};
    };
    // The field number is 0-based and is shown as the column's name from kFieldNames.
    const auto failField = [](int line, int field, const QString& message) {
        return HotspotTableResult{{},
                                  QStringLiteral("line %1, field %2: %3")
                                      .arg(line)
                                      .arg(QLatin1String(kFieldNames[field]), message)};
    };

    QList<Hotspot> hotspots;
    QHash<QString, int> lineOfEntry; // "page/position" -> line
    int lineNumber = 0;
    qsizetype start = 0;
    // The second condition lets empty input through once, so that it fails as a missing header
    // instead of passing as an empty table. A newline at the very end leaves start equal to the
    // size, so it does not count as an additional empty line.
    while (start < text.size() || lineNumber == 0) {
        ++lineNumber;
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        // Steps over the newline. When the last line has none, start ends up one past the size,
        // which still ends the loop.
        start = end + 1;
        // Accepts files with CRLF line ends; without this the header would not match and each clip
        // id would carry a trailing carriage return.
        if (line.endsWith('\r'))
            line.chop(1);

        if (lineNumber == 1) {
            // The header must match byte for byte, which also fixes the order of the columns. The
            // tabs are turned into spaces for the message only.
            if (line != QByteArrayView(kHeader))
                return fail(
                    1, QStringLiteral("expected the header '%1'")
                           .arg(QString::fromLatin1(kHeader).replace(QLatin1Char('\t'), QLatin1Char(' '))));
            continue;
        }

        QList<QByteArrayView> fields;
        qsizetype from = 0;
        // Stops after a ninth field, which is enough to know that there are too many, so an
        // overlong line is not split to its end. Adjacent tabs yield empty fields, which the
        // checks of the single columns then refuse.
        while (fields.size() <= 8) {
            const qsizetype tab = line.indexOf('\t', from);
            fields.append(line.sliced(from, (tab < 0 ? line.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
        if (fields.size() != 8) {
            // An empty line still yields one empty field, so it arrives here and gets a clearer
            // message than a field count of 1.
            if (line.isEmpty())
                return fail(lineNumber, QStringLiteral("empty line, expected 8 tab-separated fields"));
            return fail(lineNumber,
                        fields.size() > 8
                            ? QStringLiteral("more than 8 tab-separated fields")
                            : QStringLiteral("%1 tab-separated fields, expected 8").arg(fields.size()));
        }

        Hotspot h;
        h.page = QString::fromUtf8(fields[0]);
        // Looked up only to refuse unknown ids; the constructor fetches the lesson number for
        // sorting.
        const PageRecord* page = PageCatalogue::findPage(h.page);
        if (page == nullptr)
            return failField(lineNumber, 0, QStringLiteral("unknown page %1").arg(quoted(fields[0])));

        const std::optional<int> position = parseInteger(fields[1], 1, 999);
        if (!position)
            return failField(
                lineNumber, 1,
                QStringLiteral("%1 is not a list position from 1 to 999").arg(quoted(fields[1])));
        h.position = *position;

        std::array<int, 4> numbers{};
        for (int f = 2; f < 6; ++f) {
            // Columns 2 and 3 are left and top and may be negative, as some regions reach beyond
            // the panel. Columns 4 and 5 are width and height and must be at least 1, so a parsed
            // region is never empty.
            const bool size = f >= 4;
            const std::optional<int> value =
                parseInteger(fields[f], size ? 1 : -kMaxCoordinate, kMaxCoordinate);
            if (!value)
                return failField(lineNumber, f,
                                 QStringLiteral("%1 is not %2 from %3 to %4")
                                     .arg(quoted(fields[f]),
                                          size ? QStringLiteral("a size") : QStringLiteral("a coordinate"))
                                     .arg(size ? 1 : -kMaxCoordinate)
                                     .arg(kMaxCoordinate));
            numbers[f - 2] = *value;
        }
        h.region = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);

        if (fields[6] == "invisible")
            h.kind = HotspotKind::Invisible;
        else if (fields[6] == "loudspeaker")
            h.kind = HotspotKind::Loudspeaker;
        else
            return failField(
                lineNumber, 6,
                QStringLiteral("%1 is neither 'invisible' nor 'loudspeaker'").arg(quoted(fields[6])));

        h.clip = QString::fromUtf8(fields[7]);
        // The clip id is checked before the table is accepted because checkHotspotTable() later
        // cuts it by position into folder and number.
        if (!PageCatalogue::isClipId(h.clip))
            return failField(lineNumber, 7,
                             QStringLiteral("%1 is not a clip of a sound folder, such as '08.1/06'")
                                 .arg(quoted(fields[7])));

        // A list position may occur only once per page. The error points at the second occurrence
        // and quotes the line of the first, which is why the hash stores line numbers.
        const QString key = h.page + QLatin1Char('/') + QString::number(h.position);
        if (const auto previous = lineOfEntry.constFind(key); previous != lineOfEntry.cend())
            return failField(lineNumber, 1,
                             QStringLiteral("page %1 already has list position %2 (line %3)")
                                 .arg(h.page)
                                 .arg(h.position)
                                 .arg(*previous));
        lineOfEntry.insert(key, lineNumber);
        hotspots.append(h);
    }
    return {HotspotTable(std::move(hotspots)), {}};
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
    // Has to run before the file is opened, since the resource path can be resolved only once the
    // data is registered. Registering again on later calls does no harm.
    initEmbeddedData();
    return read(QString::fromLatin1(kEmbeddedPath));
}

// Groups a page's hotspots into rows from top to bottom, each read from right to left. On page
// 01.1 the tops -8, -6 and 5 form the first row: its opener has top -8 and height 82, so the row
// reaches down to 33. Top 93 opens the second row, which reaches down to 134.5, and top 162 the
// third. No hotspots give no rows, and each row has at least one.
QList<QList<Hotspot>> readingRows(QList<Hotspot> pageHotspots)
{
    // Ascending tops make the opener the highest hotspot of its row. At equal tops the one further
    // right comes first and becomes the opener, whose height then sets the row's limit.
    std::stable_sort(pageHotspots.begin(), pageHotspots.end(), [](const Hotspot& a, const Hotspot& b) {
        return a.region.top() != b.region.top() ? a.region.top() < b.region.top()
                                                : a.region.left() > b.region.left();
    });
    QList<QList<Hotspot>> rows;
    QRect opener;
    for (const Hotspot& h : pageHotspots) {
        // Doubled, so that half of an odd height stays exact.
        if (rows.isEmpty() || 2 * qint64(h.region.top()) > 2 * qint64(opener.top()) + opener.height()) {
            rows.append(QList<Hotspot>());
            opener = h.region;
        }
        rows.last().append(h);
    }
    for (QList<Hotspot>& row : rows) {
        // Orders by horizontal centre, not by left edge, so that differing widths do not upset the
        // order. Twice the centre, 2 * left + width, avoids halves. In the first row of page 01.1
        // positions 5, 4 and 6 give 543, 437 and 326, hence clips 01, 02 and 03.
        std::stable_sort(row.begin(), row.end(), [](const Hotspot& a, const Hotspot& b) {
            return 2 * qint64(a.region.left()) + a.region.width() >
                   2 * qint64(b.region.left()) + b.region.width();
        });
    }
    return rows;
}

// Searches from the end because the latest hotspot lies on top. The pointer refers into the
// caller's list and holds only while that list exists unchanged; null means that no region takes
// the point. QRect::contains() leaves out left + width and top + height, in line with overlap().
const Hotspot* hotspotAt(const QList<Hotspot>& pageHotspots, QPoint point)
{
    for (auto it = pageHotspots.crbegin(); it != pageHotspots.crend(); ++it) {
        if (it->region.contains(point))
            return &*it;
    }
    return nullptr;
}

// Expands a page's plan into full clip ids, one list per row, in the shape that readingRows()
// gives for the hotspots. A page without a plan yields no rows.
QList<QStringList> expectedClipRows(QStringView pageId)
{
    const auto plan = std::find_if(kPlans.begin(), kPlans.end(),
                                   [&](const PagePlan& p) { return pageId == QLatin1String(p.page); });
    if (plan == kPlans.end())
        return {};
    const QString folder = PageCatalogue::soundFolder(pageId);
    QList<QStringList> rows;
    for (const QString& rowText : QString::fromLatin1(plan->clips).split(QLatin1Char('|'))) {
        QStringList row;
        for (const QString& entry : rowText.split(QLatin1Char(','))) {
            // An id with a folder is taken as it stands; pages 08.3 and 08.4 use this to play
            // clips from the folders of 08.1 and 08.2.
            if (entry.contains(QLatin1Char('/'))) {
                row.append(entry);
                continue;
            }
            // A single number is treated as a range of one. "04-06" on page 01.1 becomes 01.1/04,
            // 01.1/05 and 01.1/06, both ends included.
            const qsizetype dash = entry.indexOf(QLatin1Char('-'));
            const int first = entry.left(dash < 0 ? entry.size() : dash).toInt();
            const int last = dash < 0 ? first : entry.mid(dash + 1).toInt();
            for (int n = first; n <= last; ++n)
                row.append(PageCatalogue::clipId(folder, n));
        }
        rows.append(row);
    }
    return rows;
}

QList<Hotspot> givenHotspotsOf011()
{
    QList<Hotspot> hotspots;
    for (const FixedRegion& f : kPage011)
        hotspots.append(Hotspot{QStringLiteral("01.1"), f.position, f.region, HotspotKind::Invisible,
                                QLatin1String(f.clip)});
    return hotspots;
}

QRect givenFirstRegionOf012()
{
    return kFirstOf012;
}

// Joins the known corners with the one common size, in reading order. That order explains why the
// corner at top 170 precedes the one at 168: both are in one row, and 293 lies further right than
// 55.
QList<QRect> givenLoudspeakerRegions()
{
    QList<QRect> regions;
    for (const QPoint& p : kLoudspeakers)
        regions.append(QRect(p, kLoudspeaker));
    return regions;
}

// Gathers the figures in one pass over the table, then counts overlaps page by page and clips by
// number of uses. It judges nothing; checkHotspotTable() compares the result with the expected
// figures.
HotspotStatistics hotspotStatistics(const HotspotTable& table)
{
    HotspotStatistics s;
    const QList<Hotspot>& all = table.hotspots();
    s.hotspots = int(all.size());
    QList<int> widths, heights;
    QHash<QString, int> uses;
    // Below any possible area, so the first hotspot always sets the largest. The strict comparison
    // further down keeps the earliest one in table order when areas are equal.
    qint64 largestArea = -1;
    bool first = true;
    for (const Hotspot& h : all) {
        const QRect& r = h.region;
        const int right = r.left() + r.width(), bottom = r.top() + r.height();
        // The bounds start from the first hotspot instead of zero; otherwise a table whose regions
        // all lie right of 0 would report a left bound of 0.
        if (first) {
            s.minLeft = r.left();
            s.minTop = r.top();
            s.maxRight = right;
            s.maxBottom = bottom;
            first = false;
        }
        s.minLeft = std::min(s.minLeft, r.left());
        s.minTop = std::min(s.minTop, r.top());
        s.maxRight = std::max(s.maxRight, right);
        s.maxBottom = std::max(s.maxBottom, bottom);
        if (r.top() < 0) {
            ++s.negativeTops;
            // Added at the first hit, so the pages stay in table order without repeats. The check
            // of the pages reaching past the left edge depends on that order.
            if (!s.negativeTopPages.contains(h.page))
                s.negativeTopPages.append(h.page);
        }
        if (r.left() < 0) {
            ++s.negativeLefts;
            if (!s.negativeLeftPages.contains(h.page))
                s.negativeLeftPages.append(h.page);
        }
        if (h.kind == HotspotKind::Loudspeaker) {
            ++s.loudspeakers;
            if (!s.loudspeakerSizes.contains(r.size()))
                s.loudspeakerSizes.append(r.size());
        } else {
            // Width and height figures cover invisible hotspots only; the 17 x 16 loudspeakers
            // would otherwise become the minimum and shift the medians.
            ++s.invisible;
            widths.append(r.width());
            heights.append(r.height());
        }
        // Holds the narrowest and the widest hotspot of each page, of either kind; the first
        // hotspot of a page sets both ends.
        auto range = s.widthRangeByPage.find(h.page);
        if (range == s.widthRangeByPage.end())
            s.widthRangeByPage.insert(h.page, {r.width(), r.width()});
        else
            *range = {std::min(range->first, r.width()), std::max(range->second, r.width())};
        const qint64 area = qint64(r.width()) * r.height();
        if (area > largestArea) {
            largestArea = area;
            s.largestPage = h.page;
            s.largestSize = r.size();
        }
        ++uses[h.clip];
    }
    // Without an invisible hotspot there is no smallest or largest element to dereference, so the
    // size figures keep their initial values.
    if (!widths.isEmpty()) {
        s.minWidth = *std::min_element(widths.begin(), widths.end());
        s.maxWidth = *std::max_element(widths.begin(), widths.end());
        s.minHeight = *std::min_element(heights.begin(), heights.end());
        s.maxHeight = *std::max_element(heights.begin(), heights.end());
        s.medianWidth = median(widths);
        s.medianHeight = median(heights);
    }

    // Goes by the catalogue, not by the table, so that a page without hotspots still gets an entry
    // of 0 pairs and shows up among the pages without overlaps.
    for (const PageRecord& page : PageCatalogue::pages()) {
        const QList<Hotspot> hs = table.page(page.pageId);
        int pairs = 0;
        for (qsizetype i = 0; i < hs.size(); ++i) {
            // Starting at i + 1 counts each pair once and leaves out a hotspot paired with itself.
            for (qsizetype j = i + 1; j < hs.size(); ++j)
                pairs += overlap(hs[i].region, hs[j].region) ? 1 : 0;
        }
        s.overlapsByPage.insert(page.pageId, pairs);
        s.overlappingPairs += pairs;
    }

    s.distinctClips = int(uses.size());
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        // Turns the uses per clip round into clips per number of uses: three clips used once and
        // one used twice give 1 -> 3 and 2 -> 1.
        ++s.clipsByUseCount[it.value()];
        if (it.value() >= 3)
            s.clipsPlayedThreeTimesOrMore.append(it.key());
    }
    // The clips come out of a hash in no fixed order; sorting makes the report and the comparison
    // with the expected clip repeatable.
    s.clipsPlayedThreeTimesOrMore.sort();
    return s;
}

// Formats the figures one per line, with no newline at the end and no comparison with the expected
// values.
QString describeStatistics(const HotspotStatistics& s)
{
    QStringList lines;
    lines << QStringLiteral("hotspots: %1 (%2 invisible, %3 loudspeakers)")
                 .arg(s.hotspots)
                 .arg(s.invisible)
                 .arg(s.loudspeakers);
    lines << QStringLiteral("bounds: left >= %1, top >= %2, right <= %3, bottom <= %4")
                 .arg(s.minLeft)
                 .arg(s.minTop)
                 .arg(s.maxRight)
                 .arg(s.maxBottom);
    lines << QStringLiteral("negative tops: %1 hotspots on %2 pages (%3)")
                 .arg(s.negativeTops)
                 .arg(s.negativeTopPages.size())
                 .arg(s.negativeTopPages.join(QStringLiteral(", ")));
    lines << QStringLiteral("negative lefts: %1 hotspots on %2 pages (%3)")
                 .arg(s.negativeLefts)
                 .arg(s.negativeLeftPages.size())
                 .arg(s.negativeLeftPages.join(QStringLiteral(", ")));
    lines << QStringLiteral("invisible widths: %1 to %2, median %3")
                 .arg(s.minWidth)
                 .arg(s.maxWidth)
                 .arg(s.medianWidth);
    lines << QStringLiteral("invisible heights: %1 to %2, median %3")
                 .arg(s.minHeight)
                 .arg(s.maxHeight)
                 .arg(s.medianHeight);
    QStringList sizes;
    for (const QSize& size : s.loudspeakerSizes)
        sizes << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    lines << QStringLiteral("loudspeaker sizes: %1").arg(sizes.join(QStringLiteral(", ")));
    // A table without the wide page gives the pair 0, 0 here, not an error.
    const auto wide = s.widthRangeByPage.value(kWidePage);
    lines << QStringLiteral("page %1 widths: %2 to %3").arg(kWidePage).arg(wide.first).arg(wide.second);
    lines << QStringLiteral("largest: %1 x %2 on page %3")
                 .arg(s.largestSize.width())
                 .arg(s.largestSize.height())
                 .arg(s.largestPage);
    QStringList bare;
    for (auto it = s.overlapsByPage.cbegin(); it != s.overlapsByPage.cend(); ++it) {
        if (it.value() == 0)
            bare << it.key();
    }
    lines << QStringLiteral("overlapping pairs: %1; pages without any: %2")
                 .arg(s.overlappingPairs)
                 .arg(bare.isEmpty() ? QStringLiteral("none") : bare.join(QStringLiteral(", ")));
    QStringList useCounts;
    // The key is the number of uses and the value the number of clips, hence the swapped
    // arguments.
    for (auto it = s.clipsByUseCount.cbegin(); it != s.clipsByUseCount.cend(); ++it)
        useCounts << QStringLiteral("%1 played %2x").arg(it.value()).arg(it.key());
    lines << QStringLiteral("distinct clips: %1 (%2); played three times or more: %3")
                 .arg(s.distinctClips)
                 .arg(useCounts.join(QStringLiteral(", ")))
                 .arg(s.clipsPlayedThreeTimesOrMore.isEmpty()
                          ? QStringLiteral("none")
                          : s.clipsPlayedThreeTimesOrMore.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

// Compares the table with the catalogue, the clip plans, the known regions and the expected
// figures, and returns one message per deviation. An empty list means that the table matches. It
// carries on after a deviation, so one wrong hotspot can appear in several messages, for instance
// for its own size and in the totals.
QStringList checkHotspotTable(const HotspotTable& table)
{
    QStringList v;
    // The parameters are generic so that counts, medians and joined page lists can share this
    // check; a message is added only when the values differ.
    const auto expectFigure = [&v](const QString& what, auto actual, auto expected) {
        if (actual != expected)
            v << QStringLiteral("%1: %2, expected %3").arg(what).arg(actual).arg(expected);
    };

    for (const PageRecord& page : PageCatalogue::pages()) {
        const QList<Hotspot> hs = table.page(page.pageId);
        const QString name = QStringLiteral("page %1").arg(page.pageId);
        if (hs.size() != page.hotspotCount)
            v << QStringLiteral("%1: %2 hotspots, expected %3")
                     .arg(name)
                     .arg(hs.size())
                     .arg(page.hotspotCount);
        // The list is sorted by position, so the first mismatch shows the gap: 1, 2, 4 reports 3
        // as missing. The loop then stops, because the positions after a gap would mismatch as
        // well.
        for (qsizetype i = 0; i < hs.size(); ++i) {
            if (hs[i].position != i + 1) {
                v << QStringLiteral("%1: list position %2 is missing").arg(name).arg(i + 1);
                break;
            }
        }
        const HotspotKind kind =
            page.pageId == kLoudspeakerPage ? HotspotKind::Loudspeaker : HotspotKind::Invisible;
        for (const Hotspot& h : hs) {
            if (h.kind != kind)
                v << QStringLiteral("%1: %2, expected %3")
                         .arg(where(h),
                              h.kind == HotspotKind::Loudspeaker ? QStringLiteral("a loudspeaker")
                                                                 : QStringLiteral("an invisible hotspot"),
                              kind == HotspotKind::Loudspeaker ? QStringLiteral("a loudspeaker")
                                                               : QStringLiteral("an invisible hotspot"));
        }

        const QList<QList<Hotspot>> rows = readingRows(hs);
        const QList<QStringList> expected = expectedClipRows(page.pageId);
        QList<int> sizes, expectedSizes;
        for (const auto& row : rows)
            sizes << int(row.size());
        for (const auto& row : expected)
            expectedSizes << int(row.size());
        // The row lengths have to agree first. Only then is expected[r][p] in range for each
        // hotspot below, and a hotspot that slipped into a neighbouring row gives one message
        // instead of a wrong clip for each one after it.
        if (sizes != expectedSizes) {
            qsizetype r = 0;
            // Finds the first row that differs. With lengths 3, 4 against 3, 3, 1 it stops at
            // index 1 and reports row 2; when one list is merely shorter, it stops just past its
            // end.
            while (r < sizes.size() && r < expectedSizes.size() && sizes[r] == expectedSizes[r])
                ++r;
            v << QStringLiteral("%1, row %2: rows of %3 hotspots in reading order, expected %4")
                     .arg(name)
                     .arg(r + 1)
                     .arg(joinInts(sizes), joinInts(expectedSizes));
        } else {
            for (qsizetype r = 0; r < rows.size(); ++r) {
                for (qsizetype p = 0; p < rows[r].size(); ++p) {
                    const Hotspot& h = rows[r][p];
                    if (h.clip != expected[r][p])
                        v << QStringLiteral(
                                 "%1, row %2, position %3 (list position %4): plays %5, expected %6")
                                 .arg(name)
                                 .arg(r + 1)
                                 .arg(p + 1)
                                 .arg(h.position)
                                 .arg(h.clip, expected[r][p]);
                }
            }
        }

        if (page.pageId == u"01.1") {
            for (const FixedRegion& f : kPage011) {
                const auto h = std::find_if(hs.cbegin(), hs.cend(),
                                            [&](const Hotspot& x) { return x.position == f.position; });
                // A position that is not there is skipped, since the count and position checks
                // above already report the gap.
                if (h != hs.cend() && (h->region != f.region || h->clip != QLatin1String(f.clip)))
                    v << QStringLiteral("%1: %2 playing %3, expected %4 playing %5")
                             .arg(where(*h), regionText(h->region), h->clip, regionText(f.region),
                                  QLatin1String(f.clip));
            }
        } else if (page.pageId == u"01.2") {
            // rows[0][0] exists whenever there are rows, because readingRows() creates a row only
            // together with its first hotspot.
            if (!rows.isEmpty() && rows[0][0].region != kFirstOf012)
                v << QStringLiteral("%1, row 1, position 1: %2, expected %3")
                         .arg(name, regionText(rows[0][0].region), regionText(kFirstOf012));
        } else if (page.pageId == kLoudspeakerPage) {
            // Runs on through all the rows, since the known corners form one flat list in reading
            // order.
            qsizetype i = 0;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                for (qsizetype p = 0; p < rows[r].size(); ++p, ++i) {
                    // Hotspots beyond the known corners are compared with a region at 0, 0, so
                    // that an excess of them does not index past the array.
                    const QRect want(i < qsizetype(kLoudspeakers.size()) ? kLoudspeakers[i] : QPoint(),
                                     kLoudspeaker);
                    if (rows[r][p].region != want)
                        v << QStringLiteral("%1, row %2, position %3: %4, expected %5")
                                 .arg(name)
                                 .arg(r + 1)
                                 .arg(p + 1)
                                 .arg(regionText(rows[r][p].region), regionText(want));
                }
            }
        }
    }

    const HotspotStatistics s = hotspotStatistics(table);
    // These limits are tested per hotspot so that the message can name the offender. The
    // comparisons after the loop also require the extreme values to be reached, which limits alone
    // would not show.
    for (const Hotspot& h : table.hotspots()) {
        const QRect& r = h.region;
        if (r.left() + r.width() > kMaxRight)
            v << QStringLiteral("%1: right edge %2, at most %3")
                     .arg(where(h))
                     .arg(r.left() + r.width())
                     .arg(kMaxRight);
        if (r.top() + r.height() > kMaxBottom)
            v << QStringLiteral("%1: bottom edge %2, at most %3")
                     .arg(where(h))
                     .arg(r.top() + r.height())
                     .arg(kMaxBottom);
        if (r.top() < kLowestTop)
            v << QStringLiteral("%1: top %2, at least %3").arg(where(h)).arg(r.top()).arg(kLowestTop);
        if (r.left() < kLowestLeft)
            v << QStringLiteral("%1: left %2, at least %3").arg(where(h)).arg(r.left()).arg(kLowestLeft);
        if (r.left() < 0 && !kNegativeLeftPages.contains(h.page))
            v << QStringLiteral("%1: left %2 reaches past the panel's left edge").arg(where(h)).arg(r.left());
        if (h.kind == HotspotKind::Loudspeaker && r.size() != kLoudspeaker)
            v << QStringLiteral("%1: a loudspeaker of %2 x %3, expected 17 x 16")
                     .arg(where(h))
                     .arg(r.width())
                     .arg(r.height());
        if (h.kind == HotspotKind::Invisible) {
            if (r.width() < kMinWidth || r.width() > kMaxWidth || r.height() < kMinHeight ||
                r.height() > kMaxHeight)
                v << QStringLiteral("%1: size %2 x %3, outside %4..%5 x %6..%7")
                         .arg(where(h))
                         .arg(r.width())
                         .arg(r.height())
                         .arg(kMinWidth)
                         .arg(kMaxWidth)
                         .arg(kMinHeight)
                         .arg(kMaxHeight);
            // The two conditions must agree, which tests both directions at once: a width of 180
            // on another page is reported, and so is a width of 150 on the wide page.
            if ((h.page == kWidePage) != (r.width() >= kWidePageMinWidth))
                v << QStringLiteral("%1: width %2; only page %3's hotspots are %4 or wider, all of them")
                         .arg(where(h))
                         .arg(r.width())
                         .arg(kWidePage)
                         .arg(kWidePageMinWidth);
        }
        // Any area of 10848 or more must be the largest size itself on the wide page, where
        // several hotspots may have it. The 64-bit product is needed because parsed sizes may go
        // up to 100000 each way.
        if (qint64(r.width()) * r.height() >= qint64(kLargest.width()) * kLargest.height() &&
            !(h.page == kWidePage && r.size() == kLargest))
            v << QStringLiteral("%1: %2 x %3, not smaller than page %4's largest %5 x %6")
                     .arg(where(h))
                     .arg(r.width())
                     .arg(r.height())
                     .arg(kWidePage)
                     .arg(kLargest.width())
                     .arg(kLargest.height());
    }
    expectFigure(QStringLiteral("hotspots reaching above the panel"), s.negativeTops, kNegativeTops);
    expectFigure(QStringLiteral("pages with hotspots reaching above the panel"), s.negativeTopPages.size(),
                 kNegativeTopPages);
    expectFigure(QStringLiteral("lowest top"), s.minTop, kLowestTop);
    expectFigure(QStringLiteral("hotspots reaching past the left edge"), s.negativeLefts, kNegativeLefts);
    // Compares the pages themselves, not just their number, as one joined string in table order.
    expectFigure(QStringLiteral("pages with hotspots reaching past the left edge"),
                 s.negativeLeftPages.join(QStringLiteral(", ")),
                 kNegativeLeftPages.join(QStringLiteral(", ")));
    expectFigure(QStringLiteral("lowest left"), s.minLeft, kLowestLeft);
    expectFigure(QStringLiteral("invisible hotspots"), s.invisible, kInvisible);
    expectFigure(QStringLiteral("narrowest invisible hotspot"), s.minWidth, kMinWidth);
    expectFigure(QStringLiteral("widest invisible hotspot"), s.maxWidth, kMaxWidth);
    expectFigure(QStringLiteral("lowest invisible hotspot"), s.minHeight, kMinHeight);
    expectFigure(QStringLiteral("highest invisible hotspot"), s.maxHeight, kMaxHeight);
    expectFigure(QStringLiteral("median width"), s.medianWidth, kMedianWidth);
    expectFigure(QStringLiteral("median height"), s.medianHeight, kMedianHeight);
    const auto wide = s.widthRangeByPage.value(kWidePage);
    expectFigure(QStringLiteral("page %1's narrowest").arg(kWidePage), wide.first, kWidePageMinWidth);
    expectFigure(QStringLiteral("page %1's widest").arg(kWidePage), wide.second, kMaxWidth);
    if (s.largestPage != kWidePage || s.largestSize != kLargest)
        v << QStringLiteral("largest hotspot: %1 x %2 on page %3, expected %4 x %5 on page %6")
                 .arg(s.largestSize.width())
                 .arg(s.largestSize.height())
                 .arg(s.largestPage)
                 .arg(kLargest.width())
                 .arg(kLargest.height())
                 .arg(kWidePage);

    expectFigure(QStringLiteral("overlapping pairs"), s.overlappingPairs, kOverlappingPairs);
    for (auto it = s.overlapsByPage.cbegin(); it != s.overlapsByPage.cend(); ++it) {
        // The two rules are opposites: on the loudspeaker page no regions may overlap, while every
        // other page of the catalogue must have at least one overlapping pair.
        if (it.key() == kLoudspeakerPage && it.value() != 0)
            v << QStringLiteral("page %1: loudspeakers overlap (%2 pairs), expected none")
                     .arg(it.key())
                     .arg(it.value());
        else if (it.key() != kLoudspeakerPage && it.value() == 0)
            v << QStringLiteral("page %1: no overlapping regions").arg(it.key());
    }

    // Clip numbers in use per sound folder. An id such as 08.1/06 is cut into its first four
    // characters, the folder, and its last two, the number; this depends on the fixed form of clip
    // ids. The folder counts, not the page, so clips that pages 08.3 and 08.4 borrow are credited
    // to 08.1 and 08.2.
    QHash<QString, QSet<int>> numbers;
    for (const Hotspot& h : table.hotspots())
        numbers[h.clip.left(4)].insert(h.clip.right(2).toInt());
    for (const QString& folder : PageCatalogue::soundFolders()) {
        const QSet<int> used = numbers.value(folder);
        // Leaving early also keeps max_element() below from being dereferenced on an empty set.
        if (used.isEmpty()) {
            v << QStringLiteral("sound folder %1: no hotspot plays any of its clips").arg(folder);
            continue;
        }
        const int highest = *std::max_element(used.begin(), used.end());
        // Looks for gaps under the highest number in use: with 1, 2 and 4 used, 3 is reported.
        // Unused clips above the highest number cannot be noticed here.
        for (int n = 1; n < highest; ++n) {
            if (!used.contains(n))
                v << QStringLiteral("sound folder %1: no hotspot plays %2, below its highest %3")
                         .arg(folder, PageCatalogue::clipId(folder, n))
                         .arg(highest);
        }
    }
    expectFigure(QStringLiteral("distinct clips"), s.distinctClips, kDistinctClips);
    // A use count that does not occur reads as 0 and is then reported as a deviation.
    expectFigure(QStringLiteral("clips played by two hotspots"), s.clipsByUseCount.value(2),
                 kClipsPlayedTwice);
    expectFigure(QStringLiteral("clips played by three hotspots"), s.clipsByUseCount.value(3),
                 kClipsPlayedThrice);
    // Names the clip as well as counting it, and also catches clips played four times or more,
    // which the count for exactly three leaves out.
    expectFigure(QStringLiteral("clips played three times or more"),
                 s.clipsPlayedThreeTimesOrMore.join(QStringLiteral(", ")), kTripleClip);
    return v;
}

} // namespace saboq
