// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/audioservice.h"
#include "media/sdlaudioservice.h"

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QString>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace saboq::test {

inline QString audioFixture(const QString& name)
{
    return qEnvironmentVariable("SABOQ_TEST_FIXTURES") + QLatin1String("/audio/") + name;
}

// Keeps every completion notice it receives, with the thread it arrived on.
class CompletionRecorder final : public QObject
{
public:
    struct Notice
    {
        ClipHandle handle = 0;
        AudioResult result = AudioResult::Ok;
        QThread* thread = nullptr;
    };

    std::vector<Notice> notices;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != ClipCompletedEvent::eventType())
            return;
        const auto* completed = static_cast<ClipCompletedEvent*>(event);
        notices.push_back({completed->handle(), completed->result(), QThread::currentThread()});
    }
};

inline constexpr double kPresent = 0.1; // the fixtures' tones have an amplitude of 0.4
inline constexpr double kAbsent = 0.02;

// What SDL's disk driver wrote: the device's float frames, averaged to one channel.
struct Recording
{
    std::vector<float> samples;
    int rate = 0;

    std::int64_t frames(double seconds) const { return std::llround(seconds * rate); }

    // Amplitude of the frequency over [begin, begin + count), by a Hann-windowed Goertzel filter.
    double level(std::int64_t begin, std::int64_t count, double frequency) const
    {
        if (begin < 0 || count <= 0 || begin + count > static_cast<std::int64_t>(samples.size()))
            return -1.0; // outside the recording: fails both a presence and an absence check
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
        double previous = 0.0;
        double beforePrevious = 0.0;
        for (std::int64_t i = 0; i < count; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (count - 1));
            const double current = window * samples[begin + i] + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power =
            previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
        return 4.0 * std::sqrt(std::max(power, 0.0)) / count;
    }

    // Over the part of [begin, begin + count) that is recorded, so far as the recording goes on.
    double peak(std::int64_t begin, std::int64_t count) const
    {
        const std::int64_t end = begin + count;
        if (end > static_cast<std::int64_t>(samples.size()))
            return 1.0;
        double peak = 0.0;
        for (std::int64_t i = std::max<std::int64_t>(begin, 0); i < end; ++i)
            peak = std::max(peak, std::abs(double(samples[i])));
        return peak;
    }
};


// Reads what SDL's disk driver wrote to path in the given output format.
inline Recording readRecording(const QString& path, const std::optional<SdlAudioService::OutputFormat>& format)
{
    Recording recording;
    if (!format)
        return recording;
    recording.rate = format->rate;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return recording;
    const QByteArray bytes = file.readAll();
    const auto* values = reinterpret_cast<const float*>(bytes.constData());
    const qsizetype frames = bytes.size() / qsizetype(sizeof(float)) / format->channels;
    recording.samples.resize(frames);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < format->channels; ++channel)
            sum += values[frame * format->channels + channel];
        recording.samples[frame] = sum / format->channels;
    }
    return recording;
}

} // namespace saboq::test
