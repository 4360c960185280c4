// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu.h"

#include "shell.h"

namespace saboq {

namespace {

// Builds the menu window from a fixed control table and wires its buttons. The controls have to be
// added before any click is bound, because onClick looks a button up by its object name. A course
// button shows its target screen and then hides the menu, while the exit mark ends the program.
const FontSpec kCourseFont{QStringLiteral("Tahoma"), 19, true, QColor(0x00, 0xFF, 0x00)};

ControlSpec courseButton(const char* name, const char* caption, QRect rect)
{
    return {.name = name,
            .kind = ControlKind::FlatButton,
            .rect = rect,
            .anchors = 0,
            .caption = caption,
            .font = kCourseFont};
}

// In stacking order, lowest first; no anchors, so each keeps its size and its centre moves with the window.
const ControlSpec kControls[] = {
    {.name = "Image1", .kind = ControlKind::Picture, .align = Align::Fill, .picture = ":/assets/menu.jpg"},
    {.name = kMenuExitButton, .kind = ControlKind::FlatButton, .rect = {19, 399, 23, 18}, .anchors = 0},
    courseButton("SpeedButton2", "Ikkinchi muallim", {145, 105, 170, 81}),
    courseButton("SpeedButton3", "Tolibning qanoti", {245, 230, 170, 81}),
    courseButton("SpeedButton4", "Tajwid", {371, 105, 170, 81}),
    courseButton("SpeedButton5", "Boshlang'ich nahw", {418, 230, 193, 81}),
    courseButton("SpeedButton8", "O'qish asoslari", {72, 230, 170, 81}),
};

} // namespace

TForm2::TForm2(Shell& shell) : Screen(shell, QStringLiteral("Form2"), {688, 446})
{
    addControls(kControls);
    onClick(QString::fromLatin1(kMenuExitButton), [this] { this->shell().endProgram(); });
    // The target screen is looked up at the click, not here, so it need not be registered yet when
    // the menu is constructed.
    for (const auto& [button, target] : kMenuCourses) {
        onClick(QString::fromLatin1(button), [this, target = QString::fromLatin1(target)] {
            // Shown before the menu hides: the target is then already the active screen, and a
            // failed lookup throws while the menu is still visible.
            this->shell().showScreen(this->shell().screen(target));
            this->shell().hideScreen(*this);
        });
    }
}

} // namespace saboq
