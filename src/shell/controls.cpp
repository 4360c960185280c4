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
    m_children.emplace_back(child);
    m_items.push_back(item);
    child->setGeometry(item.align == Align::None ? item.design : QRect(QPoint(), QSize()));
}

void ChildLayout::apply(const QSize& size)
{
    const auto placed = layoutChildren(m_items, m_designSize, size, m_border);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i])
            m_children[i]->setGeometry(placed[i]);
    }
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
        painter.fillRect(rect(), kButtonFace);
    if (!m_glyph.isNull()) {
        const QPoint offset = m_held ? QPoint(1, 1) : QPoint();
        painter.save();
        painter.setClipRect(rect().adjusted(1, 1, -1, -1));
        QRect target(QPoint(), m_glyph.size());
        target.moveCenter(rect().center());
        painter.drawImage(target.topLeft() + offset, m_glyph);
        painter.restore();
    }
    if (m_held)
        drawBevel(painter, rect(), false);
    else if (!m_flat || (m_hovered && !m_pressed))
        drawBevel(painter, rect(), true);
    if (!m_caption.isEmpty()) {
        painter.setPen(m_color);
        painter.drawText(rect().translated(m_held ? QPoint(1, 1) : QPoint()), Qt::AlignCenter | Qt::TextSingleLine,
                         m_caption);
    }
}

void FlatButton::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void FlatButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void FlatButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_held = true;
    update();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const bool over = rect().contains(event->position().toPoint());
    if (over != m_held) {
        m_held = over;
        update();
    }
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    const bool over = rect().contains(event->position().toPoint());
    m_pressed = false;
    m_held = false;
    m_hovered = over;
    update();
    if (over)
        emit clicked();
}

} // namespace saboq
