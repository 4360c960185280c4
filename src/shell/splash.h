// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screen.h"

#include <QTimer>

namespace saboq {

class ClipPlayer;

// The splash: a full-screen picture while the opening recitation plays; 4000 ms after its
// activation it gives way to the menu and is never shown again.
class TForm1 final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    static constexpr int kSplashMilliseconds = 4000;

    explicit TForm1(Shell& shell);
    ~TForm1() override;

    ClipPlayer& player() const { return *m_player; }
    QTimer& timer() { return m_timer; }

    void FormActivate();
    void Timer1Timer();

private:
    ClipPlayer* m_player;
    QTimer m_timer;
};

} // namespace saboq
