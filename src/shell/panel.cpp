// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include "fonts.h"

#include <QPainter>

namespace saboq {

namespace {
// The classic system colours the screens were designed with.
const QColor kButtonFace(0xF0, 0xF0, 0xF0);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0xA0, 0xA0, 0xA0);
} // namespace

QColor buttonFaceColor()
{
    return kButtonFace;
}

void drawBevel(QPainter& painter, const QRect& rect, bool raised)
{
    if (rect.width() < 1 || rect.height() < 1)
        return;
    const QColor topLeft = raised ? kHighlight : kShadow;
    const QColor bottomRight = raised ? kShadow : kHighlight;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.setPen(topLeft);
    painter.drawLine(l, t, r, t);
    painter.drawLine(l, t, l, b);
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

} // namespace saboq
