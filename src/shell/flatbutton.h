// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fonts.h"
#include "presstracker.h"

#include <QImage>
#include <QWidget>

namespace saboq {

// A transparent click target: only its caption is drawn at rest, a raised frame while the pointer
// is over it, a sunken frame with the caption moved one pixel right and down while it is held.
// Only the left button acts; a click is a press and a release over the button. Takes no focus.
// Made non-flat, it is an ordinary raised push button with a glyph centred on its face.
class FlatButton final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlatButton)

public:
    explicit FlatButton(QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    void setFontSpec(const FontSpec& font);
    void setFlat(bool flat);
    bool isFlat() const { return m_flat; }
    // Drawn centred on the face and cut to it.
    void setGlyph(const QImage& glyph);
    QColor captionColor() const { return m_color; }
    bool isHovered() const { return m_press.hovered() != 0; }
    bool isHeld() const { return m_press.held() != 0; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    QColor m_color = Qt::black;
    QImage m_glyph;
    bool m_flat = true;
    PressTracker m_press; // the button is target 1
};

} // namespace saboq
