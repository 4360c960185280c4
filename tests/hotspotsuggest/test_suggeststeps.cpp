// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pagefitsteps.h"
#include "hotspotsuggest/pageprint.h"
#include "hotspotsuggest/suggeststeps.h"

#include <QTest>

using namespace saboq;

namespace {

// A letter of the straightened page (working pixels, two to a design unit) with its ink.
suggest::PrintGroup letter(int x, int y, int size, int area)
{
    const QRect box(x, y, size, size);
    return suggest::PrintGroup{box, box, area};
}

// Letters of a row 40 pixels tall, from their left edges and widths.
QList<suggest::PrintGroup> rowOfLetters(const QList<QPair<int, int>>& lettersAt)
{
    QList<suggest::PrintGroup> groups;
    for (const auto& [left, width] : lettersAt) {
        const QRect box(left, 100, width, 40);
        groups.append(suggest::PrintGroup{box, box, width * 20});
    }
    return groups;
}

Hotspot hotspotAt(const QRect& region)
{
    Hotspot h;
    h.region = region;
    return h;
}

} // namespace

class TestSuggestSteps : public QObject
{
    Q_OBJECT
private slots:
    void coverage_namesWhatTheCountsMiss_data();
    void coverage_namesWhatTheCountsMiss();
    void items_atEqualStepsAreTrusted_unevenOnesDoubted_data();
    void items_atEqualStepsAreTrusted_unevenOnesDoubted();
    void letterOwner_isTheRegionHoldingMostThenTheNearest_data();
    void letterOwner_isTheRegionHoldingMostThenTheNearest();
    void mark_goesWithTheLetterTheGuideGaveIt_data();
    void mark_goesWithTheLetterTheGuideGaveIt();
};

// What whole pages cannot show: on a page read right these problems never come up, so the check
// that catches a wrong reading is met here on rows and regions made by hand.
void TestSuggestSteps::coverage_namesWhatTheCountsMiss_data()
{
    QTest::addColumn<QList<suggest::PrintGroup>>("letters");
    QTest::addColumn<QList<QRect>>("regions"); // one row each
    QTest::addColumn<QStringList>("problems");

    // A letter's middle (20, 20) in working pixels lies at (11, 11) of the panel, inside its border.
    const QRect overFirst(11, 11, 10, 10), overSecond(41, 11, 10, 10);
    const auto first = letter(18, 18, 4, 100), second = letter(78, 18, 4, 100);
    // clang-format off
    QTest::newRow("every letter under its region") << QList{first, second} << QList{overFirst, overSecond}
        << QStringList{};
    QTest::newRow("a region over no letter") << QList{first} << QList{overFirst, overSecond}
        << QStringList{QStringLiteral("1 ta joy ostida yozuv yo'q.")};
    QTest::newRow("a letter under no region") << QList{first, second} << QList{overFirst, QRect(61, 11, 10, 10)}
        << QStringList{QStringLiteral("1 ta yozuv ustida joy yo'q."), QStringLiteral("1 ta joy ostida yozuv yo'q.")};
    QTest::newRow("a crumb outside every region") << QList{first, letter(78, 18, 4, 40)} << QList{overFirst}
        << QStringList{};
    QTest::newRow("a row half as tall again as the others")
        << QList{first, letter(18, 58, 4, 100), letter(18, 98, 4, 100)}
        << QList{overFirst, QRect(11, 31, 10, 10), QRect(11, 51, 10, 16)}
        << QStringList{QStringLiteral("3-qator boshqalaridan ancha baland: unda ikki qatorning yozuvi bo'lishi mumkin.")};
    // clang-format on
}

void TestSuggestSteps::coverage_namesWhatTheCountsMiss()
{
    QFETCH(QList<suggest::PrintGroup>, letters);
    QFETCH(QList<QRect>, regions);
    QFETCH(QStringList, problems);
    QList<detail::Row> rows{detail::Row{letters, {}, 0}};
    QList<QStringList> expected;
    QList<Hotspot> hotspots;
    for (const QRect& region : regions) {
        expected.append(QStringList{QStringLiteral("01.1/01")});
        hotspots.append(hotspotAt(region));
    }
    QCOMPARE(detail::coverageProblems(suggest::PageInk{}, rows, expected, hotspots), problems);
}

// The primer sets a row's items at equal steps: where the gaps cannot part them that tells the items
// apart, and where the gaps part them it shows a wrong cut.
void TestSuggestSteps::items_atEqualStepsAreTrusted_unevenOnesDoubted_data()
{
    QTest::addColumn<QList<suggest::PrintGroup>>("letters");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QList<int>>("itemLefts"); // none: not looked at
    QTest::addColumn<QString>("problem");

    // Print 40 pixels tall: a gap wider than 12 is a space; gaps within 30 % of each other do not
    // part items.
    QList<QPair<int, int>> pairs;
    for (int k = 0; k < 6; ++k)
        pairs << QPair{68 * k, 20} << QPair{68 * k + 33, 20};
    // clang-format off
    QTest::newRow("letter pairs the gaps do not part, at equal steps")
        << rowOfLetters(pairs) << 6 << QList<int>{0, 68, 136, 204, 272, 340} << QString();
    QTest::newRow("pairs at no regular pitch: still counted by the gaps")
        << rowOfLetters({{0, 20}, {33, 20}, {68, 20}, {101, 20}, {136, 20}, {169, 20}, {204, 20}, {237, 20},
                         {272, 20}, {305, 20}, {340, 20}, {373, 20}, {408, 20}, {441, 20}, {476, 200}})
        << 6 << QList<int>{} << QStringLiteral("1-qatorda 15 ta yozuv topildi, 6 ta kerak.");
    // Ink sits off its item's middle by up to a fifth of a step, as a face's letters do.
    QTest::newRow("as many pieces as items, two nearly touching, none much wider than a step")
        << rowOfLetters({{30, 40}, {130, 40}, {250, 40}, {330, 40}, {430, 40}, {505, 90}, {605, 90}, {730, 40}})
        << 8 << QList<int>{30, 130, 250, 330, 430, 505, 605, 730} << QString();
    QTest::newRow("as many pieces as items, one holding two")
        << rowOfLetters({{30, 40}, {130, 40}, {230, 40}, {330, 15}, {355, 15}, {430, 40}, {505, 190}, {730, 40}})
        << 8 << QList<int>{} << QStringLiteral("1-qatorda 7 ta yozuv topildi, 8 ta kerak.");
    QTest::newRow("words the gaps part, at equal steps")
        << rowOfLetters({{0, 35}, {45, 35}, {120, 35}, {165, 35}, {240, 35}, {285, 35}}) << 3
        << QList<int>{0, 120, 240} << QString();
    QTest::newRow("a word and evenly set letters the gaps part unevenly")
        << rowOfLetters({{0, 100}, {140, 20}, {180, 20}, {220, 20}, {260, 20}, {300, 20}, {350, 20}}) << 3
        << QList<int>{0, 140, 350}
        << QStringLiteral("1-qatorda yozuvlar teng oraliqda emas: bir yozuvning bo'lagi qo'shnisiga qo'shilgan bo'lishi mumkin.");
    // clang-format on
}

void TestSuggestSteps::items_atEqualStepsAreTrusted_unevenOnesDoubted()
{
    QFETCH(QList<suggest::PrintGroup>, letters);
    QFETCH(int, wanted);
    QFETCH(QList<int>, itemLefts);
    QFETCH(QString, problem);
    QRect box;
    for (const auto& g : letters)
        box = box.united(g.box);
    const QList<QStringList> expected{QStringList(wanted, QStringLiteral("04.1/01"))};
    QStringList problems;
    const auto items = detail::itemsOfRows({detail::Row{letters, box, 0}}, expected, 40, true, problems);
    QList<int> lefts;
    for (const QRect& item : items.value(0))
        lefts << item.left();
    if (!itemLefts.isEmpty())
        QCOMPARE(lefts, itemLefts);
    QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList{problem});
}

void TestSuggestSteps::letterOwner_isTheRegionHoldingMostThenTheNearest_data()
{
    QTest::addColumn<QList<QRectF>>("regions");
    QTest::addColumn<int>("owner");

    // The letter is the square (100, 100) to (120, 120).
    // clang-format off
    QTest::newRow("under one region") << QList<QRectF>{{90, 90, 40, 40}, {200, 90, 40, 40}} << 0;
    QTest::newRow("less than half under any") << QList<QRectF>{{112, 90, 40, 40}} << -1;
    QTest::newRow("far more under one, though the other's middle is nearer") << QList<QRectF>{{70, 70, 60, 60}, {100, 60, 16, 100}} << 0;
    QTest::newRow("alike under both: the nearest middle") << QList<QRectF>{{40, 40, 100, 100}, {95, 95, 30, 30}} << 1;
    QTest::newRow("nearly alike: the nearest middle") << QList<QRectF>{{104, 90, 40, 40}, {85, 90, 30, 40}} << 1;
    // clang-format on
}

void TestSuggestSteps::letterOwner_isTheRegionHoldingMostThenTheNearest()
{
    QFETCH(QList<QRectF>, regions);
    QFETCH(int, owner);
    const QRectF box(100, 100, 20, 20);
    const QList<detail::PrintGroupF> groups{detail::PrintGroupF{box, box, 400}};
    QCOMPARE(detail::letterOwners(groups, std::vector<QRectF>(regions.begin(), regions.end())),
             QList<int>{owner});
}

// A fatha set high under a letter of the row above that reaches down: nearer that letter than its
// own, as fainter print leaves it when its own letter thins.
void TestSuggestSteps::mark_goesWithTheLetterTheGuideGaveIt_data()
{
    QTest::addColumn<bool>("guided");
    QTest::addColumn<bool>("guideHoldsMark");
    QTest::addColumn<int>("owner");

    QTest::newRow("no guide: the nearest letter, above") << false << false << 0;
    QTest::newRow("the guide gave it the letter below") << true << true << 1;
    QTest::newRow("no group of the guide holds it: the nearest") << true << false << 0;
}

void TestSuggestSteps::mark_goesWithTheLetterTheGuideGaveIt()
{
    QFETCH(bool, guided);
    QFETCH(bool, guideHoldsMark);
    QFETCH(int, owner);
    const QRect above(100, 100, 10, 30), below(100, 150, 10, 20), mark(102, 133, 6, 2);
    const QList<suggest::InkBlob> blobs{{above, 150}, {below, 100}, {mark, 10}};
    const QList<suggest::PrintGroup> guide{{above, above, 150},
                                           {guideHoldsMark ? below.united(mark) : below, below, 110}};
    const QList<suggest::PrintGroup> groups =
        suggest::printGroups(blobs, 20, false, nullptr, guided ? &guide : nullptr);
    QCOMPARE(groups.size(), 2);
    QVERIFY(groups[owner].box.contains(mark));
    QVERIFY(!groups[1 - owner].box.intersects(mark));
}

QTEST_MAIN(TestSuggestSteps)
#include "test_suggeststeps.moc"
