// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace saboq::test {

// Runs the application's event loop as start-up does, until something ends it (end program exits
// with 0) or timeoutMs pass, which exits with timeoutCode; returns the loop's exit code.
int runEventLoop(int timeoutMs = 5000, int timeoutCode = 7);

// Runs the event loop while trigger runs in it; true when trigger ended the loop with exit code 0
// within timeoutMs.
bool endsProgram(const std::function<void()>& trigger, int timeoutMs = 5000);

} // namespace saboq::test
