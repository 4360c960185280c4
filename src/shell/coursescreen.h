// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen.h"

#include <functional>
#include <vector>

namespace saboq {

// The values by which the five course screens' frames differ.
struct FrameValues
{
    QString name; // the screen, "Form3" .. "Form7"
    QSize designSize;
    QString backgroundView;    // name of the picture view filling the area above the bar
    QString backgroundPicture; // its built-in picture
    QString barPanel;          // name of the navigation bar panel, 165 high, at the bottom
    QString stripView;         // name of the strip picture view filling the bar
    QRect backRect;            // the back button `Qaytish`, in bar coordinates
    Anchors backAnchors;
    QString exitButton; // the exit button's name
    QRect exitRect;     // in bar coordinates
    Anchors exitAnchors;
};

constexpr int kNavigationBarHeight = 165;

// A row of numbered lesson buttons on a navigation bar: one button per left edge, all at one top.
struct LessonRow
{
    int top;
    std::vector<int> lefts;
};

// Builds the buttons `prefix`+number (numbers from `first`, `digits` wide) captioned with the
// number without leading zeros, each `size` square, unanchored, in the given font.
std::vector<ControlSpec> lessonButtons(const QString& bar, const QString& prefix, int digits,
                                       const std::vector<LessonRow>& rows, int size, const FontSpec& font);

// The frame every course screen shares: a background picture, the content panels the course
// lays over it, and a navigation bar along the bottom with the strip, the lesson buttons, and
// the back and exit buttons. A course builds its content between the two construction steps.
class CourseScreen : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CourseScreen)

public:
    const FrameValues& frame() const { return m_frame; }
    // The lesson buttons' names, lesson 1 first.
    const std::vector<QString>& lessonButtonNames() const { return m_lessonButtons; }

protected:
    // Builds the background.
    CourseScreen(Shell& shell, const FrameValues& frame);
    // Builds the navigation bar above everything built so far, and binds back and exit.
    void finishFrame(const std::vector<ControlSpec>& lessonButtons);
    // A click on the button of lesson n (from 1) runs handler(n).
    void onLessonClick(const std::function<void(int lesson)>& handler);

private:
    FrameValues m_frame;
    std::vector<QString> m_lessonButtons;
};

} // namespace saboq
