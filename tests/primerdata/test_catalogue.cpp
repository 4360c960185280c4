// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "primerdata/pagecatalogue.h"

#include <QSet>
#include <QTest>

using namespace saboq;

// Checks the fixed catalogue of lesson pages and the rules that lead from a page to its sound
// folder and from a clip id to its file. Lessons are looked up by number and pages by id, and both
// ways have to reach the same record. A page's sound folder is not always named after the page,
// and clip ids are built on the folder name, so the folder rows explain the clip rows. Sampled
// rows pin exact values, while two tests go through the whole page and folder lists to catch what
// the samples miss. The tests only read the catalogue, so their order does not matter.
class TestCatalogue final : public QObject
{
    Q_OBJECT

private slots:
    void pageOfLesson_data();
    void pageOfLesson();
    void everyPage_hasItsPictureAndUniqueId();
    void soundFolder_data();
    void soundFolder();
    void soundFolders_skipUnitNine();
    void clipPath_data();
    void clipPath();
};

// The rows sit where a numbering rule could slip: the first and last lesson, the changes of unit,
// and the largest and smallest pages. In them the panel number is the lesson plus 2; the view
// number is also the lesson plus 2 for lesson 1, but plus 3 from lesson 2 on, because Image4 is
// skipped.
void TestCatalogue::pageOfLesson_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("hotspots");

    QTest::newRow("1, the first page") << 1 << "01.1"
                                       << "Images\\Muallim\\01.1.jpeg"
                                       << "Panel3"
                                       << "Image3" << 9;
    QTest::newRow("2, its view skips Image4") << 2 << "01.2"
                                              << "Images\\Muallim\\01.2.jpeg"
                                              << "Panel4"
                                              << "Image5" << 21;
    QTest::newRow("3, unit 01 has three pages") << 3 << "01.3"
                                                << "Images\\Muallim\\01.3.jpeg"
                                                << "Panel5"
                                                << "Image6" << 18;
    QTest::newRow("4, unit 02 begins") << 4 << "02.1"
                                       << "Images\\Muallim\\02.1.jpeg"
                                       << "Panel6"
                                       << "Image7" << 24;
    QTest::newRow("42, the most hotspots") << 42 << "11.3"
                                           << "Images\\Muallim\\11.3.jpeg"
                                           << "Panel44"
                                           << "Image45" << 65;
    QTest::newRow("55, the fewest hotspots") << 55 << "14.4"
                                             << "Images\\Muallim\\14.4.jpeg"
                                             << "Panel57"
                                             << "Image58" << 8;
    QTest::newRow("59, the last of unit 15") << 59 << "15.4"
                                             << "Images\\Muallim\\15.4.jpeg"
                                             << "Panel61"
                                             << "Image62" << 20;
    QTest::newRow("60, unit 16 begins") << 60 << "16.1"
                                        << "Images\\Muallim\\16.1.jpeg"
                                        << "Panel62"
                                        << "Image63" << 29;
    QTest::newRow("62, the last page") << 62 << "16.3"
                                       << "Images\\Muallim\\16.3.jpeg"
                                       << "Panel64"
                                       << "Image65" << 13;
}

void TestCatalogue::pageOfLesson()
{
    QFETCH(int, lesson);
    const PageRecord& page = PageCatalogue::pageOfLesson(lesson);
    // The record carries its own lesson number, which shows a lookup that is off by one even
    // before the other fields are compared.
    QCOMPARE(page.lesson, lesson);
    QTEST(page.pageId, "pageId");
    QTEST(page.picturePath, "picture");
    QTEST(page.panelName, "panel");
    QTEST(page.viewName, "view");
    QTEST(page.hotspotCount, "hotspots");
    // This compares addresses, not contents: findPage() has to return the very record that
    // pageOfLesson() refers to, so an equal copy would fail.
    QCOMPARE(PageCatalogue::findPage(page.pageId), &page);
}

void TestCatalogue::everyPage_hasItsPictureAndUniqueId()
{
    const QList<PageRecord>& pages = PageCatalogue::pages();
    QCOMPARE(pages.size(), PageCatalogue::kLessonCount);
    QSet<QString> ids;
    int hotspots = 0;
    for (const PageRecord& page : pages) {
        // 15 characters for "Images\Muallim\", 4 for the id and 5 for ".jpeg" make 24. Together
        // with the next check this holds every page id to four characters, such as "01.1".
        QCOMPARE(page.picturePath.size(), 24);
        QCOMPARE(page.picturePath, "Images\\Muallim\\" + page.pageId + ".jpeg");
        ids.insert(page.pageId);
        hotspots += page.hotspotCount;
    }
    // A set keeps one of each id, so a duplicate would make it smaller than the number of lessons.
    QCOMPARE(ids.size(), PageCatalogue::kLessonCount);
    // Units 01 and 16 end at their third page, so these ids lie just past the end of a unit.
    QVERIFY(!ids.contains("01.4"));
    QVERIFY(!ids.contains("16.4"));
    // The sum covers the pages that have no row in pageOfLesson_data(): one wrong count there
    // changes the total.
    QCOMPARE(hotspots, PageCatalogue::kHotspotCount);
    QCOMPARE(PageCatalogue::findPage(u"01.4"), nullptr);
}

// Up to unit 08 a page uses the folder of its own name. From unit 09 on the unit goes up by one
// and the page number stays, so 09.1 uses 10.1 and 16.3 uses 17.3.
void TestCatalogue::soundFolder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("folder");
    QTest::newRow("01.1 its own") << "01.1"
                                  << "01.1";
    QTest::newRow("08.2 its own") << "08.2"
                                  << "08.2";
    // A review page exists but has no sounds, and it gives the same empty string as a page that
    // does not exist. Callers cannot tell the two apart by this result.
    QTest::newRow("08.3 review page") << "08.3"
                                      << "";
    QTest::newRow("08.4 review page") << "08.4"
                                      << "";
    QTest::newRow("09.1 unit plus one") << "09.1"
                                        << "10.1";
    QTest::newRow("15.4 unit plus one") << "15.4"
                                        << "16.4";
    QTest::newRow("16.1 unit plus one") << "16.1"
                                        << "17.1";
    QTest::newRow("16.3 unit plus one") << "16.3"
                                        << "17.3";
    QTest::newRow("no such page") << "16.4"
                                  << "";
}

void TestCatalogue::soundFolder()
{
    QFETCH(QString, page);
    QTEST(PageCatalogue::soundFolder(page), "folder");
}

void TestCatalogue::soundFolders_skipUnitNine()
{
    const QList<QString>& folders = PageCatalogue::soundFolders();
    // 62 lessons less the review pages 08.3 and 08.4 leave 60 folders. The last is 17.3, the
    // folder of page 16.3.
    QCOMPARE(folders.size(), 60);
    QCOMPARE(folders.first(), "01.1");
    QCOMPARE(folders.last(), "17.3");
    for (const QString& folder : folders)
        QVERIFY2(!folder.startsWith("09."), qPrintable(folder));
}

// A clip id is a sound folder, a slash and a two-digit number. The file name takes one of two
// shapes: 01.2/01 gives the short "02.01.mp3", while 01.3/01 repeats the whole folder name in
// "01.3.01.mp3".
void TestCatalogue::clipPath_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("path");
    QTest::newRow("01.1/02") << "01.1/02"
                             << "Muallim(sound)\\01.1\\01.02.mp3";
    QTest::newRow("01.1/03, the preset clip") << "01.1/03"
                                              << "Muallim(sound)\\01.1\\01.03.mp3";
    QTest::newRow("01.2/01") << "01.2/01"
                             << "Muallim(sound)\\01.2\\02.01.mp3";
    QTest::newRow("01.3/01") << "01.3/01"
                             << "Muallim(sound)\\01.3\\01.3.01.mp3";
    QTest::newRow("03.3/20") << "03.3/20"
                             << "Muallim(sound)\\03.3\\03.3.20.mp3";
    // The id names the folder and not the page: this clip belongs to page 09.1, whose folder is
    // 10.1.
    QTest::newRow("10.1/01 of page 09.1") << "10.1/01"
                                          << "Muallim(sound)\\10.1\\10.1.01.mp3";
    QTest::newRow("12.3/65 of page 11.3") << "12.3/65"
                                          << "Muallim(sound)\\12.3\\12.3.65.mp3";
    QTest::newRow("17.3/13 of page 16.3") << "17.3/13"
                                          << "Muallim(sound)\\17.3\\17.3.13.mp3";
    // Page 09.1 exists, but no folder has that name, so an id built from the page instead of its
    // folder is refused.
    QTest::newRow("no folder of unit 09") << "09.1/01"
                                          << "";
    QTest::newRow("review page has no folder") << "08.3/01"
                                               << "";
    // Clip numbers start at 01, so 00 is refused although it has the right two digits.
    QTest::newRow("clip 00") << "01.1/00"
                             << "";
    QTest::newRow("one digit") << "01.1/1"
                               << "";
    QTest::newRow("no slash") << "01.1.01"
                              << "";
}

void TestCatalogue::clipPath()
{
    QFETCH(QString, clip);
    QFETCH(QString, path);
    QCOMPARE(PageCatalogue::clipPath(clip), path);
    // isClipId() has to agree with clipPath() on every row: an id is valid exactly when its path
    // is not empty.
    QCOMPARE(PageCatalogue::isClipId(clip), !path.isEmpty());
}

QTEST_APPLESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
