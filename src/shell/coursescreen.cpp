// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "coursescreen.h"

#include "shell.h"

namespace saboq {

namespace {
// Builds the frame common to the course screens in two steps, so that a course's own controls land
// between them. The constructor lays the background; the course then adds its content and calls
// finishFrame with specs such as lessonButtons makes, which puts the bar on top and records the
// button names. onLessonClick reads those names, so it binds nothing when called before
// finishFrame.
const QString kStripPicture = QStringLiteral(":/assets/strip.jpg");
}

std::vector<ControlSpec> lessonButtons(const QString& bar, const QString& prefix, int digits,
                                       const std::vector<LessonRow>& rows, int size, const FontSpec& font)
{
    std::vector<ControlSpec> buttons;
    // The count runs on across rows, so rows of 3 and 2 buttons give lessons 1 to 5; with digits
    // at 2, the fourth is named prefix plus 04 and captioned 4.
    int number = 1;
    for (const LessonRow& row : rows) {
        for (int left : row.lefts) {
            buttons.push_back(
                {.name = prefix + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0')),
                 .kind = ControlKind::FlatButton,
                 .rect = {left, row.top, size, size},
                 .anchors = 0,
                 .parent = bar,
                 .caption = QString::number(number),
                 .font = font});
            ++number;
        }
    }
    return buttons;
}

CourseScreen::CourseScreen(Shell& shell, const FrameValues& frame)
    : Screen(shell, frame.name, frame.designSize), m_frame(frame)
{
    addControl({.name = frame.backgroundView,
                .kind = ControlKind::Picture,
                .rect = {0, 0, frame.designSize.width(), frame.designSize.height() - kNavigationBarHeight},
                .align = Align::Fill,
                .picture = frame.backgroundPicture});
}

void CourseScreen::finishFrame(const std::vector<ControlSpec>& lessons)
{
    const QSize design = m_frame.designSize;
    addControl({.name = m_frame.barPanel,
                .kind = ControlKind::Panel,
                .rect = {0, design.height() - kNavigationBarHeight, design.width(), kNavigationBarHeight},
                .align = Align::Bottom});
    // Inset by one pixel on each side, 163 high in the 165 high bar, which leaves the panel's
    // border uncovered; added before the buttons so that they lie above it.
    addControl({.name = m_frame.stripView,
                .kind = ControlKind::Picture,
                .rect = {1, 1, design.width() - 2, kNavigationBarHeight - 2},
                .align = Align::Fill,
                .parent = m_frame.barPanel,
                .picture = kStripPicture});
    for (const ControlSpec& lesson : lessons) {
        addControl(lesson);
        m_lessonButtons.push_back(lesson.name);
    }
    addControl({.name = "Qaytish",
                .kind = ControlKind::FlatButton,
                .rect = m_frame.backRect,
                .anchors = m_frame.backAnchors,
                .parent = m_frame.barPanel});
    addControl({.name = m_frame.exitButton,
                .kind = ControlKind::FlatButton,
                .rect = m_frame.exitRect,
                .anchors = m_frame.exitAnchors,
                .parent = m_frame.barPanel});
    onClick(QStringLiteral("Qaytish"), [this] {
        shell().showScreen(shell().screen(QStringLiteral("Form2")));
        shell().hideScreen(*this);
    });
    onClick(m_frame.exitButton, [this] { shell().endProgram(); });
}

void CourseScreen::onLessonClick(const std::function<void(int lesson)>& handler)
{
    // The index plus one is the lesson number, so the specs given to finishFrame must be in lesson
    // order; each closure keeps its own copy of handler.
    for (std::size_t i = 0; i < m_lessonButtons.size(); ++i)
        onClick(m_lessonButtons[i], [handler, lesson = int(i) + 1] { handler(lesson); });
}

} // namespace saboq
