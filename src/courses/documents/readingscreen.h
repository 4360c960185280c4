// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/courseframe.h"

namespace saboq {

// The reading-basics course "O'qish asoslari": 52 lessons, each a local document.
class TForm5 final : public CourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm5)

public:
    explicit TForm5(Shell& shell);
};

} // namespace saboq
