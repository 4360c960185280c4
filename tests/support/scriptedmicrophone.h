// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/audio/audioservice.h"

#include <vector>

namespace saboq::test {

// An audio service whose clips are the real service's and whose microphone is a script: it is
// there or not, is lost when the test says so, and each recording hands over the samples the test
// gave it, however long the button was held.
class ScriptedMicrophone final : public AudioService
{
public:
    explicit ScriptedMicrophone(AudioService& real) : m_real(real) {}

    bool present = true;
    bool lost = false;
    CapturedSound next; // what the next recording takes in
    int recordings = 0; // starts that succeeded
    bool recording = false;
    CapturedSound played; // the last recording handed back to be played

    OpenResult openElement(const QString& path) override { return m_real.openElement(path); }
    std::optional<QString> errorText(AudioResult result) const override { return m_real.errorText(result); }
    std::int64_t status(ClipHandle clip, StatusItem item) override { return m_real.status(clip, item); }
    AudioResult seekToStart(ClipHandle clip) override { return m_real.seekToStart(clip); }
    AudioResult play(ClipHandle clip, QObject* notify) override { return m_real.play(clip, notify); }
    AudioResult close(ClipHandle clip) override { return m_real.close(clip); }
    OpenResult openSound(CapturedSound sound) override
    {
        played = sound;
        return m_real.openSound(std::move(sound));
    }

    AudioResult startCapture() override
    {
        if (!present)
            return AudioResult::NoCapture;
        lost = false;
        recording = true;
        ++recordings;
        return AudioResult::Ok;
    }
    bool captureLost() const override { return recording && lost; }
    AudioResult stopCapture(CapturedSound& sound) override
    {
        sound = {};
        const bool was = recording;
        recording = false;
        if (!was || lost)
            return AudioResult::NoCapture;
        sound = next;
        return AudioResult::Ok;
    }

private:
    AudioService& m_real;
};

} // namespace saboq::test
