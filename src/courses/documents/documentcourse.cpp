// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentcourse.h"

#include "media/documentview/documentview.h"
#include "media/programfolder.h"
#include "shell/panel.h"
#include "shell/shell.h"

namespace saboq {

namespace {
// Stacks a cover and one panel per lesson in the same place on the course frame, and turns a
// lesson click into a panel switch and a document open. The constructor fills m_panels and m_views
// in the order of m_course.lessons, so one zero-based index picks the lesson, its panel and its
// view in every later step. Showing the screen sets the folder that document addresses are built
// from, and hiding it brings the cover back.
const FontSpec kLessonFont{QStringLiteral("Tahoma"), 17, true, QColor(0x80, 0x80, 0x00)};
constexpr int kLessonButtonSize = 25;
} // namespace

std::vector<DocumentLesson> documentLessons(const QList<CourseDocument>& documents, int firstPanel)
{
    std::vector<DocumentLesson> lessons;
    for (const CourseDocument& d : documents) {
        // The size is read before the push, so it is the zero-based index: with firstPanel 4,
        // lesson 1 gets Panel4 and lesson 52 gets Panel55.
        lessons.push_back({.panel = QStringLiteral("Panel%1").arg(firstPanel + int(lessons.size())),
                           .view = d.view,
                           .document = d.document});
    }
    return lessons;
}

DocumentCourseScreen::DocumentCourseScreen(Shell& shell, const FrameValues& frame, DocumentCourse course)
    : CourseScreen(shell, frame), m_course(std::move(course))
{
    // Leaves one pixel free on each side of the panel: 692 x 310 gives 690 x 308 at (1, 1).
    const QRect client(1, 1, m_course.panelRect.width() - 2, m_course.panelRect.height() - 2);
    m_cover = static_cast<Panel*>(addControl({.name = kCoverPanel,
                                              .kind = ControlKind::Panel,
                                              .rect = m_course.panelRect,
                                              .anchors = kAllAnchors}));
    addControl({.name = m_course.coverPicture,
                .kind = ControlKind::Picture,
                .rect = client,
                .align = Align::Fill,
                .parent = kCoverPanel,
                .picture = m_course.coverPictureResource});
    for (const DocumentLesson& lesson : m_course.lessons) {
        auto* panel = static_cast<Panel*>(addControl({.name = lesson.panel,
                                                      .kind = ControlKind::Panel,
                                                      .rect = m_course.panelRect,
                                                      .anchors = kAllAnchors}));
        auto* view = new DocumentView;
        view->setObjectName(lesson.view);
        addChild(view, lesson.panel, {client, Align::Fill, AnchorLeft | AnchorTop});
        panel->hide();
        m_panels.push_back(panel);
        m_views.push_back(view);
    }
    finishFrame(lessonButtons(frame.barPanel, QStringLiteral("b"), 3, m_course.lessonRows, kLessonButtonSize,
                              kLessonFont));

    // Buttons count from 1 and the vectors from 0. Nothing checks the index later, so lessonRows
    // must not hold more buttons than there are lessons.
    onLessonClick([this](int lesson) { openLesson(std::size_t(lesson - 1)); });
    onShow = [this] { m_programFolder = saboq::programFolder(this->shell().executable().executablePath()); };
    onHide = [this] { resetToCover(); };
}

void DocumentCourseScreen::openLesson(std::size_t index)
{
    // Neither step returns a result, so a refused open can stop the later step only by throwing:
    // SwitchThenOpen then leaves the new panel up, OpenThenSwitch the earlier one.
    if (m_course.order == OpenOrder::SwitchThenOpen) {
        switchTo(index);
        openDocument(index);
    } else {
        openDocument(index);
        switchTo(index);
    }
}

void DocumentCourseScreen::switchTo(std::size_t index)
{
    // No event is handled between the hides and the show, so the learner sees only the result.
    m_cover->hide();
    // The target is skipped, so clicking the lesson already on show does not hide its panel first.
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        if (i != index)
            m_panels[i]->hide();
    }
    m_panels[index]->show();
}

void DocumentCourseScreen::openDocument(std::size_t index)
{
    shell().documents().open(*m_views[index],
                             documentAddress(m_programFolder, m_course.lessons[index].document));
}

void DocumentCourseScreen::resetToCover()
{
    // Only visibility changes here; the views are not told to drop their documents.
    m_cover->show();
    for (Panel* panel : m_panels)
        panel->hide();
}

} // namespace saboq
