// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

namespace saboq {

// Runs work once, from the event loop, after window has painted its first frame: the frame has
// gone to the display by then.
void runAfterFirstFrame(QWidget& window, std::function<void()> work);

} // namespace saboq
