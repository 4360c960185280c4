// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fixtures.h"
#include "media/audio/audioservice.h"
#include "media/audio/sdlaudioservice.h"

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace saboq::test {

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

// Lets the output play for the given time, as counted in frames handed to the device rather than
// by the clock: on a loaded machine the audio thread may lag, and the recording would be shorter
// than the checks after this expect. Before the output is open, it only waits.
inline void playFor(const SdlAudioService& service, int milliseconds)
{
    const auto format = service.outputFormat();
    if (!format) {
        QTest::qWait(milliseconds);
        return;
    }
    const std::int64_t until = service.mixedFrames() + std::int64_t(format->rate) * milliseconds / 1000;
    QTRY_VERIFY_WITH_TIMEOUT(service.mixedFrames() >= until, 10000 + milliseconds);
}

// Bytes of SDL's disk driver output in the given output format, from the service's frame 0 on.
// SDL writes whole buffers of silence while the device is still paused, before the mixer's first
// pass (a slow machine, or a sanitizer, lets it): they are dropped. The clip whose play opened the
// output sounds from the mixer's first buffer on, so that buffer is never wholly silent.
inline Recording recordingOf(const QByteArray& bytes,
                             const std::optional<SdlAudioService::OutputFormat>& format)
{
    Recording recording;
    if (!format)
        return recording;
    recording.rate = format->rate;
    const auto* values = reinterpret_cast<const float*>(bytes.constData());
    const qsizetype frames = bytes.size() / qsizetype(sizeof(float)) / format->channels;
    const qsizetype bufferSamples = qsizetype(format->bufferFrames) * format->channels;
    qsizetype skipped = 0;
    while ((skipped + 1) * format->bufferFrames <= frames &&
           std::all_of(values + skipped * bufferSamples, values + (skipped + 1) * bufferSamples,
                       [](float v) { return v == 0.0f; }))
        ++skipped;
    values += skipped * bufferSamples;
    recording.samples.resize(frames - skipped * format->bufferFrames);
    for (qsizetype frame = 0; frame < qsizetype(recording.samples.size()); ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < format->channels; ++channel)
            sum += values[frame * format->channels + channel];
        recording.samples[frame] = sum / format->channels;
    }
    return recording;
}

// Reads what SDL's disk driver wrote to path in the given output format.
inline Recording readRecording(const QString& path,
                               const std::optional<SdlAudioService::OutputFormat>& format)
{
    QFile file(path);
    if (!format || !file.open(QIODevice::ReadOnly))
        return recordingOf({}, format);
    return recordingOf(file.readAll(), format);
}

// A named pipe for SDL_DISKAUDIOFILE with a listener on a thread of its own that takes in what the
// disk driver writes, until it goes away: the driver's next write then fails (EPIPE; the process
// must ignore SIGPIPE) and SDL reports the device lost.
class PipeListener final
{
    Q_DISABLE_COPY_MOVE(PipeListener)

public:
    explicit PipeListener(const QString& path) : m_path(path)
    {
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return;
        // Opened before the driver opens it for writing, which would otherwise wait for a reader.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0)
            m_thread = std::thread([this] { listen(); });
    }
    ~PipeListener() { leave(); }

    bool listening() const { return m_fd >= 0; }
    // Bytes taken in so far.
    std::size_t received() const { return m_received.load(); }
    // Stops listening and closes the pipe's reading end; returns everything taken in.
    QByteArray leave()
    {
        m_leaving = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_bytes;
    }

private:
    void listen()
    {
        char buffer[8192];
        while (!m_leaving) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 10) <= 0)
                continue;
            const auto count = ::read(m_fd, buffer, sizeof buffer);
            if (count > 0) {
                m_bytes.append(buffer, count);
                m_received += static_cast<std::size_t>(count);
            } else if (count == 0) {
                ::usleep(5000); // no writer yet, or between two opens of the device
            }
        }
        ::close(m_fd);
    }

    QString m_path;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_leaving = false;
    std::atomic<std::size_t> m_received = 0;
    QByteArray m_bytes; // the listener's own until leave() has joined it
};

} // namespace saboq::test
