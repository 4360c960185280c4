// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documentpaths.h"
#include "shell/coursescreen.h"

#include <vector>

namespace saboq {

class DocumentView;
class Panel;

// One lesson of a document course: its panel, the web view in that panel and the document, a
// content path relative to the program folder. Its button is the frame's lesson button of the
// same number.
struct DocumentLesson
{
    QString panel;
    QString view;
    QString document;
};

// The lessons of a course's document table, lesson n in the panel named Panel(n - 1 + firstPanel).
std::vector<DocumentLesson> documentLessons(const QList<CourseDocument>& documents, int firstPanel);

// Where a lesson click opens its document relative to the panel switch. The order shows when
// the open request is refused: the steps after it do not happen.
enum class OpenOrder
{
    SwitchThenOpen,
    OpenThenSwitch,
};

// What a document course lays over the course frame.
struct DocumentCourse
{
    QRect panelRect; // shared by the cover and every document panel, anchored on all sides
    QString coverPicture;
    QString coverPictureResource;
    std::vector<DocumentLesson> lessons;
    std::vector<LessonRow> lessonRows;
    OpenOrder order = OpenOrder::SwitchThenOpen;
};

// A course whose lessons are local documents: a cover panel `Panel2` and one document panel per
// lesson over the frame, each with its own document view, exactly one of them on show. Every show
// of the screen works out its program folder; every hide returns it to the cover; every lesson
// click opens that lesson's document afresh in that lesson's own view.
class DocumentCourseScreen : public CourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentCourseScreen)

public:
    static inline const QString kCoverPanel = QStringLiteral("Panel2");

    // Empty until the screen is first shown.
    const QString& programFolder() const { return m_programFolder; }
    const std::vector<DocumentLesson>& lessons() const { return m_course.lessons; }

protected:
    DocumentCourseScreen(Shell& shell, const FrameValues& frame, DocumentCourse course);

private:
    void openLesson(std::size_t index);
    void switchTo(std::size_t index);
    void openDocument(std::size_t index);
    void resetToCover();

    DocumentCourse m_course;
    QString m_programFolder;
    Panel* m_cover = nullptr;
    std::vector<Panel*> m_panels;
    std::vector<DocumentView*> m_views;
};

} // namespace saboq
