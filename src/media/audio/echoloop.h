// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audioservice.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace saboq {

class ClipPlayer;

// Say it yourself: while a button is held on an item the learner is recorded; on release the
// recording, trimmed to the voice, plays back, and then the item's own clip: "you, then the
// teacher". A new recording stops whatever of the loop or the player still sounds; the recording
// lives in memory only and is dropped at the next recording and by drop(). With no microphone,
// or one that was refused or lost, nothing is recorded and nothing else changes.
class EchoLoop final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EchoLoop)

public:
    enum class State
    {
        Idle,
        Recording,   // the button is held
        PlayingVoice // the learner's voice plays; the item's clip follows
    };

    // A recording ends here even while the button is still held.
    static constexpr int kLongestRecordingMs = 10000;

    EchoLoop(AudioService& service, ClipPlayer& player, QObject* parent = nullptr);
    ~EchoLoop() override;

    // The button went down on an item whose clip is at path: starts recording, after stopping
    // what sounds. False when there is no microphone; then nothing has changed.
    bool press(const QString& clip);
    // The button came up: the recording ends and plays back, trimmed; the item's clip follows.
    void release();
    // Ends a recording or a playback at once and forgets the recording; the item's clip will not follow.
    void drop();

    State state() const { return m_state; }
    // The learner's voice as it is played back (a clip of the service), or 0.
    ClipHandle voice() const { return m_voice; }

    // The recording started (true) or ended, by release, the longest time, a lost device or drop.
    std::function<void(bool recording)> onRecording;
    // The learner's voice has been played back (or held none): the item's clip is to play now.
    // It may raise: the caller plays the clip through the player under its own guard.
    std::function<void(const QString& clip)> onTeacher;

protected:
    void customEvent(QEvent* event) override;

private:
    void endRecording();
    void closeVoice();
    void teacher();

    AudioService& m_service;
    ClipPlayer& m_player;
    State m_state = State::Idle;
    QString m_clip;
    ClipHandle m_voice = 0;
    QTimer m_longest;
    QTimer m_watch; // a microphone lost while recording
};

} // namespace saboq
