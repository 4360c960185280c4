// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace saboq {

// The local file path one of the content scheme's addresses names, its names decoded one at a
// time: nothing when a name holds an encoded slash or NUL ("%2F", "%00"), which no file's name can
// hold and which a decoding of the whole path would turn into a separator or cut the path at. The
// path is the address's as it is, with no letter case matched yet.
std::optional<QString> servedPath(const QUrl& url);

} // namespace saboq
