// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

namespace saboq::test {

// Changes the size of the X display named by DISPLAY through RandR, as a display settings tool
// does: a mode of that size on its one output (switched on if it was off), and a screen that just
// holds it. Xvfb offers sizes up to the one it was started with. False when the server refused.
bool setDisplaySize(QSize size);
// Switches the display's one output off, as unplugging the monitor does.
bool switchDisplayOff();

} // namespace saboq::test
