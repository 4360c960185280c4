// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout.h"
#include "presstracker.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace saboq {

// A font as the screens name it: family, character height in pixels (a pixel size), style, colour.
struct FontSpec
{
    QString family;
    int pixelSize = 11;
    bool bold = false;
    QColor color = Qt::black;

    QFont font() const;
};

// The screens' default font, used for panel captions.
FontSpec defaultScreenFont();

// Keeps the children of one container at the places their layout items give, for the
// container's current size. Every container (screen, panel) has one.
class ChildLayout final
{
public:
    ChildLayout(QSize designSize, int border) : m_designSize(designSize), m_border(border) {}

    void add(QWidget* child, const LayoutItem& item);
    void apply(const QSize& size);
    QSize designSize() const { return m_designSize; }

private:
    QSize m_designSize;
    int m_border;
    std::vector<QPointer<QWidget>> m_children;
    std::vector<LayoutItem> m_items;
};

// A rectangular container with a raised one-pixel border in the button-face colour, its caption
// centred where no child covers it. Lays out its own children whenever its size changes.
class Panel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Panel)

public:
    Panel(QSize designSize, QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    ChildLayout& childLayout() { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ChildLayout m_layout;
    QString m_caption;
};

// Draws the one-pixel frame of a raised (or sunken) control along the edges of rect.
void drawBevel(QPainter& painter, const QRect& rect, bool raised);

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
