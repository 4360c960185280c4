// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "primerdata/pagecatalogue.h"
#include "shell/flatbutton.h"
#include "testprogram.h"

#include <QImage>
#include <QTest>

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

private:
    Screen& showAt(const QString& name, QSize display);

    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<Program> m_program;
};

namespace {

const QSize kLarge(3840, 2160);
const QSize kSmall(640, 480);

QRect onScreen(const QWidget* widget, const QWidget* screen)
{
    return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size());
}

// The widgets the learner sees: named controls, visible up to the screen.
QList<QWidget*> shownControls(QWidget* screen)
{
    QList<QWidget*> controls;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            w->isVisibleTo(screen))
            controls << w;
    }
    return controls;
}

} // namespace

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
    if (lesson != 0)
        static_cast<TForm3&>(shown).selectLesson(lesson);
    const QRect area(QPoint(0, 0), display);
    QCOMPARE(shown.size(), display);
    int buttons = 0;
    for (QWidget* control : shownControls(&shown)) {
        const QRect rect = onScreen(control, &shown);
        const QString name = control->objectName();
        QVERIFY2(!rect.isEmpty() && area.contains(rect), qPrintable(name));
        if (!qobject_cast<FlatButton*>(control))
            continue;
        ++buttons;
        QWidget* under = shown.childAt(rect.center());
        QVERIFY2(under == control,
                 qPrintable(name + " is covered by " + (under ? under->objectName() : "nothing")));
    }
    QVERIFY(screen == "Form1" || buttons > 0);
    shown.hide();
}

void TestDisplaySizes::everyHotspot_liesOnItsPageAndTakesAClick_data()
{
    QTest::addColumn<QSize>("display");
    QTest::newRow("large") << kLarge;
    QTest::newRow("small") << kSmall;
}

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
            if (!layer.rect().contains(placed.center()))
                outside << id;
            bool reachable = false;
            for (int y = placed.top(); y <= placed.bottom() && !reachable; ++y) {
                for (int x = placed.left(); x <= placed.right() && !reachable; ++x)
                    reachable = layer.hotspotAt({x, y}) == hotspot.position;
            }
            if (!reachable)
                unreachable << id;
        }
    }
    primer.hide();
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u' ')));
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u' ')));
}

QTEST_MAIN(TestDisplaySizes)
#include "test_displaysizes.moc"
