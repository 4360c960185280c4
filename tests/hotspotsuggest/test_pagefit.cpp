// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pagefit.h"
#include "hotspotsuggest/suggest.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"
#include "scanmaterial.h"
#include "scannedpage.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>
#include <thread>

using namespace saboq;

Q_DECLARE_METATYPE(saboq::FitJudgement)

class TestPageFit final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void samplePages_fitTheirBuiltInHotspots_data();
    void samplePages_fitTheirBuiltInHotspots();
    void scanWithOtherMargins_marksTheBuiltInGeometry_data();
    void scanWithOtherMargins_marksTheBuiltInGeometry();
    void correctSuggestion_fits_data();
    void correctSuggestion_fits();
    void suggestionOnSamplePage_isRight_data();
    void suggestionOnSamplePage_isRight();
    void samplePageWithThinMarks_isReadAlikeFainter_data();
    void samplePageWithThinMarks_isReadAlikeFainter();
    void misplacedHotspots_areNamed_data();
    void misplacedHotspots_areNamed();
    void printBesideHotspots_judgedByWhereClicksLand_data();
    void printBesideHotspots_judgedByWhereClicksLand();
    void blankPicture_hasNoPrintUnderAnyHotspot();
    void judgingOnManyThreads_givesTheSameMarks();

private:
    QImage samplePage(const QString& pageId) const;
    // Draws the page with its print set under the given rectangles. The font is an index into
    // m_fonts, and the tilt is in degrees.
    scanned::ScannedPage scan(const QString& pageId, const QList<Hotspot>& printedUnder, int font,
                              double tilt) const;

    HotspotTable m_builtIn;
    QHash<QString, QString> m_items;
    QStringList m_fonts;
    // Filled once by initTestCase and read by samplePage. The folder is deleted together with the
    // test object.
    QTemporaryDir m_samples;
};

namespace {

// The same page laid out by another printer: the print a little smaller and off the middle, as a
// real scan stands against the built-in rectangles.
QList<Hotspot> otherMargins(QList<Hotspot> hotspots)
{
    // Centres are drawn towards the middle by 0.82 and then shifted by (10, 6), while the
    // rectangles keep their size. A centre at (15, 135) lies 200 left of the middle, becomes 164
    // left of it, and ends at (61, 141).
    const QPointF middle(215, 135);
    for (Hotspot& h : hotspots)
        h.region.moveCenter(
            (middle + (QPointF(h.region.center()) - middle) * 0.82 + QPointF(10, 6)).toPoint());
    return hotspots;
}

} // namespace

void TestPageFit::initTestCase()
{
    test::readScanMaterial(m_builtIn, m_items, m_fonts, 3);
    if (QTest::currentTestFailed())
        return;
    // The sample pages ./run lays out, drawn by the same tool.
    QProcess tool;
    tool.start(qEnvironmentVariable("SABOQ_SAMPLEPAGES"),
               {QStringLiteral(SABOQ_HOTSPOTS_TSV), QStringLiteral(SABOQ_ITEMS_TSV), m_samples.path()});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
}

QImage TestPageFit::samplePage(const QString& pageId) const
{
    // A file that cannot be read gives a null image and no error here, so it is up to the caller
    // to notice.
    return QImage(QDir(m_samples.path()).filePath(QStringLiteral("Images/Muallim/%1.jpeg").arg(pageId)));
}

scanned::ScannedPage TestPageFit::scan(const QString& pageId, const QList<Hotspot>& printedUnder, int font,
                                       double tilt) const
{
    scanned::ScanStyle style;
    style.fontFamily = m_fonts.value(font);
    style.tiltDegrees = tilt;
    // The seed depends on the font alone, so the same page, font and tilt are drawn from the same
    // seed in each run and a failure can be repeated.
    style.seed = quint32(3 + font);
    return scanned::scanPage(pageId, printedUnder, m_items, style);
}

void TestPageFit::samplePages_fitTheirBuiltInHotspots_data()
{
    QTest::addColumn<QString>("page");
    // One data row for each page in the catalogue, so a page added there is tested without a
    // change here.
    for (const PageRecord& page : PageCatalogue::pages())
        QTest::newRow(qPrintable(page.pageId)) << page.pageId;
}

void TestPageFit::samplePages_fitTheirBuiltInHotspots()
{
    QFETCH(QString, page);
    const QImage picture = samplePage(page);
    QVERIFY(!picture.isNull());
    // Never marked: where the page cannot be read surely, it is unsure, with no problem named.
    const PageFit fit = judgePageFit(picture, page, m_builtIn.page(page));
    QVERIFY2(!fit.missFound(), qPrintable(fit.problems().join(u"; ")));
    QVERIFY(fit.problemsUz().isEmpty());
    QCOMPARE(fit.doubtUz().isEmpty(), fit.fits());
    // A suggestion sure of itself fits by the same verdict, or "suggest all" would never be done.
    const PageSuggestion suggestion = suggestPage(picture, page);
    if (suggestion.problems.isEmpty()) {
        QVERIFY(fit.fits());
        const PageFit suggested = judgePageFit(picture, page, suggestion.hotspots);
        QVERIFY2(suggested.fits(), qPrintable(suggested.problems().join(u"; ")));
    }
}

void TestPageFit::scanWithOtherMargins_marksTheBuiltInGeometry_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("font");
    QTest::addColumn<double>("tilt");
    QTest::newRow("letter names") << "01.1" << 0 << 1.0;
    QTest::newRow("syllables in rows of nine") << "08.3" << 1 << -1.0;
    QTest::newRow("words") << "13.3" << 2 << 0.5;
    QTest::newRow("the most items") << "11.3" << 0 << -1.5;
    QTest::newRow("loudspeakers beside verses") << "16.3" << 1 << 1.0;
}

void TestPageFit::scanWithOtherMargins_marksTheBuiltInGeometry()
{
    QFETCH(QString, page);
    QFETCH(int, font);
    QFETCH(double, tilt);
    const scanned::ScannedPage scanned = scan(page, otherMargins(m_builtIn.page(page)), font, tilt);

    const PageFit builtIn = judgePageFit(scanned.picture, page, m_builtIn.page(page));
    QVERIFY(!builtIn.fits());
    QCOMPARE(builtIn.itemsWithoutHotspotRegions.size(), builtIn.itemsWithoutHotspot);
    QCOMPARE(builtIn.hotspotsWithoutPrintPositions.size(), builtIn.hotspotsWithoutPrint);

    // The rectangles the print was set under are never marked, the scan's tilt and grain
    // notwithstanding (where the suggestion doubts its reading of the scan, they are unsure).
    const PageFit truth = judgePageFit(scanned.picture, page, scanned.truth);
    QVERIFY2(!truth.missFound(), qPrintable(truth.problems().join(u"; ")));
}

void TestPageFit::correctSuggestion_fits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("font");
    QTest::addColumn<double>("tilt");
    QTest::newRow("letters, tilted") << "02.3" << 0 << 1.5;
    QTest::newRow("syllables, review rows of nine") << "08.4" << 1 << -1.0;
    QTest::newRow("words, a row under a row") << "12.2" << 2 << 1.0;
    QTest::newRow("loudspeakers") << "16.3" << 0 << 1.0;
}

void TestPageFit::correctSuggestion_fits()
{
    QFETCH(QString, page);
    QFETCH(int, font);
    QFETCH(double, tilt);
    // Here the print stands under the built-in rectangles, without other margins.
    const scanned::ScannedPage scanned = scan(page, m_builtIn.page(page), font, tilt);
    // suggestPage gets the picture and the page id but not the rectangles the page was printed
    // under, so a good fit is not simply its input handed back.
    const PageSuggestion suggestion = suggestPage(scanned.picture, page);
    // The suggestion may still doubt itself (it reads the page again at other ink thresholds and
    // flags any difference); its hotspots are what is judged here.
    const PageFit fit = judgePageFit(scanned.picture, page, suggestion.hotspots);
    QVERIFY2(fit.fits(), qPrintable(fit.problems().join(u"; ")));
}

// Rows whose items stand as far apart as the letters inside them: the gaps alone do not tell the
// items apart, the like widths of the items do.
void TestPageFit::suggestionOnSamplePage_isRight_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("pairs of letters, spaced like their letters") << "04.1";
    QTest::newRow("letters and pairs in one row") << "03.1";
}

void TestPageFit::suggestionOnSamplePage_isRight()
{
    QFETCH(QString, page);
    // The sample pages are printed under their built-in hotspots, which are the truth here; the
    // suggestion may still doubt itself.
    const QList<Hotspot> truth = m_builtIn.page(page);
    const PageSuggestion suggestion = suggestPage(samplePage(page), page);
    // Each hotspot of the page must be matched. This is stricter than the fit test, as it compares
    // the suggestion with the known hotspots and not with the print.
    QCOMPARE(scanned::itemsRight(suggestion.hotspots, truth), truth.size());
}

// Pages in Amiri whose thin marks fainter print breaks from their letters: each mark still goes
// with the row it belongs to, and the suggestion does not doubt the page.
void TestPageFit::samplePageWithThinMarks_isReadAlikeFainter_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("11.1") << "11.1";
    QTest::newRow("11.4") << "11.4";
}

void TestPageFit::samplePageWithThinMarks_isReadAlikeFainter()
{
    QFETCH(QString, page);
    const QList<Hotspot> truth = m_builtIn.page(page);
    const PageSuggestion suggestion = suggestPage(samplePage(page), page);
    QCOMPARE(scanned::itemsRight(suggestion.hotspots, truth), truth.size());
    QVERIFY2(suggestion.problems.isEmpty(), qPrintable(suggestion.problems.join(u'\n')));
}

void TestPageFit::misplacedHotspots_areNamed_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("problemsUz");
    QTest::newRow("a hotspot moved off its item into the margin")
        << "02.3"
        << "move" << QStringList{"1 ta yozuv ustida joy yo'q", "1 ta joy ostida yozuv yo'q"};
    QTest::newRow("a hotspot widened over its neighbour, the neighbour moved away")
        << "02.3"
        << "widen"
        << QStringList{"1 ta joy ostida yozuv yo'q", "1 ta joy ikki yozuv ustida",
                       "1 ta yozuv bosilganda boshqa yozuvning ovozi chiqadi"};
    // Its edge still over the item's edge: a click on the item plays nothing.
    QTest::newRow("a hotspot moved aside, touching its item")
        << "02.3"
        << "touch" << QStringList{"1 ta yozuv ustida joy yo'q"};
    QTest::newRow("every hotspot of a row moved off its print")
        << "02.3"
        << "row" << QStringList{"6 ta yozuv ustida joy yo'q", "6 ta joy ostida yozuv yo'q"};
    QTest::newRow("a loudspeaker taken from its verse")
        << "16.3"
        << "move" << QStringList{"1 ta yozuv ustida joy yo'q", "1 ta joy ostida yozuv yo'q"};
}

void TestPageFit::misplacedHotspots_areNamed()
{
    QFETCH(QString, page);
    QFETCH(QString, change);
    QFETCH(QStringList, problemsUz);
    QList<Hotspot> hotspots = m_builtIn.page(page);
    const QList<QList<Hotspot>> rows = readingRows(hotspots);
    auto at = [&](const Hotspot& h) -> Hotspot& { return hotspots[hotspots.indexOf(h)]; };
    // Page 02.3: 3, 6, 5 and 4 items, the bottom left corner bare; two items of its second row stand so
    // close that their print reads as one. Page 16.3: its second line has a bare left margin.
    const QRect margin(2, 232, 30, 30);
    if (change == u"move" && page == u"02.3") {
        at(rows[1][2]).region = QRect(margin.topLeft(), rows[1][2].region.size()).intersected(kPagePanelArea);
    } else if (change == u"move") {
        hotspots[3].region.moveTopLeft(QPoint(20, 43)); // from the left end of its verse
    } else if (change == u"touch") {
        Hotspot& last = at(rows[0].last()); // the row's leftmost
        last.region.translate(-(last.region.width() - 6), 0);
    } else if (change == u"widen") {
        Hotspot& wide = at(rows[2][1]);
        const Hotspot next = rows[2][2];
        wide.region = wide.region.united(next.region);
        at(next).region = QRect(margin.topLeft(), QSize(28, 28));
    } else {
        for (const Hotspot& h : rows[1])
            at(h).region.translate(0, 300); // below the page
    }
    const PageFit fit = judgePageFit(samplePage(page), page, hotspots);
    QCOMPARE(fit.problemsUz(), problemsUz);
}

// Page 01.2 with its print set beside the built-in hotspots: most of every word's ink is still under
// some hotspot, but clicks on their middles miss.
void TestPageFit::printBesideHotspots_judgedByWhereClicksLand_data()
{
    QTest::addColumn<int>("letterHeight");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("problemsUz");
    QTest::addColumn<FitJudgement>("judgement");
    const QStringList clicksMiss{"1 ta yozuv ustida joy yo'q",
                                 "2 ta yozuv bosilganda boshqa yozuvning ovozi chiqadi"};
    QTest::newRow("built-in hotspots") << 20 << "" << clicksMiss << FitJudgement::DoesNotFit;
    // The second and third hotspots swapped in the list: where they overlap the second now wins,
    // and the second word's click plays its own clip.
    QTest::newRow("the overlapping pair in the other order")
        << 20 << "swap"
        << QStringList{"1 ta yozuv ustida joy yo'q", "1 ta yozuv bosilganda boshqa yozuvning ovozi chiqadi"}
        << FitJudgement::DoesNotFit;
    QTest::newRow("hotspots where the print was set") << 20 << "truth" << QStringList{} << FitJudgement::Fits;
    // Large type: the rows nearly touch and the suggestion doubts its reading, so no click is known
    // to land; the ink under the hotspots looks right.
    QTest::newRow("large type, built-in hotspots") << 35 << "" << QStringList{} << FitJudgement::Unsure;
    QTest::newRow("large type, the pair in the other order")
        << 35 << "swap" << QStringList{} << FitJudgement::Unsure;
}

void TestPageFit::printBesideHotspots_judgedByWhereClicksLand()
{
    QFETCH(int, letterHeight);
    QFETCH(QString, change);
    QFETCH(QStringList, problemsUz);
    QFETCH(FitJudgement, judgement);
    const scanned::ScannedPage page =
        scanned::printBesideBuiltInHotspots(m_builtIn.page(u"01.2"), m_items, letterHeight);
    QList<Hotspot> hotspots = change == u"truth" ? page.truth : m_builtIn.page(u"01.2");
    if (change == u"swap")
        hotspots.swapItemsAt(1, 2);
    const PageFit fit = judgePageFit(page.picture, u"01.2", hotspots);
    QCOMPARE(fit.problemsUz(), problemsUz);
    QCOMPARE(fit.itemsPlayingAnotherClipRegions.size(), fit.itemsPlayingAnotherClip);
    QCOMPARE(fit.judgement(), judgement);
    QCOMPARE(fit.fits(), judgement == FitJudgement::Fits);
    QCOMPARE(fit.doubtUz().isEmpty(), judgement != FitJudgement::Unsure);
}

void TestPageFit::blankPicture_hasNoPrintUnderAnyHotspot()
{
    QImage blank(856, 536, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // A blank page has no print to be left uncovered, so the 26 hotspots without print are the
    // single problem, in both wordings.
    const PageFit fit = judgePageFit(blank, u"04.1", m_builtIn.page(u"04.1"));
    QCOMPARE(fit.hotspotsWithoutPrint, 26);
    QCOMPARE(fit.problemsUz(), QStringList{QStringLiteral("26 ta joy ostida yozuv yo'q")});
    QCOMPARE(fit.problems(), QStringList{QStringLiteral("26 hotspots have no print under them")});
    // A null image is accepted and judged like a blank one.
    QCOMPARE(judgePageFit(QImage(), u"04.1", m_builtIn.page(u"04.1")).hotspotsWithoutPrint, 26);
}

void TestPageFit::judgingOnManyThreads_givesTheSameMarks()
{
    // The editor judges pages off its interface thread, several at once.
    QStringList pages;
    QList<QImage> pictures;
    for (const PageRecord& page : PageCatalogue::pages().first(12)) {
        pages << page.pageId;
        // The scans are drawn before any thread starts, so the threads share finished pictures and
        // do nothing but judge.
        pictures << scan(page.pageId, otherMargins(m_builtIn.page(page.pageId)), 0, 1.0).picture;
    }
    QList<int> order(pages.size());
    std::iota(order.begin(), order.end(), 0);
    // Reduces a fit to its three counts, which can be compared directly between the two runs.
    const auto judge = [&](int i) {
        const PageFit fit = judgePageFit(pictures[i], pages[i], m_builtIn.page(pages[i]));
        return QList<int>{fit.itemsWithoutHotspot, fit.hotspotsWithoutPrint, fit.hotspotsOverTwoItems};
    };
    // The results from one thread at a time are the reference for the parallel run.
    QList<QList<int>> alone;
    for (int i : order)
        alone << judge(i);
    // Given its full size beforehand, so the threads fill existing slots and the list does not
    // grow under them.
    QList<QList<int>> together(pages.size());
    std::vector<std::thread> threads;
    // Four threads share the twelve pages by stride: thread 1 takes 1, 5 and 9. No slot has two
    // writers, so no lock is needed. The number t is captured by value because the loop changes it
    // while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < int(pages.size()); i += 4)
                together[i] = judge(i);
        });
    // All threads must have finished before their results are compared, and a std::thread
    // destroyed without being joined would end the program.
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(together, alone);
}

// QTEST_MAIN and not the guiless form, because drawing the scans' text with fonts needs a GUI
// application object.
QTEST_MAIN(TestPageFit)
#include "test_pagefit.moc"
