// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/primer/primerscreen.h"
#include "eventloop.h"
#include "media/audio/clipplayer.h"
#include "media/error.h"
#include "shell/splash.h"
#include "testprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace saboq;
using namespace saboq::test;

// Start-up, the splash and every change of screen, on the real screens.
class TestNavigation final : public QObject
{
    Q_OBJECT

private slots:
    // Builds the folder and the Program but leaves create() to the tests, so that a test can take
    // a clip away before start-up.
    void init();
    void cleanup();

    void startup_createsSevenHiddenScreensWithPresetOpen();
    void startup_failsWithoutPresetClip();
    void splash_playsItsClipAndGivesWayToMenu();
    void splash_withoutClipReportsOnceAndStillGivesWay();
    void splash_secondActivationRestartsClipButNotTimer();
    void menuAndBackButtons_keepExactlyOneScreenVisible_data();
    void menuAndBackButtons_keepExactlyOneScreenVisible();
    void hookError_isReportedAndShowCompletes();
    void handlerError_isReportedAndProgramGoesOn();
    void exitButtons_endTheEventLoopWithCodeZero_data();
    void exitButtons_endTheEventLoopWithCodeZero();
    void closeRequest_endsTheProgram();
    void errorBox_isTheTitledStopBoxAndEventsGoOnBehindIt();

private:
    // Brings the program to the menu, where most tests of the screens begin. It calls create(), so
    // a test that uses it must not call that again.
    void leaveSplash();

    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<Program> m_program;
};

void TestNavigation::init()
{
    m_content = std::make_unique<ContentFolder>();
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    m_program = std::make_unique<Program>();
}

void TestNavigation::cleanup()
{
    m_program.reset();
    m_content.reset();
}

void TestNavigation::leaveSplash()
{
    m_program->create();
    // The menu is shown directly and the splash is passed over, so its clip and timer play no part
    // in what follows.
    m_program->shell.showScreen(m_program->screen("Form2"));
}

void TestNavigation::startup_createsSevenHiddenScreensWithPresetOpen()
{
    m_program->create();
    QStringList names;
    // The names are compared in the shell's own order, so a screen that is missing, added or moved
    // fails the test.
    for (Screen* s : m_program->shell.screens())
        names << s->objectName();
    QCOMPARE(names, QStringList({"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"}));
    QVERIFY(m_program->visibleScreens().isEmpty());
    const auto& primer = m_program->screen<TForm3>("Form3");
    // Ready means opened but not playing: start-up loads the preset clip without a sound.
    QCOMPARE(primer.player().state(), ClipPlayer::State::Ready);
    QCOMPARE(primer.player().fileName(), TForm3::kPresetClip);
    QCOMPARE(m_program->screen("Form4").windowTitle(), QStringLiteral("Saboq"));
}

void TestNavigation::startup_failsWithoutPresetClip()
{
    m_content->remove(TForm3::kPresetClip);
    try {
        m_program->create();
        QFAIL("start-up went on without the preset clip");
    } catch (const Error& e) {
        // The exception carries the audio library's bare text. The full stop is added when an
        // error is reported, which does not happen here because the error leaves create().
        QCOMPARE(e.message(), *m_program->audio.errorText(AudioResult::FileNotFound));
    }
}

void TestNavigation::splash_playsItsClipAndGivesWayToMenu()
{
    m_program->create();
    auto& splash = m_program->screen<TForm1>("Form1");
    m_program->shell.showScreen(splash);
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form1"});
    QCOMPARE(splash.player().fileName(), QStringLiteral("Basm.mp3"));
    QCOMPARE(splash.player().state(), ClipPlayer::State::Sounding);
    QVERIFY(splash.timer().isActive());

    // The list must be exactly Form2, so the splash has to be hidden as well as the menu shown.
    // Two seconds are allowed on top of the splash time for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(m_program->visibleScreens(), QStringList{"Form2"},
                              TForm1::kSplashMilliseconds + 2000);
    // The timer must stop after its tick, or it would bring the menu back over whatever course is
    // open later.
    QVERIFY(!splash.timer().isActive());
    QVERIFY(m_program->errors.messages().isEmpty());
}

void TestNavigation::splash_withoutClipReportsOnceAndStillGivesWay()
{
    m_content->remove("Basm.mp3");
    m_program->create();
    auto& splash = m_program->screen<TForm1>("Form1");
    m_program->shell.showScreen(splash);
    // Showing the splash reports the missing clip and returns; the message gets its full stop on
    // the way to the reporter.
    QCOMPARE(m_program->errors.messages(),
             QStringList{withFullStop(*m_program->audio.errorText(AudioResult::FileNotFound))});
    QCOMPARE(splash.player().state(), ClipPlayer::State::Closed);
    // Focus coming back to the splash, as after the error box is dismissed, is no new activation.
    splash.activateWindow();
    QCoreApplication::processEvents();
    // A second activation would try the clip again and add a second message.
    QCOMPARE(m_program->errors.messages().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_program->visibleScreens(), QStringList{"Form2"},
                              TForm1::kSplashMilliseconds + 2000);
}

void TestNavigation::splash_secondActivationRestartsClipButNotTimer()
{
    m_program->create();
    auto& splash = m_program->screen<TForm1>("Form1");
    QElapsedTimer sinceActivation;
    // Started before the splash is shown, so the measured time is never shorter than the time its
    // timer has been running.
    sinceActivation.start();
    m_program->shell.showScreen(splash);
    const ClipHandle first = splash.player().openClip();
    QTest::qWait(1000);
    // If the tick has already come, the splash is gone and there is no count left to compare, so
    // the test is skipped and not failed.
    if (!splash.timer().isActive())
        QSKIP("the machine was too slow to activate the splash again before its tick");
    // The shell is first told that no screen is active. Naming the splash again then counts as a
    // new activation, which a mere return of focus does not.
    m_program->shell.noteActivated(nullptr);
    m_program->shell.noteActivated(&splash);
    // A different handle shows that the clip was opened afresh and not just left playing.
    QVERIFY(splash.player().openClip() != first);
    QCOMPARE(splash.player().state(), ClipPlayer::State::Sounding);
    const auto remaining = splash.timer().remainingTime();
    // After 1000 ms an undisturbed timer has about 1000 ms less than the full time left. A
    // restarted one would have nearly the full time and go over the limit by some 750 ms.
    QVERIFY2(remaining <= TForm1::kSplashMilliseconds - sinceActivation.elapsed() + 250,
             qPrintable(QStringLiteral("the count restarted: %1 ms left").arg(remaining)));
}

void TestNavigation::menuAndBackButtons_keepExactlyOneScreenVisible_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("course");
    // clang-format off
    QTest::newRow("Ikkinchi muallim") << "SpeedButton2" << "Form3";
    QTest::newRow("Tajwid") << "SpeedButton4" << "Form4";
    QTest::newRow("O'qish asoslari") << "SpeedButton8" << "Form5";
    QTest::newRow("Tolibning qanoti") << "SpeedButton3" << "Form6";
    QTest::newRow("Boshlang'ich nahw") << "SpeedButton5" << "Form7";
    // clang-format on
}

void TestNavigation::menuAndBackButtons_keepExactlyOneScreenVisible()
{
    QFETCH(QString, button);
    QFETCH(QString, course);
    leaveSplash();
    Screen& menu = m_program->screen("Form2");
    Screen& target = m_program->screen(course);
    // The second round shows that going back leaves both screens fit to be entered again.
    for (int visit = 0; visit < 2; ++visit) {
        click(menu.findChild<QWidget*>(button));
        QCOMPARE(m_program->visibleScreens(), QStringList{course});
        QCOMPARE(m_program->shell.activeScreen(), &target);
        click(target.findChild<QWidget*>("Qaytish"));
        QCOMPARE(m_program->visibleScreens(), QStringList{"Form2"});
    }
    QVERIFY(m_program->errors.messages().isEmpty());
}

void TestNavigation::hookError_isReportedAndShowCompletes()
{
    leaveSplash();
    Screen& tajwid = m_program->screen("Form4");
    // The hooks replace the screen's own. One text lacks its full stop and the other has it, so
    // the expected messages show that a stop is added where needed and not doubled.
    tajwid.onShow = [] { throw Error("TestError", "Hook failed"); };
    tajwid.onHide = [] { throw Error("TestError", "Hide failed."); };
    click(m_program->screen("Form2").findChild<QWidget*>("SpeedButton4"));
    // The hook's error must be caught inside the change of screen: the course is visible and the
    // menu hidden all the same.
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form4"});
    click(tajwid.findChild<QWidget*>("Qaytish"));
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form2"});
    QCOMPARE(m_program->errors.messages(), QStringList({"Hook failed.", "Hide failed."}));
}

void TestNavigation::handlerError_isReportedAndProgramGoesOn()
{
    leaveSplash();
    auto& splash = m_program->screen<TForm1>("Form1");
    // A handler that fails half-way: the steps before the error stay done.
    m_program->shell.guard([&] {
        splash.player().close();
        splash.player().play();
    });
    QCOMPARE(m_program->errors.messages(), QStringList{"No MCI device open."});
    // A normal change of screen after the error shows that the shell still takes clicks.
    click(m_program->screen("Form2").findChild<QWidget*>("SpeedButton3"));
    QCOMPARE(m_program->visibleScreens(), QStringList{"Form6"});
}

void TestNavigation::exitButtons_endTheEventLoopWithCodeZero_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<QString>("exit");
    // clang-format off
    QTest::newRow("menu") << "Form2" << "SpeedButton1";
    // The menu has a SpeedButton2 too, which opens the primer. The name is looked up within one
    // screen, so the two do not clash.
    QTest::newRow("primer") << "Form3" << "SpeedButton2";
    QTest::newRow("Tajwid") << "Form4" << "Chiqish";
    QTest::newRow("reading basics") << "Form5" << "Chiqish";
    QTest::newRow("Tolibning qanoti") << "Form6" << "Chiqish";
    QTest::newRow("Boshlang'ich nahw") << "Form7" << "Chiqish";
    // clang-format on
}

void TestNavigation::exitButtons_endTheEventLoopWithCodeZero()
{
    QFETCH(QString, course);
    QFETCH(QString, exit);
    leaveSplash();
    Screen& screen = m_program->screen(course);
    m_program->shell.showScreen(screen);
    // The click waits until the event loop is running, because a quit asked for before that has no
    // effect. The captured locals stay valid, as runEventLoop() returns before this function does.
    QTimer::singleShot(0, &screen, [&] { click(screen.findChild<QWidget*>(exit)); });
    QCOMPARE(runEventLoop(), 0);
}

void TestNavigation::closeRequest_endsTheProgram()
{
    leaveSplash();
    Screen& screen = m_program->screen("Form6");
    m_program->shell.showScreen(screen);
    QTimer::singleShot(0, &screen, [&] { screen.close(); });
    QCOMPARE(runEventLoop(), 0);
    // The close request ends the loop but the window itself is not hidden, so the close was turned
    // into an exit.
    QVERIFY(screen.isVisible());
}

void TestNavigation::errorBox_isTheTitledStopBoxAndEventsGoOnBehindIt()
{
    // The real reporter with its message box, in place of the one that collects messages in
    // m_program.
    MessageBoxReporter reporter(QStringLiteral("Saboq"));
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    // report() does not return until the box is dismissed, so the look at the box has to be
    // planned beforehand and run by the box's own event loop.
    QTimer::singleShot(300, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The properties are copied out before the box is dismissed, as it may be gone once
        // report() returns.
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        modality = box->windowModality();
        box->button(QMessageBox::Ok)->click();
    });
    reporter.report(QStringLiteral("No MCI device open"));
    QCOMPARE(title, QStringLiteral("Saboq"));
    // The text went in without a full stop and comes out with one.
    QCOMPARE(text, QStringLiteral("No MCI device open."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(modality, Qt::ApplicationModal);
    // A 20 ms timer can tick about 15 times in the 300 ms before the click. Five is enough to show
    // that events ran, with room for a slow machine.
    QVERIFY2(ticks >= 5, "timers stopped while the box was open");
}

QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
