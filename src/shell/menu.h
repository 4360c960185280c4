// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen.h"

namespace saboq {

// A course button of the menu and the screen it opens.
struct MenuCourse
{
    const char* button;
    const char* screen;
};

inline constexpr MenuCourse kMenuCourses[] = {
    {"SpeedButton2", "Form3"}, {"SpeedButton4", "Form4"}, {"SpeedButton8", "Form5"},
    {"SpeedButton3", "Form6"}, {"SpeedButton5", "Form7"},
};
inline constexpr char kMenuExitButton[] = "SpeedButton1";

// The main menu: five course buttons over an arch picture, and an exit mark.
class TForm2 final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm2)

public:
    explicit TForm2(Shell& shell);
};

} // namespace saboq
