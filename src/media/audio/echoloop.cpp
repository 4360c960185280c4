// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "echoloop.h"

#include "clipplayer.h"
#include "voicetrim.h"

#include <algorithm>
#include <cmath>

namespace saboq {

namespace {
// Often enough that the recording frame goes within a blink of a lost microphone.
constexpr int kWatchMs = 100;
} // namespace

EchoLoop::EchoLoop(AudioService& service, ClipPlayer& player, QObject* parent)
    : QObject(parent), m_service(service), m_player(player)
{
    // A coarse timer may be off by five percent, half a second on 10000 ms, hence the precise
    // type. Its timeout calls release(), so a recording that runs out plays back as if the button
    // had come up.
    m_longest.setSingleShot(true);
    m_longest.setTimerType(Qt::PreciseTimer);
    m_longest.setInterval(kLongestRecordingMs);
    connect(&m_longest, &QTimer::timeout, this, [this] { release(); });
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        if (m_state == State::Recording && m_service.captureLost())
            drop();
    });
}

EchoLoop::~EchoLoop()
{
    // Stops the capture here and not through drop(), which would call onRecording while this
    // object is being destroyed.
    if (m_state == State::Recording) {
        CapturedSound discarded;
        m_service.stopCapture(discarded);
    }
    closeVoice();
}

bool EchoLoop::press(const QString& clip)
{
    drop();
    // The capture starts before the player is closed, so a missing microphone leaves the player's
    // clip sounding.
    if (m_service.startCapture() != AudioResult::Ok)
        return false;
    // The teacher's clip would otherwise be recorded with the learner.
    m_player.close();
    m_clip = clip;
    m_state = State::Recording;
    m_longest.start();
    m_watch.start();
    if (onRecording)
        onRecording(true);
    return true;
}

void EchoLoop::release()
{
    // Both the button and m_longest call this; whichever comes second finds the state changed and
    // does nothing.
    if (m_state != State::Recording)
        return;
    CapturedSound sound;
    const AudioResult captured = m_service.stopCapture(sound);
    endRecording();
    if (captured != AudioResult::Ok)
        return;
    const auto span = findVoice(sound.samples.data(), sound.samples.size(), sound.rate);
    if (!span) {
        teacher();
        return;
    }
    // The tail goes first, because erasing the front shifts the indexes: with a span of 100 to 500
    // in 800 samples, 500 remain, then 400.
    sound.samples.erase(sound.samples.begin() + std::ptrdiff_t(span->end), sound.samples.end());
    sound.samples.erase(sound.samples.begin(), sound.samples.begin() + std::ptrdiff_t(span->begin));
    // The trim heard a sample that is no number as silence; so does the loudspeaker.
    std::replace_if(
        sound.samples.begin(), sound.samples.end(), [](float s) { return !std::isfinite(s); }, 0.0f);
    const auto opened = m_service.openSound(std::move(sound));
    if (opened.error != AudioResult::Ok) {
        teacher();
        return;
    }
    m_voice = opened.handle;
    if (m_service.play(m_voice, this) != AudioResult::Ok) {
        closeVoice();
        teacher();
        return;
    }
    // Set after play() in time, since completion comes as a posted event, which is handled only
    // after this method returns.
    m_state = State::PlayingVoice;
}

void EchoLoop::drop()
{
    if (m_state == State::Recording) {
        CapturedSound discarded;
        m_service.stopCapture(discarded);
        endRecording();
    }
    closeVoice();
    m_state = State::Idle;
}

void EchoLoop::endRecording()
{
    m_longest.stop();
    m_watch.stop();
    m_state = State::Idle;
    if (onRecording)
        onRecording(false);
}

void EchoLoop::closeVoice()
{
    if (m_voice != 0)
        m_service.close(m_voice);
    m_voice = 0;
}

void EchoLoop::teacher()
{
    // Idle before the callback, which may raise: the state is then already settled.
    m_state = State::Idle;
    if (onTeacher)
        onTeacher(m_clip);
}

void EchoLoop::customEvent(QEvent* event)
{
    if (event->type() != ClipCompletedEvent::eventType())
        return;
    const auto* done = static_cast<ClipCompletedEvent*>(event);
    // A notice posted before its voice was closed can still arrive; the handle tells it from the
    // current one.
    if (m_state != State::PlayingVoice || done->handle() != m_voice)
        return;
    // A voice cut short, as by a lost output, ends the loop without the teacher's clip.
    const bool whole = done->result() == AudioResult::Ok;
    closeVoice();
    m_state = State::Idle;
    if (whole)
        teacher();
}

} // namespace saboq
