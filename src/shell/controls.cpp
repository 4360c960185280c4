// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QMouseEvent>
#include <QPainter>

namespace saboq {

namespace {
// The classic system colours the screens were designed with.
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0xA0, 0xA0, 0xA0);
} // namespace

QFont FontSpec::font() const
{
    // The size is in pixels, not points, so text stays in proportion to the pixel coordinates of
    // the screens whatever the display's DPI.
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

FontSpec defaultScreenFont()
{
    return {QStringLiteral("MS Sans Serif"), 11, false, Qt::black};
}

void ChildLayout::add(QWidget* child, const LayoutItem& item)
{
    // Both vectors grow together; apply relies on entry i of each describing the same child.
    m_children.emplace_back(child);
    m_items.push_back(item);
    // An anchored child can stand at its design place at once. An aligned one depends on the
    // container's size, so it stays empty until the next apply.
    child->setGeometry(item.align == Align::None ? item.design : QRect(QPoint(), QSize()));
}

void ChildLayout::apply(const QSize& size)
{
    const auto placed = layoutChildren(m_items, m_designSize, size, m_border);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        // The pointer is null once the child has been deleted; its slot stays so that later
        // indices do not shift.
        if (m_children[i])
            m_children[i]->setGeometry(placed[i]);
    }
}

void drawBevel(QPainter& painter, const QRect& rect, bool raised)
{
    // An empty rect has its right edge left of its left edge, so the lines would land outside it.
    if (rect.width() < 1 || rect.height() < 1)
        return;
    const QColor topLeft = raised ? kHighlight : kShadow;
    const QColor bottomRight = raised ? kShadow : kHighlight;
    // QRect's right and bottom are the last pixels inside: a rect at 0 that is 20 wide ends at 19,
    // which keeps the frame within the widget.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.setPen(topLeft);
    painter.drawLine(l, t, r, t);
    painter.drawLine(l, t, l, b);
    // Drawn second, so this colour wins the two corners both pairs of lines share, top right and
    // bottom left.
    painter.setPen(bottomRight);
    painter.drawLine(l, b, r, b);
    painter.drawLine(r, t, r, b);
}

Panel::Panel(QSize designSize, QWidget* parent) : QWidget(parent), m_layout(designSize, 1)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(defaultScreenFont().font());
    // A panel is a window of its own in front of its parent's pictures: it paints its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kButtonFace);
    drawBevel(painter, rect(), true);
    if (!m_caption.isEmpty()) {
        painter.setPen(defaultScreenFont().color);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}

void Panel::resizeEvent(QResizeEvent*)
{
    m_layout.apply(size());
}

FlatButton::FlatButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void FlatButton::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void FlatButton::setFontSpec(const FontSpec& font)
{
    setFont(font.font());
    // QFont carries no colour, so it is kept apart for paintEvent.
    m_color = font.color;
    update();
}

void FlatButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

void FlatButton::setGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    update();
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_flat)
        painter.fillRect(rect(), kButtonFace);
    // One value drives the frame, the glyph shift and the caption shift, so they move together.
    const bool held = m_press.outlineSunken();
    if (!m_glyph.isNull()) {
        const QPoint offset = held ? QPoint(1, 1) : QPoint();
        painter.save();
        // Cuts a glyph larger than the face one pixel inside the edges. The restore below must
        // come before drawBevel, whose lines lie outside this clip.
        painter.setClipRect(rect().adjusted(1, 1, -1, -1));
        QRect target(QPoint(), m_glyph.size());
        // On a 40 pixel square button a 16 pixel glyph starts at (12, 12), or at (13, 13) while
        // held.
        target.moveCenter(rect().center());
        painter.drawImage(target.topLeft() + offset, m_glyph);
        painter.restore();
    }
    if (held)
        drawBevel(painter, rect(), false);
    else if (!m_flat || m_press.outlined() != 0)
        drawBevel(painter, rect(), true);
    if (!m_caption.isEmpty()) {
        painter.setPen(m_color);
        painter.drawText(rect().translated(held ? QPoint(1, 1) : QPoint()), Qt::AlignCenter | Qt::TextSingleLine,
                         m_caption);
    }
}

namespace {
int targetAt(const QWidget& button, const QMouseEvent& event)
{
    // Gives the tracker's target number, 0 meaning outside. The position is rounded first: on a
    // button 20 wide, x = 19.6 becomes 20 and counts as outside.
    return button.rect().contains(event.position().toPoint()) ? 1 : 0;
}
} // namespace

void FlatButton::enterEvent(QEnterEvent*)
{
    if (m_press.hover(1))
        update();
}

void FlatButton::leaveEvent(QEvent*)
{
    if (m_press.hover(0))
        update();
}

void FlatButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_press.press(1))
        update();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the widget where the press began, even outside it, so the frame
    // can follow the pointer out and back in.
    if (m_press.pressed() != 0 && m_press.move(targetAt(*this, *event)))
        update();
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no tracked press, such as one of another button, must not reach the tracker.
    if (event->button() != Qt::LeftButton || m_press.pressed() == 0)
        return;
    const int target = m_press.release(targetAt(*this, *event));
    // The state is settled and the repaint queued before the signal, since a slot may hide the
    // screen this button sits on.
    update();
    if (target != 0)
        emit clicked();
}

} // namespace saboq
