// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatbutton.h"

#include "panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace saboq {

// Turns mouse events into hover, press and click, and paints the button to match. The handlers
// feed a PressTracker, where 1 is this button and 0 is nowhere; enter, leave, press and move
// repaint only when it returns true. paintEvent reads the tracker back to choose between no frame,
// a raised one and a sunken one. clicked is emitted from mouseReleaseEvent alone, once the tracker
// returns a target for a tracked left press.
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
        painter.fillRect(rect(), buttonFaceColor());
    const bool held = m_press.outlineSunken();
    if (!m_glyph.isNull()) {
        const QPoint offset = held ? QPoint(1, 1) : QPoint();
        painter.save();
        // The clip must be undone before drawBevel, or the frame on the outermost pixels would be
        // cut away.
        painter.setClipRect(rect().adjusted(1, 1, -1, -1));
        QRect target(QPoint(), m_glyph.size());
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
        painter.drawText(rect().translated(held ? QPoint(1, 1) : QPoint()),
                         Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}

namespace {
int targetAt(const QWidget& button, const QMouseEvent& event)
{
    // The right and bottom edges are exclusive: a button 20 wide accepts x from 0 to 19.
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
    // Moves without a press are left to enterEvent and leaveEvent.
    if (m_press.pressed() != 0 && m_press.move(targetAt(*this, *event)))
        update();
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_press.pressed() == 0)
        return;
    const int target = m_press.release(targetAt(*this, *event));
    update();
    // Target 0 means the press ended without a click, so only the repaint happens.
    if (target != 0)
        emit clicked();
}

} // namespace saboq
