// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saboq {

// Makes the built-in pictures (":/assets/...") available. They are linked in through static
// libraries, whose resources load only when named: every library that shows one calls this first.
void initBuiltInPictures();

} // namespace saboq
