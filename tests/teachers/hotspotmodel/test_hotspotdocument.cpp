// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotdocument.h"
#include "pagegeometry.h"
#include "primerdata/pagecatalogue.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace saboq;
using namespace saboq::hotspots;

// The table under edit, with no window: clips that follow the geometry, undo and redo.
class TestHotspotDocument final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase() once before the other slots. A slot ending in _data fills the
    // rows for the slot named without that ending, which then runs once per row.
    void initTestCase();

    void settledPage_clipsFollowTheRegions_data();
    void settledPage_clipsFollowTheRegions();
    void pageWithARowOff_stillWritesAReadableTable();
    void loudspeakerPage_makesLoudspeakers();
    void findings_nameWhatIsWrong_data();
    void findings_nameWhatIsWrong();
    void undoAndRedo_reachAcrossPages();
    void nudges_undoAsOneStep();
    void replacedPages_areOneStep();

private:
    // Filled once in initTestCase() and not written afterwards, so the tests do not depend on each
    // other's order; each edits a copy or a document built from it.
    HotspotTable m_builtIn;
};

void TestHotspotDocument::initTestCase()
{
    // A failure here makes QtTest skip the remaining tests, so they can use m_builtIn without
    // checking it again.
    const HotspotTableResult result = HotspotTable::readEmbedded();
    QVERIFY2(result.ok(), qPrintable(result.error));
    m_builtIn = result.table;
}

void TestHotspotDocument::settledPage_clipsFollowTheRegions_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("rows that overlap (01.1)") << "01.1";
    QTest::newRow("repeated row and swapped clips (08.1)") << "08.1";
    QTest::newRow("review page (08.3)") << "08.3";
    QTest::newRow("side-by-side pairs (10.1)") << "10.1";
    QTest::newRow("row under a row (12.3)") << "12.3";
    QTest::newRow("loudspeakers (16.3)") << "16.3";
}

// The built-in list reversed and its clips wiped: settling gives every region its clip back.
void TestHotspotDocument::settledPage_clipsFollowTheRegions()
{
    // Only the regions keep their built-in values: the order is reversed and the clips are
    // emptied, so settlePage() has to work both out again from the geometry. It changes the list
    // in place.
    QFETCH(QString, page);
    const QList<Hotspot> original = m_builtIn.page(page);
    QList<Hotspot> edited = original;
    std::reverse(edited.begin(), edited.end());
    for (Hotspot& h : edited)
        h.clip.clear();
    settlePage(page, edited);
    QCOMPARE(edited.size(), original.size());
    for (qsizetype i = 0; i < edited.size(); ++i) {
        // Positions count from 1 in list order, without gaps.
        QCOMPARE(edited[i].position, int(i) + 1);
        // Matched by region and not by index, since the check is that a clip belongs to its
        // region, whatever order settling gives. The lookup also shows that no region was altered.
        const auto same = std::find_if(original.cbegin(), original.cend(),
                                       [&](const Hotspot& h) { return h.region == edited[i].region; });
        QVERIFY(same != original.cend());
        QCOMPARE(edited[i].clip, same->clip);
    }
    QVERIFY(pageFindings(page, edited).isEmpty());
}

void TestHotspotDocument::pageWithARowOff_stillWritesAReadableTable()
{
    HotspotDocument document(m_builtIn);
    document.removeHotspot(QStringLiteral("04.1"), 5);
    // Goes through the text form and back: a page that fails its lessons' needs must still parse,
    // or a half-finished edit could not be written and read again. One of 26 hotspots is gone, so
    // 25 come back.
    const HotspotTableResult reread = HotspotTable::parse(document.table().toTsv());
    QVERIFY2(reread.ok(), qPrintable(reread.error));
    QCOMPARE(reread.table.page(u"04.1").size(), 25);
    // The same page is still reported as failing, and it is the only one, so removing a hotspot
    // there does not disturb the other pages.
    QCOMPARE(document.failingPages(), QStringList{QStringLiteral("04.1")});
}

void TestHotspotDocument::loudspeakerPage_makesLoudspeakers()
{
    HotspotDocument document(m_builtIn);
    // addHotspot() returns a position counted from 1, hence the "- 1" when indexing the page's
    // list.
    const int position = document.addHotspot(QStringLiteral("16.3"), QRect(300, 200, 17, 16));
    QCOMPARE(document.page(u"16.3").at(position - 1).kind, HotspotKind::Loudspeaker);
    const int onOther = document.addHotspot(QStringLiteral("01.1"), QRect(10, 200, 20, 20));
    QCOMPARE(document.page(u"01.1").at(onOther - 1).kind, HotspotKind::Invisible);
}

void TestHotspotDocument::findings_nameWhatIsWrong_data()
{
    // A keyword that the test turns into one edit of page 01.1; "none" matches no branch and
    // leaves the page as built in.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named"); // empty: the page passes
    QTest::newRow("built-in page passes") << "none"
                                          << "";
    QTest::newRow("one hotspot too few") << "remove"
                                         << "8 ta bosiladigan joy bor; darslari uchun 9 ta kerak";
    QTest::newRow("a hotspot moved into the row above")
        << "raise"
        << "1-qatorda 4 ta joy o'qiladi; darslari uchun 3 ta kerak";
    QTest::newRow("a region wholly outside the panel") << "outside"
                                                       << "butunlay tashqarida";
}

void TestHotspotDocument::findings_nameWhatIsWrong()
{
    QFETCH(QString, damage);
    QFETCH(QString, named);
    QList<Hotspot> page = m_builtIn.page(u"01.1");
    if (damage == "remove")
        page.removeLast();
    else if (damage == "raise")
        page[6].region.moveTop(0);
    else if (damage == "outside")
        page[6].region.moveLeft(500);
    const QStringList findings = pageFindings(u"01.1", page);
    // The passing case needs its own check, because contains() with an empty text is true for any
    // findings.
    if (named.isEmpty()) {
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
        return;
    }
    // Looks for the expected sentence among the joined findings, so other findings caused by the
    // same damage do not fail the row.
    QVERIFY2(findings.join(u'\n').contains(named), qPrintable(findings.join(u'\n')));
}

void TestHotspotDocument::undoAndRedo_reachAcrossPages()
{
    HotspotDocument document(m_builtIn);
    // Connected before the first edit; its last entry then tells which page the latest undo
    // touched.
    QSignalSpy changed(&document, &HotspotDocument::pageChanged);
    const QRect first = document.page(u"01.1").at(0).region;
    document.setRegion(QStringLiteral("01.1"), 1, first.translated(5, 0));
    document.removeHotspot(QStringLiteral("02.1"), 3);
    QVERIFY(document.isModified());

    // One undo stack serves all pages, so the newest edit goes first even though it is on another
    // page: 02.1 returns from 23 hotspots to 24, then 01.1 gets its region back.
    document.undoStack().undo();
    QCOMPARE(document.page(u"02.1").size(), 24);
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("02.1"));
    document.undoStack().undo();
    QCOMPARE(document.page(u"01.1").at(0).region, first);
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("01.1"));
    QVERIFY(!document.isModified());
    // Comparing the whole text also catches a clip or position that undo failed to restore.
    QCOMPARE(document.table().toTsv(), m_builtIn.toTsv());

    // Redo replays the oldest edit first: the move on 01.1, then the removal on 02.1.
    document.undoStack().redo();
    document.undoStack().redo();
    QCOMPARE(document.page(u"01.1").at(0).region, first.translated(5, 0));
    QCOMPARE(document.page(u"02.1").size(), 23);
}

void TestHotspotDocument::nudges_undoAsOneStep()
{
    HotspotDocument document(m_builtIn);
    const QRect start = document.page(u"01.1").at(2).region;
    // Four steps right and one up on the same hotspot add up to (4, -1) and still make one undo
    // step, so a change of direction does not start a new one.
    for (int i = 0; i < 4; ++i)
        document.nudge(QStringLiteral("01.1"), 3, {1, 0});
    document.nudge(QStringLiteral("01.1"), 3, {0, -1});
    QCOMPARE(document.page(u"01.1").at(2).region, start.translated(4, -1));
    QCOMPARE(document.undoStack().count(), 1);
    // Another hotspot does start a new step. The first undo below takes back this nudge, the
    // second all five of position 3, which is index 2.
    document.nudge(QStringLiteral("01.1"), 2, {1, 0});
    QCOMPARE(document.undoStack().count(), 2);
    document.undoStack().undo();
    document.undoStack().undo();
    QCOMPARE(document.page(u"01.1").at(2).region, start);
}

void TestHotspotDocument::replacedPages_areOneStep()
{
    HotspotDocument document(m_builtIn);
    QMap<QString, QList<Hotspot>> pages;
    pages.insert(QStringLiteral("01.1"), m_builtIn.page(u"01.1").mid(0, 3));
    // An empty list is a valid replacement and clears the page.
    pages.insert(QStringLiteral("01.2"), {});
    document.replacePages(pages, QStringLiteral("taklif"));
    QCOMPARE(document.page(u"01.1").size(), 3);
    QCOMPARE(document.page(u"01.2").size(), 0);
    // Two pages replaced in one call count as one step, so a single undo brings both back.
    QCOMPARE(document.undoStack().count(), 1);
    document.undoStack().undo();
    QCOMPARE(document.table().toTsv(), m_builtIn.toTsv());
}

// Supplies a main() with no GUI application, so no display is needed. The .moc include follows
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestHotspotDocument)
#include "test_hotspotdocument.moc"
