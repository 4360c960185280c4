// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forwardingaudio.h"

#include <vector>

namespace saboq::test {

// An audio service whose clips are the real service's and whose microphone is a script: it is
// there or not, is lost when the test says so, and each recording hands over the samples the test
// gave it, however long the button was held.
class ScriptedMicrophone final : public ForwardingAudioService
{
public:
    explicit ScriptedMicrophone(AudioService& real) : ForwardingAudioService(real) {}

    bool present = true;
    bool lost = false;
    CapturedSound next; // what the next recording takes in
    int recordings = 0; // starts that succeeded
    bool recording = false;
    CapturedSound played; // the last recording handed back to be played

    OpenResult openSound(CapturedSound sound) override
    {
        played = sound;
        return real().openSound(std::move(sound));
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
};

} // namespace saboq::test
