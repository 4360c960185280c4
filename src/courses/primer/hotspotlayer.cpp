// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotlayer.h"

#include "primerdata/readingorder.h"
#include "shell/layout.h"
#include "shell/panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace saboq {

HotspotLayer::HotspotLayer(QList<Hotspot> hotspots, QWidget* parent)
    : QWidget(parent), m_hotspots(std::move(hotspots))
{
    // Clicking a hotspot leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a button is held, and the hover outline
    // would not follow the pointer.
    setMouseTracking(true);
    // One rectangle per hotspot, at the same index, so a list position p is m_placed[p - 1]. All
    // are null until the first resize event.
    m_placed.resize(m_hotspots.size());
}

QRect HotspotLayer::placedRegion(int position) const
{
    return position >= 1 && position <= m_placed.size() ? m_placed[position - 1] : QRect();
}

int HotspotLayer::hotspotAt(QPoint point) const
{
    // Regions may reach past the panel's edges, and a held button keeps sending moves from outside
    // the layer; neither may yield a hotspot there.
    if (!rect().contains(point))
        return 0;
    // The index is zero-based and positions start at 1, so a miss of -1 becomes 0.
    return int(latestRegionAt(m_placed, point)) + 1;
}

void HotspotLayer::resizeEvent(QResizeEvent*)
{
    // Each placement starts from the design region, not the previous placement, so rounding does
    // not build up over repeated resizes.
    for (qsizetype i = 0; i < m_hotspots.size(); ++i)
        m_placed[i] = placeByAnchors(m_hotspots[i].region, 0, kPanelDesignSize, size());
}

void HotspotLayer::paintEvent(QPaintEvent*)
{
    const int shown = m_press.outlined();
    if (shown == 0)
        return;
    QPainter painter(this);
    drawBevel(painter, m_placed[shown - 1], !m_press.outlineSunken());
}

void HotspotLayer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_press.move(hotspotAt(event->position().toPoint())))
        update();
}

void HotspotLayer::mousePressEvent(QMouseEvent* event)
{
    // The right button returns before m_press is touched, so a left press in progress keeps its
    // outline.
    if (event->button() == Qt::RightButton) {
        if (const int position = hotspotAt(event->position().toPoint()); position != 0 && onRightPress)
            onRightPress(position);
        return;
    }
    if (event->button() == Qt::LeftButton && m_press.press(hotspotAt(event->position().toPoint())))
        update();
}

void HotspotLayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (onRightRelease)
            onRightRelease();
        return;
    }
    // A left release with no hotspot pressed before it is ignored.
    if (event->button() != Qt::LeftButton || m_press.pressed() == 0)
        return;
    const int clicked = m_press.release(hotspotAt(event->position().toPoint()));
    update();
    if (clicked != 0 && onClick)
        onClick(m_hotspots[clicked - 1]);
}

void HotspotLayer::leaveEvent(QEvent*)
{
    if (m_press.hover(0))
        update();
}

} // namespace saboq
