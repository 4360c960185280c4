// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tajwidscreen.h"

namespace saboq {

namespace {

const FrameValues kFrame{
    .name = "Form4",
    .designSize = {747, 526},
    .background = "Back",
    .backgroundPicture = ":/assets/document-background.bmp",
    .bar = "Panel1",
    .strip = "Image11",
    .back = {28, 82, 28, 41},
    .backAnchors = AnchorLeft | AnchorBottom,
    .exit = "Chiqish",
    .exitRect = {685, 84, 28, 35},
    .exitAnchors = AnchorRight | AnchorBottom,
};

std::vector<LessonRow> lessonRows()
{
    std::vector<LessonRow> rows{
        {16, {40, 77, 115, 152, 190, 227, 265, 302, 340, 377, 415, 453, 491, 529, 567, 605, 643, 681}},
        {49, {}},
        {82, {301, 339, 377, 415}},
    };
    for (int k = 0; k <= 14; ++k)
        rows[1].lefts.push_back(96 + 38 * k);
    return rows;
}

const FontSpec kLessonFont{QStringLiteral("Tahoma"), 17, true, QColor(0x80, 0x80, 0x00)};

} // namespace

TForm4::TForm4(Shell& shell) : CourseScreen(shell, kFrame)
{
    addControl({.name = "Panel2", .kind = ControlKind::Panel, .rect = {28, 25, 690, 310}, .anchors = kAllAnchors});
    addControl({.name = "Yozuv_Tajwid",
                .kind = ControlKind::Picture,
                .rect = {1, 1, 688, 308},
                .align = Align::Fill,
                .parent = "Panel2",
                .picture = ":/assets/tajwid-cover.jpg"});
    finishFrame(lessonButtons(kFrame.bar, QStringLiteral("b"), 3, lessonRows(), 25, kLessonFont));
}

} // namespace saboq
