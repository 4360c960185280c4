// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forwardingaudio.h"

#include <QStringList>
#include <set>
#include <vector>

namespace saboq::test {

// An audio service in front of a real one, with closes that fail as a driver's might, and a log
// of the requests that change what sounds.
class FaultyAudio final : public ForwardingAudioService
{
public:
    explicit FaultyAudio(AudioService& real) : ForwardingAudioService(real) {}

    int closeFailures = 0; // so many of the next closes fail
    // A failing close keeps its promise to silence the clip (the clip is then released by the next
    // close of it), or leaves the clip sounding, as a broken driver would.
    bool failedCloseSilences = false;
    QStringList requests;           // "open 3", "play 3", "close 3", "close 3 failed"
    std::set<ClipHandle> held;      // silenced by a failed close, not yet closed again
    std::vector<ClipHandle> closed; // the closes that did not fail, in order

    OpenResult openElement(const QString& path) override
    {
        const OpenResult result = real().openElement(path);
        requests << QStringLiteral("open %1").arg(result.handle);
        return result;
    }
    AudioResult play(ClipHandle clip, QObject* notify) override
    {
        requests << QStringLiteral("play %1").arg(clip);
        return real().play(clip, notify);
    }
    AudioResult close(ClipHandle clip) override
    {
        if (closeFailures > 0) {
            --closeFailures;
            requests << QStringLiteral("close %1 failed").arg(clip);
            if (failedCloseSilences && real().close(clip) == AudioResult::Ok)
                held.insert(clip);
            return AudioResult::CloseFailed;
        }
        requests << QStringLiteral("close %1").arg(clip);
        closed.push_back(clip);
        if (held.erase(clip) > 0)
            return AudioResult::Ok;
        return real().close(clip);
    }

    OpenResult openSound(CapturedSound sound) override
    {
        const OpenResult result = real().openSound(std::move(sound));
        requests << QStringLiteral("open sound %1").arg(result.handle);
        return result;
    }
};

} // namespace saboq::test
