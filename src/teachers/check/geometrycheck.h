// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saboq {

struct ContentGeometry;

// What the checker says, in Uzbek, of a content folder's hotspot geometry: that it has none (the
// built-in geometry is in use), that its table is valid, or every problem that keeps the courseware
// from starting with it, one line each, naming the line of the file where there is one: every line
// that cannot be read, not only the first.
QString describeGeometry(const ContentGeometry& geometry, const QString& folder);

} // namespace saboq
