// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace saboq {

// picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), to within one level a
// channel inside and two in the last column and row, in Format_RGB32 where it is ours. A 24-bit picture that
// is enlarged or reduced by at most half (a page on a screen) QImage::scaled has the painter draw with
// bilinear filtering, one pixel at a time on one thread; here the same filter, with the painter's sample
// positions, 8-bit weights and order of rounding, runs in two passes (two source lines mixed
// down sixteen bytes at a time, then across), its rows shared out over the global thread pool.
// It then differs from Qt only where the painter's edge coverage falls just short of a full
// pixel: by up to two levels, in a destination's last column or row. Every other picture goes to
// QImage::scaled, whose own smooth scaler is vectorised and pooled already.
QImage smoothScaled(const QImage& picture, QSize size);

} // namespace saboq
