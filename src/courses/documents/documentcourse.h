// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documentpanels.h"
#include "shell/coursescreen.h"

#include <optional>
#include <vector>

namespace saboq {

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
    const QString& programFolder() const { return m_documents->programFolder(); }
    const std::vector<DocumentLesson>& lessons() const { return m_documents->lessons(); }

protected:
    DocumentCourseScreen(Shell& shell, const FrameValues& frame, DocumentCourse course);

private:
    OpenOrder m_order;
    std::optional<DocumentPanels> m_documents;
};

} // namespace saboq
