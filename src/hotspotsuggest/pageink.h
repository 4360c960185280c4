// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace saboq::suggest {

// One connected patch of ink, with its box in the straightened page.
struct InkBlob
{
    QRect box;
    int area = 0; // ink pixels
};

// The ink of a page picture, read at a fixed working size of kPixelsPerUnit pixels to each design
// unit of the picture view, with the scan's tilt measured and taken out: every blob's box is given
// in the straightened page. The frame and single-pixel specks are already gone.
struct PageInk
{
    static constexpr int kPixelsPerUnit = 2;
    static constexpr QSize kWorkingSize{428 * kPixelsPerUnit, 268 * kPixelsPerUnit};

    double tiltDegrees = 0; // the turn that made the print lines level
    QList<InkBlob> blobs;

    // A point of the straightened page back on the picture as shown, in working pixels.
    QPointF unstraightened(QPointF point) const;

    // Between the straightened page and the page panel's design units. The picture view fills the
    // panel inside its one-unit border; a rectangle's centre turns with the print, its size is kept.
    // A design region as a rectangle of the straightened page.
    QRectF straightened(const QRect& designRegion) const;
    // A point of the straightened page in design units, unrounded.
    QPointF designPoint(QPointF point) const;
    // A rectangle of the straightened page in design units, unrounded.
    QRectF designRect(const QRectF& box) const;
};

// Background by a wide blur of the page's brightest tones, ink as what stands clearly darker than
// it, tilt by the projection profile that gives the sharpest rows, blobs by 8-connected labelling.
PageInk readPageInk(const QImage& picture);

// The height of the page's print: two thirds of its ink lies in blobs no taller. Faces that set their
// marks large and apart (Amiri) would pull a plain median down to the height of a mark.
int textHeight(const QList<InkBlob>& blobs);

// The same reading with the ink threshold scaled by each factor (1 is readPageInk's own): what
// scans of the page with fainter or heavier print would give, for a reader that must not depend on
// one threshold. The picture is prepared once for all of them.
QList<PageInk> readPageInkAt(const QImage& picture, const QList<double>& thresholdFactors);

} // namespace saboq::suggest
