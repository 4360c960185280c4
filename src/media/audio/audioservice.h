// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QObject;

namespace saboq {

// Handle of a clip opened in an audio service; 0 is never a valid handle.
using ClipHandle = std::uint32_t;

// Result codes of the audio service. Texts for them come from AudioService::errorText.
enum class AudioResult : int
{
    Ok = 0,
    FileNotFound = 1,      // the file, or a folder on its path, does not exist
    CannotRead = 2,        // exists but cannot be read (permission, a folder in place of the file, I/O)
    NotMp3 = 3,            // no mpeg audio frame could be decoded: not an mp3 file, or damaged
    NoDevice = 4,          // no playback device handles the file's extension
    OutputUnavailable = 5, // the sound output could not be opened or was lost
    InvalidHandle = 6,     // the handle names no open clip
    CloseFailed = 7,       // the service could not release the clip
    NoCapture = 8,         // no microphone, or it was refused or lost
};

// Sound recorded from the microphone: one channel of 32-bit float samples.
struct CapturedSound
{
    std::vector<float> samples;
    int rate = 0; // frames per second
};

// Posted to the object named in AudioService::play when that play request has ended. It is made
// on the audio thread and read on the user-interface thread: Qt's event queue orders the two
// with a lock that ThreadSanitizer cannot see in an uninstrumented Qt, so under it the event
// marks the hand-over itself.
class ClipCompletedEvent final : public QEvent
{
public:
    static QEvent::Type eventType();
    ClipCompletedEvent(ClipHandle handle, AudioResult result);
    ~ClipCompletedEvent() override;
    ClipHandle handle() const;
    AudioResult result() const;

private:
    ClipHandle m_handle;
    AudioResult m_result;
};

// The platform's audio clip playback service: exactly the requests the clip player makes of it.
// Every request but play waits until it has completed. Used on the user-interface thread only.
class AudioService
{
public:
    enum class StatusItem
    {
        Length,  // milliseconds; an estimate until the clip has once played to its end
        Position // milliseconds from the start; equal to Length once the clip has played to its end
    };

    struct OpenResult
    {
        ClipHandle handle = 0; // 0 when error != Ok
        AudioResult error = AudioResult::Ok;
    };

    virtual ~AudioService() = default;

    // Opens the file at path (backslashes are separators; relative paths resolve against the
    // current directory). The device is chosen from the extension. The clip is silent, at its start.
    virtual OpenResult openElement(const QString& path) = 0;
    // The service's text for a result, or nothing when it has none (Ok, or a value it does not know). Texts
    // of open errors may name the file of the latest open.
    virtual std::optional<QString> errorText(AudioResult result) const = 0;
    virtual std::int64_t status(ClipHandle handle, StatusItem item) = 0;
    virtual AudioResult seekToStart(ClipHandle handle) = 0;
    // Starts the clip from its current position and returns at once. When the clip has played to
    // its end, a ClipCompletedEvent is posted to notify (which may be null). When the sound output
    // is lost while the clip sounds, the request ends there: the notice says OutputUnavailable
    // and the clip stays open where it stopped. A clip closed while sounding posts nothing.
    // Returns OutputUnavailable when there is no sound output.
    virtual AudioResult play(ClipHandle handle, QObject* notify) = 0;
    // Silences the clip and releases it before returning. The clip is silent afterwards whatever
    // the result; after CloseFailed it may still be open, and may be closed again.
    virtual AudioResult close(ClipHandle handle) = 0;

    // Recording from the default microphone. A service without one answers NoCapture to every
    // request, which is what these do.
    //
    // Starts recording, opening the capture device at its first use; the device then stays open,
    // idle between recordings. Ok, or NoCapture when there is no microphone or it was refused.
    virtual AudioResult startCapture();
    // Whether the running recording has lost its device (unplugged, the sound server gone).
    virtual bool captureLost() const;
    // Ends the recording and hands over what it took in. NoCapture when none was running or its
    // device was lost; sound is then empty.
    virtual AudioResult stopCapture(CapturedSound& sound);
    // Opens recorded sound as a clip, which is then played, queried and closed like one opened
    // from a file. It lives in memory only.
    virtual OpenResult openSound(CapturedSound sound);
};

} // namespace saboq
