// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

namespace saboq {

// The one mark the learner's own recording shows: a thick frame round the item being recorded,
// drawn just outside it over the page, in a red a child knows from every recording light. It
// takes no mouse input, so the hotspots under it go on working.
class RecordingFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordingFrame)

public:
    static constexpr int kThickness = 4;
    static inline const QColor kRecordingColour{0xFF, 0x10, 0x10};

    RecordingFrame();

    // Shows the frame on panel round a rectangle of the panel's coordinates, above everything on it.
    void showAround(QWidget* panel, const QRect& item);
    // The item framed, in its panel's coordinates.
    QRect item() const { return m_item; }
    QColor colour() const { return kRecordingColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_item;
};

} // namespace saboq
