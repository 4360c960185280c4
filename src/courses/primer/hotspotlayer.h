// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"
#include "shell/presstracker.h"

#include <QWidget>
#include <functional>

namespace saboq {

// The invisible hotspots of one page, over its picture: one widget that hit-tests its own list
// instead of one widget per hotspot. Where regions overlap the latest in the list takes the
// point. A raised outline is drawn round the hotspot under the pointer, a sunken one while the
// left button is held on it; a press and a release on the same hotspot is a click. Each hotspot
// keeps its design size while its centre keeps its place in proportion to the page panel.
class HotspotLayer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HotspotLayer)

public:
    static constexpr QSize kPanelDesignSize{430, 270};

    HotspotLayer(QList<Hotspot> hotspots, QWidget* parent);

    const QList<Hotspot>& hotspots() const { return m_hotspots; }
    // Where the hotspot at a list position (1-based) stands now, in the layer's coordinates.
    QRect placedRegion(int position) const;
    // The list position of the hotspot that takes a point, or 0.
    int hotspotAt(QPoint point) const;
    int hoveredPosition() const { return m_press.hovered(); }
    int heldPosition() const { return m_press.held(); }

    std::function<void(const Hotspot&)> onClick;
    // The right button went down on a hotspot (its list position), and came up again wherever the
    // pointer then is. It draws nothing: the left button's outline is all the layer shows.
    std::function<void(int position)> onRightPress;
    std::function<void()> onRightRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<Hotspot> m_hotspots;
    QList<QRect> m_placed;
    PressTracker m_press; // targets are list positions
};

} // namespace saboq
