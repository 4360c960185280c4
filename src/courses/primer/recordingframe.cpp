// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingframe.h"

#include <QPainter>

namespace saboq {

// Marks an item with a hollow border. showAround moves the widget onto the item's panel and makes
// it larger than the item, and paintEvent fills only that extra margin.
RecordingFrame::RecordingFrame() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("RecordingFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void RecordingFrame::showAround(QWidget* panel, const QRect& item)
{
    m_item = item;
    // setParent hides the widget, so show() has to come after it.
    if (parentWidget() != panel)
        setParent(panel);
    // An item at (10, 10) of 20 x 20 gives a frame at (6, 6) of 28 x 28.
    setGeometry(item.adjusted(-kThickness, -kThickness, kThickness, kThickness));
    raise();
    show();
    update();
}

void RecordingFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outer = rect();
    painter.fillRect(outer.x(), outer.y(), outer.width(), kThickness, kRecordingColour);
    // QRect::bottom() is the last row inside: for height 28 it is 27, and the bar starts at 24.
    painter.fillRect(outer.x(), outer.bottom() - kThickness + 1, outer.width(), kThickness, kRecordingColour);
    painter.fillRect(outer.x(), outer.y(), kThickness, outer.height(), kRecordingColour);
    painter.fillRect(outer.right() - kThickness + 1, outer.y(), kThickness, outer.height(), kRecordingColour);
}

} // namespace saboq
