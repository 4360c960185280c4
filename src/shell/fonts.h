// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saboq {

// Makes the fonts the screens name available: the Tahoma and MS Sans Serif clones that Debian
// keeps outside fontconfig's path are registered with the application, and every named family
// gets substitutes for machines without them.
void registerScreenFonts();

} // namespace saboq
