// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/pageornaments.h"
#include "hotspotsuggest/pageprint.h"
#include "hotspotsuggest/suggest.h"
#include "media/pictures/jpegdecoder.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"
#include "scanmaterial.h"
#include "scannedpage.h"
#include "suggestcommand.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <utility>

using namespace saboq;

// Checks the hotspot suggestion on pictures drawn from the built-in table, so that each reading
// can be held against the hotspots it was drawn from. The first group of tests calls suggestPage
// directly, on whole, incomplete, blank, cut, turned and differently grained scans; the last ones
// run the command and judge its exit code and the table it prints. initTestCase fills the members
// once, and the command tests rely on which pictures it puts into the shared folder and which it
// leaves out. The metatype declaration lets a whole ScanStyle be a column of test data.
Q_DECLARE_METATYPE(saboq::scanned::ScanStyle)

class TestSuggest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scannedPage_passesTheRulesWithItsItemsFound_data();
    void scannedPage_passesTheRulesWithItsItemsFound();
    void loudspeakers_standBesideTheirVerses();
    void itemMissingFromThePrint_namesItsRow();
    void blankPicture_keepsTheCountAndNamesTheRows();
    void rowHoldingTwoPrintLines_isFlagged();
    void drawingBesideAnItem_breakingInFainterPrint_isNoDoubt();
    void ornamentInACorner_isLeftOutOfEveryReading_data();
    void ornamentInACorner_isLeftOutOfEveryReading();
    void squareOpenLetter_staysPrint();
    void tailsTowardTheNextRow_moveNoRow_data();
    void tailsTowardTheNextRow_moveNoRow();
    void cutOrTurnedScan_keepsTheCountInsideThePanel_data();
    void cutOrTurnedScan_keepsTheCountInsideThePanel();
    void otherGrain_givesTheSameRegionsOrAFlag_data();
    void otherGrain_givesTheSameRegionsOrAFlag();
    void reducedDecode_keepsAtLeastTheAskedSize_data();
    void reducedDecode_keepsAtLeastTheAskedSize();
    void unknownPage_isNamed();
    void command_exitCodes_data();
    void command_exitCodes();
    void command_takesOtherPagesFromTheFolderTable();

private:
    scanned::ScannedPage scan(const QString& pageId, const QString& font, double tilt) const;
    // One of the scan styles measured for the page's lesson, as a scanner or as a phone leaves it.
    scanned::ScanStyle styleOf(const QString& pageId, bool phone, int index) const;
    // The page scanned in style, and what the suggestion makes of it.
    std::pair<scanned::ScannedPage, PageSuggestion> suggestScanned(const QString& pageId,
                                                                   const scanned::ScanStyle& style) const;
    void writeFile(const QString& relativePath, const QByteArray& bytes) const;
    int run(const QStringList& arguments, QString& out, QString& err) const;

    // Serves both as the source the scans are drawn from and as the expected content of pages the
    // command was not asked to read.
    HotspotTable m_builtIn;
    QHash<QString, QString> m_items;
    // Data rows name a face by its index here, because the installed families are known only once
    // initTestCase has run.
    QStringList m_fonts;
    // One folder for the whole run, not one per test: a test that adds a file must take it away
    // again, or later command tests read it too.
    QTemporaryDir m_folder;
};

void TestSuggest::initTestCase()
{
    test::readScanMaterial(m_builtIn, m_items, m_fonts, 1);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_folder.isValid());
    // A content folder with a readable scan of 12.2, a blank 04.1 and no 05.1.
    writeFile(QStringLiteral("Images/Muallim/12.2.jpeg"),
              scan(QStringLiteral("12.2"), m_fonts.last(), 1.0).jpeg);
    QImage blank(640, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(blank.save(&buffer, "JPEG"));
    writeFile(QStringLiteral("Images/Muallim/04.1.jpeg"), bytes);
}

// The seed is the same for every scan made here, so two calls differ only by page, face and tilt.
scanned::ScannedPage TestSuggest::scan(const QString& pageId, const QString& font, double tilt) const
{
    scanned::ScanStyle style;
    style.fontFamily = font;
    style.tiltDegrees = tilt;
    style.seed = 7;
    return scanned::scanPage(pageId, m_builtIn.page(pageId), m_items, style);
}

scanned::ScanStyle TestSuggest::styleOf(const QString& pageId, bool phone, int index) const
{
    const int lesson = PageCatalogue::findPage(pageId)->lesson;
    return (phone ? scanned::phoneStyles(lesson, m_fonts) : scanned::measuredStyles(lesson, m_fonts))
        .value(index);
}

std::pair<scanned::ScannedPage, PageSuggestion>
TestSuggest::suggestScanned(const QString& pageId, const scanned::ScanStyle& style) const
{
    scanned::ScannedPage scanned = scanned::scanPage(pageId, m_builtIn.page(pageId), m_items, style);
    PageSuggestion suggestion = suggestPage(decodeJpeg(scanned.jpeg).image, pageId);
    return {std::move(scanned), std::move(suggestion)};
}

// A failed check in here returns from this helper alone: the test is marked as failed, but its
// caller carries on.
void TestSuggest::writeFile(const QString& relativePath, const QByteArray& bytes) const
{
    const QString path = QDir(m_folder.path()).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs the command in this process, with strings in place of standard output and standard error.
// The streams append, so a string passed in twice keeps the text of the first run.
int TestSuggest::run(const QStringList& arguments, QString& out, QString& err) const
{
    QTextStream outStream(&out), errStream(&err);
    return runSuggestCommand(arguments, outStream, errStream);
}

void TestSuggest::scannedPage_passesTheRulesWithItsItemsFound_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("font");
    QTest::addColumn<double>("tilt");
    // The number after the page is an index into m_fonts, and the last one the tilt in degrees.
    QTest::newRow("letters, tilted right") << "02.3" << 0 << 1.5;
    QTest::newRow("syllables, review rows of nine") << "08.4" << 1 << -2.0;
    QTest::newRow("words, a row under a row") << "12.2" << 2 << 1.0;
    QTest::newRow("words, a drawing beside an item") << "06.1" << 1 << -1.5;
    QTest::newRow("small letters standing alone") << "06.1" << 2 << 1.0;
    QTest::newRow("a lone alif far from its neighbours") << "03.4" << 1 << -2.0;
}

void TestSuggest::scannedPage_passesTheRulesWithItsItemsFound()
{
    QFETCH(QString, page);
    QFETCH(int, font);
    QFETCH(double, tilt);
    // With fewer faces installed than the index asks for, the row still runs, in the first face.
    const scanned::ScannedPage scanned = scan(page, m_fonts.value(font, m_fonts.first()), tilt);
    const PageSuggestion suggestion = suggestPage(scanned.picture, page);

    // Read right, though a scan this close to the edge of what a reading can tell may be marked as
    // one it does not vouch for (fainter or heavier print would read otherwise); nothing else.
    const QString unsure = QStringLiteral("Sahifa ishonchli o'qilmadi");
    QVERIFY2(suggestion.problems.isEmpty() ||
                 (suggestion.problems.size() == 1 && suggestion.problems.first().startsWith(unsure)),
             qPrintable(suggestion.problems.join(u'\n')));
    // The rules look only at the suggested regions, so they can pass on regions that lie over the
    // wrong print; the count against the truth below covers that.
    const QList<GeometryFinding> findings = checkPageGeometry(page, suggestion.hotspots);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.value(0).text));
    int hit = 0;
    for (const Hotspot& truth : scanned.truth) {
        int inside = 0;
        for (const Hotspot& h : suggestion.hotspots)
            inside += truth.region.contains(h.region.center());
        // An item counts as found only when exactly one suggested centre lies in its true region.
        // Two centres in one region mean that a neighbour was misplaced, and score as little as
        // none.
        hit += inside == 1;
    }
    // At least nine tenths, kept in whole numbers: of 18 items 17 are enough, 170 against 162,
    // while 16 give 160 and fail.
    QVERIFY2(hit * 10 >= scanned.truth.size() * 9,
             qPrintable(QStringLiteral("%1 of %2 items found").arg(hit).arg(scanned.truth.size())));
    for (const Hotspot& h : suggestion.hotspots) {
        // No region may be narrower than 27 or lower than 35, however small the letter it covers.
        QVERIFY2(h.region.width() >= 27 && h.region.height() >= 35, qPrintable(h.clip));
        QCOMPARE(h.kind, HotspotKind::Invisible);
    }
}

void TestSuggest::loudspeakers_standBesideTheirVerses()
{
    const scanned::ScannedPage scanned = scan(QStringLiteral("16.3"), m_fonts.first(), 1.0);
    const PageSuggestion suggestion = suggestPage(scanned.picture, u"16.3");
    // The count is checked first and exactly; only the places below are allowed some slack.
    QCOMPARE(suggestion.hotspots.size(), 13);
    int besideTheirVerse = 0;
    for (const Hotspot& h : suggestion.hotspots) {
        QCOMPARE(h.kind, HotspotKind::Loudspeaker);
        QCOMPARE(h.region.size(), QSize(17, 16));
        // A loudspeaker stands next to its verse and not on it, so the true region is widened by 8
        // on each side before the centre is looked for. The clip must match as well, or a
        // loudspeaker beside the wrong verse would count.
        for (const Hotspot& truth : scanned.truth)
            besideTheirVerse +=
                truth.clip == h.clip && truth.region.adjusted(-8, -8, 8, 8).contains(h.region.center());
    }
    // Ten of the thirteen are enough.
    QVERIFY2(besideTheirVerse >= 10, qPrintable(QString::number(besideTheirVerse)));
}

void TestSuggest::itemMissingFromThePrint_namesItsRow()
{
    // Page 02.3 printed without the third item of its second row.
    const QList<QList<Hotspot>> rows = readingRows(m_builtIn.page(u"02.3"));
    // A second copy of the page to take the item from; the suggestion itself still works from the
    // full page.
    QList<Hotspot> printed = m_builtIn.page(u"02.3");
    // Rows and items count from zero here, so [1][2] is the third item of the second row, the row
    // the message calls 2.
    printed.removeOne(rows[1][2]);
    scanned::ScanStyle style;
    style.fontFamily = m_fonts.first();
    const scanned::ScannedPage scanned = scanned::scanPage(QStringLiteral("02.3"), printed, m_items, style);

    const PageSuggestion suggestion = suggestPage(scanned.picture, u"02.3");
    // All 18 regions are given although only 17 items were printed: a row that does not add up is
    // reported, not shortened.
    QCOMPARE(suggestion.hotspots.size(), 18);
    // The message says that 5 items were found in row 2 and 6 are needed.
    QVERIFY2(suggestion.problems.contains(QStringLiteral("2-qatorda 5 ta yozuv topildi, 6 ta kerak.")),
             qPrintable(suggestion.problems.join(u'\n')));
    // The other rows must stay without complaint, so one missing item does not spoil the reading
    // of the whole page.
    QCOMPARE(suggestion.problems.size(), 1);
}

void TestSuggest::blankPicture_keepsTheCountAndNamesTheRows()
{
    QImage blank(428, 268, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const PageSuggestion suggestion = suggestPage(blank, u"04.1");
    // The count comes from the catalogue, not from the picture: with no ink to go by, the page
    // still gets a region for each of its hotspots.
    QCOMPARE(suggestion.hotspots.size(), PageCatalogue::findPage(u"04.1")->hotspotCount);
    QVERIFY(!suggestion.problems.isEmpty());
    for (const Hotspot& h : suggestion.hotspots)
        QVERIFY(kPagePanelArea.intersects(h.region));
}

// Large type with tails, as a phone scans it: row 5 takes in the bodies of row 6's words and row 6
// is left their tails, with every count right. It must not pass for done: row 6's tails stand
// unevenly against its steps (row 5's height, the check behind, has its case in the steps' tests).
void TestSuggest::rowHoldingTwoPrintLines_isFlagged()
{
    QVERIFY2(m_fonts.size() >= 3, "fonts-kacst is not installed (scripts/install-deps)");
    const scanned::ScanStyle style = styleOf(QStringLiteral("14.1"), true, 2);
    QVERIFY(style.phone && style.letterHeight > 0 && style.tails);
    const auto [scanned, suggestion] = suggestScanned(QStringLiteral("14.1"), style);
    QVERIFY(scanned::itemsRight(suggestion.hotspots, scanned.truth) < scanned.truth.size());
    QVERIFY2(
        suggestion.problems.contains(QStringLiteral("6-qatorda yozuvlar teng oraliqda emas: bir yozuvning "
                                                    "bo'lagi qo'shnisiga qo'shilgan bo'lishi mumkin.")),
        qPrintable(suggestion.problems.join(u'\n')));
}

// Page 01.3 with its sun drawn beside ذال: fainter print breaks the rays off the sun, and they must
// not pass for print there while the page's own reading sees the drawing whole.
void TestSuggest::drawingBesideAnItem_breakingInFainterPrint_isNoDoubt()
{
    QVERIFY2(m_fonts.size() >= 2, "fonts-kacst is not installed (scripts/install-deps)");
    const scanned::ScanStyle style = styleOf(QStringLiteral("01.3"), false, 4);
    QVERIFY(style.fontFamily == m_fonts[1] && style.grain == 18);
    const auto [scanned, suggestion] = suggestScanned(QStringLiteral("01.3"), style);
    QCOMPARE(scanned::itemsRight(suggestion.hotspots, scanned.truth), scanned.truth.size());
    QVERIFY2(suggestion.problems.isEmpty(), qPrintable(suggestion.problems.join(u'\n')));
}

void TestSuggest::ornamentInACorner_isLeftOutOfEveryReading_data()
{
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<bool>("phone");
    QTest::addColumn<int>("style");
    // A ring in KacstBook's usual grain: the page's own reading finds it too large for its print
    // (no drawing), the fainter one a drawing a pixel inside it. A sun beside long tails, as a phone
    // scans it: no reading sees it open enough against its own print height.
    QTest::newRow("ring, scan") << QStringLiteral("05.2") << false << 7;
    QTest::newRow("sun beside tails, phone") << QStringLiteral("02.1") << true << 1;
    // A sun whose rays touch the frame: the page's own and heavier readings leave it out with the
    // frame, fainter print breaks it into arcs that would join the first row as a letter.
    QTest::newRow("sun on the frame") << QStringLiteral("01.1") << false << 1;
}

void TestSuggest::ornamentInACorner_isLeftOutOfEveryReading()
{
    QFETCH(QString, pageId);
    QFETCH(bool, phone);
    QFETCH(int, style);
    QVERIFY2(m_fonts.size() >= 3, "fonts-kacst is not installed (scripts/install-deps)");
    const auto [scanned, suggestion] = suggestScanned(pageId, styleOf(pageId, phone, style));
    QCOMPARE(scanned::itemsRight(suggestion.hotspots, scanned.truth), scanned.truth.size());
    QVERIFY2(suggestion.problems.isEmpty(), qPrintable(suggestion.problems.join(u'\n')));
}

void TestSuggest::tailsTowardTheNextRow_moveNoRow_data()
{
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<bool>("phone");
    QTest::addColumn<int>("style");
    // Large type whose tails reach toward the next row: fainter print breaks the tails off and
    // joins marks to letters of other rows, heavier print joins a tail to the next row's print. The
    // page's own reading is right; the other readings must not move its rows.
    QTest::newRow("KacstNaskh, scan") << QStringLiteral("15.4") << false << 4;
    QTest::newRow("KacstBook, scan") << QStringLiteral("05.4") << false << 6;
    QTest::newRow("Scheherazade, phone") << QStringLiteral("13.4") << true << 0;
}

void TestSuggest::tailsTowardTheNextRow_moveNoRow()
{
    QFETCH(QString, pageId);
    QFETCH(bool, phone);
    QFETCH(int, style);
    QVERIFY2(m_fonts.size() >= 3, "fonts-kacst is not installed (scripts/install-deps)");
    const scanned::ScanStyle chosen = styleOf(pageId, phone, style);
    QVERIFY(chosen.tails && chosen.letterHeight > 0);
    const auto [scanned, suggestion] = suggestScanned(pageId, chosen);
    QCOMPARE(scanned::itemsRight(suggestion.hotspots, scanned.truth), scanned.truth.size());
    QVERIFY2(suggestion.problems.isEmpty(), qPrintable(suggestion.problems.join(u'\n')));
}

// Page 01.3 in KacstBook with tails: خاء ends in a tail that makes its box square and open enough,
// in fainter print, to pass for a drawing. Its marks stand beside it, so it stays print in every
// reading.
void TestSuggest::squareOpenLetter_staysPrint()
{
    QVERIFY2(m_fonts.size() >= 3, "fonts-kacst is not installed (scripts/install-deps)");
    const scanned::ScanStyle style =
        scanned::measuredStyles(PageCatalogue::findPage(u"01.3")->lesson, m_fonts).value(6);
    QVERIFY(style.fontFamily == m_fonts[2] && style.tails);
    const scanned::ScannedPage scanned =
        scanned::scanPage(QStringLiteral("01.3"), m_builtIn.page(u"01.3"), m_items, style);
    const QList<suggest::PageInk> inks =
        suggest::readPageInkAt(decodeJpeg(scanned.jpeg).image, {1.0, 0.7, 1.4});
    const QList<suggest::PageInk> kept = suggest::withoutOrnaments(inks, {1.0, 0.7, 1.4});
    QCOMPARE(kept.size(), inks.size());
    int squareOpen = 0;
    for (qsizetype i = 0; i < inks.size(); ++i) {
        const int height = suggest::textHeight(inks[i].blobs);
        for (const suggest::InkBlob& b : inks[i].blobs) {
            const int w = b.box.width(), h = b.box.height();
            const bool underItem =
                std::any_of(scanned.truth.begin(), scanned.truth.end(), [&](const Hotspot& t) {
                    return inks[i].straightened(t.region).contains(QRectF(b.box).center());
                });
            // The page's sun stands beside the print, under no item.
            if (std::abs(w - h) * 25 > std::max(w, h) || !suggest::isSketch(b, height) || !underItem)
                continue;
            ++squareOpen;
            QVERIFY2(std::any_of(kept[i].blobs.begin(), kept[i].blobs.end(),
                                 [&](const suggest::InkBlob& k) { return k.box == b.box; }),
                     "the letter was left out as an ornament");
        }
    }
    QVERIFY(squareOpen > 0);
}

void TestSuggest::cutOrTurnedScan_keepsTheCountInsideThePanel_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<QRectF>("kept"); // the share of the scan kept, as fractions of its width and height
    QTest::addColumn<int>("turn");
    // The rectangle is x, y, width and height as fractions: (0, 0.3, 1, 0.7) drops the top 30
    // percent and keeps the full width.
    QTest::newRow("tilted right, cut at the top") << "04.1" << 2.5 << QRectF(0, 0.3, 1, 0.7) << 0;
    QTest::newRow("tilted left, cut at the top") << "09.1" << -2.5 << QRectF(0, 0.35, 1, 0.65) << 0;
    QTest::newRow("tilted right, cut at the bottom") << "08.2" << 2.5 << QRectF(0, 0, 1, 0.65) << 0;
    QTest::newRow("tilted left, cut at the bottom") << "11.3" << -2.5 << QRectF(0, 0, 1, 0.7) << 0;
    // Loses a fifth of the width on each side and a quarter of the height at top and bottom, so
    // rows are cut short at both ends.
    QTest::newRow("cut on both sides") << "10.2" << 2.0 << QRectF(0.2, 0.25, 0.6, 0.5) << 0;
    QTest::newRow("turned a quarter") << "06.1" << 1.0 << QRectF(0, 0, 1, 1) << 90;
    QTest::newRow("loudspeakers, cut at the top") << "16.3" << -2.0 << QRectF(0, 0.4, 1, 0.6) << 0;
}

// A tilted line cut by the picture's edge has letters whose straightened places lie outside the
// picture; the reading must stay inside its own buffers (the ASan build tells) and still give the
// page its full count of regions reaching into the panel.
void TestSuggest::cutOrTurnedScan_keepsTheCountInsideThePanel()
{
    QFETCH(QString, page);
    QFETCH(double, tilt);
    QFETCH(QRectF, kept);
    QFETCH(int, turn);
    QImage picture = scan(page, m_fonts.first(), tilt).picture;
    const QSize size = picture.size();
    // The fractions are turned into pixels of this very scan and rounded to whole ones: on a width
    // of 1000, x 0.2 and width 0.6 keep 600 columns from column 200 on.
    picture = picture.copy(QRectF(kept.x() * size.width(), kept.y() * size.height(),
                                  kept.width() * size.width(), kept.height() * size.height())
                               .toRect());
    // The cut comes before the turn, so the kept fractions always refer to the upright page.
    if (turn != 0)
        picture = picture.transformed(QTransform().rotate(turn));
    const PageSuggestion suggestion = suggestPage(picture, page);
    QCOMPARE(suggestion.hotspots.size(), PageCatalogue::findPage(page)->hotspotCount);
    for (const Hotspot& h : suggestion.hotspots)
        QVERIFY2(!h.region.isEmpty() && kPagePanelArea.intersects(h.region), qPrintable(h.clip));
    // A damaged scan may break the geometry rules as long as it says so; a suggestion without
    // problems must obey them.
    if (suggestion.problems.isEmpty())
        QVERIFY(checkPageGeometry(page, suggestion.hotspots).isEmpty());
}

void TestSuggest::otherGrain_givesTheSameRegionsOrAFlag_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("font");
    QTest::addColumn<scanned::ScanStyle>("style");
    scanned::ScanStyle style;
    // Each call changes a fresh copy of the plain style, so a row differs from it in one trait and
    // the changes do not pile up from row to row.
    auto with = [&](auto change) {
        scanned::ScanStyle s = style;
        change(s);
        return s;
    };
    QTest::newRow("plain") << "05.2" << 0 << style;
    QTest::newRow("large type") << "03.3" << 1 << with([](auto& s) { s.letterHeight = 35; });
    QTest::newRow("ring in a corner")
        << "02.3" << 2 << with([](auto& s) { s.ornament = scanned::Ornament::Ring; });
    QTest::newRow("flower in a corner")
        << "14.2" << 0 << with([](auto& s) { s.ornament = scanned::Ornament::Flower; });
    QTest::newRow("large page number") << "13.4" << 1 << with([](auto& s) { s.largePageNumber = true; });
    QTest::newRow("wide rows") << "14.4" << 2 << with([](auto& s) { s.rowSpread = 1.6; });
    QTest::newRow("tails towards the next row") << "07.3" << 0 << with([](auto& s) { s.tails = true; });
}

// The same page scanned in three grains: each scan is right or flagged, and those not flagged put
// every item in the same place.
void TestSuggest::otherGrain_givesTheSameRegionsOrAFlag()
{
    QFETCH(QString, page);
    QFETCH(int, font);
    QFETCH(scanned::ScanStyle, style);
    // The face is set before grainStyles is called, so that the styles derived from this one carry
    // it.
    style.fontFamily = m_fonts.value(font, m_fonts.first());
    QList<PageSuggestion> trusted;
    for (const scanned::ScanStyle& grain : scanned::grainStyles(style)) {
        const scanned::ScannedPage scanned = scanned::scanPage(page, m_builtIn.page(page), m_items, grain);
        // Reads the picture back from its JPEG bytes, so the losses of compression are part of
        // what is tested.
        const PageSuggestion suggestion = suggestPage(decodeJpeg(scanned.jpeg).image, page);
        // A flagged reading has kept its side of the bargain, and its regions are not compared.
        if (!suggestion.problems.isEmpty())
            continue;
        // Stricter than the nine tenths asked of a single scan above: without a flag, every item
        // has to be right.
        QCOMPARE(scanned::itemsRight(suggestion.hotspots, scanned.truth), scanned.truth.size());
        trusted.append(suggestion);
    }
    // Items are matched by index, which works because the suggestions are for the same page. A
    // centre has to fall inside the first reading's region; edges may differ by a few pixels
    // between grains.
    for (const PageSuggestion& other : trusted)
        for (qsizetype i = 0; i < other.hotspots.size(); ++i)
            QVERIFY2(trusted.first().hotspots[i].region.contains(other.hotspots[i].region.center()),
                     qPrintable(other.hotspots[i].clip));
}

void TestSuggest::reducedDecode_keepsAtLeastTheAskedSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<QSize>("decoded");
    const QSize working = suggest::PageInk::kWorkingSize;
    // The expected sizes are eighths of the picture: the smallest number of eighths that still
    // covers the asked size.
    QTest::newRow("four times the working size: a quarter") << working * 4 << working << working;
    QTest::newRow("a little over twice: half") << QSize(1800, 1100) << working << QSize(900, 550);
    // Four eighths would be 850 by 500, less than asked, so five are taken: 1062.5 by 625, with
    // the half pixel rounded up to 1063.
    QTest::newRow("just under twice: five eighths") << QSize(1700, 1000) << working << QSize(1063, 625);
    QTest::newRow("no larger than asked: whole") << QSize(640, 400) << working << QSize(640, 400);
    // One eighth is the least, however little is asked: 300 / 8 = 37.5 gives 38, and 200 / 8 gives
    // 25.
    QTest::newRow("one pixel asked: an eighth") << QSize(300, 200) << QSize(1, 1) << QSize(38, 25);
}

void TestSuggest::reducedDecode_keepsAtLeastTheAskedSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, atLeast);
    QFETCH(QSize, decoded);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(QColor(200, 180, 120));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPEG", 50));
    // Only the bytes and the least size are passed in; the decoder has to find the picture's own
    // size in the JPEG to choose the scale.
    const LoadedPicture reduced = decodeJpegReduced(bytes, atLeast);
    QCOMPARE(reduced.image.size(), decoded);
    QCOMPARE(reduced.warnings, 0);
    QCOMPARE(decodeJpeg(bytes).image.size(), picture); // the full decode is untouched
}

void TestSuggest::unknownPage_isNamed()
{
    const PageSuggestion suggestion = suggestPage(QImage(10, 10, QImage::Format_RGB32), u"09.9");
    QVERIFY(suggestion.hotspots.isEmpty());
    // One problem and no regions: an unknown page has no count to keep, unlike a known page with a
    // blank picture.
    QCOMPARE(suggestion.problems.size(), 1);
    QVERIFY(suggestion.problems.first().contains(u"09.9"));
}

void TestSuggest::command_exitCodes_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errorNames");
    // Code 0 means every asked page was suggested within the rules, 1 that a table was printed but
    // a page needs work by hand, and 2 that nothing was printed.
    QTest::newRow("a readable scan obeys the rules") << QStringList{"12.2"} << true << 0 << "";
    QTest::newRow("a blank picture needs a teacher's hand")
        << QStringList{"12.2", "04.1"} << true << 1 << "04.1:";
    QTest::newRow("a missing picture cannot be read") << QStringList{"05.1"} << true << 2 << "05.1";
    QTest::newRow("an unknown page") << QStringList{"17.1"} << true << 2 << "17.1";
    QTest::newRow("no such folder") << QStringList{} << false << 2 << "no-such-folder";
}

void TestSuggest::command_exitCodes()
{
    QFETCH(QStringList, pages);
    QFETCH(bool, inFolder);
    QFETCH(int, exitCode);
    QFETCH(QString, errorNames);
    const QString folder = inFolder ? m_folder.path() : m_folder.filePath(QStringLiteral("no-such-folder"));
    QString out, err;
    const int code = run(QStringList{folder} + pages, out, err);
    QVERIFY2(code == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(code).arg(err)));
    QVERIFY2(err.contains(errorNames), qPrintable(err));
    // With code 2 no part of a table may reach the output, so there is nothing left to parse.
    if (exitCode == 2) {
        QVERIFY(out.isEmpty());
        return;
    }
    // A whole table: every page there, in the format of the built-in one.
    const HotspotTableResult table = HotspotTable::parse(out.toUtf8());
    QVERIFY2(table.ok(), qPrintable(table.error));
    // Only one or two pages were asked for, yet the output holds the hotspots of all pages.
    QCOMPARE(table.table.hotspots().size(), PageCatalogue::kHotspotCount);
    // The folder has no table of its own at this point, so a page not asked for comes from the
    // built-in one.
    QCOMPARE(table.table.page(u"01.1"), m_builtIn.page(u"01.1"));
    // Ties the code to the table itself: findings with code 1, none with code 0.
    QCOMPARE(checkGeometry(table.table).isEmpty(), exitCode == 0);
}

void TestSuggest::command_takesOtherPagesFromTheFolderTable()
{
    QList<Hotspot> hotspots = m_builtIn.hotspots();
    // Index 6 is the seventh hotspot. The shift makes the folder's table differ from the built-in
    // one, so the output shows which of them was used.
    hotspots[6].region.translate(0, 3); // page 01.1's hotspot 7, still in its row
    QCOMPARE(hotspots[6].page, QStringLiteral("01.1"));
    writeFile(QStringLiteral("Images/Muallim/hotspots.tsv"), HotspotTable(hotspots).toTsv());
    QString out, err;
    const int code = run({m_folder.path(), QStringLiteral("12.2")}, out, err);
    // Removed before the checks, since a failing check returns at once and would leave the table
    // in the shared folder.
    QFile::remove(m_folder.filePath(QStringLiteral("Images/Muallim/hotspots.tsv")));
    QVERIFY2(code == 0, qPrintable(err));
    const HotspotTable table = HotspotTable::parse(out.toUtf8()).table;
    QCOMPARE(table.page(u"01.1"), HotspotTable(hotspots).page(u"01.1"));
    // The page that was named is read from its picture, so it does not match the built-in regions.
    QVERIFY(table.page(u"12.2") != m_builtIn.page(u"12.2"));
}

// Runs the private slots in the order they are declared, initTestCase before all others; names
// ending in _data supply rows to the test of the same name.
QTEST_MAIN(TestSuggest)
#include "test_suggest.moc"
