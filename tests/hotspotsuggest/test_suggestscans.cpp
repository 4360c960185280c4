// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The suggestion over every page: scanned in every face and grain, and as ./run draws it. Slow under
// the sanitizers, which test_suggest runs on the cut and turned scans.
#include "hotspotsuggest/suggest.h"
#include "media/pictures/jpegdecoder.h"
#include "primerdata/pagecatalogue.h"
#include "scanmaterial.h"
#include "scannedpage.h"

#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace saboq;

class TestSuggestScans final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPage_inEveryFaceAndGrain_isRightOrFlagged();
    void samplePages_areRightOrFlagged();

private:
    HotspotTable m_builtIn;
    QHash<QString, QString> m_items;
    QStringList m_fonts;
};

void TestSuggestScans::initTestCase()
{
    test::readScanMaterial(m_builtIn, m_items, m_fonts, 3);
    if (QTest::currentTestFailed())
        return;
}

// Every page in every face and grain, the traits spread over the faces, and as a phone scans it:
// never a suggestion that looks done and is wrong. (Pages run side by side: a scan and its reading
// take a while.)
void TestSuggestScans::everyPage_inEveryFaceAndGrain_isRightOrFlagged()
{
    QStringList wrong;
    QMutex mutex;
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    for (const PageRecord& page : PageCatalogue::pages()) {
        pool.start([&, page] {
            const QList<scanned::ScanStyle> styles =
                scanned::measuredStyles(page.lesson, m_fonts) + scanned::phoneStyles(page.lesson, m_fonts);
            for (const scanned::ScanStyle& style : styles) {
                const scanned::ScannedPage scanned =
                    scanned::scanPage(page.pageId, m_builtIn.page(page.pageId), m_items, style);
                // Decoded as the teachers' tools decode it.
                const PageSuggestion suggestion = suggestPage(decodeJpeg(scanned.jpeg).image, page.pageId);
                const int right = scanned::itemsRight(suggestion.hotspots, scanned.truth);
                if (suggestion.problems.isEmpty() && right != scanned.truth.size()) {
                    const QMutexLocker lock(&mutex);
                    wrong << QStringLiteral("%1 in %2, grain %3%4: %5 of %6 right")
                                 .arg(page.pageId, style.fontFamily)
                                 .arg(style.grain)
                                 .arg(style.phone ? QStringLiteral(", phone") : QString())
                                 .arg(right)
                                 .arg(scanned.truth.size());
                }
            }
        });
    }
    pool.waitForDone();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// The pages ./run draws, against the built-in hotspots they are drawn under.
void TestSuggestScans::samplePages_areRightOrFlagged()
{
    QTemporaryDir folder;
    QProcess draw;
    draw.start(QStringLiteral(SABOQ_SAMPLEPAGES),
               {QStringLiteral(SABOQ_HOTSPOTS_TSV), QStringLiteral(SABOQ_ITEMS_TSV), folder.path()});
    QVERIFY(draw.waitForFinished(120000));
    QCOMPARE(draw.exitCode(), 0);
    QStringList wrong;
    for (const PageRecord& page : PageCatalogue::pages()) {
        const QImage picture(folder.filePath(QString(page.picturePath).replace(u'\\', u'/')));
        QVERIFY(!picture.isNull());
        const PageSuggestion suggestion = suggestPage(picture, page.pageId);
        const QList<Hotspot> truth = m_builtIn.page(page.pageId);
        if (suggestion.problems.isEmpty() && scanned::itemsRight(suggestion.hotspots, truth) != truth.size())
            wrong << page.pageId;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
}

QTEST_MAIN(TestSuggestScans)
#include "test_suggestscans.moc"
