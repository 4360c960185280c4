// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/audio/audioservice.h"

namespace saboq::test {

// An audio service that hands every request to a real one: the base of the services that tests and
// benches put in front of the real service to watch or change some of its requests.
class ForwardingAudioService : public AudioService
{
public:
    explicit ForwardingAudioService(AudioService& real) : m_real(real) {}

    OpenResult openElement(const QString& path) override { return m_real.openElement(path); }
    std::optional<QString> errorText(AudioResult result) const override { return m_real.errorText(result); }
    std::int64_t status(ClipHandle clip, StatusItem item) override { return m_real.status(clip, item); }
    AudioResult seekToStart(ClipHandle clip) override { return m_real.seekToStart(clip); }
    AudioResult play(ClipHandle clip, QObject* notify) override { return m_real.play(clip, notify); }
    AudioResult close(ClipHandle clip) override { return m_real.close(clip); }
    AudioResult startCapture() override { return m_real.startCapture(); }
    bool captureLost() const override { return m_real.captureLost(); }
    AudioResult stopCapture(CapturedSound& sound) override { return m_real.stopCapture(sound); }
    OpenResult openSound(CapturedSound sound) override { return m_real.openSound(std::move(sound)); }

protected:
    AudioService& real() const { return m_real; }

private:
    AudioService& m_real;
};

} // namespace saboq::test
