// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "presstracker.h"

namespace saboq {

// Keeps the hovered, pressed and held targets; each update passes through changes(), whose result
// tells whether the outline differs, not whether a field did.
bool PressTracker::changes(int hovered, int pressed, int held)
{
    const int before = outlined();
    const bool sunkenBefore = outlineSunken();
    m_hovered = hovered;
    m_pressed = pressed;
    m_held = held;
    return outlined() != before || outlineSunken() != sunkenBefore;
}

bool PressTracker::hover(int target)
{
    return changes(target, m_pressed, m_held);
}

bool PressTracker::press(int target)
{
    return changes(m_hovered, target, target);
}

bool PressTracker::move(int target)
{
    // With 3 pressed, moving to 5 gives held 0 and no outline; moving back to 3 holds it again.
    const int held = m_pressed != 0 && target == m_pressed ? m_pressed : 0;
    return changes(target, m_pressed, held);
}

int PressTracker::release(int target)
{
    if (m_pressed == 0)
        return 0;
    const int clicked = target == m_pressed ? m_pressed : 0;
    changes(target, 0, 0);
    return clicked;
}

} // namespace saboq
