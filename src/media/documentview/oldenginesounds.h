// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWebEngineScript>

namespace saboq {

// Documents written for the web engine of the platform the content comes from sound through
// elements this engine ignores: a background sound (<bgsound>), an embedded player (<embed> of a
// sound file) and the platform's media player as an object. This script of the program's own puts
// the engine's audio element in their place, sounding as they did.
QWebEngineScript oldEngineSounds();

} // namespace saboq
