// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saboq {

// The press, hold and hover state of the click targets under one pointer, for a flat button (one
// target) and a layer of hotspots (many). Targets are numbered from 1; 0 is none. A press and a
// release of the left button on the same target is a click. The target under the pointer is
// outlined raised, the held one sunken; while a press is on, nothing else is outlined.
class PressTracker final
{
public:
    // The pointer is now over target. Each of these returns whether the outline changed.
    bool hover(int target);
    // The left button went down with the pointer over target.
    bool press(int target);
    // The pointer moved to target, the button down or not.
    bool move(int target);
    // The left button came up with the pointer over target: the target clicked, or 0.
    int release(int target);

    int hovered() const { return m_hovered; }
    int pressed() const { return m_pressed; }
    int held() const { return m_held; }
    // The target to outline, or 0.
    int outlined() const { return m_held != 0 ? m_held : (m_pressed != 0 ? 0 : m_hovered); }
    bool outlineSunken() const { return m_held != 0; }

private:
    bool changes(int hovered, int pressed, int held);

    int m_hovered = 0;
    int m_pressed = 0; // the target the button went down on, while it is down
    int m_held = 0;    // m_pressed while the pointer is still over it
};

} // namespace saboq
