// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotlayer.h"

#include "primerdata/readingorder.h"
#include "shell/controls.h"
#include "shell/layout.h"

#include <QMouseEvent>
#include <QPainter>

namespace saboq {

HotspotLayer::HotspotLayer(QList<Hotspot> hotspots, QWidget* parent) : QWidget(parent), m_hotspots(std::move(hotspots))
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    m_placed.resize(m_hotspots.size());
}

QRect HotspotLayer::placedRegion(int position) const
{
    return position >= 1 && position <= m_placed.size() ? m_placed[position - 1] : QRect();
}

int HotspotLayer::hotspotAt(QPoint point) const
{
    if (!rect().contains(point))
        return 0;
    for (qsizetype i = m_placed.size() - 1; i >= 0; --i) {
        if (m_placed[i].contains(point))
            return int(i) + 1;
    }
    return 0;
}

void HotspotLayer::resizeEvent(QResizeEvent*)
{
    for (qsizetype i = 0; i < m_hotspots.size(); ++i)
        m_placed[i] = placeByAnchors(m_hotspots[i].region, 0, kPanelDesignSize, size());
}

void HotspotLayer::paintEvent(QPaintEvent*)
{
    const int shown = m_held ? m_held : (m_pressed ? 0 : m_hovered);
    if (shown == 0)
        return;
    QPainter painter(this);
    drawBevel(painter, m_placed[shown - 1], m_held == 0);
}

void HotspotLayer::setHovered(int position)
{
    if (position != m_hovered) {
        m_hovered = position;
        update();
    }
}

void HotspotLayer::mouseMoveEvent(QMouseEvent* event)
{
    const int at = hotspotAt(event->position().toPoint());
    setHovered(at);
    if (m_pressed != 0) {
        const int held = at == m_pressed ? m_pressed : 0;
        if (held != m_held) {
            m_held = held;
            update();
        }
    }
}

void HotspotLayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = hotspotAt(event->position().toPoint());
    m_held = m_pressed;
    update();
}

void HotspotLayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressed == 0)
        return;
    const int at = hotspotAt(event->position().toPoint());
    const int clicked = at == m_pressed ? m_pressed : 0;
    m_pressed = 0;
    m_held = 0;
    setHovered(at);
    update();
    if (clicked != 0 && onClick)
        onClick(m_hotspots[clicked - 1]);
}

void HotspotLayer::leaveEvent(QEvent*)
{
    setHovered(0);
}

} // namespace saboq
