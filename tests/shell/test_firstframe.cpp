// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/firstframe.h"

#include <QTest>

using namespace saboq;

// Work that waits for a window's first frame: the start-up sequence puts off what the splash does
// not need that way.
class TestFirstFrame final : public QObject
{
    Q_OBJECT

private slots:
    void work_runsOnceAfterTheFirstPaint();
    void neverPainted_workRunsOnceTheLatestTimeHasPassed();
};

void TestFirstFrame::work_runsOnceAfterTheFirstPaint()
{
    QWidget window;
    window.resize(64, 48);
    int runs = 0;
    bool paintedBefore = false;
    struct Painted : QObject
    {
        bool* painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                *painted = true;
            // Lets the event go on to the window; true would swallow the paint.
            return false;
        }
    } watch;
    watch.painted = &paintedBefore;
    window.installEventFilter(&watch);
    // A minute is far longer than this test waits, so a run seen here comes from the paint and not
    // from the time limit.
    runAfterFirstFrame(window, std::chrono::minutes(1), [&] {
        ++runs;
        QVERIFY(paintedBefore);
    });
    QTest::qWait(50);
    QCOMPARE(runs, 0); // hidden: nothing painted
    window.show();
    QTRY_COMPARE(runs, 1);
    // Asks for more paints after the first; the count must stay at 1.
    window.update();
    window.repaint();
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void TestFirstFrame::neverPainted_workRunsOnceTheLatestTimeHasPassed()
{
    QWidget window;
    window.resize(64, 48);
    int runs = 0;
    runAfterFirstFrame(window, std::chrono::milliseconds(100), [&] {
        ++runs;
        QVERIFY(!window.isVisible());
    });
    // The window has not been shown yet, so only the 100 ms limit can have started the work.
    QTRY_COMPARE(runs, 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first paint now comes after the limit has already started the work, and must not start
    // it a second time.
    window.repaint();
    QTest::qWait(150);
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestFirstFrame)
#include "test_firstframe.moc"
