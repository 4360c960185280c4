// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hotspotsuggest/pageink.h"

#include <QList>

namespace saboq::suggest {

// The readings of one page (as readPageInkAt gives them for thresholdFactors) without its
// ornaments: a ring, a flower or a sun, square, open and standing apart from the print, that one
// reading sees whole while another breaks it into strokes or closes it. An ornament seen whole by
// any reading is left out of every reading alike, within a little more than its box (heavier print
// draws its lines thicker), so that the readings differ in the print alone. An ornament is print
// after all where a reading finds within it a blob of half a typical letter's ink other than the
// ornament itself (heavier ink that joined letters over two rows into one open outline). The
// strokes of an ornament that the heaviest reading left out with the frame it touched are left
// out of the others too.
QList<PageInk> withoutOrnaments(QList<PageInk> inks, const QList<double>& thresholdFactors);

} // namespace saboq::suggest
