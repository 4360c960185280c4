// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/courseframe.h"

namespace saboq {

// The Tajwid course: a book on the rules of recitation in 37 chapters, each a local document.
class TForm4 final : public CourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm4)

public:
    explicit TForm4(Shell& shell);
};

} // namespace saboq
