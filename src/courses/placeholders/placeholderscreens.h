// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "courses/documents/documentpanels.h"
#include "shell/coursescreen.h"

#include <optional>
#include <vector>

namespace saboq {

// A course that needs no lessons of its own: two empty panels and eleven lesson buttons. A school
// may give it lessons, documents at the paths of its table. A button whose document is there is
// drawn in the document courses' lesson colour and opens it as the Tajwid screen opens a chapter,
// over the whole content area; a button without one does nothing. Which lessons are there is
// looked for on every show and again on every click, and every hide returns the screen to its two
// panels: without any lesson the screen looks and acts as a screen that has none.
class PlaceholderScreen : public CourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderScreen)

protected:
    PlaceholderScreen(Shell& shell, const FrameValues& frame, const QList<CourseDocument>& lessons);

private:
    bool findLesson(std::size_t index);

    std::optional<DocumentPanels> m_documents;
    std::vector<bool> m_present;
};

// "Tolibning qanoti".
class TForm6 final : public PlaceholderScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm6)

public:
    explicit TForm6(Shell& shell);
};

// "Boshlang'ich nahw".
class TForm7 final : public PlaceholderScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm7)

public:
    explicit TForm7(Shell& shell);
};

} // namespace saboq
