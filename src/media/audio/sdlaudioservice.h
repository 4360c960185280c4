// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audioservice.h"
#include "media/contentfile.h"
#include "mpegstream.h"

#include <QtGlobal>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace saboq {

// The audio service of the program: mp3 clips decoded by libmpg123 and mixed into one SDL output
// device, so several clips can sound at once. Opening a clip needs no sound hardware; the output
// opens at the first play and is reopened at a later play when it was lost. Playing a clip that is
// already sounding keeps it sounding; playing one that has played to its end completes at once;
// seeking a sounding clip to its start makes it continue from there. When the output is lost (the
// device unplugged, the sound server gone, a write that fails), every clip sounding in it ends
// there with OutputUnavailable and stays open where it stopped; the next play opens the output
// afresh. The mixer runs on SDL's audio thread and reads only state guarded by the mixer lock.
// Recording uses a capture device of the same SDL that is a microphone (not a monitor of an
// output, not the dummy driver's silence), opened at the first recording and kept open,
// paused, between recordings; its callback runs on a thread of its own and shares only state
// guarded by the capture lock. A recording is opened as a clip kept in memory.
class SdlAudioService final : public AudioService
{
    Q_DISABLE_COPY_MOVE(SdlAudioService)

public:
    struct OutputFormat
    {
        int rate = 0;         // frames per second
        int channels = 0;     // samples per frame, 32-bit float each
        int bufferFrames = 0; // frames the device asks of the mixer at a time
    };

    // Where the latest play of a clip, or its restart by seekToStart, first reached the output.
    struct MixStart
    {
        std::chrono::steady_clock::time_point time;
        std::int64_t frame = 0; // index in the output stream since the device opened (see mixedFrames)
    };

    SdlAudioService();
    // A service with no device: its output is open from the start in format (every field positive)
    // and is pulled with render on the caller's thread, as fast as the caller likes. For fuzzing
    // and tests, which cannot wait for a device's real-time pace.
    explicit SdlAudioService(OutputFormat format);
    ~SdlAudioService() override;

    OpenResult openElement(const QString& path) override;
    std::optional<QString> errorText(AudioResult result) const override;
    std::int64_t status(ClipHandle handle, StatusItem item) override;
    AudioResult seekToStart(ClipHandle handle) override;
    AudioResult play(ClipHandle handle, QObject* notify) override;
    AudioResult close(ClipHandle handle) override;
    AudioResult startCapture() override;
    bool captureLost() const override;
    AudioResult stopCapture(CapturedSound& sound) override;
    OpenResult openSound(CapturedSound sound) override;

    // Starts the sound system on a worker thread, so that the first play, which opens the output,
    // does not wait for it; the first play waits for the worker if it has not finished. Call it
    // on the user-interface thread before any play; later calls do nothing.
    void startSoundSystemAhead();

    // The format of the open output, or nothing before the first successful play on a device.
    std::optional<OutputFormat> outputFormat() const;
    // Nothing until the clip's samples have been mixed since its latest play or seek.
    std::optional<MixStart> mixStart(ClipHandle handle) const;
    // Frames handed to the output device since it opened; every later frame is mixed after this call.
    std::int64_t mixedFrames() const;
    // Only on a service made with an output format: mixes the next frames of the output stream into
    // out (frames * channels samples), exactly as the device's callback does.
    void render(float* out, int frames);

private:
    struct Clip;

    AudioResult ensureOutput();
    void closeOutput();
    void startMixer(const OutputFormat& format);
    bool outputLost() const;
    void endSounding(AudioResult result);
    void mixFrames(float* out, int frames);
    bool prepareStream(Clip& clip);
    void mix(float* out, int frames);
    int pull(Clip& clip, float* out, int frames);
    void decodeChunk(Clip& clip);
    Clip* find(ClipHandle handle) const;
    static void outputCallback(void* self, std::uint8_t* stream, int length);
    bool ensureSdl();
    AudioResult ensureCapture();
    void closeCapture();
    static void captureCallback(void* self, std::uint8_t* stream, int length);

    std::map<ClipHandle, std::unique_ptr<Clip>> m_clips; // user-interface thread only
    ClipHandle m_lastHandle = 0;
    QString m_lastOpenPath;            // absolute, native: the file of the latest open, named by error texts
    ContentFileStatus m_lastOpenFault; // what the latest open found there
    ClipContent m_lastOpenContent = ClipContent::Mpeg; // what its first bytes said it holds
    bool m_rendered = false;                           // no device: render pulls the output
    bool m_sdlStarted = false;
    std::future<bool> m_sdlStarting; // startSoundSystemAhead's worker: whether SDL audio started

    // Guarded by m_mixerLock: the audio thread's view of the clips and the output.
    mutable std::mutex m_mixerLock;
    std::uint32_t m_device = 0; // written under the lock; the user-interface thread reads it freely
    std::vector<Clip*> m_sounding;
    OutputFormat m_format;
    std::int64_t m_mixedFrames = 0;
    std::vector<float> m_scratch;
    std::vector<unsigned char> m_decodeBuffer;

    // Guarded by m_captureLock: what the capture thread shares with the user-interface thread.
    mutable std::mutex m_captureLock;
    std::uint32_t m_captureDevice = 0; // written under the lock; the user-interface thread reads it freely
    bool m_capturing = false;
    bool m_captureLost = false;
    std::vector<float> m_captured; // capacity kept from one recording to the next
};

} // namespace saboq
