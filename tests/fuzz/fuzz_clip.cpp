// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The audio service fed arbitrary bytes as an .mp3 file: opened with openElement and, when it opens,
// played to its end through the mixer as the device would pull it, played again after seekToStart,
// then closed. Every input must end in a clip that completes, the same each time, or in NotMp3,
// with the output in range.
#include "fuzzsupport.h"
#include "media/audio/sdlaudioservice.h"

#include <QEvent>
#include <QObject>
#include <cmath>
#include <optional>
#include <vector>

using saboq::AudioResult;
using saboq::fuzz::fail;

namespace {

// The program's preferred output: 44.1 kHz stereo in buffers of 512 frames.
constexpr saboq::SdlAudioService::OutputFormat kOutput{44100, 2, 512};

class Completion final : public QObject
{
public:
    std::optional<AudioResult> result;
    int notices = 0;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != saboq::ClipCompletedEvent::eventType())
            return;
        result = static_cast<saboq::ClipCompletedEvent*>(event)->result();
        ++notices;
    }
};

// Plays the clip to its end through the mixer, checking every output sample, and returns its length.
std::int64_t playToEnd(saboq::SdlAudioService& service, saboq::ClipHandle handle)
{
    using Status = saboq::AudioService::StatusItem;
    Completion completion;
    if (const AudioResult played = service.play(handle, &completion); played != AudioResult::Ok)
        fail(QStringLiteral("play gave %1").arg(int(played)));
    // No bound on the passes: a clip that never ends is a hang for libFuzzer's timeout to catch.
    std::vector<float> out(std::size_t(kOutput.bufferFrames) * kOutput.channels);
    std::uint64_t passes = 0;
    while (!completion.result) {
        service.render(out.data(), kOutput.bufferFrames);
        ++passes;
        for (const float sample : out) {
            if (!(std::abs(sample) <= 1.0f))
                fail(QStringLiteral("an output sample of %1").arg(sample));
        }
        QCoreApplication::sendPostedEvents(&completion, saboq::ClipCompletedEvent::eventType());
    }
    const std::int64_t length = service.status(handle, Status::Length);
    if (*completion.result != AudioResult::Ok && *completion.result != AudioResult::NotMp3)
        fail(QStringLiteral("the clip completed with %1").arg(int(*completion.result)));
    if (service.status(handle, Status::Position) != length)
        fail(QStringLiteral("a clip at its end at %1 of %2 ms")
                 .arg(service.status(handle, Status::Position))
                 .arg(length));
    saboq::fuzz::noteOutcome(3, passes);
    saboq::fuzz::noteOutcome(4, std::uint64_t(length));
    saboq::fuzz::noteExactOutcome(5, std::uint64_t(*completion.result));
    // Silence after the end, and no second notice.
    service.render(out.data(), kOutput.bufferFrames);
    QCoreApplication::sendPostedEvents(&completion, saboq::ClipCompletedEvent::eventType());
    for (const float sample : out) {
        if (sample != 0.0f)
            fail(QStringLiteral("output after the clip's end"));
    }
    if (completion.notices != 1)
        fail(QStringLiteral("%1 completion notices").arg(completion.notices));
    return length;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    saboq::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Status = saboq::AudioService::StatusItem;
    const QString path = saboq::fuzz::scratch().write("x.mp3", data, size);
    saboq::SdlAudioService service(kOutput);
    const auto opened = service.openElement(path);
    if (opened.error == AudioResult::NotMp3) {
        saboq::fuzz::noteExactOutcome(1, 0);
        return 0;
    }
    if (opened.error != AudioResult::Ok || opened.handle == 0)
        fail(QStringLiteral("openElement gave %1").arg(int(opened.error)));

    saboq::fuzz::noteOutcome(2, std::uint64_t(service.status(opened.handle, Status::Length)));

    const std::int64_t length = playToEnd(service, opened.handle);
    // Played again from its start, as the clip player rewinds a clip that has ended: the same clip.
    const AudioResult rewound = service.seekToStart(opened.handle);
    if (rewound != AudioResult::Ok && rewound != AudioResult::CannotRead)
        fail(QStringLiteral("seekToStart gave %1").arg(int(rewound)));
    if (rewound == AudioResult::Ok && playToEnd(service, opened.handle) != length)
        fail(QStringLiteral("a clip of %1 ms played again lasted %2 ms")
                 .arg(length)
                 .arg(service.status(opened.handle, Status::Length)));
    if (const AudioResult closed = service.close(opened.handle); closed != AudioResult::Ok)
        fail(QStringLiteral("close gave %1").arg(int(closed)));
    return 0;
}
