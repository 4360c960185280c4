// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentpanels.h"

#include "media/documentview/documentview.h"
#include "media/programfolder.h"
#include "shell/panel.h"
#include "shell/screen.h"
#include "shell/shell.h"

namespace saboq {

std::vector<DocumentLesson> documentLessons(const QList<CourseDocument>& documents, int firstPanel)
{
    std::vector<DocumentLesson> lessons;
    for (const CourseDocument& d : documents) {
        // The number is read before the lesson is added, so with firstPanel 4 the first document
        // gets Panel4 and the third Panel6.
        lessons.push_back({.panel = QStringLiteral("Panel%1").arg(firstPanel + int(lessons.size())),
                           .view = d.view,
                           .document = d.document});
    }
    return lessons;
}

// Fills m_panels and m_views in the order of m_lessons, so one index picks a lesson's entry in all
// three.
DocumentPanels::DocumentPanels(Screen& screen, QRect rect, std::vector<DocumentLesson> lessons,
                               std::vector<QWidget*> cover)
    : m_screen(screen), m_lessons(std::move(lessons)), m_cover(std::move(cover))
{
    const QRect client(1, 1, rect.width() - 2, rect.height() - 2);
    for (const DocumentLesson& lesson : m_lessons) {
        // The cast is unchecked and relies on the kind given here: change the one and the other
        // must follow.
        auto* panel = static_cast<Panel*>(screen.addControl(
            {.name = lesson.panel, .kind = ControlKind::Panel, .rect = rect, .anchors = kAllAnchors}));
        auto* view = new DocumentView;
        view->setObjectName(lesson.view);
        // The parent is given by name, so the panel has to be added before its view.
        screen.addChild(view, lesson.panel, {client, Align::Fill, AnchorLeft | AnchorTop});
        panel->hide();
        m_panels.push_back(panel);
        m_views.push_back(view);
    }
}

// Built from the current folder on each call, so a path kept from before a later findProgramFolder
// may be out of date. The index counts from 0 and must be below the number of lessons.
QString DocumentPanels::address(std::size_t lesson) const
{
    return documentAddress(m_programFolder, m_lessons[lesson].document);
}

void DocumentPanels::findProgramFolder()
{
    // The qualifier reaches the free function; inside the class the bare name means the getter,
    // which takes no argument.
    m_programFolder = saboq::programFolder(m_screen.shell().executable().executablePath());
}

void DocumentPanels::open(std::size_t lesson, OpenOrder order)
{
    // If the request is refused, SwitchThenOpen has already put the lesson's panel on show, while
    // OpenThenSwitch leaves the cover or the earlier panel there.
    if (order == OpenOrder::SwitchThenOpen) {
        switchTo(lesson);
        openDocument(lesson);
    } else {
        openDocument(lesson);
        switchTo(lesson);
    }
}

void DocumentPanels::switchTo(std::size_t lesson)
{
    // No event is handled between the hides and the show, so the learner sees only the result.
    for (QWidget* control : m_cover)
        control->hide();
    // Skips the chosen panel, so clicking the lesson already on show does not hide it first.
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        if (i != lesson)
            m_panels[i]->hide();
    }
    m_panels[lesson]->show();
}

void DocumentPanels::openDocument(std::size_t lesson)
{
    m_screen.shell().documents().open(*m_views[lesson], address(lesson));
}

void DocumentPanels::showCover()
{
    // Hides all panels without tracking which was open, so it also works when none was.
    for (QWidget* control : m_cover)
        control->show();
    for (Panel* panel : m_panels)
        panel->hide();
}

} // namespace saboq
