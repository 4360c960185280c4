// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documentcourse.h"

namespace saboq {

// The Tajwid course: a book on the rules of recitation in 37 chapters, each a local document.
// A chapter click switches the panels first and then opens the chapter's document.
class TForm4 final : public DocumentCourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)

public:
    explicit TForm4(Shell& shell);
};

} // namespace saboq
