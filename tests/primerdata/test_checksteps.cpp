// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "primerdata/builtingeometrysteps.h"
#include "primerdata/pagecatalogue.h"

#include <QTest>

using namespace saboq;

namespace {

// An invisible page's list as the catalogue wants it: positions 1..n, all invisible.
QList<Hotspot> wholeList(const PageRecord& page)
{
    QList<Hotspot> hs;
    // Positions count from 1 and list indexes from 0, so hs[p - 1] holds position p. The left edge
    // 10 * p gives each hotspot a region of its own.
    for (int p = 1; p <= page.hotspotCount; ++p)
        hs.append(Hotspot{page.pageId, p, QRect(10 * p, 50, 60, 50), HotspotKind::Invisible, QString()});
    return hs;
}

} // namespace

// Runs two steps of the geometry check on their own: one on a single region, the other on one
// page's list. Both return their findings as text, and the tests compare the whole list, so a
// missing, extra, reordered or reworded finding fails.
class TestCheckSteps final : public QObject
{
    Q_OBJECT

private slots:
    void region_namesEveryBoundItBreaks_data();
    void region_namesEveryBoundItBreaks();
    void pageList_namesCountGapAndKind_data();
    void pageList_namesCountGapAndKind();
};

// The whole table's check meets a broken region among the extents and statistics it also moves;
// one region alone shows exactly which of its bounds are named, and that a sound one passes.
void TestCheckSteps::region_namesEveryBoundItBreaks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QStringList>("findings");
    const int invisible = int(HotspotKind::Invisible), loudspeaker = int(HotspotKind::Loudspeaker);
    // Every finding names list position 1, because the test below builds its hotspot at that
    // position.
    const QString at = QStringLiteral("page %1, list position 1: ");
    // clang-format off
    QTest::newRow("sound") << "05.1" << invisible << QRect(100, 50, 60, 50) << QStringList();
    // The edges are left plus width and top plus height: 400 + 40 = 440 and 240 + 40 = 280.
    // QRect::right() would give 439, one less.
    QTest::newRow("past right and bottom") << "05.1" << invisible << QRect(400, 240, 40, 40)
        << QStringList{at.arg("05.1") + "right edge 440, at most 430", at.arg("05.1") + "bottom edge 280, at most 266"};
    QTest::newRow("above the lowest top") << "05.1" << invisible << QRect(100, -14, 60, 50)
        << QStringList{at.arg("05.1") + "top -14, at least -13"};
    QTest::newRow("left edge off its pages") << "05.1" << invisible << QRect(-2, 50, 60, 50)
        << QStringList{at.arg("05.1") + "left -2 reaches past the panel's left edge"};
    // Page 10.2 may reach past the left edge: -5 passes here, while -2 on page 05.1 above does
    // not.
    QTest::newRow("left edge on its page") << "10.2" << invisible << QRect(-5, 50, 60, 50) << QStringList();
    QTest::newRow("too small") << "05.1" << invisible << QRect(100, 50, 20, 30)
        << QStringList{at.arg("05.1") + "size 20 x 30, outside 27..226 x 35..97"};
    // A width of 100 lies within the general 27 to 226, so only the rule for page 14.4 is broken.
    QTest::newRow("narrow on the wide page") << "14.4" << invisible << QRect(10, 50, 100, 48)
        << QStringList{at.arg("14.4") + "width 100; only page 14.4's hotspots are 179 or wider, all of them"};
    // 226 x 48 is still within the general limits, so the size finding of the rows above stays
    // out. The two findings come from the rules that reserve such widths, and this largest size,
    // for page 14.4.
    QTest::newRow("the largest off its page") << "05.1" << invisible << QRect(0, 0, 226, 48)
        << QStringList{at.arg("05.1") + "width 226; only page 14.4's hotspots are 179 or wider, all of them",
                       at.arg("05.1") + "226 x 48, not smaller than page 14.4's largest 226 x 48"};
    QTest::newRow("the largest on its page") << "14.4" << invisible << QRect(0, 0, 226, 48) << QStringList();
    // A loudspeaker has one exact size. The range for invisible hotspots is not applied to it, or
    // a width of 18 would bring a second finding.
    QTest::newRow("loudspeaker of another size") << "16.3" << loudspeaker << QRect(100, 50, 18, 16)
        << QStringList{at.arg("16.3") + "a loudspeaker of 18 x 16, expected 17 x 16"};
    // clang-format on
}

void TestCheckSteps::region_namesEveryBoundItBreaks()
{
    QFETCH(QString, page);
    QFETCH(int, kind);
    QFETCH(QRect, region);
    QFETCH(QStringList, findings);
    QCOMPARE(detail::checkRegion(Hotspot{page, 1, region, HotspotKind(kind), QStringLiteral("05.1/01")}),
             findings);
}

// A page's list: each fault named once, and a gap named at its first missing position only.
void TestCheckSteps::pageList_namesCountGapAndKind_data()
{
    // The name selects a change in the test below. A name that matches no branch there leaves the
    // list whole, so a new row needs a new branch.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("findings");
    const PageRecord& page = *PageCatalogue::findPage(u"05.1");
    const QString count = QString::number(page.hotspotCount);
    // clang-format off
    QTest::newRow("whole") << "" << QStringList();
    // A missing end shows in the count alone; the position that went with it is not reported as a
    // second finding.
    QTest::newRow("last missing") << "last missing"
        << QStringList{QStringLiteral("page 05.1: %1 hotspots, expected %2").arg(page.hotspotCount - 1).arg(count)};
    QTest::newRow("numbering gaps twice") << "numbering gaps twice"
        << QStringList{"page 05.1: list position 2 is missing"};
    QTest::newRow("a loudspeaker") << "a loudspeaker"
        << QStringList{"page 05.1, list position 3: a loudspeaker, expected an invisible hotspot"};
    // clang-format on
}

void TestCheckSteps::pageList_namesCountGapAndKind()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, findings);
    const PageRecord& page = *PageCatalogue::findPage(u"05.1");
    QList<Hotspot> hs = wholeList(page);
    if (fault == u"last missing") {
        hs.removeLast();
    } else if (fault == u"numbering gaps twice") {
        // The positions become 1, 3, 3, 4, 7, 6 and so on, so 2 and 5 are missing while the count
        // stays right. Only 2 is named.
        hs[1].position = 3;
        hs[4].position = 7;
    } else if (fault == u"a loudspeaker") {
        hs[2].kind = HotspotKind::Loudspeaker;
    }
    QCOMPARE(detail::checkPageList(page, hs), findings);
}

QTEST_GUILESS_MAIN(TestCheckSteps)
#include "test_checksteps.moc"
