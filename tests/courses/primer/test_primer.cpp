// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "media/audio/clipplayer.h"
#include "media/error.h"
#include "media/pictureview/pictureview.h"
#include "primerdata/contentgeometry.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"
#include "shell/errorreporter.h"
#include "shell/flatbutton.h"
#include "shell/panel.h"
#include "testprogram.h"

#include <QImage>
#include <QTest>

using namespace saboq;
using namespace saboq::test;

// The primer screen on the real widgets, with the real picture loader and audio service.
class TestPrimer final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstVisit_showsTheCover();
    void lessons_showTheirOwnPageAlone();
    void missingPage_keepsTheCover();
    void vanishedPage_keepsItsOldPicture();
    void hiddenScreen_returnsToCover();
    void overlappingLessonButtons_higherNumberTakesTheClick();
    void hotspot_playsItsClip_data();
    void hotspot_playsItsClip();
    void overlapPoint_goesToTheLatestHotspot();
    void missingClip_reportsOnceAndNextHotspotPlays();
    void clip_goesOnThroughPageCoverAndMenu();
    void hotspot_keepsItsSizeOnALargerPanel();
    void outline_onlyOnTheHotspotUnderThePointer();
    void pressOnOneReleaseOnAnother_clicksNeither();
    void loudspeakers_areRaisedButtonsThatPlay();
    void folderGeometry_placesTheHotspots();
    void brokenFolderGeometry_stopsStartUp();
    void openedBeforeItWasFinished_isTheScreenStartUpFinishes();

private:
    // Looks the screen up in the current program on each call, so it stays right after a test
    // replaces m_program. A reference kept from before the replacement does not.
    TForm3& primer() const { return m_program->screen<TForm3>("Form3"); }
    // Shows the primer on a display of the given size, entered from the menu.
    void enter(QSize display = {734, 467});
    void putPage(int lesson, QColor colour);
    void clickHotspot(int lesson, QPoint point);
    // The built-in table with one row rewritten, as the content folder's geometry; the program built anew.
    void restartWithFolderGeometry(const QByteArray& from, const QByteArray& to);
    // The first hotspot of a page in reading order.
    QPoint firstInReadingOrder(int lesson) const;

    // Declared before the program, so that it is destroyed after it: the folder outlives the
    // program that reads from it.
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<Program> m_program;
};

// The clips are in place before the program is created. Tests rely on the player still holding
// kPresetClip for as long as no hotspot has been clicked.
void TestPrimer::init()
{
    m_content = std::make_unique<ContentFolder>();
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    m_program = std::make_unique<Program>();
    m_program->create();
}

// The program goes first, while its content folder still exists.
void TestPrimer::cleanup()
{
    m_program.reset();
    m_content.reset();
}

// Goes in through the menu's own button, as a learner would, and may be called again after the
// primer was left. The page panel gets the display less 304 by 197, so the default 734 x 467 gives
// 430 x 270, the design size to which the fixed click points in these tests belong.
void TestPrimer::enter(QSize display)
{
    Screen& menu = m_program->screen("Form2");
    m_program->shell.showScreen(menu);
    click(menu.findChild<QWidget*>("SpeedButton2"));
    // A full-screen window takes the test display's size; this display is given its own.
    primer().setWindowState(Qt::WindowNoState);
    // Only after the full-screen state is cleared, or the window would keep the test display's
    // size.
    primer().setGeometry(QRect(QPoint(), display));
    QCoreApplication::processEvents();
    QCOMPARE(primer().size(), display);
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
}

// Writes a plain one-coloured picture where the catalogue expects the lesson's page. Call it
// before the lesson button is clicked, since the click is what loads the picture.
void TestPrimer::putPage(int lesson, QColor colour)
{
    // A tenth of the 430 x 270 design panel each way, so the proportions are the same.
    QImage page(43, 27, QImage::Format_RGB32);
    page.fill(colour);
    const QString path = m_content->nativePath(PageCatalogue::pageOfLesson(lesson).picturePath);
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(page.save(path, "JPEG"));
}

// Takes the first place of the first row and gives the centre of its region as placed on the
// panel, in the layer's coordinates, ready for clickHotspot(). The page must have hotspots: lesson
// 62, for one, has none.
QPoint TestPrimer::firstInReadingOrder(int lesson) const
{
    const auto& layer = primer().hotspots(lesson);
    const Hotspot first = readingRows(layer.hotspots()).front().front();
    return layer.placedRegion(first.position).center();
}

// The point is in the layer's own coordinates, not those of the screen or the page panel.
void TestPrimer::clickHotspot(int lesson, QPoint point)
{
    QTest::mouseClick(&primer().hotspots(lesson), Qt::LeftButton, {}, point);
}

void TestPrimer::firstVisit_showsTheCover()
{
    enter();
    QVERIFY(primer().cover().isVisible());
    for (int lesson = 1; lesson <= PageCatalogue::kLessonCount; ++lesson)
        QVERIFY(!primer().pagePanel(lesson).isVisible());
    // The player is ready before anything has been clicked.
    QCOMPARE(primer().player().state(), ClipPlayer::State::Ready);
}

void TestPrimer::lessons_showTheirOwnPageAlone()
{
    putPage(1, Qt::red);
    putPage(62, Qt::blue);
    enter();
    click(primer().findChild<QWidget*>("B01"));
    QVERIFY(primer().pagePanel(1).isVisible());
    // Panel numbers run two ahead of the lessons: lesson 1 has Panel3, and lesson 62 below has
    // Panel64.
    QCOMPARE(primer().pagePanel(1).objectName(), QStringLiteral("Panel3"));
    QCOMPARE(primer().pageView(1).objectName(), QStringLiteral("Image3"));
    QVERIFY(!primer().cover().isVisible());
    // JPEG does not keep colours exactly, so a strong red is enough. The point lies near the
    // middle of the 43 x 27 picture.
    QCOMPARE(primer().pageView(1).picture().pixelColor(20, 13).red() > 200, true);

    click(primer().findChild<QWidget*>("B62"));
    QVERIFY(primer().pagePanel(62).isVisible());
    QCOMPARE(primer().pagePanel(62).objectName(), QStringLiteral("Panel64"));
    QVERIFY(!primer().pagePanel(1).isVisible());
    QVERIFY(primer().pageView(1).hasPicture()); // a page keeps its picture when left
    QVERIFY(m_program->errors.messages().isEmpty());
}

void TestPrimer::missingPage_keepsTheCover()
{
    enter();
    click(primer().findChild<QWidget*>("B12"));
    const QString path = m_content->nativePath("Images\\Muallim\\04.1.jpeg");
    // Comparing the whole list also proves that the failure is reported just once, with the native
    // path rather than the one with backslashes.
    QCOMPARE(m_program->errors.messages(),
             QStringList{QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(path)});
    QVERIFY(primer().cover().isVisible());
    QVERIFY(!primer().pagePanel(12).isVisible());
}

void TestPrimer::vanishedPage_keepsItsOldPicture()
{
    putPage(5, Qt::green);
    enter();
    click(primer().findChild<QWidget*>("B05"));
    m_content->remove(PageCatalogue::pageOfLesson(5).picturePath);
    // The second click tries to load the page again and fails. That must give one message, yet
    // leave the panel and the picture from the first click on show.
    click(primer().findChild<QWidget*>("B05"));
    QCOMPARE(m_program->errors.messages().size(), 1);
    QVERIFY(primer().pagePanel(5).isVisible());
    QVERIFY(primer().pageView(5).picture().pixelColor(20, 13).green() > 200);
}

void TestPrimer::hiddenScreen_returnsToCover()
{
    putPage(7, Qt::white);
    enter();
    click(primer().findChild<QWidget*>("B07"));
    click(primer().findChild<QWidget*>("Qaytish"));
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form2"});
    // The second visit must start at the cover although the first one ended on page 7; only the
    // loaded picture is kept.
    enter();
    QVERIFY(primer().cover().isVisible());
    QVERIFY(!primer().pagePanel(7).isVisible());
    QVERIFY(primer().pageView(7).hasPicture());
}

void TestPrimer::overlappingLessonButtons_higherNumberTakesTheClick()
{
    enter();
    // B01 stands at 46, 5 and B18 at 65, 25 on the bar, both 25 x 25: their corners overlap.
    auto* bar = primer().findChild<QWidget*>("Panel2");
    // B01 covers 46 to 70 across and 5 to 29 down, B18 covers 65 to 89 and 25 to 49. They share 65
    // to 70 by 25 to 29, where 68, 27 lies, and childAt() gives the topmost widget; 50, 10 lies in
    // B01 alone.
    QCOMPARE(bar->childAt(68, 27)->objectName(), QStringLiteral("B18"));
    QCOMPARE(bar->childAt(50, 10)->objectName(), QStringLiteral("B01"));
}

// The clip paths are written out in full because they cannot be worked out from the page name by
// one simple rule: page 08.3 starts with a clip from folder 08.1, and page 09.1 with one from
// folder 10.1.
void TestPrimer::hotspot_playsItsClip_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<QString>("clip");
    QTest::newRow("01.1, first in reading order") << 1 << "Muallim(sound)\\01.1\\01.01.mp3";
    QTest::newRow("01.2, file names begin 02.") << 2 << "Muallim(sound)\\01.2\\02.01.mp3";
    QTest::newRow("01.3") << 3 << "Muallim(sound)\\01.3\\01.3.01.mp3";
    QTest::newRow("03.4") << 11 << "Muallim(sound)\\03.4\\03.4.01.mp3";
    QTest::newRow("08.3, a review page") << 30 << "Muallim(sound)\\08.1\\08.1.06.mp3";
    QTest::newRow("09.1, unit plus one") << 32 << "Muallim(sound)\\10.1\\10.1.01.mp3";
}

void TestPrimer::hotspot_playsItsClip()
{
    QFETCH(int, lesson);
    QFETCH(QString, clip);
    putPage(lesson, Qt::gray);
    m_content->put(clip, "audio/tone440.mp3");
    enter();
    // Button names pad the lesson to two digits: lesson 1 is B01, lesson 30 is B30.
    click(primer().findChild<QWidget*>(QStringLiteral("B%1").arg(lesson, 2, 10, QLatin1Char('0'))));
    clickHotspot(lesson, firstInReadingOrder(lesson));
    // The player keeps the content path with its backslashes, not the native path.
    QCOMPARE(primer().player().fileName(), clip);
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    QVERIFY(m_program->errors.messages().isEmpty());
}

void TestPrimer::overlapPoint_goesToTheLatestHotspot()
{
    putPage(1, Qt::gray);
    m_content->put("Muallim(sound)\\01.1\\01.07.mp3", "audio/tone440.mp3");
    enter();
    click(primer().findChild<QWidget*>("B01"));
    // (285, 170) lies in entries 1 and 7 of page 01.1.
    QCOMPARE(primer().hotspots(1).hotspotAt({285, 170}), 7);
    // A real click has to reach the same entry that hotspotAt() names.
    clickHotspot(1, {285, 170});
    QCOMPARE(primer().player().fileName(), QStringLiteral("Muallim(sound)\\01.1\\01.07.mp3"));
    // The last in reading order on page 08.4 plays 08.2/07.
    const auto rows = readingRows(primer().hotspots(31).hotspots());
    QCOMPARE(rows.back().back().clip, QStringLiteral("08.2/07"));
}

void TestPrimer::missingClip_reportsOnceAndNextHotspotPlays()
{
    putPage(1, Qt::gray);
    // Only clip 02 is put in place, so hotspot 7 is sure to find its file missing.
    m_content->put("Muallim(sound)\\01.1\\01.02.mp3", "audio/twotone.mp3");
    enter();
    click(primer().findChild<QWidget*>("B01"));
    const auto& layer = primer().hotspots(1);
    clickHotspot(1, layer.placedRegion(4).center()); // 01.1/02
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    clickHotspot(1, {285, 170}); // 01.1/07, missing
    QCOMPARE(m_program->errors.messages(),
             QStringList{withFullStop(*m_program->audio.errorText(AudioResult::FileNotFound))});
    // The failed clip has also ended the one that was sounding, and the next click has to open a
    // clip from this closed state.
    QCOMPARE(primer().player().state(), ClipPlayer::State::Closed);
    clickHotspot(1, layer.placedRegion(4).center());
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    // Still the one message from the missing clip: the good click added none.
    QCOMPARE(m_program->errors.messages().size(), 1);
}

void TestPrimer::clip_goesOnThroughPageCoverAndMenu()
{
    putPage(1, Qt::gray);
    // Page 2 needs a picture too, or the click on B02 would leave page 1 on show and prove
    // nothing.
    putPage(2, Qt::gray);
    m_content->put("Muallim(sound)\\01.1\\01.02.mp3", "audio/twotone.mp3");
    enter();
    click(primer().findChild<QWidget*>("B01"));
    clickHotspot(1, primer().hotspots(1).placedRegion(4).center());
    const ClipHandle sounding = primer().player().openClip();
    click(primer().findChild<QWidget*>("B02"));
    click(primer().findChild<QWidget*>("Qaytish"));
    // The same handle shows that the clip was never closed and opened again on the way.
    QCOMPARE(primer().player().openClip(), sounding);
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    // Short of its end, so it is still playing and not merely left open.
    QVERIFY(m_program->audio.status(sounding, AudioService::StatusItem::Position) <
            m_program->audio.status(sounding, AudioService::StatusItem::Length));
}

void TestPrimer::hotspot_keepsItsSizeOnALargerPanel()
{
    putPage(2, Qt::gray);
    // A display that makes the page panel 860 x 540, twice its design size.
    enter({860 + 304, 540 + 197});
    click(primer().findChild<QWidget*>("B02"));
    QCOMPARE(primer().pagePanel(2).size(), QSize(860, 540));
    const auto& layer = primer().hotspots(2);
    const Hotspot first = readingRows(layer.hotspots()).front().front();
    QCOMPARE(first.region, QRect(241, -7, 48, 66));
    // The centre scales with the panel while the size stays. The design centre is 241 + 24, -7 +
    // 33, or 265, 26; doubled it is 530, 52, and taking off half the size, 24 by 33, gives 506,
    // 19.
    QCOMPARE(layer.placedRegion(first.position), QRect(506, 19, 48, 66));
}

void TestPrimer::outline_onlyOnTheHotspotUnderThePointer()
{
    // A black page makes the light outline stand out: above 200 where it is drawn, below 60 where
    // it is not.
    putPage(1, Qt::black);
    enter();
    click(primer().findChild<QWidget*>("B01"));
    auto& layer = primer().hotspots(1);
    QTest::mouseMove(&layer, {285, 170});
    QCOMPARE(layer.hoveredPosition(), 7);
    const QImage shot = primer().pagePanel(1).grab().toImage();
    const QRect seven = layer.placedRegion(7), one = layer.placedRegion(1);
    QVERIFY2(shot.pixelColor(seven.topLeft()).lightness() > 200,
             "the outline of the hotspot under the pointer");
    QVERIFY2(shot.pixelColor(one.left(), one.top() + 10).lightness() < 60, "no outline on the one beneath");
    QTest::mouseMove(&layer, {5, 260});
    // No hotspot lies at this point, and position 0 means none.
    QCOMPARE(layer.hoveredPosition(), 0);
}

void TestPrimer::pressOnOneReleaseOnAnother_clicksNeither()
{
    putPage(1, Qt::gray);
    enter();
    click(primer().findChild<QWidget*>("B01"));
    auto& layer = primer().hotspots(1);
    QTest::mousePress(&layer, Qt::LeftButton, {}, layer.placedRegion(4).center());
    QCOMPARE(layer.heldPosition(), 4);
    QTest::mouseRelease(&layer, Qt::LeftButton, {}, layer.placedRegion(9).center());
    // No clip was put in place for this page, so a click on either hotspot would have changed the
    // file name or reported a missing file.
    QCOMPARE(primer().player().fileName(), TForm3::kPresetClip);
    QVERIFY(m_program->errors.messages().isEmpty());
}

void TestPrimer::loudspeakers_areRaisedButtonsThatPlay()
{
    putPage(62, Qt::gray);
    m_content->put("Muallim(sound)\\17.3\\17.3.01.mp3", "audio/tone440.mp3");
    enter();
    click(primer().findChild<QWidget*>("B62"));
    QList<FlatButton*> speakers;
    // The loudspeakers' names written out, independently of the screen's own numbering.
    for (int n = 1573; n <= 1585; ++n) {
        auto* button = primer().pagePanel(62).findChild<FlatButton*>(QStringLiteral("SpeedButton%1").arg(n));
        QVERIFY(button);
        QVERIFY(!button->isFlat());
        QCOMPARE(button->size(), QSize(17, 16));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        speakers << button;
    }
    // This page plays through buttons alone; its hotspot layer is empty.
    QVERIFY(primer().hotspots(62).hotspots().isEmpty());
    // Clip 01 of folder 17.3 stands at 267, 12.
    auto it = std::find_if(speakers.begin(), speakers.end(),
                           [](FlatButton* b) { return b->pos() == QPoint(267, 12); });
    QVERIFY(it != speakers.end());
    click(*it);
    QCOMPARE(primer().player().fileName(), QStringLiteral("Muallim(sound)\\17.3\\17.3.01.mp3"));
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
}

// Starts from the built-in table, so that the replaced text is the only difference. Every
// occurrence of it is replaced, so it has to be long enough to fit just the row meant. Errors from
// creating the screens pass through to the caller.
void TestPrimer::restartWithFolderGeometry(const QByteArray& from, const QByteArray& to)
{
    // Reset first: assigning the new program directly would build it while the old one was still
    // alive.
    m_program.reset();
    QByteArray text = HotspotTable::readEmbedded().table.toTsv();
    // Without a match the replacement would do nothing, and the test would run on the unchanged
    // table.
    QVERIFY(text.contains(from));
    text.replace(from, to);
    QFile file(m_content->nativePath(QString::fromLatin1(ContentGeometry::kPath)));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    // Closing flushes the table to disk before the new program reads it.
    file.close();
    m_program = std::make_unique<Program>();
    // As start-up creates the screens: the table is checked before the primer's controls exist.
    m_program->createUnfinished();
}

void TestPrimer::folderGeometry_placesTheHotspots()
{
    // Moves hotspot 7 of page 01.1 to the right by 350 - 279 = 71 design pixels and leaves the
    // rest of its row alone.
    restartWithFolderGeometry("01.1\t7\t279\t162\t", "01.1\t7\t350\t162\t");
    putPage(1, Qt::red);
    enter();
    click(primer().findChild<QWidget*>("B01"));
    const HotspotLayer& layer = primer().hotspots(1);
    const QRect moved = layer.placedRegion(7);
    // The old place, 71 design pixels to the left, belongs to no hotspot now.
    const QPoint old = moved.center() - QPoint(moved.width() * 71 / 55, 0);
    // The old place is clicked first, while the player is untouched: the preset clip, still ready,
    // then shows that nothing answered.
    clickHotspot(1, old);
    QCOMPARE(primer().player().fileName(), TForm3::kPresetClip);
    QCOMPARE(primer().player().state(), ClipPlayer::State::Ready);
    clickHotspot(1, moved.center());
    // This clip is not in the content folder, so the test checks only which file was asked for,
    // not that it sounds.
    QCOMPARE(primer().player().fileName(), QStringLiteral("Muallim(sound)\\01.1\\01.07.mp3"));
}

void TestPrimer::brokenFolderGeometry_stopsStartUp()
{
    try {
        // The tab and the line end tie the match to the last field of a row. Hotspot 7 then names
        // clip 08 where the reading order needs 07, and creating the screens must throw.
        restartWithFolderGeometry("\t01.1/07\n", "\t01.1/08\n");
        QFAIL("start-up went on");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), QStringLiteral("HotspotError"));
        const QString box =
            startupFailureText(e.kind(), QStringLiteral("Saboq"), e.codeAddress(), e.message());
        // Only the end is compared, since the text is also built from a code address, which can
        // differ from build to build.
        QVERIFY2(box.endsWith(
                     QStringLiteral("\nImages/Muallim/hotspots.tsv, line 8: page 01.1, row 3, place 1 "
                                    "(hotspot 7) plays 01.1/08; the reading order needs 01.1/07 there.\n")),
                 qPrintable(box));
    }
}

namespace {

// Every widget under a parent with its class, depth first, siblings from the bottom up.
QStringList widgetTree(const QWidget& parent, const QString& indent = QString())
{
    QStringList tree;
    // Children that are not widgets, such as layouts or timers, are left out.
    for (QObject* child : parent.children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            tree << indent + widget->objectName() + u' ' +
                        QString::fromLatin1(widget->metaObject()->className());
            // The deeper indent records the nesting, so a widget under another parent makes the
            // lists differ even if its name and class are the same.
            tree << widgetTree(*widget, indent + u' ');
        }
    }
    return tree;
}

} // namespace

void TestPrimer::openedBeforeItWasFinished_isTheScreenStartUpFinishes()
{
    // Taken from the program that init() created in full. The list holds plain strings, so it
    // outlives that program.
    const QStringList finished = widgetTree(primer());
    m_program.reset();
    m_program = std::make_unique<Program>();
    m_program->createUnfinished();
    // Proves that the lesson buttons do not exist yet; otherwise the comparison below would say
    // nothing about a screen opened early.
    QVERIFY(!primer().findChild<QWidget*>("B11"));

    putPage(11, Qt::gray);
    m_content->put("Muallim(sound)\\03.4\\03.4.01.mp3", "audio/tone440.mp3");
    enter();
    // Once it has been opened, the screen must match the fully created one in names, classes,
    // nesting and stacking order.
    QCOMPARE(widgetTree(primer()), finished);
    QVERIFY(primer().cover().isVisible());
    // The finished controls must also work: the lesson button opens its page, and a hotspot there
    // plays its clip.
    click(primer().findChild<QWidget*>("B11"));
    QVERIFY(primer().pagePanel(11).isVisible());
    clickHotspot(11, firstInReadingOrder(11));
    QCOMPARE(primer().player().fileName(), QStringLiteral("Muallim(sound)\\03.4\\03.4.01.mp3"));
    QCOMPARE(primer().player().state(), ClipPlayer::State::Sounding);
    QVERIFY(m_program->errors.messages().isEmpty());
}

QTEST_MAIN(TestPrimer)
#include "test_primer.moc"
