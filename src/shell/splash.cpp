// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "splash.h"

#include "media/audio/clipplayer.h"
#include "media/error.h"
#include "shell.h"

namespace saboq {

namespace {
const ControlSpec kControls[] = {
    {.name = "Image1", .kind = ControlKind::Picture, .align = Align::Fill, .picture = ":/assets/splash.jpg"},
};
} // namespace

TForm1::TForm1(Shell& shell) : Screen(shell, QStringLiteral("Form1"), {688, 418})
{
    addControls(kControls);
    m_player = new ClipPlayer(shell.audio(), this);
    m_player->setObjectName(QStringLiteral("MediaPlayer1"));
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setParent(this);
    m_timer.setInterval(kSplashMilliseconds);
    // A coarse timer may fire up to 5 % early or late (3.8 to 4.2 s); the splash lasts 4000 ms.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { this->shell().guard([this] { Timer1Timer(); }); });
    onActivate = [this] { FormActivate(); };
}

TForm1::~TForm1() = default;

void TForm1::FormActivate()
{
    // A toolkit timer restarts when started again; the splash's keeps its running count.
    if (!m_timer.isActive()) {
        m_timer.start();
        if (!m_timer.isActive())
            throw Error(QStringLiteral("TimerError"), QStringLiteral("Not enough timers available"));
    }
    m_player->playClip(QStringLiteral("Basm.mp3"));
}

void TForm1::Timer1Timer()
{
    m_timer.stop();
    shell().hideScreen(*this);
    shell().showScreen(shell().screen(QStringLiteral("Form2")));
}

} // namespace saboq
