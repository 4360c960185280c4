// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "labelplacement.h"
#include "primerdata/hotspottable.h"

#include <QImage>
#include <QWidget>

namespace saboq::hotspots {

class HotspotDocument;

// One page at a zoom: its picture stretched into the panel's design area as the courseware
// stretches it, every hotspot drawn over it with its number in reading order and its clip.
// The mouse edits the page through the document: a drag on an empty place draws a hotspot, a
// click selects the topmost hotspot under the pointer, a drag moves it, its handles resize it;
// Delete removes it and the arrow keys move it a pixel. A double click asks to play it.
class PageCanvas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageCanvas)

public:
    static constexpr int kHandleSize = 8; // screen pixels, whatever the zoom

    PageCanvas(HotspotDocument& document, QWidget* parent);

    // picture may be null; missingText then says why in its place.
    void showPage(const QString& pageId, const QImage& picture, const QString& missingText);
    const QString& pageId() const { return m_pageId; }
    void setZoom(double zoom);
    // What does not fit the picture: printed items no hotspot covers (design coordinates), and
    // hotspots (list positions) with no print under them or over two items. Shown until replaced.
    void setMisfits(const QList<QRect>& uncoveredItems, const QList<int>& misplacedHotspots);
    double zoom() const { return m_zoom; }

    // 0 when none.
    int selected() const { return m_selected; }
    void select(int position);
    void removeSelected();

    // Where a design point or region stands on the canvas, for the tests that drive the mouse.
    QPoint toCanvas(QPoint design) const;
    QRect toCanvas(const QRect& design) const;
    QPoint toDesign(QPoint canvas) const;

    QSize sizeHint() const override;
    // Where the page's labels stand now, by list index, in canvas pixels.
    QList<LabelSpot> labelSpots() const;
    // Whether a drag (drawing, moving or resizing) is under way.
    bool dragging() const { return m_drag != Drag::None; }

signals:
    void selectionChanged(int position);
    void playRequested(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag
    {
        None,
        Draw,
        Move,
        Resize,
    };
    // Handles 0..7 clockwise from the top-left corner; -1 for none.
    int handleAt(QPoint canvas) const;
    QRect handleRect(const QRect& canvasRegion, int handle) const;
    QRect dragged(QPoint canvas) const;
    int hotspotAt(QPoint design) const;
    // The hotspot whose labels are always shown: the selected one, or else the one under the pointer.
    int emphasised() const { return m_selected != 0 ? m_selected : m_hovered; }
    QFont labelFont() const;
    // What the clip label of a hotspot says: its number where it is the page's own folder.
    QString clipLabel(const Hotspot& hotspot) const;
    QRect shownRegion(qsizetype index, const Hotspot& hotspot) const;

    HotspotDocument& m_document;
    QString m_pageId;
    QImage m_picture;
    QString m_missingText;
    QImage m_loudspeaker;
    double m_zoom = 2.0;
    int m_selected = 0;
    int m_hovered = 0;
    QList<QRect> m_uncoveredItems;
    QList<int> m_misplaced;

    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPoint m_pressCanvas;
    QRect m_pressRegion; // the selected region when the drag began
    QRect m_preview;     // design region the drag would give, while dragging
    bool m_moved = false;
};

} // namespace saboq::hotspots
