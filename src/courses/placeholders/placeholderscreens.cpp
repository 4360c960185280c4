// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "placeholderscreens.h"

namespace saboq {

namespace {

FrameValues frameValues(const char* name, int designHeight, const char* background)
{
    return {
        .name = name,
        .designSize = {748, designHeight},
        .backgroundView = "Image1",
        .backgroundPicture = background,
        .barPanel = "Panel1",
        .stripView = "Image11",
        // Unanchored, as on the other course screens: the back and exit buttons keep their centres at
        // the fraction of the bar where the stretched strip draws its marks.
        .backRect = {28, 82, 28, 41},
        .backAnchors = 0,
        .exitButton = "Chiqish",
        .exitRect = {686, 84, 28, 35},
        .exitAnchors = 0,
    };
}

const std::vector<LessonRow> kLessonRows = {{16, {49, 86, 124, 161, 199, 236, 274, 311, 349, 387, 425}}};
const FontSpec kLessonFont{QStringLiteral("Tahoma"), 21, true, QColor(0x00, 0x80, 0x00)};

// Both panels carry the caption "Panel2"; the empty picture view lets the left one's show through.
const ControlSpec kContent[] = {
    {.name = "Panel2",
     .kind = ControlKind::Panel,
     .rect = {32, 32, 358, 330},
     .anchors = kAllAnchors,
     .caption = "Panel2"},
    {.name = "Image9",
     .kind = ControlKind::Picture,
     .rect = {1, 1, 356, 328},
     .align = Align::Fill,
     .parent = "Panel2"},
    {.name = "Panel3",
     .kind = ControlKind::Panel,
     .rect = {390, 32, 336, 330},
     .anchors = AnchorTop | AnchorRight | AnchorBottom,
     .caption = "Panel2"},
};

} // namespace

PlaceholderScreen::PlaceholderScreen(Shell& shell, const FrameValues& frame) : CourseScreen(shell, frame)
{
    addControls(kContent);
    finishFrame(lessonButtons(frame.barPanel, QStringLiteral("b"), 3, kLessonRows, 30, kLessonFont));
}

TForm6::TForm6(Shell& shell)
    : PlaceholderScreen(shell, frameValues("Form6", 526, ":/assets/tolib-background.jpg"))
{
}

TForm7::TForm7(Shell& shell)
    : PlaceholderScreen(shell, frameValues("Form7", 525, ":/assets/nahw-background.jpg"))
{
}

} // namespace saboq
