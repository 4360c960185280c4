// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/layout.h"

#include <QTest>

using namespace saboq;

// Checks the arithmetic that moves controls from the size a screen was designed at to the size of
// the display. It goes from the small to the large: first the rounding of a quotient, then the
// placing of one rectangle by its anchors, then a whole list of aligned and anchored children. The
// later expectations rest on the earlier rules, so a change in the rounding shows up in the
// placing as well. The expected rectangles are whole pixels and are compared exactly.
Q_DECLARE_METATYPE(saboq::Align)

class TestLayout final : public QObject
{
    Q_OBJECT

private slots:
    void roundsHalvesUpward_data();
    void roundsHalvesUpward();
    void placesByAnchors_data();
    void placesByAnchors();
    void alignsBottomThenFill();
};

// Halves go towards positive infinity and not away from zero: 2.5 becomes 3, but -2.5 becomes -2.
void TestLayout::roundsHalvesUpward_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("2.5") << 5 << 2 << 3;
    QTest::newRow("3.5") << 7 << 2 << 4;
    QTest::newRow("-2.5") << -5 << 2 << -2;
    QTest::newRow("-3.5") << -7 << 2 << -3;
    QTest::newRow("-0.5") << -2 << 4 << 0;
    QTest::newRow("-0.25") << -1 << 4 << 0;
    // Adding a half gives -0.25, which has to be rounded down to -1; integer division in C++ would
    // cut it to 0.
    QTest::newRow("-0.75") << -3 << 4 << -1;
    QTest::newRow("exact") << 12 << 4 << 3;
    // 313344 / 446 is 702.57, so 703. The 408 is the exit mark's top, 399, plus half its height of
    // 18; taking 9 off again gives the 694 expected in the first case of placesByAnchors.
    QTest::newRow("menu exit centre y at 768") << 408 * 768 << 446 << 703;
    // clang-format on
}

void TestLayout::roundsHalvesUpward()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, expected);
    QCOMPARE(divideRoundHalfUp(numerator, denominator), expected);
}

// Without anchors a rectangle keeps its size and its centre is scaled with the parent. With both
// opposite anchors it keeps its margins and stretches; with the right one alone it moves with the
// right edge.
void TestLayout::placesByAnchors_data()
{
    QTest::addColumn<QRect>("design");
    QTest::addColumn<int>("anchors");
    QTest::addColumn<QSize>("parentDesign");
    QTest::addColumn<QSize>("parent");
    QTest::addColumn<QRect>("expected");

    const int none = 0;
    const int all = kAllAnchors;
    const QSize menu(688, 446), big(1024, 768);
    // clang-format off
    QTest::newRow("menu exit mark") << QRect(19, 399, 23, 18) << none << menu << big << QRect(34, 694, 23, 18);
    // Half of the height 81 is taken as 40: the centre 105 + 40 = 145 scales to 145 * 768 / 446 =
    // 249.7, so 250, and the top is 250 - 40 = 210. With 40.5 it would come out as 211.
    QTest::newRow("menu Ikkinchi muallim") << QRect(145, 105, 170, 81) << none << menu << big << QRect(257, 210, 170, 81);
    QTest::newRow("menu Tolibning qanoti") << QRect(245, 230, 170, 81) << none << menu << big << QRect(406, 425, 170, 81);
    QTest::newRow("menu Tajwid") << QRect(371, 105, 170, 81) << none << menu << big << QRect(594, 210, 170, 81);
    QTest::newRow("menu Boshlang'ich nahw") << QRect(418, 230, 193, 81) << none << menu << big << QRect(669, 425, 193, 81);
    QTest::newRow("menu O'qish asoslari") << QRect(72, 230, 170, 81) << none << menu << big << QRect(149, 425, 170, 81);
    QTest::newRow("menu at its design size") << QRect(145, 105, 170, 81) << none << menu << menu << QRect(145, 105, 170, 81);
    // clang-format on

    const QSize tajwid(747, 526), tajwidBar(747, 165), bar1024(1024, 165);
    // clang-format off
    QTest::newRow("Tajwid content panel") << QRect(28, 25, 690, 310) << all << tajwid << big << QRect(28, 25, 967, 552);
    // The parent grows by 277 by 242, and the panel with it: 692 + 277 = 969 and 310 + 242 = 552.
    QTest::newRow("reading-basics content panel") << QRect(28, 25, 692, 310) << all << tajwid << big << QRect(28, 25, 969, 552);
    QTest::newRow("Tajwid back") << QRect(28, 82, 28, 41) << int(AnchorLeft | AnchorBottom) << tajwidBar << bar1024
                                 << QRect(28, 82, 28, 41);
    // The right margin is kept: 685 + 277 = 962. The bar's height stays 165, so the bottom anchor
    // moves nothing.
    QTest::newRow("Tajwid exit") << QRect(685, 84, 28, 35) << int(AnchorRight | AnchorBottom) << tajwidBar << bar1024
                                 << QRect(962, 84, 28, 35);
    QTest::newRow("Tajwid b001") << QRect(40, 16, 25, 25) << none << tajwidBar << bar1024 << QRect(59, 16, 25, 25);
    // The same rule shrinks: the display is 147 narrower and 126 lower than the design, which
    // leaves 543 by 184.
    QTest::newRow("Tajwid content, smaller display") << QRect(28, 25, 690, 310) << all << tajwid << QSize(600, 400)
                                                     << QRect(28, 25, 543, 184);
    // clang-format on

    const QSize primer(734, 467), primerBar(734, 165);
    // clang-format off
    QTest::newRow("primer page panel") << QRect(154, 32, 430, 270) << all << primer << big << QRect(154, 32, 720, 571);
    // The same design rectangle as the Tajwid back button, but with no anchors, so it moves from
    // 28 to 45 where the other stays.
    QTest::newRow("primer back") << QRect(28, 82, 28, 41) << none << primerBar << bar1024 << QRect(45, 82, 28, 41);
    QTest::newRow("primer exit") << QRect(673, 84, 29, 36) << none << primerBar << bar1024 << QRect(944, 84, 29, 36);
    // clang-format on

    const QSize placeholderBar(748, 165);
    // Each button is rounded on its own, so the steps at 1024 vary between 50 and 52 pixels. The
    // first: (49 + 15) * 1024 / 748 = 87.6, so 88, less 15 is 73.
    const int lefts[] = {49, 86, 124, 161, 199, 236, 274, 311, 349, 387, 425};
    const int at1024[] = {73, 123, 175, 226, 278, 329, 381, 431, 483, 535, 587};
    for (int i = 0; i < 11; ++i) {
        QTest::addRow("placeholder b%03d", i + 1) << QRect(lefts[i], 16, 30, 30) << none << placeholderBar
                                                  << bar1024 << QRect(at1024[i], 16, 30, 30);
    }
    // clang-format off
    QTest::newRow("placeholder right panel") << QRect(390, 32, 336, 330) << int(AnchorTop | AnchorRight | AnchorBottom)
                                             << QSize(748, 526) << big << QRect(666, 32, 336, 572);
    // clang-format on

    const QSize page(430, 270);
    // clang-format off
    QTest::newRow("hotspot, panel twice its size") << QRect(241, -7, 48, 66) << none << page << QSize(860, 540)
                                                   << QRect(506, 19, 48, 66);
    QTest::newRow("negative centre") << QRect(-30, -20, 20, 10) << none << page << QSize(645, 405)
                                     << QRect(-40, -27, 20, 10);
    // The centre's x is -5, which halves to -2.5 and rounds up to -2; less half the width that is
    // -3.
    QTest::newRow("negative centre on a half") << QRect(-6, -4, 2, 2) << none << QSize(2, 2) << QSize(1, 1)
                                               << QRect(-3, -2, 2, 2);
    // clang-format on
}

void TestLayout::placesByAnchors()
{
    QFETCH(QRect, design);
    QFETCH(int, anchors);
    QFETCH(QSize, parentDesign);
    QFETCH(QSize, parent);
    QFETCH(QRect, expected);
    QCOMPARE(placeByAnchors(design, Anchors(anchors), parentDesign, parent), expected);
}

void TestLayout::alignsBottomThenFill()
{
    // The Tajwid screen's background, content panel and navigation bar on a 1024 x 768 display.
    const std::vector<LayoutItem> items = {
        {QRect(0, 0, 747, 361), Align::Fill, 0},
        {QRect(28, 25, 690, 310), Align::None, kAllAnchors},
        {QRect(0, 361, 747, 165), Align::Bottom, 0},
    };
    // The results come in the order of the items, but the fill depends on the bar listed after it:
    // the bar takes 165 at the bottom and leaves 768 - 165 = 603.
    const auto placed = layoutChildren(items, QSize(747, 526), QSize(1024, 768));
    QCOMPARE(placed[0], QRect(0, 0, 1024, 603));
    // Anchored children are measured against the whole parent, not against what the aligned ones
    // leave.
    QCOMPARE(placed[1], QRect(28, 25, 967, 552));
    QCOMPARE(placed[2], QRect(0, 603, 1024, 165));

    // Inside a panel, aligned children keep off its one-pixel border.
    const auto inPanel =
        layoutChildren({{QRect(1, 1, 688, 308), Align::Fill, 0}}, QSize(690, 310), QSize(967, 552), 1);
    // One pixel comes off each side: 967 - 2 = 965 and 552 - 2 = 550.
    QCOMPARE(inPanel[0], QRect(1, 1, 965, 550));

    // A display lower than the bar leaves nothing for the fill, not a negative height.
    const auto tiny = layoutChildren(items, QSize(747, 526), QSize(300, 100));
    QCOMPARE(tiny[0].height(), 0);
    // The width is 690 - 447 = 243; the height would be 310 - 426 = -116 and is held at 0.
    QCOMPARE(tiny[1].size(), QSize(243, 0));
}

QTEST_APPLESS_MAIN(TestLayout)
#include "test_layout.moc"
