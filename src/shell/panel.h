// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "childlayout.h"

#include <QWidget>

class QPainter;

namespace saboq {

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

// The face colour of panels and raised buttons.
QColor buttonFaceColor();

// Draws the one-pixel frame of a raised (or sunken) control along the edges of rect.
void drawBevel(QPainter& painter, const QRect& rect, bool raised);

} // namespace saboq
