// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/screen.h"

#include <memory>
#include <span>
#include <vector>

namespace saboq {

// Creates the seven screens, Form1 to Form7, in start-up order and registers them with the shell
// once all exist. Throws what a screen's creation throws; the screens made so far go with it.
std::vector<std::unique_ptr<Screen>> createScreens(Shell& shell);

// As createScreens, with everything checked that can stop the start-up, but without what no
// screen needs before it is first shown (the primer's controls): that is built by finishScreens,
// or by the screen itself when it is shown first.
std::vector<std::unique_ptr<Screen>> createScreensUnfinished(Shell& shell);
void finishScreens(std::span<const std::unique_ptr<Screen>> screens);

// Starts, on worker threads, what creating the screens would otherwise read on the user-interface
// thread (the primer's hotspot table). Any time before createScreens, from the thread that calls it.
void prepareScreensAhead();

} // namespace saboq
