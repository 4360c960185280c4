// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace saboq {

// picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), to within one level a
// channel at every pixel, in Format_RGB32 where it is ours. A 24-bit picture that is enlarged or
// reduced by at most half (a page on a screen) QImage::scaled has the painter draw with bilinear
// filtering, one pixel at a time; here the same filter, with the painter's sample positions and
// 8-bit weights, runs in two passes (each source row filtered across once, however many rows it
// feeds), its rows shared out over the global thread pool. Every other picture goes to
// QImage::scaled, whose own smooth scaler is fast already.
QImage smoothScaled(const QImage& picture, QSize size);

} // namespace saboq
