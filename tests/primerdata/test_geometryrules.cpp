// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotplaces.h"
#include "primerdata/builtingeometry.h"
#include "primerdata/geometryrules.h"
#include "primerdata/hotspottable.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using namespace saboq;

namespace {

// Ways a teacher's table can break the rules, applied to the built-in one.
void damage(QList<Hotspot>& all, const QString& how)
{
    // Each test row names one damage by this string. A name that matches no branch leaves the
    // table as it was, so the checks that follow would find nothing and the row would fail.
    if (how == "hotspot missing") {
        // Takes page 04.1 from 26 hotspots to 25.
        all.removeIf([](const Hotspot& h) { return h.page == "04.1" && h.position == 7; });
    } else if (how == "hotspot too many") {
        // Copied by value before the append, which may move the list's storage and leave a pointer
        // into it dangling. Position 99 keeps the copy distinct from the hotspot it came from, and
        // the page goes from 18 to 19.
        Hotspot extra = *atListPosition(all, "02.3", 1);
        extra.position = 99;
        all.append(extra);
    } else if (how == "clips swapped") {
        std::swap(inReadingPlace(all, "05.1", 2, 1)->clip, inReadingPlace(all, "05.1", 2, 2)->clip);
    } else if (how == "departure of 08.1 lost") {
        // Place 8 needs clip 18, a jump in the sequence. Giving places 8 and 9 clips 17 and 18
        // makes the row count on evenly, as it would if that jump were overlooked.
        inReadingPlace(all, "08.1", 3, 8)->clip = "08.1/17";
        inReadingPlace(all, "08.1", 3, 9)->clip = "08.1/18";
    } else if (how == "row broken") {
        // Down into the next row, whose opener it then leads.
        Hotspot* h = inReadingPlace(all, "09.1", 3, 1);
        // moveTop shifts the whole region and keeps its height, so the hotspot changes rows
        // without changing size. Row 3 is left with 6 hotspots.
        h->region.moveTop(inReadingPlace(all, "09.1", 4, 1)->region.top() + 1);
    } else if (how == "empty region") {
        // Leaves the height of 52 alone, so the finding reports 0 x 52.
        inReadingPlace(all, "03.2", 2, 1)->region.setWidth(0);
    } else if (how == "region outside the panel") {
        // The panel is 430 wide, so a region that starts at x = 431 has no column inside it. The
        // size stays 83 x 62.
        atListPosition(all, "06.2", 3)->region.moveTo(431, 100);
    } else if (how == "region above the panel") {
        Hotspot* h = atListPosition(all, "06.2", 3);
        // QRect's bottom is its last row, top + height - 1. With height 62 a bottom of -1 puts the
        // top at -62, so the region ends just above the panel's row 0.
        h->region.moveBottom(-1);
    } else if (how == "loudspeaker missing") {
        all.removeIf([](const Hotspot& h) { return h.page == "16.3" && h.position == 5; });
    } else if (how == "loudspeaker made invisible") {
        // The page keeps its 13 hotspots but has 12 loudspeakers, so the finding has to come from
        // counting kinds.
        atListPosition(all, "16.3", 4)->kind = HotspotKind::Invisible;
    } else if (how == "loudspeaker on another page") {
        atListPosition(all, "02.1", 3)->kind = HotspotKind::Loudspeaker;
    }
}

QByteArray lineOf(const QByteArray& text, int line)
{
    return text.split('\n').value(line - 1);
}

} // namespace

// Qt Test runs initTestCase first, then each test slot. A slot whose name ends in _data fills the
// rows for the slot of the same name without that ending, which runs once for each row.
class TestGeometryRules final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInGeometry_passes();
    void otherGeometry_passesWithoutTheBuiltInFigures_data();
    void otherGeometry_passesWithoutTheBuiltInFigures();
    void brokenGeometry_namesTheFirstRule_data();
    void brokenGeometry_namesTheFirstRule();
    void findings_nameTheLineOfTheFile();
    void onePage_isJudgedAlone();

private:
    // Filled once in initTestCase. Tests that need a changed table edit a copy of its hotspot
    // list, so one row's damage can't reach the next.
    HotspotTable m_table;
};

void TestGeometryRules::initTestCase()
{
    // If this fails, Qt Test skips the remaining tests, which would otherwise judge an empty
    // table.
    const HotspotTableResult embedded = HotspotTable::readEmbedded();
    QVERIFY2(embedded.ok(), qPrintable(embedded.error));
    m_table = embedded.table;
}

void TestGeometryRules::builtInGeometry_passes()
{
    const QList<GeometryFinding> findings = checkGeometry(m_table);
    // value(0) gives a blank finding when the list is empty, where first() needs at least one
    // element.
    QVERIFY2(findings.isEmpty(), qPrintable(findings.value(0).text));
}

void TestGeometryRules::otherGeometry_passesWithoutTheBuiltInFigures_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("page 01.1's hotspot 7 moved right") << "moved";
    QTest::newRow("every hotspot 3 right and 2 down, past the panel's edges") << "shifted";
}

void TestGeometryRules::otherGeometry_passesWithoutTheBuiltInFigures()
{
    QFETCH(QString, change);
    QList<Hotspot> all = m_table.hotspots();
    if (change == "moved") {
        // Sets the left edge to 350 and keeps the size. Page 01.1 reads hotspot 7 first in its
        // row, at the right-hand end, so a move to the right leaves the reading order alone.
        atListPosition(all, "01.1", 7)->region.moveLeft(350);
    } else if (change == "shifted") {
        // The same shift for every region keeps all the distances between them, so the rows come
        // out as before. Some regions cross an edge, but none ends up wholly outside.
        for (Hotspot& h : all)
            h.region.translate(3, 2);
    }
    const HotspotTable table(all);
    // Shows that the change really departs from the built-in figures. Without this, a change with
    // no effect would pass the test too.
    QVERIFY(!checkHotspotTable(table).isEmpty());
    const QList<GeometryFinding> findings = checkGeometry(table);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.value(0).text));
}

// The columns hold the damage to apply, the page that must be named, and the first finding's full
// text in both languages.
void TestGeometryRules::brokenGeometry_namesTheFirstRule_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("textUz");
    QTest::newRow("wrong count: one hotspot missing")
        << "hotspot missing"
        << "04.1"
        << "page 04.1 has 25 hotspots; its lessons need 26."
        << "04.1-sahifada 25 ta bosiladigan joy bor; darslari uchun 26 ta kerak.";
    QTest::newRow("wrong count: one hotspot too many")
        << "hotspot too many"
        << "02.3"
        << "page 02.3 has 19 hotspots; its lessons need 18."
        << "02.3-sahifada 19 ta bosiladigan joy bor; darslari uchun 18 ta kerak.";
    // Place counts in reading order and hotspot is the list position: the first place of row 2 is
    // held by hotspot 10.
    QTest::newRow("a row reads in the wrong order")
        << "clips swapped"
        << "05.1"
        << "page 05.1, row 2, place 1 (hotspot 10) plays 05.1/05; the reading order needs 05.1/04 there."
        << "05.1-sahifa, 2-qator, 1-o'rin (10-joy) 05.1/05 ovozini chaladi; o'qish tartibida bu yerda "
           "05.1/04 "
           "kerak.";
    QTest::newRow("the departure of 08.1 read as a plain run")
        << "departure of 08.1 lost"
        << "08.1"
        << "page 08.1, row 3, place 8 (hotspot 14) plays 08.1/17; the reading order needs 08.1/18 there."
        << "08.1-sahifa, 3-qator, 8-o'rin (14-joy) 08.1/17 ovozini chaladi; o'qish tartibida bu yerda "
           "08.1/18 "
           "kerak.";
    // Row 4 gains the hotspot that row 3 loses, but the first finding must speak of row 3.
    QTest::newRow("a hotspot dropped into the next row")
        << "row broken"
        << "09.1"
        << "page 09.1, row 3 reads 6 hotspots; its lessons need 7."
        << "09.1-sahifa, 3-qatorda 6 ta joy o'qiladi; darslari uchun 7 ta kerak.";
    QTest::newRow("an empty region") << "empty region"
                                     << "03.2"
                                     << "page 03.2, hotspot 9 has an empty region (0 x 52)."
                                     << "03.2-sahifa, 9-joyning maydoni bo'sh (0 x 52).";
    QTest::newRow("a region wholly right of the panel")
        << "region outside the panel"
        << "06.2"
        << "page 06.2, hotspot 3 lies wholly outside the page panel (430 x 270): 431, 100, 83 x 62."
        << "06.2-sahifa, 3-joy sahifa panelidan (430 x 270) butunlay tashqarida: 431, 100, 83 x 62.";
    QTest::newRow("a region wholly above the panel")
        << "region above the panel"
        << "06.2"
        << "page 06.2, hotspot 3 lies wholly outside the page panel (430 x 270): 253, -62, 83 x 62."
        << "06.2-sahifa, 3-joy sahifa panelidan (430 x 270) butunlay tashqarida: 253, -62, 83 x 62.";
    QTest::newRow("a loudspeaker missing") << "loudspeaker missing"
                                           << "16.3"
                                           << "page 16.3 has 12 loudspeakers; its verses need 13."
                                           << "16.3-sahifada 12 ta karnay bor; oyatlari uchun 13 ta kerak.";
    QTest::newRow("a loudspeaker made invisible")
        << "loudspeaker made invisible"
        << "16.3"
        << "page 16.3 has 12 loudspeakers; its verses need 13."
        << "16.3-sahifada 12 ta karnay bor; oyatlari uchun 13 ta kerak.";
    QTest::newRow("a loudspeaker on another page")
        << "loudspeaker on another page"
        << "02.1"
        << "page 02.1, hotspot 3 is a loudspeaker; only page 16.3 has loudspeakers."
        << "02.1-sahifa, 3-joy karnay; karnaylar faqat 16.3-sahifada bo'ladi.";
}

void TestGeometryRules::brokenGeometry_namesTheFirstRule()
{
    // QFETCH declares a local variable named damage, which hides the function of that name. The
    // call below therefore needs the leading ::.
    QFETCH(QString, damage);
    QList<Hotspot> all = m_table.hotspots();
    ::damage(all, damage);
    const QList<GeometryFinding> findings = checkGeometry(HotspotTable(all));
    QVERIFY(!findings.isEmpty());
    QTEST(findings.first().page, "page");
    QTEST(findings.first().text, "text");
    QTEST(findings.first().textUz, "textUz");
    QCOMPARE(findings.first().line, 0); // not read from a file
    // One damage must not bring up findings about other pages, however many it causes on its own.
    for (const GeometryFinding& f : findings)
        QTEST(f.page, "page");
}

void TestGeometryRules::findings_nameTheLineOfTheFile()
{
    // Rows out of page order, so that a line is not a hotspot's place in the table.
    QList<Hotspot> all = m_table.hotspots();
    ::damage(all, "clips swapped");
    ::damage(all, "region outside the panel");
    // The order of the list is changed before writing, and the order of the lines after it, so the
    // test does not lean on one fixed order.
    std::reverse(all.begin(), all.end());
    const QByteArray text = HotspotTable(all).toTsv();
    QByteArrayList lines = text.split('\n');
    // The header must stay first, and the empty piece that split() leaves after the final line
    // break must stay last. Header, A, B, empty becomes header, B, A, empty.
    std::reverse(lines.begin() + 1, lines.end() - 1);
    const QByteArray reversed = lines.join('\n');

    const HotspotTableResult read = HotspotTable::parse(reversed);
    QVERIFY2(read.ok(), qPrintable(read.error));
    const QList<GeometryFinding> findings = checkGeometry(read.table);
    QCOMPARE(findings.size(), 4); // two swapped clips; the moved region, then its page's rows
    // Each finding about one hotspot names the line that holds it.
    const QRegularExpression named(QStringLiteral("hotspot (\\d+)"));
    // The fourth finding concerns a row, so only the first three are matched to a hotspot's line.
    for (const GeometryFinding& f : findings.first(3)) {
        const QString position = named.match(f.text).captured(1);
        // The tabs around the position make the match exact: hotspot 1 would not pass for hotspot
        // 10.
        QVERIFY2(lineOf(reversed, f.line).startsWith((f.page + '\t' + position + '\t').toUtf8()),
                 qPrintable(f.text));
    }
    // The line number is taken from the finding itself, so this checks the wording and the place
    // of the number. The loop above has already checked that the number is right.
    QCOMPARE(describeFinding(findings[2], u"Images/Muallim/hotspots.tsv"),
             QStringLiteral("Images/Muallim/hotspots.tsv, line %1: page 06.2, hotspot 3 lies wholly outside "
                            "the page panel (430 x 270): 431, 100, 83 x 62.")
                 .arg(findings[2].line));
    const GeometryFinding count{"04.1", 0, "page 04.1 has 25 hotspots; its lessons need 26.", {}};
    QCOMPARE(describeFinding(count, u"Images/Muallim/hotspots.tsv"),
             "Images/Muallim/hotspots.tsv: page 04.1 has 25 hotspots; its lessons need 26.");
}

void TestGeometryRules::onePage_isJudgedAlone()
{
    QList<Hotspot> page = m_table.page(u"01.1");
    QVERIFY(checkPageGeometry(u"01.1", page).isEmpty());
    // page is a copy, so m_table keeps all nine hotspots.
    page.removeLast();
    const QList<GeometryFinding> findings = checkPageGeometry(u"01.1", page);
    // A wrong count is reported alone, without further findings about the rows it upsets.
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings.first().text, "page 01.1 has 8 hotspots; its lessons need 9.");
    // An unknown page is reported even with an empty list of hotspots.
    QCOMPARE(checkPageGeometry(u"17.1", {}).value(0).text, "page 17.1 is not a page of the primer.");
}

QTEST_APPLESS_MAIN(TestGeometryRules)
#include "test_geometryrules.moc"
