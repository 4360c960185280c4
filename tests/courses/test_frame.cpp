// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/primer/primerscreen.h"
#include "shell/flatbutton.h"
#include "testprogram.h"

#include <QPainter>
#include <QTest>

using namespace saboq;
using namespace saboq::test;

// Where the controls of the real screens stand on real display sizes, and how flat buttons look.
class TestFrame final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, so the tests share one set of screens. A test that shows a
    // screen should hide it again before the next one uses it.
    void initTestCase();
    void cleanupTestCase();

    void controlStandsWhereTheRulesPutIt_data();
    void controlStandsWhereTheRulesPutIt();
    void frameInvariantsHoldOnEveryScreen_data();
    void frameInvariantsHoldOnEveryScreen();
    void panelsLieAbovePicturesAndButtons();
    void flatButton_drawsFrameOnlyWhileHoveredOrHeld();
    void flatButton_clicksOnlyOnLeftReleaseOverIt();

private:
    // Gives the control's rectangle in the screen's coordinates for a display of the given size,
    // or a null rectangle if the screen has no control of that name.
    QRect placed(const QString& screen, const QString& control, QSize display);

    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<Program> m_program;
};

void TestFrame::initTestCase()
{
    m_content = std::make_unique<ContentFolder>();
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    m_program = std::make_unique<Program>();
    m_program->create();
}

void TestFrame::cleanupTestCase()
{
    // The program is destroyed before the folder its clips come from.
    m_program.reset();
    m_content.reset();
}

QRect TestFrame::placed(const QString& screenName, const QString& controlName, QSize display)
{
    Screen& screen = m_program->screen(screenName);
    // The window is given the size of the imagined display, so the result does not depend on the
    // real monitor.
    screen.setGeometry(QRect(QPoint(0, 0), display));
    screen.show();
    // Lets the pending show and resize events run, so that the control is measured after the
    // screen has laid itself out.
    QCoreApplication::processEvents();
    QWidget* control = screen.findChild<QWidget*>(controlName);
    if (!control)
        return {};
    // Controls may sit inside panels, so their own position is relative to the parent. mapTo adds
    // up the offsets to the screen's corner.
    const QRect rect(control->mapTo(&screen, QPoint(0, 0)), control->size());
    screen.hide();
    return rect;
}

void TestFrame::controlStandsWhereTheRulesPutIt_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QRect>("expected"); // in the screen's coordinates

    const QSize xga(1024, 768), hd(1920, 1080);
    // The menu's course buttons and exit mark keep their size; their centres move in proportion.
    // clang-format off
    QTest::newRow("menu SpeedButton1, 1024") << "Form2" << "SpeedButton1" << xga << QRect(34, 694, 23, 18);
    QTest::newRow("menu SpeedButton2, 1024") << "Form2" << "SpeedButton2" << xga << QRect(257, 210, 170, 81);
    QTest::newRow("menu SpeedButton5, 1024") << "Form2" << "SpeedButton5" << xga << QRect(669, 425, 193, 81);
    QTest::newRow("menu SpeedButton1, 1920") << "Form2" << "SpeedButton1" << hd << QRect(73, 979, 23, 18);
    // Worked example: at 1024 x 768 the centre is at x 669 + 96.5 = 765.5, or 0.747 of the width,
    // and at y 465.5, or 0.606 of the height. Here 1338 + 96.5 = 1434.5 is 0.747 of 1920 and 654.5
    // is 0.606 of 1080.
    QTest::newRow("menu SpeedButton5, 1920") << "Form2" << "SpeedButton5" << hd << QRect(1338, 614, 193, 81);
    // At this size the proportion is 1, so the button must stand exactly at its design position.
    QTest::newRow("menu at its design size") << "Form2" << "SpeedButton8" << QSize(688, 446) << QRect(72, 230, 170, 81);
    // The splash picture is the exception among these rows: it stretches with the display instead
    // of keeping its size.
    QTest::newRow("splash picture, 1920") << "Form1" << "Image1" << hd << QRect(0, 0, 1920, 1080);
    // clang-format on

    // Tajwid: the worked example on 1024 x 768, and the same rules on 1920 x 1080.
    // clang-format off
    QTest::newRow("Tajwid bar, 1024") << "Form4" << "Panel1" << xga << QRect(0, 603, 1024, 165);
    // The bar takes the lowest 165 pixels at either size, so the background gets 768 - 165 = 603
    // rows here and 1080 - 165 = 915 on the larger display.
    QTest::newRow("Tajwid background, 1024") << "Form4" << "Back" << xga << QRect(0, 0, 1024, 603);
    QTest::newRow("Tajwid cover, 1024") << "Form4" << "Panel2" << xga << QRect(28, 25, 967, 552);
    // The picture lies one pixel inside its panel on each side: 28 + 1 = 29, 967 - 2 = 965, 552 -
    // 2 = 550. The strip Image11 lies in its bar the same way.
    QTest::newRow("Tajwid cover picture, 1024") << "Form4" << "Yozuv_Tajwid" << xga << QRect(29, 26, 965, 550);
    // clang-format on
    // Its back and exit buttons keep their size and their centres' fractions of the bar, as the
    // strip's marks under them do.
    // clang-format off
    QTest::newRow("Tajwid back, 1024") << "Form4" << "Qaytish" << xga << QRect(44, 685, 28, 41);
    QTest::newRow("Tajwid exit, 1024") << "Form4" << "Chiqish" << xga << QRect(944, 687, 28, 35);
    QTest::newRow("Tajwid b001, 1024") << "Form4" << "b001" << xga << QRect(59, 619, 25, 25);
    QTest::newRow("Tajwid strip, 1024") << "Form4" << "Image11" << xga << QRect(1, 604, 1022, 163);
    // The cover keeps its margins and takes up the change in size: 1920 - 28 - 1863 = 29 on the
    // right and 915 - 25 - 864 = 26 below, the same as 1024 - 28 - 967 and 603 - 25 - 552.
    QTest::newRow("Tajwid cover, 1920") << "Form4" << "Panel2" << hd << QRect(28, 25, 1863, 864);
    // Across, the centre keeps its fraction of the bar: 58 of 1024 becomes about 108 of 1920.
    // Down, nothing scales, because the bar's height is fixed: 685 - 603 and 997 - 915 are both
    // 82.
    QTest::newRow("Tajwid back, 1920") << "Form4" << "Qaytish" << hd << QRect(94, 997, 28, 41);
    QTest::newRow("Tajwid exit, 1920") << "Form4" << "Chiqish" << hd << QRect(1783, 999, 28, 35);
    QTest::newRow("Tajwid b001, 1920") << "Form4" << "b001" << hd << QRect(122, 931, 25, 25);
    // clang-format on

    // Primer: the worked example, and 1920 x 1080.
    // clang-format off
    QTest::newRow("primer cover, 1024") << "Form3" << "Panel1" << xga << QRect(154, 32, 720, 571);
    QTest::newRow("primer back, 1024") << "Form3" << "Qaytish" << xga << QRect(45, 685, 28, 41);
    QTest::newRow("primer exit, 1024") << "Form3" << "SpeedButton2" << xga << QRect(944, 687, 29, 36);
    // The primer's cover keeps 154 pixels on the left and 150 on the right (1920 - 154 - 1616) and
    // reaches down to the bar: 32 + 883 = 915.
    QTest::newRow("primer cover, 1920") << "Form3" << "Panel1" << hd << QRect(154, 32, 1616, 883);
    QTest::newRow("primer back, 1920") << "Form3" << "Qaytish" << hd << QRect(96, 997, 28, 41);
    QTest::newRow("primer exit, 1920") << "Form3" << "SpeedButton2" << hd << QRect(1783, 999, 29, 36);
    QTest::newRow("primer B01, 1920") << "Form3" << "B01" << hd << QRect(140, 920, 25, 25);
    // clang-format on

    // Reading basics.
    // clang-format off
    QTest::newRow("reading cover, 1024") << "Form5" << "Panel2" << xga << QRect(28, 25, 969, 552);
    // The cover's margins at 1024 are 28 and 27 across, 25 and 26 down, which makes it 1865 x 864
    // here. One pixel less on each side leaves 1863 x 862 for the picture.
    QTest::newRow("reading cover picture, 1920") << "Form5" << "Image2" << hd << QRect(29, 26, 1863, 862);
    // 971 - 915 = 56 pixels down in the bar, a lower row than that of B01 on the primer, which
    // stands 16 pixels down.
    QTest::newRow("reading b030, 1920") << "Form5" << "b030" << hd << QRect(356, 971, 25, 25);
    QTest::newRow("reading back, 1920") << "Form5" << "Qaytish" << hd << QRect(97, 997, 28, 41);
    QTest::newRow("reading exit, 1920") << "Form5" << "Chiqish" << hd << QRect(1780, 999, 28, 35);
    // clang-format on

    // Placeholders: the lesson row on a 1024-pixel display, and the two panels side by side.
    const int at1024[] = {73, 123, 175, 226, 278, 329, 381, 431, 483, 535, 587};
    // The steps between the buttons vary from 50 to 52 pixels, since each centre is rounded to
    // whole pixels by itself. The positions are therefore listed and not computed from one
    // spacing.
    for (int i = 0; i < 11; ++i) {
        QTest::addRow("Tolibning qanoti b%03d, 1024", i + 1)
            << "Form6" << QStringLiteral("b%1").arg(i + 1, 3, 10, QLatin1Char('0')) << xga
            << QRect(at1024[i], 619, 30, 30);
    }
    // clang-format off
    QTest::newRow("Tolibning qanoti Panel2, 1920") << "Form6" << "Panel2" << hd << QRect(32, 32, 1530, 884);
    // Panel3 begins where Panel2 ends, 32 + 1530 = 1562. Both reach to 32 + 884 = 916, one row
    // into the bar that starts at 915, which is why the stacking order has a test of its own.
    QTest::newRow("Tolibning qanoti Panel3, 1920") << "Form6" << "Panel3" << hd << QRect(1562, 32, 336, 884);
    QTest::newRow("Boshlang'ich nahw Panel2, 1920") << "Form7" << "Panel2" << hd << QRect(32, 32, 1530, 885);
    // The same button on Form6 has its centre at 587 + 15 = 602 of 1024. Scaled to 1920 that is
    // 1128.75, and here the centre is 1114 + 15 = 1129.
    QTest::newRow("Boshlang'ich nahw b011, 1920") << "Form7" << "b011" << hd << QRect(1114, 931, 30, 30);
    QTest::newRow("Boshlang'ich nahw back, 1920") << "Form7" << "Qaytish" << hd << QRect(94, 997, 28, 41);
    QTest::newRow("Boshlang'ich nahw exit, 1920") << "Form7" << "Chiqish" << hd << QRect(1783, 999, 28, 35);
    // clang-format on
}

void TestFrame::controlStandsWhereTheRulesPutIt()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QSize, display);
    QFETCH(QRect, expected);
    // The comparison is exact, so a rounding change of one pixel in the layout fails here.
    QCOMPARE(placed(screen, control, display), expected);
}

void TestFrame::frameInvariantsHoldOnEveryScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QSize>("display");
    // 640 x 480 is narrower than the menu's design width of 688, so shrinking is covered as well
    // as growing.
    const QList<QSize> sizes = {{1024, 768}, {1920, 1080}, {1366, 768}, {640, 480}};
    const std::tuple<const char*, const char*, const char*> screens[] = {{"Form3", "Panel2", "Image1"},
                                                                         {"Form4", "Panel1", "Back"},
                                                                         {"Form5", "Panel01", "Image1"},
                                                                         {"Form6", "Panel1", "Image1"},
                                                                         {"Form7", "Panel1", "Image1"}};
    // Bar and background have different names from screen to screen, so they travel with the
    // screen's name. Five screens by four sizes make twenty rows.
    for (const auto& [screen, bar, background] : screens) {
        for (const QSize& size : sizes)
            QTest::addRow("%s %dx%d", screen, size.width(), size.height())
                << screen << bar << background << size;
    }
}

void TestFrame::frameInvariantsHoldOnEveryScreen()
{
    QFETCH(QString, screen);
    QFETCH(QString, bar);
    QFETCH(QString, background);
    QFETCH(QSize, display);
    const int w = display.width(), h = display.height();
    // At 640 x 480 this asks for a bar from y 315 down and a background of 640 x 315 above it: the
    // two meet without a gap or an overlap.
    QCOMPARE(placed(screen, bar, display), QRect(0, h - 165, w, 165));
    QCOMPARE(placed(screen, background, display), QRect(0, 0, w, h - 165));
    // Every lesson button keeps its design size and its place on the bar's rows.
    for (auto* button : m_program->screen(screen).findChildren<FlatButton*>()) {
        // Lesson buttons are told by the first letter of their names, b or B. This passes over
        // Qaytish, Chiqish and the SpeedButton names, which have other sizes.
        if (!button->objectName().startsWith(u'b') && !button->objectName().startsWith(u'B'))
            continue;
        const QRect r = placed(screen, button->objectName(), display);
        // Two design widths occur, 25 on the primer, Tajwid and reading screens and 30 on the two
        // placeholder screens. A scaled button would have some other width.
        QVERIFY2(r.width() == 25 || r.width() == 30, qPrintable(button->objectName()));
        QVERIFY2(r.top() >= h - 165, qPrintable(button->objectName()));
    }
}

void TestFrame::panelsLieAbovePicturesAndButtons()
{
    // On the placeholder screens the navigation bar lies above the content panels it overlaps.
    Screen& screen = m_program->screen("Form6");
    screen.setGeometry(0, 0, 1024, 768);
    screen.show();
    QCoreApplication::processEvents();
    // childAt gives the topmost visible child at a point, so the answer shows the stacking order.
    // At this height both the bar and the lower edge of Panel2 are present.
    const QWidget* under = screen.childAt(100, 768 - 165); // the bar's first row of pixels, over Panel2
    QVERIFY(under);
    // Either the bar's panel or the picture lying in it may be hit at its very edge; both count as
    // the bar.
    QVERIFY2(under->objectName() == "Image11" || under->objectName() == "Panel1",
             qPrintable(under->objectName()));
    // And a content panel lies above the background picture.
    QCOMPARE(screen.childAt(200, 200)->objectName(), QStringLiteral("Image9"));
    // The screens are shared by the whole class, so this one is put back to hidden.
    screen.hide();
}

void TestFrame::flatButton_drawsFrameOnlyWhileHoveredOrHeld()
{
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette palette;
    // On black, a button that draws no frame leaves its corner pixels black, so a drawn edge of
    // another colour is easy to tell.
    palette.setColor(QPalette::Window, Qt::black);
    backdrop.setPalette(palette);
    backdrop.resize(60, 60);
    // The backdrop is the parent and deletes the button.
    auto* button = new FlatButton(&backdrop);
    button->setGeometry(10, 10, 40, 40);
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    // The button covers 10 to 49 both ways, so these two pixels are its top left and bottom right
    // corners. A fresh grab is made at each call.
    const auto edges = [&] {
        const QImage shot = backdrop.grab().toImage();
        return std::pair{shot.pixelColor(10, 10), shot.pixelColor(49, 49)};
    };
    QCOMPARE(edges(), std::pair(QColor(Qt::black), QColor(Qt::black)));

    // The enter event is made by hand, so the result does not hang on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(button, &enter);
    const auto [hoverTopLeft, hoverBottomRight] = edges();
    // A raised frame: light at the top left, darker at the bottom right, but not black, so that
    // the edge can be told from no frame.
    QVERIFY(hoverTopLeft.lightness() > hoverBottomRight.lightness());
    QVERIFY(hoverBottomRight != QColor(Qt::black));

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    const auto [heldTopLeft, heldBottomRight] = edges();
    // Held down, the frame looks sunken: the same two colours change places.
    QCOMPARE(heldTopLeft, hoverBottomRight);
    QCOMPARE(heldBottomRight, hoverTopLeft);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));

    // The button has been released by now, so leaving it takes away the last reason for a frame.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    QCOMPARE(edges(), std::pair(QColor(Qt::black), QColor(Qt::black)));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
}

void TestFrame::flatButton_clicksOnlyOnLeftReleaseOverIt()
{
    FlatButton button(nullptr);
    button.resize(30, 30);
    int clicks = 0;
    // The signal is counted instead of watched for, so a double click signal would show up too.
    connect(&button, &FlatButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(clicks, 0);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // x 40 is outside the 30-pixel button, and the release still goes to the button, as it does
    // while the mouse is held.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 10)); // released elsewhere
    QCOMPARE(clicks, 0);
    // A full click after the abandoned one shows that the button did not stay stuck in its pressed
    // state.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks, 1);
}

// Makes the main function, with the QApplication that widgets need, and runs the private slots as
// tests.
QTEST_MAIN(TestFrame)
#include "test_frame.moc"
