// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documentengine.h"

namespace saboq {

// The document views' engine built on Qt WebEngine: what the web engine's module hands the program,
// and what a program that links the engine's code uses directly. The first call registers the
// content scheme, so make it before any web engine object exists.
const DocumentEngine& webDocumentEngine();

} // namespace saboq
