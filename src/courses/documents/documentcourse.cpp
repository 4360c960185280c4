// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentcourse.h"

namespace saboq {

namespace {
const FontSpec kLessonFont{QStringLiteral("Tahoma"), 17, true, QColor(0x80, 0x80, 0x00)};
constexpr int kLessonButtonSize = 25;
} // namespace

DocumentCourseScreen::DocumentCourseScreen(Shell& shell, const FrameValues& frame, DocumentCourse course)
    : CourseScreen(shell, frame), m_order(course.order)
{
    // Leaves one pixel free on each side of the panel: a panel of 692 by 310 gives a picture of
    // 690 by 308 at (1, 1).
    const QRect client(1, 1, course.panelRect.width() - 2, course.panelRect.height() - 2);
    QWidget* cover = addControl(
        {.name = kCoverPanel, .kind = ControlKind::Panel, .rect = course.panelRect, .anchors = kAllAnchors});
    addControl({.name = course.coverPicture,
                .kind = ControlKind::Picture,
                .rect = client,
                .align = Align::Fill,
                .parent = kCoverPanel,
                .picture = course.coverPictureResource});
    // Takes the cover panel's pointer, so that panel must have been added by now. Only the lessons
    // are moved out of course; its rows are still needed below.
    m_documents.emplace(*this, course.panelRect, std::move(course.lessons), std::vector<QWidget*>{cover});
    finishFrame(lessonButtons(frame.barPanel, QStringLiteral("b"), 3, course.lessonRows, kLessonButtonSize,
                              kLessonFont));

    // Lesson numbers start at 1 and indexes at 0, so lesson 1 opens index 0.
    onLessonClick([this](int lesson) { m_documents->open(std::size_t(lesson - 1), m_order); });
    // Has to come before any click, since a lesson's address is built on the folder stored here.
    onShow = [this] { m_documents->findProgramFolder(); };
    onHide = [this] { m_documents->showCover(); };
}

} // namespace saboq
