// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotplaces.h"
#include "primerdata/builtingeometry.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"

#include <QTest>
#include <algorithm>
#include <climits>

using namespace saboq;

namespace {

// One row of each kind, written exactly as toTsv() writes it, with a line break after the last
// row. The round trip compares the bytes, so any change in spacing or field order here fails it.
const QByteArray kTwoRows = QByteArray(HotspotTable::kHeader) +
                            "\n"
                            "01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/04\n"
                            "16.3\t2\t267\t12\t17\t16\tloudspeaker\t17.3/01\n";

// The ways a replacement table can go wrong, applied to the real one.
void damage(QList<Hotspot>& all, const QString& how)
{
    // A name that matches no branch leaves the table whole, and the test then finds no violation
    // to match.
    if (how == "row broken") {
        // Just below the next row's opener, so that it joins that row whatever the geometry.
        int openerTop = INT_MAX;
        // Row 4 has seven places. The smallest top among them belongs to its opener, which need
        // not be the first place in reading order, since places run from right to left.
        for (int p = 1; p <= 7; ++p)
            openerTop = std::min(openerTop, inReadingPlace(all, "09.1", 4, p)->region.top());
        // Moved after the loop, because a lookup by reading place depends on the regions as they
        // stand. Row 3 drops to 6 hotspots and row 4 grows to 8.
        inReadingPlace(all, "09.1", 3, 1)->region.moveTop(openerTop + 1);
    } else if (how == "clips swapped") {
        // Both places are looked up before anything changes. Swapping clips leaves the regions
        // alone, so the rows still read the same hotspots in the same order.
        Hotspot* a = inReadingPlace(all, "05.1", 2, 1);
        Hotspot* b = inReadingPlace(all, "05.1", 2, 2);
        std::swap(a->clip, b->clip);
    } else if (how == "departure of 08.1 lost") {
        // Place 8 should play clip 18. These two values make the row run on evenly through 17 and
        // 18 and so lose the jump.
        inReadingPlace(all, "08.1", 3, 8)->clip = "08.1/17";
        inReadingPlace(all, "08.1", 3, 9)->clip = "08.1/18";
    } else if (how == "past the right edge") {
        Hotspot* h = inReadingPlace(all, "03.2", 2, 1);
        // Makes left + width equal 431, one past the limit of 430. With left 100, for example, the
        // width becomes 331. QRect::right() would give 430 here, as it names the last column
        // inside.
        h->region.setWidth(431 - h->region.left());
    } else if (how == "hotspot missing") {
        all.removeIf([](const Hotspot& h) { return h.page == "13.3" && h.position == 20; });
    } else if (how == "given page moved") {
        // One pixel is enough: page 01.1 is compared with given figures, so a left edge of 252 in
        // place of 251 must be reported.
        atListPosition(all, "01.1", 5)->region.translate(1, 0);
    } else if (how == "loudspeaker made invisible") {
        atListPosition(all, "16.3", 1)->kind = HotspotKind::Invisible;
    } else if (how == "left edge on another page") {
        // moveLeft keeps the width, so the region now starts two pixels left of the panel.
        inReadingPlace(all, "05.1", 2, 7)->region.moveLeft(-2);
    } else if (how == "clip never played") {
        // This place is the one that plays 11.3/05. Once it plays 11.3/04, the clip stays valid
        // but 11.3/05 has no hotspot left.
        inReadingPlace(all, "10.3", 1, 5)->clip = "11.3/04";
    } else if (how == "loudspeakers overlap") {
        inReadingPlace(all, "16.3", 1, 2)->region.moveTo(260, 12);
    } else if (how == "too wide off page 14.4") {
        Hotspot* h = inReadingPlace(all, "15.2", 1, 1);
        // setLeft keeps the right edge and changes the width. QRect's width is right - left + 1,
        // so this makes 180: with right 400, left becomes 221.
        h->region.setLeft(h->region.right() - 179);
    }
}

} // namespace

// The table is loaded once and shared. Slots ending in _data supply the rows for the slot of the
// same name, and the rows that damage the table work on copies of its list.
class TestHotspots final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void embeddedTable_passesEveryRule();
    void givenPage011_readsInItsRows();
    void givenLoudspeakers_playFolder173InReadingOrder();
    void readingPlace_playsClip_data();
    void readingPlace_playsClip();
    void rows_openByHalfTheOpenersHeight_data();
    void rows_openByHalfTheOpenersHeight();
    void hotspotAt_latestContainingWins_data();
    void hotspotAt_latestContainingWins();
    void checker_namesTheBrokenRule_data();
    void checker_namesTheBrokenRule();
    void checker_ignoresListOrder();
    void parser_readsWhatItWrites();
    void parser_rejectsDamage_data();
    void parser_rejectsDamage();
    void parser_survivesTruncation();

private:
    // Set by initTestCase and read by the tests, which don't write to it.
    HotspotTable m_table;
};

void TestHotspots::initTestCase()
{
    // A failure here stops the whole run, as Qt Test skips the other tests when initTestCase
    // fails.
    const HotspotTableResult embedded = HotspotTable::readEmbedded();
    QVERIFY2(embedded.ok(), qPrintable(embedded.error));
    m_table = embedded.table;
}

void TestHotspots::embeddedTable_passesEveryRule()
{
    // The damage tests lean on this one: because the untouched table has no violations, whatever
    // they find comes from the damage.
    const QStringList violations = checkHotspotTable(m_table);
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));
    QCOMPARE(m_table.hotspots().size(), PageCatalogue::kHotspotCount);
}

void TestHotspots::givenPage011_readsInItsRows()
{
    const QList<Hotspot> page = m_table.page(u"01.1");
    // Compares the list order as well as the contents, since list position matters on this page.
    QCOMPARE(page, givenHotspotsOf011());
    const QList<QList<Hotspot>> rows = readingRows(page);
    QList<QList<int>> positions;
    for (const auto& row : rows) {
        positions.append(QList<int>());
        for (const Hotspot& h : row)
            positions.last().append(h.position);
    }
    // Rows run from top to bottom and each row from right to left, so list position and reading
    // order differ. Hotspot 5 is fifth in the list but opens the page, its top lying at -8, while
    // hotspot 1 starts at 93.
    QCOMPARE(positions, (QList<QList<int>>{{5, 4, 6}, {1, 2, 3}, {7, 8, 9}}));
    // rows[0][2] is hotspot 6, the third place of the first row, and it plays the third clip of
    // 01.1.
    QCOMPARE(PageCatalogue::clipPath(rows[0][2].clip), "Muallim(sound)\\01.1\\01.03.mp3");
}

void TestHotspots::givenLoudspeakers_playFolder173InReadingOrder()
{
    const QList<QList<Hotspot>> rows = readingRows(m_table.page(u"16.3"));
    const QList<QRect> given = givenLoudspeakerRegions();
    QList<int> sizes;
    // Runs across all the rows without restarting, so it counts loudspeakers in the reading order
    // of the whole page.
    int k = 0;
    for (const auto& row : rows) {
        sizes.append(int(row.size()));
        for (const Hotspot& h : row) {
            QCOMPARE(h.kind, HotspotKind::Loudspeaker);
            QCOMPARE(h.region, given[k]);
            // The region above uses k before it is raised and the clip uses it after, because
            // regions count from 0 and clips from 1: the first loudspeaker has region 0 and clip
            // 1. Swapping the two checks would break the pairing.
            QCOMPARE(h.clip, PageCatalogue::clipId(u"17.3", ++k));
        }
    }
    // The sizes add up to 13, so a loudspeaker that slipped into a neighbouring row would show
    // here even if the order stayed right.
    QCOMPARE(sizes, (QList<int>{2, 1, 1, 1, 1, 1, 2, 1, 1, 2}));
}

void TestHotspots::readingPlace_playsClip_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("path");
    // File names follow more than one pattern: folder 01.2 gives 02.01.mp3, while folder 01.3
    // repeats its whole name in 01.3.01.mp3.
    QTest::newRow("01.2 first, given") << "01.2" << 1 << 1 << "Muallim(sound)\\01.2\\02.01.mp3";
    QTest::newRow("01.3 first") << "01.3" << 1 << 1 << "Muallim(sound)\\01.3\\01.3.01.mp3";
    QTest::newRow("03.4 first") << "03.4" << 1 << 1 << "Muallim(sound)\\03.4\\03.4.01.mp3";
    QTest::newRow("08.1 row 1 repeats row 2") << "08.1" << 1 << 2 << "Muallim(sound)\\08.1\\08.1.02.mp3";
    // Place 8 plays clip 18. This is the jump that the damage named "departure of 08.1 lost" takes
    // away.
    QTest::newRow("08.1 row 3 position 8") << "08.1" << 3 << 8 << "Muallim(sound)\\08.1\\08.1.18.mp3";
    QTest::newRow("08.2 row 3 position 3") << "08.2" << 3 << 3 << "Muallim(sound)\\08.2\\08.2.22.mp3";
    // Pages 08.3 and 08.4 have no folder of their own in these rows: they replay clips from 08.1
    // and 08.2.
    QTest::newRow("08.3 first") << "08.3" << 1 << 1 << "Muallim(sound)\\08.1\\08.1.06.mp3";
    QTest::newRow("08.4 last") << "08.4" << 4 << 9 << "Muallim(sound)\\08.2\\08.2.07.mp3";
    QTest::newRow("08.4 third clip of 08.1/02") << "08.4" << 4 << 8 << "Muallim(sound)\\08.1\\08.1.02.mp3";
    // From page 09.1 on, these rows take their clips from the folder one unit higher: 09.1 plays
    // 10.1, and 15.4 plays 16.4.
    QTest::newRow("09.1 first") << "09.1" << 1 << 1 << "Muallim(sound)\\10.1\\10.1.01.mp3";
    QTest::newRow("10.1 row 4 pair") << "10.1" << 4 << 2 << "Muallim(sound)\\11.1\\11.1.16.mp3";
    QTest::newRow("11.3 last") << "11.3" << 7 << 9 << "Muallim(sound)\\12.3\\12.3.65.mp3";
    QTest::newRow("12.2 row 4 under row 3") << "12.2" << 4 << 1 << "Muallim(sound)\\13.2\\13.2.11.mp3";
    QTest::newRow("12.3 row 2 under row 1") << "12.3" << 2 << 1 << "Muallim(sound)\\13.3\\13.3.01.mp3";
    QTest::newRow("13.1 row 4 pair") << "13.1" << 4 << 2 << "Muallim(sound)\\14.1\\14.1.17.mp3";
    QTest::newRow("15.4 row 3 after pairs") << "15.4" << 3 << 1 << "Muallim(sound)\\16.4\\16.4.05.mp3";
}

void TestHotspots::readingPlace_playsClip()
{
    QFETCH(QString, page);
    QFETCH(int, row);
    QFETCH(int, position);
    const QList<QList<Hotspot>> rows = readingRows(m_table.page(page));
    // Row and place count from 1. The row is tested first, so rows[row - 1] isn't read when the
    // row is missing, and a failed check returns before the lookup below.
    QVERIFY(row <= rows.size() && position <= rows[row - 1].size());
    QTEST(PageCatalogue::clipPath(rows[row - 1][position - 1].clip), "path");
}

void TestHotspots::rows_openByHalfTheOpenersHeight_data()
{
    QTest::addColumn<QList<QRect>>("regions");
    QTest::addColumn<QList<int>>("rowSizes");
    // Half of 35 is 17.5, so a top at 17 still joins the row, and in the next case a top at 18
    // opens a new one. Halving in whole numbers gives the same answer for both.
    QTest::newRow("top at half of an odd height joins")
        << QList<QRect>{{100, 0, 40, 35}, {50, 17, 40, 35}} << QList<int>{2};
    QTest::newRow("one past half opens a row")
        << QList<QRect>{{100, 0, 40, 35}, {50, 18, 40, 35}} << QList<int>{1, 1};
    // Half the opener's height is 10, so a top at 11 opens a new row. Half the second region's
    // height is 45 and would have let it join.
    QTest::newRow("the opener's height counts, not the joiner's")
        << QList<QRect>{{100, 0, 40, 20}, {50, 11, 40, 90}} << QList<int>{1, 1};
    // The opener's top is -13 and half its height is 20, so the limit is 7: the top at 7 joins and
    // the top at 8 does not.
    QTest::newRow("negative tops") << QList<QRect>{{100, -13, 40, 40}, {50, 7, 40, 40}, {0, 8, 40, 40}}
                                   << QList<int>{2, 1};
    // Both first regions have top 0. If the one at left 200 opens, the limit is 20 and the top at
    // 15 joins, giving one row of three. If the one at left 10 opened, the limit would be 5 and
    // the sizes 2 and 1.
    QTest::newRow("equal tops: the larger left opens")
        << QList<QRect>{{10, 0, 40, 10}, {200, 0, 40, 40}, {100, 15, 40, 40}} << QList<int>{3};
}

void TestHotspots::rows_openByHalfTheOpenersHeight()
{
    QFETCH(QList<QRect>, regions);
    QList<Hotspot> hs;
    // Page and clip are the same filler for every hotspot, so the regions alone decide the rows.
    // Positions count up from 1 as the list grows.
    for (const QRect& r : regions)
        hs.append(Hotspot{"05.1", int(hs.size() + 1), r, HotspotKind::Invisible, "05.1/01"});
    QList<int> sizes;
    for (const auto& row : readingRows(hs)) {
        sizes.append(int(row.size()));
        // Twice the centre of a region is 2 * left + width, which avoids halves. The centres must
        // fall strictly from place to place: regions at left 100 and 50, both 40 wide, give 240
        // and 140.
        for (qsizetype i = 1; i < row.size(); ++i)
            QVERIFY(2 * row[i - 1].region.left() + row[i - 1].region.width() >
                    2 * row[i].region.left() + row[i].region.width());
    }
    QTEST(sizes, "rowSizes");
}

void TestHotspots::hotspotAt_latestContainingWins_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("position");
    // Both regions contain the point, and the later one in the list must win.
    QTest::newRow("in entries 1 and 7") << QPoint(285, 170) << 7;
    QTest::newRow("in entry 1 alone") << QPoint(260, 100) << 1;
    QTest::newRow("entry 1's top-left corner") << QPoint(251, 93) << 1;
    // Entry 1 starts at 251 and is 46 wide, so its last column is 296 and 297 lies outside.
    QTest::newRow("just past entry 1's right edge") << QPoint(297, 100) << 0;
    // Entry 5 starts at y = -8, so a point on its first row counts as a hit although it lies above
    // the panel.
    QTest::newRow("above the panel, in entry 5") << QPoint(260, -8) << 5;
    QTest::newRow("in none") << QPoint(10, 10) << 0;
}

void TestHotspots::hotspotAt_latestContainingWins()
{
    QFETCH(QPoint, point);
    QFETCH(int, position);
    const QList<Hotspot> page = m_table.page(u"01.1");
    const Hotspot* hit = hotspotAt(page, point);
    // 0 stands for no hit. It can't be mistaken for a hotspot, as list positions start at 1.
    QCOMPARE(hit ? hit->position : 0, position);
}

// The second column holds a piece of the expected message, not the whole, so a row can stop before
// details it doesn't care about, such as a list position.
void TestHotspots::checker_namesTheBrokenRule_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("violation");
    QTest::newRow("row broken") << "row broken"
                                << "page 09.1, row 3: rows of 6, 6, 6, 8";
    QTest::newRow("clips swapped") << "clips swapped"
                                   << "page 05.1, row 2, position 1";
    QTest::newRow("departure of 08.1 lost") << "departure of 08.1 lost"
                                            << "page 08.1, row 3, position 8 (list position";
    QTest::newRow("past the right edge") << "past the right edge"
                                         << "right edge 431, at most 430";
    QTest::newRow("hotspot missing") << "hotspot missing"
                                     << "page 13.3: 19 hotspots, expected 20";
    QTest::newRow("given page moved") << "given page moved"
                                      << "page 01.1, list position 5: 252, -8, 41 x 82";
    QTest::newRow("loudspeaker made invisible") << "loudspeaker made invisible"
                                                << "page 16.3, list position 1: an invisible hotspot";
    QTest::newRow("left edge on another page") << "left edge on another page"
                                               << "reaches past the panel's left edge";
    QTest::newRow("clip never played") << "clip never played"
                                       << "no hotspot plays 11.3/05";
    QTest::newRow("loudspeakers overlap") << "loudspeakers overlap"
                                          << "page 16.3: loudspeakers overlap";
    QTest::newRow("too wide off page 14.4") << "too wide off page 14.4"
                                            << "only page 14.4's hotspots are 179";
}

void TestHotspots::checker_namesTheBrokenRule()
{
    QFETCH(QString, how);
    QFETCH(QString, violation);
    QList<Hotspot> all = m_table.hotspots();
    damage(all, how);
    const QStringList violations = checkHotspotTable(HotspotTable(all));
    // One damage can break several rules: swapped clips put both places wrong. It is enough that
    // one of the messages contains the expected piece.
    const bool named = std::any_of(violations.begin(), violations.end(),
                                   [&](const QString& v) { return v.contains(violation); });
    QVERIFY2(named, qPrintable(violations.join('\n')));
}

void TestHotspots::checker_ignoresListOrder()
{
    // Measured tables may list a page's hotspots in any order; only page 01.1's order is given.
    QList<Hotspot> all = m_table.hotspots();
    for (const PageRecord& page : PageCatalogue::pages()) {
        if (page.pageId == u"01.1")
            continue;
        for (Hotspot& h : all) {
            // Mirrors the list positions within the page: with 20 hotspots, 1 becomes 20 and 20
            // becomes 1. The positions stay unique and within the page's count, while regions and
            // clips keep their places, so the reading order must not change.
            if (h.page == page.pageId)
                h.position = page.hotspotCount + 1 - h.position;
        }
    }
    const QStringList violations = checkHotspotTable(HotspotTable(all));
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));
}

void TestHotspots::parser_readsWhatItWrites()
{
    // Two hotspots are far from a full table, yet this must parse: the parser judges the form of
    // the text, and checkHotspotTable judges whether the table is complete.
    const HotspotTableResult small = HotspotTable::parse(kTwoRows);
    QVERIFY2(small.ok(), qPrintable(small.error));
    QCOMPARE(small.table.hotspots().size(), 2);
    QCOMPARE(small.table.page(u"16.3").first(),
             (Hotspot{"16.3", 2, QRect(267, 12, 17, 16), HotspotKind::Loudspeaker, "17.3/01"}));
    QCOMPARE(small.table.toTsv(), kTwoRows);

    QByteArray crlf = kTwoRows;
    // Line breaks as Windows editors write them must be accepted too.
    crlf.replace("\n", "\r\n");
    QVERIFY(HotspotTable::parse(crlf).ok());

    const HotspotTableResult whole = HotspotTable::parse(m_table.toTsv());
    QVERIFY2(whole.ok(), qPrintable(whole.error));
    // Writing and reading back must keep every field and the order of the list.
    QCOMPARE(whole.table.hotspots(), m_table.hotspots());
}

void TestHotspots::parser_rejectsDamage_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    const QByteArray h = QByteArray(HotspotTable::kHeader) + "\n";
    const QByteArray good = "01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/04\n";
    QTest::newRow("empty") << QByteArray() << "line 1: expected the header";
    QTest::newRow("no header")
        << good << "line 1: the header 'page position left top width height kind clip' is missing";
    // The last column is called clips here instead of clip. One letter is enough for the header to
    // be refused.
    QTest::newRow("header misspelt") << QByteArray(
                                            "page\tposition\tleft\ttop\twidth\theight\tkind\tclips\n") +
                                            good
                                     << "line 1: expected the header";
    QTest::newRow("seven fields") << h + "01.1\t1\t251\t93\t46\t83\tinvisible\n"
                                  << "line 2: 7 tab-separated fields";
    QTest::newRow("nine fields") << h + "01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/04\tx\n"
                                 << "line 2: more than 8 tab-separated fields";
    // Without tabs the whole row is a single field.
    QTest::newRow("spaces for tabs") << h + "01.1 1 251 93 46 83 invisible 01.1/04\n"
                                     << "line 2: 1 tab-separated";
    // The empty line stands between two rows. A line break that merely ends the last row is
    // accepted, as the round trip shows.
    QTest::newRow("empty line inside") << h + good + "\n" + good << "line 3: empty line";
    QTest::newRow("unknown page") << h + good + "16.4\t1\t0\t0\t20\t20\tinvisible\t17.3/01\n"
                                  << "line 3, field page: unknown page '16.4'";
    QTest::newRow("position zero") << h + "01.1\t0\t251\t93\t46\t83\tinvisible\t01.1/04\n"
                                   << "line 2, field position";
    QTest::newRow("left not a number") << h + "01.1\t1\t25x\t93\t46\t83\tinvisible\t01.1/04\n"
                                       << "line 2, field left: '25x'";
    QTest::newRow("top a fraction") << h + "01.1\t1\t251\t9.3\t46\t83\tinvisible\t01.1/04\n"
                                    << "line 2, field top";
    // A minus sign is allowed in front of digits, since tops can be negative, but it is no number
    // by itself.
    QTest::newRow("top just a sign") << h + "01.1\t1\t251\t-\t46\t83\tinvisible\t01.1/04\n"
                                     << "line 2, field top";
    // 99999999999 is beyond the 2147483647 that a 32-bit int can hold. It must be refused rather
    // than wrapped round to some other value.
    QTest::newRow("left beyond int") << h + "01.1\t1\t99999999999\t93\t46\t83\tinvisible\t01.1/04\n"
                                     << "line 2, field left";
    // A width or height must be at least 1, unlike left and top, which may be zero or negative.
    QTest::newRow("width zero") << h + "01.1\t1\t251\t93\t0\t83\tinvisible\t01.1/04\n"
                                << "line 2, field width";
    QTest::newRow("height negative") << h + "01.1\t1\t251\t93\t46\t-83\tinvisible\t01.1/04\n"
                                     << "line 2, field height";
    QTest::newRow("kind unknown") << h + "01.1\t1\t251\t93\t46\t83\tvisible\t01.1/04\n"
                                  << "line 2, field kind: 'visible'";
    // Page 09.1 exists, but its clips come from folder 10.1, so 09.1/01 names no clip.
    QTest::newRow("clip of unit 09") << h + "09.1\t1\t0\t0\t40\t40\tinvisible\t09.1/01\n"
                                     << "line 2, field clip";
    QTest::newRow("clip number 00") << h + "01.1\t1\t251\t93\t46\t83\tinvisible\t01.1/00\n"
                                    << "line 2, field clip";
    QTest::newRow("clip as a path")
        << h + "01.1\t1\t251\t93\t46\t83\tinvisible\tMuallim(sound)\\01.1\\01.04.mp3\n"
        << "line 2, field clip";
    QTest::newRow("position twice")
        << h + good + good << "line 3, field position: page 01.1 already has list position 1 (line 2)";
    // The length is given because the text begins with a NUL byte. Without it, QByteArray would
    // stop there and the test would pass on no bytes at all.
    QTest::newRow("bytes of no text") << h + QByteArray("\x00\xff\t\x01", 4) << "line 2: holds a NUL byte";
    // In UTF-8, the byte C3 must be followed by a continuation byte, and 28 is not one.
    QTest::newRow("invalid UTF-8 page")
        << h + QByteArray("\xc3\x28\t1\t0\t0\t1\t1\tinvisible\t01.1/01\n") << "line 2, field page";
}

void TestHotspots::parser_rejectsDamage()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const HotspotTableResult result = HotspotTable::parse(text);
    QVERIFY(!result.ok());
    QVERIFY2(result.error.contains(error), qPrintable(result.error));
    // A failed parse must hand back an empty table, not the rows read before the error.
    QVERIFY(result.table.hotspots().isEmpty());
}

void TestHotspots::parser_survivesTruncation()
{
    // A table cut anywhere either ends at a line break and parses, or names the line it broke on.
    const QByteArray text = m_table.toTsv();
    for (qsizetype cut = 0; cut < text.size(); cut += 97) {
        const HotspotTableResult result = HotspotTable::parse(QByteArrayView(text).first(cut));
        if (result.ok())
            continue;
        const int line = int(text.first(cut).count('\n')) + 1;
        QVERIFY2(result.error.startsWith(QStringLiteral("line %1").arg(line)),
                 qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(result.error)));
    }
}

// No application object exists while these tests run. The .moc include after this line is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestHotspots)
#include "test_hotspots.moc"
