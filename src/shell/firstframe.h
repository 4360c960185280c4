// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>

namespace saboq {

// Runs work once, from the event loop, after window has painted its first frame: the frame has
// gone to the display by then. Where no frame has come when `latest` has passed (a window that is
// never exposed), the work runs then all the same.
void runAfterFirstFrame(QWidget& window, std::chrono::milliseconds latest, std::function<void()> work);

} // namespace saboq
