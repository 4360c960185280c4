// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "primerdata/pagecatalogue.h"
#include "shell/coursescreen.h"
#include "shell/flatbutton.h"
#include "testprogram.h"

#include <QImage>
#include <QTest>
#include <algorithm>

using namespace saboq;
using namespace saboq::test;

// Every screen on a display much larger and one smaller than the screens were designed for
// (about 750 x 500): every control the learner sees lies on the display and takes a click.
class TestDisplaySizes final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyControl_liesOnTheDisplayAndTakesItsClick_data();
    void everyControl_liesOnTheDisplayAndTakesItsClick();
    void everyHotspot_liesOnItsPageAndTakesAClick_data();
    void everyHotspot_liesOnItsPageAndTakesAClick();
    void backAndExit_standOverTheirMarksAsDrawn_data();
    void backAndExit_standOverTheirMarksAsDrawn();

private:
    // Shows one screen alone at a size that stands for the display; each test of the class starts
    // its rows with it.
    Screen& showAt(const QString& name, QSize display);

    // One content folder and one program serve all rows. The program is declared second, so it is
    // destroyed before the content.
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<Program> m_program;
};

namespace {

const QSize kLarge(3840, 2160);
const QSize kSmall(640, 480);

// Relative to the given screen, so a control and the display area can be compared directly.
QRect onScreen(const QWidget* widget, const QWidget* screen)
{
    return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size());
}

// The widgets the learner sees: named controls, visible up to the screen.
QList<QWidget*> shownControls(QWidget* screen)
{
    // Names starting with "qt_" belong to Qt's own helper widgets, not to the screen's design.
    QList<QWidget*> controls;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            w->isVisibleTo(screen))
            controls << w;
    }
    return controls;
}

// The centre of the dark oval of a strip mark, as the strip view draws it, in the view's
// coordinates: the mean of its dark grey pixels in a band at one end of the strip, above the frieze
// along its lower edge (whose ground is dark too, but coloured).
QPointF markCentre(const QImage& strip, bool rightEnd)
{
    // An eighth of the width: on a strip of 1024 by 165 the band is 128 pixels wide, starting at 0
    // or at 896, and rows 0 to 122 are read.
    const int band = strip.width() / 8;
    const int from = rightEnd ? strip.width() - band : 0;
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < strip.height() * 3 / 4; ++y) {
        for (int x = from; x < from + band; ++x) {
            const QColor c = strip.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            // Dark means that the strongest channel is below 100, grey that the channels lie less
            // than 24 apart. (60, 55, 50) counts with a spread of 10; (80, 40, 20) is as dark but
            // has a spread of 60 and is passed over.
            if (high < 100 && high - low < 24) {
                // The half adds up the middles of the pixels: a single dark pixel at x = 10 has
                // its centre at 10.5.
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++count;
            }
        }
    }
    // Without a dark pixel there is no mean to take; the point returned lies outside the strip.
    return count == 0 ? QPointF(-1, -1) : QPointF(sumX / count, sumY / count);
}

} // namespace

// Supplies a picture for each of the 62 lessons before the program starts, since the hotspot test
// opens every one of them.
void TestDisplaySizes::initTestCase()
{
    m_content = std::make_unique<ContentFolder>();
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    QImage page(43, 27, QImage::Format_RGB32);
    page.fill(Qt::gray);
    for (int lesson = 1; lesson <= 62; ++lesson) {
        const QString path = m_content->nativePath(PageCatalogue::pageOfLesson(lesson).picturePath);
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(page.save(path, "JPEG"));
    }
    m_program = std::make_unique<Program>();
    m_program->create();
}

void TestDisplaySizes::cleanupTestCase()
{
    m_program.reset();
    m_content.reset();
}

// Sets the geometry by hand, so the sizes tested do not depend on the real display. Screens left
// visible by an earlier row, for instance after a failed check, are hidden first, and the events
// are processed so that the layout is done before anything is measured.
Screen& TestDisplaySizes::showAt(const QString& name, QSize display)
{
    for (Screen* s : m_program->shell.visibleScreens())
        s->hide();
    Screen& screen = m_program->screen(name);
    screen.setGeometry(QRect(QPoint(0, 0), display));
    screen.show();
    QCoreApplication::processEvents();
    return screen;
}

void TestDisplaySizes::everyControl_liesOnTheDisplayAndTakesItsClick_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<int>("lesson"); // primer page shown, or 0 for the cover
    // Seven screens and one primer page for each of the two sizes: 16 rows.
    for (const QSize& size : {kLarge, kSmall}) {
        for (const char* screen : {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"})
            QTest::addRow("%s %dx%d", screen, size.width(), size.height()) << QString(screen) << size << 0;
        QTest::addRow("Form3 page 04.1 %dx%d", size.width(), size.height()) << "Form3" << size << 12;
    }
}

void TestDisplaySizes::everyControl_liesOnTheDisplayAndTakesItsClick()
{
    QFETCH(QString, screen);
    QFETCH(QSize, display);
    QFETCH(int, lesson);
    Screen& shown = showAt(screen, display);
    // Only the Form3 rows carry a lesson other than 0, so the cast meets the right type.
    if (lesson != 0)
        static_cast<TForm3&>(shown).selectLesson(lesson);
    const QRect area(QPoint(0, 0), display);
    // A minimum size larger than the display would keep the screen from shrinking; that has to
    // show here, before the controls are judged.
    QCOMPARE(shown.size(), display);
    int buttons = 0;
    for (QWidget* control : shownControls(&shown)) {
        const QRect rect = onScreen(control, &shown);
        const QString name = control->objectName();
        QVERIFY2(!rect.isEmpty() && area.contains(rect), qPrintable(name));
        // The click is checked for buttons only. Panels and the like may have children at their
        // centre, which childAt would return in their place.
        if (!qobject_cast<FlatButton*>(control))
            continue;
        ++buttons;
        // childAt gives the innermost visible child at the point, the widget a real click there
        // would go to. Anything but the button itself means that it is covered.
        QWidget* under = shown.childAt(rect.center());
        QVERIFY2(under == control,
                 qPrintable(name + " is covered by " + (under ? under->objectName() : "nothing")));
    }
    // Keeps a screen from passing because no button was found on it. Form1 is the exception.
    QVERIFY(screen == "Form1" || buttons > 0);
    shown.hide();
}

void TestDisplaySizes::everyHotspot_liesOnItsPageAndTakesAClick_data()
{
    QTest::addColumn<QSize>("display");
    QTest::newRow("large") << kLarge;
    QTest::newRow("small") << kSmall;
}

// Collects the hotspots that fail over all 62 lessons and checks the lists at the end, so that one
// run names them all and not just the first.
void TestDisplaySizes::everyHotspot_liesOnItsPageAndTakesAClick()
{
    QFETCH(QSize, display);
    auto& primer = static_cast<TForm3&>(showAt("Form3", display));
    QStringList unreachable, outside; // page#position
    for (int lesson = 1; lesson <= 62; ++lesson) {
        primer.selectLesson(lesson);
        const HotspotLayer& layer = primer.hotspots(lesson);
        for (const Hotspot& hotspot : layer.hotspots()) {
            const QRect placed = layer.placedRegion(hotspot.position);
            const QString id = hotspot.page + u'#' + QString::number(hotspot.position);
            // Only the centre has to lie on the page; a region may reach over its edge.
            if (!layer.rect().contains(placed.center()))
                outside << id;
            bool reachable = false;
            // Hotspots may overlap, so one pixel of the region that answers with this hotspot is
            // enough, and the search stops there. The bounds are inclusive, as QRect::bottom and
            // right name the last row and column.
            for (int y = placed.top(); y <= placed.bottom() && !reachable; ++y) {
                for (int x = placed.left(); x <= placed.right() && !reachable; ++x)
                    reachable = layer.hotspotAt({x, y}) == hotspot.position;
            }
            if (!reachable)
                unreachable << id;
        }
    }
    // Hidden before the checks, because a failing one returns at once.
    primer.hide();
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u' ')));
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u' ')));
}

void TestDisplaySizes::backAndExit_standOverTheirMarksAsDrawn_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("display");
    const QList<QSize> sizes = {{1024, 768}, {1280, 1024}, {1920, 1080}, kLarge, kSmall, {600, 1024}};
    for (const char* screen : {"Form3", "Form4", "Form5", "Form6", "Form7"}) {
        // The empty size stands for the screen's own design size, which the test looks up. With
        // the six others this makes seven rows for each screen, 35 in all.
        QTest::addRow("%s at its design size", screen) << QString(screen) << QSize();
        for (const QSize& size : sizes)
            QTest::addRow("%s %dx%d", screen, size.width(), size.height()) << QString(screen) << size;
    }
}

// Compares the buttons with what is drawn and not with layout numbers: it takes a picture of the
// strip, finds the mark at each end in its pixels, and asks which widget lies at that point of the
// screen.
void TestDisplaySizes::backAndExit_standOverTheirMarksAsDrawn()
{
    QFETCH(QString, screen);
    QFETCH(QSize, display);
    // A cast to a reference throws if the screen is no CourseScreen, so the rows name only screens
    // that are.
    const auto& course = dynamic_cast<CourseScreen&>(m_program->screen(screen));
    Screen& shown = showAt(screen, display.isEmpty() ? course.frame().designSize : display);
    auto* strip = shown.findChild<QWidget*>(course.frame().stripView);
    QVERIFY(strip);
    const QImage drawn = strip->grab().toImage();
    // Qaytish belongs to the mark at the left end; the exit button, whose name differs by course
    // and comes from its frame, to the one at the right.
    for (const auto& [button, rightEnd] :
         {std::pair{QStringLiteral("Qaytish"), false}, std::pair{course.frame().exitButton, true}}) {
        // Taken from the strip's coordinates to the screen's, which are also those of the button's
        // rectangle below.
        const QPoint mark = strip->mapTo(&shown, markCentre(drawn, rightEnd).toPoint());
        const auto* control = shown.findChild<QWidget*>(button);
        const QRect rect = onScreen(control, &shown);
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5, its mark's centre at %6,%7")
                                  .arg(button)
                                  .arg(rect.x())
                                  .arg(rect.y())
                                  .arg(rect.width())
                                  .arg(rect.height())
                                  .arg(mark.x())
                                  .arg(mark.y());
        // The mark's centre lies on the button, which keeps its design size, and a pointer there is
        // on the button, not on the strip or a lesson button.
        QVERIFY2(rect.contains(mark), qPrintable(where));
        QCOMPARE(rect.size(),
                 button == u"Qaytish" ? course.frame().backRect.size() : course.frame().exitRect.size());
        QVERIFY2(shown.childAt(mark) == control, qPrintable(where));
    }
    shown.hide();
}

QTEST_MAIN(TestDisplaySizes)
#include "test_displaysizes.moc"
