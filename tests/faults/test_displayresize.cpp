// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "displaysize.h"
#include "media/audio/clipplayer.h"
#include "primerdata/pagecatalogue.h"
#include "shell/panel.h"
#include "testprogram.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <algorithm>

using namespace saboq;
using namespace saboq::test;

namespace {

const QSize kXga(1024, 768);
const QSize kHd(1920, 1080); // the display's largest size (on-xvfb.sh)
constexpr int kResizeTimeout = 5000;

// Relative to the widget's own window, so the result can be compared with a layout whatever the
// window's place on the display.
QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Where the visible named controls of a screen stand.
QMap<QString, QRect> placements(QWidget* screen)
{
    // Keyed by object name: of two visible controls with one name, only the later one found is
    // kept.
    QMap<QString, QRect> rects;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // Names starting with "qt_" belong to widgets that Qt makes for itself. isVisibleTo asks
        // whether a control would show if the screen did, so hidden parents count but a hidden
        // screen does not.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            w->isVisibleTo(screen))
            rects.insert(w->objectName(), onScreen(w));
    }
    return rects;
}

} // namespace

// A display that changes size while the program runs, for real: an X server whose screen RandR
// resizes, as a display settings tool or a monitor hot-plug does. Run by on-xvfb.sh.
class TestDisplayResize final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shownScreenFollows_hiddenScreensTakeItWhenShown_data();
    void shownScreenFollows_hiddenScreensTakeItWhenShown();

private:
    Screen& screen(const QString& name) const { return m_program->screen(name); }
    TForm3& primer() const { return m_program->screen<TForm3>("Form3"); }
    QWidget* control(const QString& screenName, const QString& name) const
    {
        return screen(screenName).findChild<QWidget*>(name);
    }
    void resizeDisplay(QSize size, bool unplugged);

    // Declared before the program, so that it outlives it here just as in cleanup.
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<Program> m_program;
};

// The display is resized through Xlib, which reaches the one Qt draws on only if Qt runs on X too.
// Skipping here skips every test of the class.
void TestDisplayResize::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with RandR (on-xvfb.sh)");
}

// Brings the display back to 1024x768 for each row, whatever the row before left. The program is
// created only when Qt has seen that size, so its screens begin from it.
void TestDisplayResize::init()
{
    QVERIFY(setDisplaySize(kXga));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->geometry().size(), kXga, kResizeTimeout);
    m_content = std::make_unique<ContentFolder>();
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    QImage page(43, 27, QImage::Format_RGB32);
    page.fill(Qt::gray);
    // The picture of lesson 12, the page the test opens with B12.
    const QString picture = m_content->nativePath(PageCatalogue::pageOfLesson(12).picturePath);
    QDir().mkpath(QFileInfo(picture).path());
    QVERIFY(page.save(picture, "JPEG"));
    m_program = std::make_unique<Program>();
    m_program->create();
}

// The program goes first, while the content it may have open still exists.
void TestDisplayResize::cleanup()
{
    m_program.reset();
    m_content.reset();
}

// Returns once Qt itself reports the new size. The X server changes at once, but Qt learns of it
// from events, so the windows are worth checking only after that.
void TestDisplayResize::resizeDisplay(QSize size, bool unplugged)
{
    if (unplugged) {
        // The toolkit then has a stand-in for the display until another one comes, as a new QScreen.
        const QString output = QGuiApplication::primaryScreen()->name();
        // The output is recognised by its name, since the QScreen object may have been deleted in
        // the meantime.
        const auto gone = [&] {
            const QList<QScreen*> screens = QGuiApplication::screens();
            return std::none_of(screens.cbegin(), screens.cend(),
                                [&](const QScreen* s) { return s->name() == output; });
        };
        // Waits until Qt has dropped the old screen before the new size is set. Otherwise Qt might
        // see the two steps as one change of size on the same screen, which is the other row's
        // case.
        QVERIFY(switchDisplayOff());
        QTRY_VERIFY_WITH_TIMEOUT(gone(), kResizeTimeout);
    }
    QVERIFY(setDisplaySize(size));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->geometry().size(), size, kResizeTimeout);
}

void TestDisplayResize::shownScreenFollows_hiddenScreensTakeItWhenShown_data()
{
    QTest::addColumn<bool>("unplugged"); // the monitor, before the display shrinks back
    QTest::newRow("mode changed in place") << false;
    QTest::newRow("monitor unplugged, another plugged in") << true;
}

// Plays a clip on primer page 12 at 1024x768, grows the display to 1920x1080 while the clip
// sounds, returns to the menu, and shrinks the display there. The unplugged row differs only in
// that last change. After each step it checks the shown screen first, then the ones that were
// hidden.
void TestDisplayResize::shownScreenFollows_hiddenScreensTakeItWhenShown()
{
    QFETCH(bool, unplugged);
    Shell& shell = m_program->shell;
    shell.showScreen(screen("Form2"));
    QTRY_COMPARE_WITH_TIMEOUT(screen("Form2").geometry(), QRect(QPoint(), kXga), kResizeTimeout);
    click(control("Form2", "SpeedButton2"));
    click(control("Form3", "B12"));
    QVERIFY(primer().pagePanel(12).isVisible());
    const HotspotLayer& layer = primer().hotspots(12);
    const Hotspot& hotspot = layer.hotspots().front();
    // Which clip is needed is known only from the page's first hotspot, so the tone is put in
    // place now, before the click that opens it.
    m_content->put(PageCatalogue::clipPath(hotspot.clip), "audio/twotone.mp3");
    QTest::mouseClick(&primer().hotspots(12), Qt::LeftButton, {},
                      layer.placedRegion(hotspot.position).center());
    ClipPlayer& player = primer().player();
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    // The handle and the start frame identify this one playing. Both are compared again after the
    // resize, where a clip opened or started anew would show.
    const ClipHandle sounding = player.openClip();
    QTRY_VERIFY(m_program->audio.mixStart(sounding).has_value());
    const auto started = m_program->audio.mixStart(sounding)->frame;
    QTRY_COMPARE_WITH_TIMEOUT(primer().geometry(), QRect(QPoint(), kXga), kResizeTimeout);
    // Kept for the end of the test, where the primer must come back to the same places after
    // having been larger.
    const QMap<QString, QRect> atXga = placements(&primer());

    // Larger while the primer is shown: it and its controls follow, as the layout rules place
    // them on that display; nothing else changes.
    resizeDisplay(kHd, false);
    QTRY_COMPARE_WITH_TIMEOUT(primer().geometry(), QRect(QPoint(), kHd), kResizeTimeout);
    // The strip keeps its height of 165 along the lower edge, so its top is at 1080 - 165 = 915.
    QCOMPARE(onScreen(control("Form3", "Panel2")), QRect(0, kHd.height() - 165, kHd.width(), 165));
    // The page ends at 32 + 883 = 915, just where the strip begins, and leaves 154 pixels free on
    // the left and 1920 - 154 - 1616 = 150 on the right.
    QCOMPARE(onScreen(&primer().pagePanel(12)), QRect(154, 32, 1616, 883));
    QCOMPARE(onScreen(control("Form3", "Qaytish")), QRect(96, 997, 28, 41));
    QCOMPARE(onScreen(control("Form3", "SpeedButton2")), QRect(1783, 999, 29, 36));
    QCOMPARE(onScreen(control("Form3", "B01")), QRect(140, 920, 25, 25));
    // The hotspot layer must fill the page panel, or the regions would no longer lie over the
    // picture.
    QCOMPARE(layer.size(), primer().pagePanel(12).size());
    QVERIFY(primer().pagePanel(12).isVisible());
    QVERIFY(!primer().cover().isVisible());
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form3"});
    QCOMPARE(player.state(), ClipPlayer::State::Sounding);
    QCOMPARE(player.openClip(), sounding);
    QCOMPARE(m_program->audio.mixStart(sounding)->frame, started); // not started again

    // The menu, hidden meanwhile, has the new size when it is shown again.
    click(control("Form3", "Qaytish"));
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form2"});
    QTRY_COMPARE_WITH_TIMEOUT(screen("Form2").geometry(), QRect(QPoint(), kHd), kResizeTimeout);
    // The button moves but does not grow: it is 193 by 81 here and at 1024x768 below.
    QCOMPARE(onScreen(control("Form2", "SpeedButton5")), QRect(1338, 614, 193, 81));
    QCOMPARE(onScreen(control("Form2", "SpeedButton1")), QRect(73, 979, 23, 18));

    // Smaller again while the menu is shown, possibly on another monitor; then the primer, and a
    // screen never shown before, come up at that size.
    resizeDisplay(kXga, unplugged);
    QTRY_COMPARE_WITH_TIMEOUT(screen("Form2").geometry(), QRect(QPoint(), kXga), kResizeTimeout);
    QCOMPARE(onScreen(control("Form2", "SpeedButton5")), QRect(669, 425, 193, 81));
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form2"});
    click(control("Form2", "SpeedButton2"));
    QTRY_COMPARE_WITH_TIMEOUT(primer().geometry(), QRect(QPoint(), kXga), kResizeTimeout);
    const QMap<QString, QRect> again = placements(&primer());
    // Compares only the names present both times, because the primer may now show other controls
    // than it did with page 12 open.
    for (auto it = again.cbegin(); it != again.cend(); ++it) {
        if (atXga.contains(it.key()))
            QCOMPARE(it.value(), atXga.value(it.key()));
    }
    // Guards the loop above, which would also pass on an empty map: a button of the strip and the
    // last lesson button must be among the controls found.
    QVERIFY(again.contains("Qaytish") && again.contains("B62"));
    click(control("Form3", "Qaytish"));
    click(control("Form2", "SpeedButton3"));
    QTRY_COMPARE_WITH_TIMEOUT(screen("Form6").geometry(), QRect(QPoint(), kXga), kResizeTimeout);
    // The same strip height as in the primer: its top is at 768 - 165 = 603.
    QCOMPARE(onScreen(control("Form6", "Panel1")), QRect(0, kXga.height() - 165, kXga.width(), 165));
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form6"});
    QVERIFY(m_program->errors.messages().isEmpty());
}

QTEST_MAIN(TestDisplayResize)
#include "test_displayresize.moc"
