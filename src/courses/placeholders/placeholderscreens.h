// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/coursescreen.h"

namespace saboq {

// A course that has a screen but no lessons yet: two empty panels and eleven inert lesson buttons.
class PlaceholderScreen : public CourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderScreen)

protected:
    PlaceholderScreen(Shell& shell, const FrameValues& frame);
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
