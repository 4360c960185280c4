// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagecanvas.h"

#include "builtinpictures.h"
#include "hotspotdocument.h"
#include "pagegeometry.h"
#include "primerdata/pagecatalogue.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace saboq::hotspots {

namespace {

// A press that travels less than this is a click, not a drag.
constexpr int kDragDistance = 3;
// A drawn hotspot smaller than this in either direction is taken for a slip of the hand.
constexpr int kSmallestDrawn = 3;
// In canvas pixels and not scaled by the zoom; toCanvas(), toDesign() and sizeHint() must all
// count it in the same way.
constexpr int kMargin = 12; // around the panel, so handles at its edges can be reached

const QColor kOutline(0xD0, 0x40, 0x10);
const QColor kSelected(0x10, 0x60, 0xE0);
const QColor kMisfit(0xD0, 0x00, 0x30);

} // namespace

namespace {
// The built-in pictures are initialised before the resource path is read. If loading fails the
// image is null, and paintEvent() draws the button without its glyph.
QImage loudspeakerPicture()
{
    initBuiltInPictures();
    return QImage(QStringLiteral(":/assets/loudspeaker.bmp"));
}
} // namespace

PageCanvas::PageCanvas(HotspotDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_loudspeaker(loudspeakerPicture())
{
    // Without a focus policy the arrow, Delete and Escape keys would not reach the canvas.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor and hover would
    // not follow the pointer.
    setMouseTracking(true);
    connect(&m_document, &HotspotDocument::pageChanged, this, [this](const QString& pageId) {
        if (pageId != m_pageId)
            return;
        // Selection and hover are list positions, so a shorter list can leave them past its end.
        // With hotspot 5 of 5 selected, undoing its addition leaves four, and the selection drops
        // to none.
        if (m_selected > m_document.page(m_pageId).size())
            select(0);
        if (m_hovered > m_document.page(m_pageId).size())
            m_hovered = 0;
        update();
    });
}

// Everything tied to the former page is dropped: a drag in progress, the hover and the misfit
// marks. The page id is set before select(0), so a listener to selectionChanged already finds the
// new page.
void PageCanvas::showPage(const QString& pageId, const QImage& picture, const QString& missingText)
{
    m_pageId = pageId;
    m_picture = picture;
    m_missingText = missingText;
    m_drag = Drag::None;
    m_hovered = 0;
    m_uncoveredItems.clear();
    m_misplaced.clear();
    select(0);
    // select(0) repaints only when something was selected, so the new picture needs its own
    // update.
    update();
}

// Items are in design pixels and misplaced hotspots are 1-based positions. The marks stay until
// the next call or the next page; an edit does not clear them here.
void PageCanvas::setMisfits(const QList<QRect>& uncoveredItems, const QList<int>& misplacedHotspots)
{
    m_uncoveredItems = uncoveredItems;
    m_misplaced = misplacedHotspots;
    update();
}

// The zoom must be above zero, as toDesign() divides by it. The widget resizes itself and also
// tells any surrounding layout that its hint has changed.
void PageCanvas::setZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PageCanvas::sizeHint() const
{
    // Rounded up so that the last partial pixel still has room: a panel 401 wide at zoom 1.5 needs
    // 601.5, giving 602 plus 24 for the margins.
    return {int(std::ceil(kPanelRect.width() * m_zoom)) + 2 * kMargin,
            int(std::ceil(kPanelRect.height() * m_zoom)) + 2 * kMargin};
}

// Position 0 means none. Returning early on an unchanged position keeps a listener that calls back
// into select() from looping. The range is not checked here, so callers pass a position that
// exists.
void PageCanvas::select(int position)
{
    if (position == m_selected)
        return;
    m_selected = position;
    update();
    emit selectionChanged(position);
}

void PageCanvas::removeSelected()
{
    if (m_selected == 0)
        return;
    const int position = m_selected;
    // Deselects before the removal, because positions shift: once hotspot 2 of 5 is gone, position
    // 2 means the former third. The position is copied first, as select(0) overwrites it.
    select(0);
    m_document.removeHotspot(m_pageId, position);
}

QPoint PageCanvas::toCanvas(QPoint design) const
{
    return {kMargin + int(std::lround(design.x() * m_zoom)), kMargin + int(std::lround(design.y() * m_zoom))};
}

QRect PageCanvas::toCanvas(const QRect& design) const
{
    // Converts the edge just past the region and then steps back one pixel, so regions that touch
    // in the design touch on the canvas. At zoom 1.5, x 10 with width 5 covers 27 to 34, and a
    // neighbour starting at 15 begins at 35.
    return QRect(toCanvas(design.topLeft()),
                 toCanvas(design.topLeft() + QPoint(design.width(), design.height())))
        .adjusted(0, 0, -1, -1);
}

QPoint PageCanvas::toDesign(QPoint canvas) const
{
    // Floor, not a plain cast, which rounds towards zero: at zoom 1.5 canvas x 11 is -0.67, and
    // that belongs to design pixel -1, outside the panel, not to pixel 0.
    return {int(std::floor((canvas.x() - kMargin) / m_zoom)),
            int(std::floor((canvas.y() - kMargin) / m_zoom))};
}

int PageCanvas::hotspotAt(QPoint design) const
{
    const QList<Hotspot> hotspots = m_document.page(m_pageId);
    // Runs from the end because later hotspots lie above earlier ones; where two overlap, the
    // upper one is hit.
    for (qsizetype i = hotspots.size() - 1; i >= 0; --i) {
        if (hotspots[i].region.contains(design))
            return int(i) + 1;
    }
    return 0;
}

QRect PageCanvas::handleRect(const QRect& r, int handle) const
{
    const int xs[3] = {r.left(), r.center().x(), r.right()};
    const int ys[3] = {r.top(), r.center().y(), r.bottom()};
    // Handles are numbered clockwise from the top left: 0, 2, 4 and 6 are corners, 1, 3, 5 and 7
    // the middles of the sides. The edge tests in dragged() and the cursor table in
    // mouseMoveEvent() rely on this numbering.
    static constexpr int col[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static constexpr int row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    const QPoint c(xs[col[handle]], ys[row[handle]]);
    return {c.x() - kHandleSize / 2, c.y() - kHandleSize / 2, kHandleSize, kHandleSize};
}

// Only the selected hotspot has handles, so the result is -1 whenever nothing valid is selected. A
// caller that gets 0 or more may therefore index the list with m_selected - 1.
int PageCanvas::handleAt(QPoint canvas) const
{
    const QList<Hotspot> hotspots = m_document.page(m_pageId);
    if (m_selected == 0 || m_selected > hotspots.size())
        return -1;
    const QRect r = toCanvas(hotspots[m_selected - 1].region);
    for (int h = 0; h < 8; ++h) {
        // The target is one pixel larger on each side than the drawn handle. On a small region
        // where handles overlap, the lowest number wins.
        if (handleRect(r, h).adjusted(-1, -1, 1, 1).contains(canvas))
            return h;
    }
    return -1;
}

// Works from the press point and the region as it was then, not from the last preview, so rounding
// does not add up over a long drag. The result is in design pixels.
QRect PageCanvas::dragged(QPoint canvas) const
{
    const QPoint from = toDesign(m_pressCanvas);
    const QPoint to = toDesign(canvas);
    switch (m_drag) {
    case Drag::Draw:
        // Ordering the corners lets the drag run in any direction. Both end pixels belong to the
        // result: from (10, 10) to (14, 12) gives 5 by 3.
        return QRect(QPoint(qMin(from.x(), to.x()), qMin(from.y(), to.y())),
                     QPoint(qMax(from.x(), to.x()), qMax(from.y(), to.y())));
    case Drag::Move:
        return m_pressRegion.translated(to - from);
    case Drag::Resize: {
        const QPoint d = to - from;
        int left = m_pressRegion.left(), top = m_pressRegion.top();
        // Here right and bottom lie one past the last pixel, unlike QRect's own, so a width is
        // simply right minus left.
        int right = m_pressRegion.left() + m_pressRegion.width(),
            bottom = m_pressRegion.top() + m_pressRegion.height();
        // A corner handle passes two of these tests and a side handle one. Each moved edge stops a
        // pixel short of the opposite one, so the region never turns inside out: with left 10 and
        // right 30, a pull of 50 on handle 7 stops at 29, leaving width 1.
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            left = qMin(left + d.x(), right - 1);
        if (m_handle >= 2 && m_handle <= 4)
            right = qMax(right + d.x(), left + 1);
        if (m_handle <= 2)
            top = qMin(top + d.y(), bottom - 1);
        if (m_handle >= 4 && m_handle <= 6)
            bottom = qMax(bottom + d.y(), top + 1);
        return {left, top, right - left, bottom - top};
    }
    case Drag::None:
        break;
    }
    return {};
}

void PageCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_pressCanvas = event->position().toPoint();
    m_moved = false;
    // Handles are tried before hotspots, since they reach over the region's edge and may lie on a
    // neighbour.
    m_handle = handleAt(m_pressCanvas);
    const QList<Hotspot> hotspots = m_document.page(m_pageId);
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
        m_pressRegion = hotspots[m_selected - 1].region;
    } else if (const int at = hotspotAt(toDesign(m_pressCanvas)); at != 0) {
        select(at);
        m_drag = Drag::Move;
        m_pressRegion = hotspots[at - 1].region;
    } else {
        m_drag = Drag::Draw;
    }
    // An invalid preview keeps the stored region on show until the pointer has really moved.
    m_preview = QRect();
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_drag == Drag::None) {
        // The pointer tells what a press would do here.
        static constexpr Qt::CursorShape kHandleCursors[8] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        // Follows the same precedence as mousePressEvent(): handle, then hotspot, then drawing.
        // The two must change together, or the cursor would promise the wrong action.
        const int handle = handleAt(at);
        const int under = hotspotAt(toDesign(at));
        setCursor(handle >= 0 ? kHandleCursors[handle] : (under != 0 ? Qt::SizeAllCursor : Qt::CrossCursor));
        if (under != m_hovered) {
            m_hovered = under;
            update();
        }
        return;
    }
    // Counts horizontal and vertical travel together, so two pixels across and one down already
    // start a drag. Once m_moved is set, coming back near the start no longer turns it into a
    // click.
    if (!m_moved && (at - m_pressCanvas).manhattanLength() < kDragDistance)
        return;
    m_moved = true;
    // The document is not touched during the drag; it is changed once on release, which makes the
    // whole drag one undo step.
    m_preview = dragged(at);
    update();
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    // The drag is ended before the document is edited, so whatever pageChanged sets off finds the
    // canvas at rest.
    const Drag drag = std::exchange(m_drag, Drag::None);
    m_preview = QRect();
    update();
    if (!m_moved) {
        // A click on a hotspot has already selected it at the press; a click on empty ground
        // clears the selection.
        if (drag == Drag::Draw)
            select(0);
        return;
    }
    // dragged() chooses its sum by m_drag, which has just been cleared, so the kind of drag is put
    // back for this one call. The release point is used because it may differ from the last move.
    const QRect region = [&] {
        const Drag was = m_drag;
        m_drag = drag;
        const QRect r = dragged(event->position().toPoint());
        m_drag = was;
        return r;
    }();
    if (drag == Drag::Draw) {
        if (region.width() >= kSmallestDrawn && region.height() >= kSmallestDrawn)
            select(m_document.addHotspot(m_pageId, region));
    } else {
        m_document.setRegion(m_pageId, m_selected, region);
    }
}

// The first click has already run through press and release. Nothing starts a drag here, so the
// release after the double click finds Drag::None and is ignored.
void PageCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const int at = hotspotAt(toDesign(event->position().toPoint())); at != 0) {
        select(at);
        emit playRequested(at);
    }
}

void PageCanvas::keyPressEvent(QKeyEvent* event)
{
    QPoint delta;
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        removeSelected();
        return;
    case Qt::Key_Left:
        delta = {-1, 0};
        break;
    case Qt::Key_Right:
        delta = {1, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -1};
        break;
    case Qt::Key_Down:
        delta = {0, 1};
        break;
    case Qt::Key_Escape:
        if (m_drag != Drag::None) {
            // The drag ends where it began: nothing changes, and the release that follows is ignored.
            m_drag = Drag::None;
            m_preview = QRect();
            update();
        } else {
            select(0);
        }
        return;
    default:
        // Keys the canvas does not use go to the base class, which lets a parent widget handle
        // them.
        QWidget::keyPressEvent(event);
        return;
    }
    // The step is one design pixel at whatever zoom, so on a magnified canvas the region moves by
    // more than one screen pixel.
    if (m_selected != 0)
        m_document.nudge(m_pageId, m_selected, delta);
}

QFont PageCanvas::labelFont() const
{
    QFont f = font();
    // A fixed pixel size keeps labels the same height at every zoom.
    f.setPixelSize(10);
    f.setBold(true);
    return f;
}

// On a page whose sound folder is "aa", the clip "aa/bb" is shown as "bb", while "cc/bb" keeps its
// folder.
QString PageCanvas::clipLabel(const Hotspot& h) const
{
    // Review pages play other pages' clips: those name their folder too.
    return h.clip.section(QLatin1Char('/'), 0, 0) == PageCatalogue::soundFolder(m_pageId)
               ? h.clip.section(QLatin1Char('/'), 1)
               : h.clip;
}

QRect PageCanvas::shownRegion(qsizetype index, const Hotspot& h) const
{
    const bool dragged = m_drag != Drag::None && m_selected == index + 1 && m_preview.isValid();
    return toCanvas(dragged ? m_preview : h.region);
}

// The three lists must stay in step with the hotspots, one entry each, because placeLabels() pairs
// them by index and paintEvent() reads the spots the same way. Dragged regions are used, so labels
// follow the drag.
QList<LabelSpot> PageCanvas::labelSpots() const
{
    const QList<Hotspot> hotspots = m_document.page(m_pageId);
    const QList<int> numbers = readingNumbers(hotspots);
    const QFontMetrics metrics(labelFont());
    QList<QRect> regions;
    QList<QSize> numberSizes, clipSizes;
    for (qsizetype i = 0; i < hotspots.size(); ++i) {
        QRect r = shownRegion(i, hotspots[i]);
        // A loudspeaker's picture stays clear: its labels stand beside it.
        if (hotspots[i].kind == HotspotKind::Loudspeaker)
            r = QRect(r.left() - 1, r.top(), 0, r.height());
        regions << r;
        // The number shown is the reading number, not the list position; the four extra pixels pad
        // the text.
        numberSizes << QSize(metrics.horizontalAdvance(QString::number(numbers[i])) + 4, metrics.height());
        const QString clip = clipLabel(hotspots[i]);
        clipSizes << (clip.isEmpty() ? QSize()
                                     : QSize(metrics.horizontalAdvance(clip) + 4, metrics.height()));
    }
    // The widget's whole area is the bound, so labels may also use the margin around the panel.
    return placeLabels(regions, numberSizes, clipSizes, emphasised(), rect());
}

void PageCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x60, 0x60, 0x60));
    const QRect panel = toCanvas(kPanelRect);
    painter.fillRect(panel, Qt::white);
    const QRect picture = toCanvas(kPictureRect);
    if (!m_picture.isNull()) {
        painter.drawImage(picture, m_picture);
    } else {
        painter.setPen(Qt::darkRed);
        painter.drawText(picture.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                         m_missingText);
    }

    const QList<Hotspot> hotspots = m_document.page(m_pageId);
    const QList<int> numbers = readingNumbers(hotspots);
    // Regions first, every label after them: a later hotspot's fill never hides an earlier label.
    for (qsizetype i = 0; i < hotspots.size(); ++i) {
        const Hotspot& h = hotspots[i];
        const bool selected = m_selected == i + 1;
        const QRect r = shownRegion(i, h);
        if (h.kind == HotspotKind::Loudspeaker) {
            painter.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
            painter.setPen(Qt::white);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(Qt::black);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
            if (!m_loudspeaker.isNull()) {
                // The glyph grows with the zoom but keeps its own proportions, centred on the
                // button whatever the button's size.
                QRect glyph(QPoint(), m_loudspeaker.size() * m_zoom);
                glyph.moveCenter(r.center());
                painter.drawImage(glyph, m_loudspeaker);
            }
        } else {
            painter.fillRect(r, selected ? QColor(0x10, 0x60, 0xE0, 0x40) : QColor(0xFF, 0xA0, 0x40, 0x30));
        }
        painter.setPen(QPen(selected ? kSelected : kOutline, selected ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
    // What the check panel says does not fit, where it is.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kMisfit, 2, Qt::DashLine));
    for (const QRect& item : m_uncoveredItems)
        painter.drawRect(toCanvas(item).adjusted(-2, -2, 2, 2));
    painter.setPen(QPen(kMisfit, 3));
    for (int position : m_misplaced) {
        // The marks may be older than the latest edit, so a position can point past the end of a
        // list that has since become shorter.
        if (position >= 1 && position <= hotspots.size())
            painter.drawRect(shownRegion(position - 1, hotspots[position - 1]));
    }
    painter.setFont(labelFont());
    const QList<LabelSpot> spots = labelSpots();
    for (qsizetype i = 0; i < hotspots.size(); ++i) {
        const bool selected = m_selected == i + 1;
        painter.fillRect(spots[i].number, selected ? kSelected : kOutline);
        painter.setPen(Qt::white);
        painter.drawText(spots[i].number, Qt::AlignCenter, QString::number(numbers[i]));
        // A null clip means either that the hotspot has no clip or that placeLabels() found no
        // free room for its label.
        if (!spots[i].clip.isNull()) {
            painter.fillRect(spots[i].clip, QColor(255, 255, 255, 225));
            painter.setPen(Qt::black);
            painter.drawText(spots[i].clip, Qt::AlignCenter, clipLabel(hotspots[i]));
        }
    }
    // Handles are drawn late, so labels do not cover them, and are hidden during a drag.
    if (m_selected >= 1 && m_selected <= hotspots.size() && m_drag == Drag::None) {
        const QRect r = shownRegion(m_selected - 1, hotspots[m_selected - 1]);
        painter.setPen(kSelected);
        painter.setBrush(Qt::white);
        for (int handle = 0; handle < 8; ++handle)
            painter.drawRect(handleRect(r, handle));
        painter.setBrush(Qt::NoBrush);
    }
    if (m_drag == Drag::Draw && m_preview.isValid()) {
        painter.setPen(QPen(kSelected, 1, Qt::DashLine));
        painter.drawRect(toCanvas(m_preview));
    }
}

} // namespace saboq::hotspots
