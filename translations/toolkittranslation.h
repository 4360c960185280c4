// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace saboq {

// Gives the toolkit's own strings in the teachers' tools (the file chooser's columns and buttons,
// the buttons of message boxes) their Uzbek texts, compiled into the program. False when the
// translation could not be loaded; the strings then stay in English.
bool installToolkitTranslation(QCoreApplication& app);

} // namespace saboq
