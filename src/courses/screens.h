// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/screen.h"

#include <memory>
#include <vector>

namespace saboq {

// Creates the seven screens, Form1 to Form7, in start-up order and registers them with the shell
// once all exist. Throws what a screen's creation throws; the screens made so far go with it.
std::vector<std::unique_ptr<Screen>> createScreens(Shell& shell);

// As createScreens, with everything checked that can stop the start-up, but without what the
// splash does not need: the primer's controls and the four document screens, Form4 to Form7.
// finishScreens makes them, once, and registers the screens it adds, before the menu may show; the
// primer builds its controls itself when it is shown before that.
std::vector<std::unique_ptr<Screen>> createScreensUnfinished(Shell& shell);
void finishScreens(Shell& shell, std::vector<std::unique_ptr<Screen>>& screens);

// Starts, on worker threads, what creating the screens would otherwise read on the user-interface
// thread (the primer's hotspot table). Any time before createScreens, from the thread that calls it.
void prepareScreensAhead();

} // namespace saboq
