// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "primerscreen.h"

#include "media/clipplayer.h"
#include "shell/shell.h"

namespace saboq {

namespace {

const FrameValues kFrame{
    .name = "Form3",
    .designSize = {734, 467},
    .background = "Image1",
    .backgroundPicture = ":/assets/primer-background.bmp",
    .bar = "Panel2",
    .strip = "Image4",
    .back = {28, 82, 28, 41},
    .backAnchors = 0,
    .exit = "SpeedButton2",
    .exitRect = {673, 84, 29, 36},
    .exitAnchors = 0,
};

const QRect kContentRect{154, 32, 430, 270};

const std::vector<LessonRow> kLessonRows = {
    {5, {46, 85, 123, 162, 200, 239, 277, 315, 354, 392, 431, 469, 508, 546, 585, 623, 662}},
    {25, {65, 105, 143, 182, 220, 259, 297, 336, 374, 413, 451, 490, 528, 567, 605, 644}},
    {45, {85, 123, 162, 200, 239, 277, 315, 354, 392, 431, 469, 508, 546, 585, 623}},
    {65, {105, 143, 182, 220, 259, 297, 336, 374, 413, 451, 490, 528, 567, 605}},
};

const FontSpec kLessonFont{QStringLiteral("Courier New"), 21, true, QColor(0xFF, 0xFF, 0x00)};

} // namespace

TForm3::TForm3(Shell& shell) : CourseScreen(shell, kFrame)
{
    addControl({.name = "Panel1", .kind = ControlKind::Panel, .rect = kContentRect, .anchors = kAllAnchors});
    addControl({.name = "Image2",
                .kind = ControlKind::Picture,
                .rect = {1, 1, 428, 268},
                .align = Align::Fill,
                .parent = "Panel1",
                .picture = ":/assets/primer-cover.jpg"});
    finishFrame(lessonButtons(kFrame.bar, QStringLiteral("B"), 2, kLessonRows, 25, kLessonFont));

    m_player = new ClipPlayer(shell.audio(), this);
    m_player->setObjectName(QStringLiteral("MediaPlayer1"));
    m_player->setAutoOpen(true);
    m_player->setFileName(kPresetClip);
    m_player->openPreset();
}

TForm3::~TForm3() = default;

} // namespace saboq
