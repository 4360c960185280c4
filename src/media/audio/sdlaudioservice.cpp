// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sdlaudioservice.h"

#include "media/contentfile.h"
#include "media/contentpath.h"
#include "sdllibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saboq {

namespace {

// Loads SDL and starts its audio subsystem: some tens of milliseconds, even with the dummy driver.
bool startSdlAudio()
{
    const SdlLibrary* sdl = sdlLibrary();
    if (!sdl)
        return false;
    // Otherwise SDL takes SIGINT and SIGTERM, and the program no longer stops on Ctrl-C.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// Once a stream exists or SDL's audio has started, the library is loaded.
const SdlLibrary& sdl()
{
    return *sdlLibrary();
}

// Whether SDL's audio driver records from a microphone. A sound server with loudspeakers but no
// microphone offers their monitor as its default source, which SDL opens without complaint, and
// the dummy driver "records" silence: neither is a microphone, or the program's own output would
// be played back as the learner's voice. SDL's PulseAudio and PipeWire drivers list no monitor of
// an output among their capture devices, so a default source they cannot find among them is a
// monitor, or there is none. The disk driver reads SDL_DISKAUDIOFILEIN, a microphone chosen on
// purpose (by a test); it opens only when that file is there.
bool hasMicrophone()
{
    const char* driver = sdl().GetCurrentAudioDriver();
    if (!driver || qstrcmp(driver, "dummy") == 0)
        return false;
    if (sdl().GetDefaultAudioInfo) {
        char* name = nullptr;
        SDL_AudioSpec spec;
        if (sdl().GetDefaultAudioInfo(&name, &spec, 1) == 0) {
            sdl().free(name);
            return true;
        }
    }
    if (qstrcmp(driver, "pulseaudio") == 0 || qstrcmp(driver, "pipewire") == 0)
        return false;
    // The other drivers name no default: one they list will do, or one they cannot list (-1).
    return sdl().GetNumAudioDevices(1) != 0;
}

constexpr int kPreferredRate = 44100;
constexpr int kPreferredChannels = 2;
// Small enough that a click is heard at once (about 12 ms at 44.1 kHz).
constexpr int kBufferFrames = 512;
constexpr std::size_t kDecodeChunkBytes = 16384;
// Bounds the decoding one mixer pass may do for a clip, so a stalling decoder cannot stall the output.
constexpr int kMaxDecodeChunksPerPull = 64;
// A sound kept in memory enters its stream this many frames at a time, like a decoded chunk.
constexpr std::size_t kSoundChunkFrames = 4096;
// Recording: one channel at the output's preferred rate, in buffers as small as the output's. A
// button held down forever records no more than this, so the buffer reserved once is never grown.
constexpr int kCaptureRate = kPreferredRate;
constexpr std::size_t kMaxCaptureFrames = std::size_t(kCaptureRate) * 15;

// The open file a decoder reads through; keeps the cause of a failed read, which libmpg123 loses.
struct FileSource
{
    int fd = -1;
    int readError = 0;
};

mpg123_ssize_t readSource(void* handle, void* buffer, std::size_t bytes)
{
    auto* source = static_cast<FileSource*>(handle);
    for (;;) {
        const auto count = ::read(source->fd, buffer, bytes);
        if (count >= 0)
            return count;
        if (errno != EINTR) {
            source->readError = errno;
            return -1;
        }
    }
}

off_t seekSource(void* handle, off_t offset, int whence)
{
    return ::lseek(static_cast<FileSource*>(handle)->fd, offset, whence);
}

// Float output saves a conversion and keeps headroom; 16-bit is the fallback every build of
// libmpg123 has.
int chooseDecoderOutput(mpg123_handle* decoder)
{
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (const int encoding : {MPG123_ENC_FLOAT_32, MPG123_ENC_SIGNED_16}) {
        mpg123_format_none(decoder);
        bool supported = true;
        for (std::size_t i = 0; i < count && supported; ++i)
            supported = mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, encoding) == MPG123_OK;
        if (supported)
            return encoding;
    }
    return 0;
}

std::int64_t toMilliseconds(std::int64_t frames, std::int64_t rate)
{
    return rate > 0 ? frames * 1000 / rate : 0;
}

} // namespace

struct SdlAudioService::Clip
{
    Q_DISABLE_COPY_MOVE(Clip)

    Clip() = default;
    ~Clip() { release(); }

    // Frees the decoder and the stream and closes the file; false when the file would not close.
    bool release()
    {
        if (decoder) {
            mpg123_close(decoder);
            mpg123_delete(decoder);
            decoder = nullptr;
        }
        if (stream) {
            sdl().FreeAudioStream(stream);
            stream = nullptr;
        }
        bool closed = true;
        if (source.fd >= 0) {
            closed = ::close(source.fd) == 0;
            source.fd = -1;
        }
        return closed;
    }

    // Opens the decoder again at the start of the file; false when the file no longer starts as it
    // did.
    bool reopen()
    {
        if (!decoder) {
            soundRead = 0;
            return true;
        }
        mpg123_close(decoder);
        source.readError = 0;
        long openedRate = 0;
        int openedChannels = 0;
        int openedEncoding = 0;
        return ::lseek(source.fd, 0, SEEK_SET) == 0 && mpg123_open_handle(decoder, &source) == MPG123_OK &&
               mpg123_getformat(decoder, &openedRate, &openedChannels, &openedEncoding) == MPG123_OK &&
               openedRate == rate && openedChannels == channels;
    }

    ClipHandle handle = 0;
    FileSource source;
    mpg123_handle* decoder = nullptr;
    int rate = 0;
    int channels = 0;
    SDL_AudioFormat format = 0;
    int frameBytes = 0;
    // A sound kept in memory has no file and no decoder: its samples enter the stream as they are.
    std::vector<float> sound;

    // From here on guarded by the mixer lock while the clip is sounding.
    SDL_AudioStream* stream = nullptr; // decoded frames converted to streamFormat
    OutputFormat streamFormat;
    std::int64_t lengthFrames = 0; // libmpg123's estimate, the decoded count once the clip has ended
    std::int64_t decodedFrames = 0;
    std::size_t soundRead = 0;     // samples of sound already in the stream
    std::int64_t playedFrames = 0; // output frames mixed since the start of the clip
    bool decoderDone = false;
    bool decoderFailed = false;
    bool atEnd = false;
    bool sounding = false;
    QObject* notify = nullptr;
    std::optional<MixStart> mixStart;
};

SdlAudioService::SdlAudioService() : m_decodeBuffer(kDecodeChunkBytes) {}

SdlAudioService::SdlAudioService(OutputFormat format) : m_rendered(true), m_decodeBuffer(kDecodeChunkBytes)
{
    Q_ASSERT(format.rate > 0 && format.channels > 0 && format.bufferFrames > 0);
    const std::lock_guard lock(m_mixerLock);
    startMixer(format);
}

SdlAudioService::~SdlAudioService()
{
    if (m_sdlStarting.valid())
        m_sdlStarted = m_sdlStarting.get();
    {
        const std::lock_guard lock(m_mixerLock);
        m_sounding.clear();
    }
    closeCapture();
    closeOutput();
    m_clips.clear();
    if (m_sdlStarted)
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

AudioService::OpenResult SdlAudioService::openElement(const QString& path)
{
    QString asked = path;
    asked.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A file found only in another letter case is opened under its real name; a missing one is
    // named as it was asked for.
    const QString fileName = resolveContentPath(asked).path;
    // The texts of open errors name the file, so that a teacher knows which one to put right.
    m_lastOpenPath = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    m_lastOpenFault = {};
    m_lastOpenContent = ClipContent::Mpeg;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) != 0)
        return {0, AudioResult::NoDevice};

    auto clip = std::make_unique<Clip>();
    ContentFileHandle file(fileName);
    m_lastOpenFault = file.status();
    if (!file.isOpen())
        return {0, file.status().fault == ContentFileFault::Missing ? AudioResult::FileNotFound
                                                                    : AudioResult::CannotRead};
    clip->source.fd = file.releaseDescriptor();
    // Surely no MPEG audio: refused before the decoder resyncs on its bytes.
    m_lastOpenContent = clipContentOf(clip->source.fd);
    if (m_lastOpenContent != ClipContent::Mpeg)
        return {0, AudioResult::NotMp3};

    clip->decoder = mpg123_new(nullptr, nullptr);
    if (!clip->decoder)
        return {0, AudioResult::NoDevice};
    mpg123_param(clip->decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    const int encoding = chooseDecoderOutput(clip->decoder);
    if (encoding == 0)
        return {0, AudioResult::NoDevice};
    // libmpg123 opens an empty or a text file happily; only reading the first frame tells.
    long rate = 0;
    int channels = 0;
    int actualEncoding = 0;
    if (mpg123_replace_reader_handle(clip->decoder, readSource, seekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(clip->decoder, &clip->source) != MPG123_OK ||
        mpg123_getformat(clip->decoder, &rate, &channels, &actualEncoding) != MPG123_OK || rate <= 0 ||
        channels <= 0) {
        return {0, clip->source.readError != 0 ? AudioResult::CannotRead : AudioResult::NotMp3};
    }
    clip->rate = static_cast<int>(rate);
    clip->channels = channels;
    clip->format = actualEncoding == MPG123_ENC_FLOAT_32 ? AUDIO_F32SYS : AUDIO_S16SYS;
    clip->frameBytes = channels * mpg123_encsize(actualEncoding);
    clip->lengthFrames = std::max<std::int64_t>(mpg123_length(clip->decoder), 0);

    if (++m_lastHandle == 0)
        ++m_lastHandle;
    clip->handle = m_lastHandle;
    m_clips.emplace(clip->handle, std::move(clip));
    return {m_lastHandle, AudioResult::Ok};
}

std::optional<QString> SdlAudioService::errorText(AudioResult result) const
{
    // "%1" names the file of the latest open, in quotes, or is left out before any open.
    const auto naming = [this](const char* text) {
        const QString file =
            m_lastOpenPath.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(m_lastOpenPath);
        return QString::fromLatin1(text).arg(file);
    };
    switch (result) {
    case AudioResult::FileNotFound:
        return naming("The sound file%1 was not found.");
    case AudioResult::CannotRead:
        // A special file is named for what it is; the system's refusals need no more words.
        if (!m_lastOpenFault.ok() && m_lastOpenFault.fault != ContentFileFault::SystemError &&
            m_lastOpenFault.fault != ContentFileFault::Missing)
            return naming("The sound file%1 cannot be read: ") + m_lastOpenFault.text() + u'.';
        return naming("The sound file%1 cannot be read.");
    case AudioResult::NotMp3:
        switch (m_lastOpenContent) {
        case ClipContent::Wav:
            return naming("The file%1 is not MP3 audio: it is a WAV file.");
        case ClipContent::Ogg:
            return naming("The file%1 is not MP3 audio: it is an Ogg file.");
        case ClipContent::Flac:
            return naming("The file%1 is not MP3 audio: it is a FLAC file.");
        case ClipContent::TagOnly:
            return naming("The file%1 is not MP3 audio: it holds an ID3 tag and no sound.");
        case ClipContent::Mpeg:
            break;
        }
        return naming("The file%1 is not an MP3 sound file, or it is damaged.");
    case AudioResult::NoDevice:
        return naming("No sound device can play the file%1.");
    case AudioResult::OutputUnavailable:
        return QStringLiteral("No sound output is available.");
    case AudioResult::InvalidHandle:
        return QStringLiteral("The sound clip is not open.");
    case AudioResult::CloseFailed:
        return QStringLiteral("The sound clip could not be closed.");
    case AudioResult::NoCapture:
        return QStringLiteral("No microphone is available.");
    case AudioResult::Ok:
        break;
    }
    return std::nullopt;
}

std::int64_t SdlAudioService::status(ClipHandle handle, StatusItem item)
{
    const Clip* clip = find(handle);
    if (!clip)
        return 0;
    const std::lock_guard lock(m_mixerLock);
    const auto length = toMilliseconds(std::max(clip->lengthFrames, clip->decodedFrames), clip->rate);
    if (item == StatusItem::Length)
        return length;
    if (clip->atEnd)
        return length;
    const auto position = toMilliseconds(clip->playedFrames, clip->streamFormat.rate);
    // Equal to the length means "played to its end" to the clip player, so only the end may say it.
    return length > 0 ? std::min(position, length - 1) : 0;
}

AudioResult SdlAudioService::seekToStart(ClipHandle handle)
{
    Clip* clip = find(handle);
    if (!clip)
        return AudioResult::InvalidHandle;
    const std::lock_guard lock(m_mixerLock);
    // Not mpg123_seek: on a file whose header misstates its frames, libmpg123 trims a decode after a
    // seek differently from the first, and the clip would not sound the same again.
    if (!clip->reopen())
        return AudioResult::CannotRead;
    if (clip->stream)
        sdl().AudioStreamClear(clip->stream);
    clip->decodedFrames = 0;
    clip->playedFrames = 0;
    clip->decoderDone = false;
    clip->decoderFailed = false;
    clip->atEnd = false;
    clip->mixStart.reset();
    return AudioResult::Ok;
}

AudioResult SdlAudioService::play(ClipHandle handle, QObject* notify)
{
    Clip* clip = find(handle);
    if (!clip)
        return AudioResult::InvalidHandle;
    if (const auto result = ensureOutput(); result != AudioResult::Ok)
        return result;

    const std::lock_guard lock(m_mixerLock);
    clip->notify = notify;
    if (clip->sounding)
        return AudioResult::Ok;
    if (clip->atEnd) {
        if (notify)
            QCoreApplication::postEvent(notify, new ClipCompletedEvent(handle, AudioResult::Ok));
        return AudioResult::Ok;
    }
    if (!prepareStream(*clip))
        return AudioResult::OutputUnavailable;
    // Decoding the first buffer here spares the audio thread the file access of the first pass.
    const int wanted = m_format.bufferFrames * m_format.channels * static_cast<int>(sizeof(float));
    for (int i = 0; i < kMaxDecodeChunksPerPull && !clip->decoderDone &&
                    sdl().AudioStreamAvailable(clip->stream) < wanted;
         ++i) {
        decodeChunk(*clip);
    }
    clip->mixStart.reset();
    clip->sounding = true;
    m_sounding.push_back(clip);
    return AudioResult::Ok;
}

AudioResult SdlAudioService::close(ClipHandle handle)
{
    const auto it = m_clips.find(handle);
    if (it == m_clips.end())
        return AudioResult::InvalidHandle;
    const std::unique_ptr<Clip> clip = std::move(it->second);
    m_clips.erase(it);
    {
        const std::lock_guard lock(m_mixerLock);
        std::erase(m_sounding, clip.get());
    }
    return clip->release() ? AudioResult::Ok : AudioResult::CloseFailed;
}

AudioService::OpenResult SdlAudioService::openSound(CapturedSound sound)
{
    if (sound.rate <= 0)
        return {0, AudioResult::NoDevice};
    auto clip = std::make_unique<Clip>();
    clip->rate = sound.rate;
    clip->channels = 1;
    clip->format = AUDIO_F32SYS;
    clip->frameBytes = sizeof(float);
    clip->lengthFrames = static_cast<std::int64_t>(sound.samples.size());
    clip->sound = std::move(sound.samples);
    if (++m_lastHandle == 0)
        ++m_lastHandle;
    clip->handle = m_lastHandle;
    m_clips.emplace(clip->handle, std::move(clip));
    return {m_lastHandle, AudioResult::Ok};
}

AudioResult SdlAudioService::startCapture()
{
    if (const auto result = ensureCapture(); result != AudioResult::Ok)
        return result;
    {
        const std::lock_guard lock(m_captureLock);
        m_captured.clear();
        m_captureLost = false;
        m_capturing = true;
    }
    // Outside the capture lock: SDL takes the device's own lock, which its thread holds while it
    // calls captureCallback, which takes the capture lock.
    sdl().PauseAudioDevice(m_captureDevice, 0);
    return AudioResult::Ok;
}

bool SdlAudioService::captureLost() const
{
    {
        const std::lock_guard lock(m_captureLock);
        if (m_captureLost || !m_capturing)
            return m_captureLost;
    }
    // Outside the capture lock: asking for the default source takes the sound server's lock. A
    // microphone unplugged leaves the device on whatever the server moves it to, the loudspeakers'
    // monitor when there is no other source.
    return sdl().GetAudioDeviceStatus(m_captureDevice) == SDL_AUDIO_STOPPED || !hasMicrophone();
}

AudioResult SdlAudioService::stopCapture(CapturedSound& sound)
{
    sound = {};
    const bool lost = captureLost();
    if (m_captureDevice == 0) {
        const std::lock_guard lock(m_captureLock);
        m_captureLost = false;
        return AudioResult::NoCapture;
    }
    // Once paused, SDL calls captureCallback no more, and drops what the device takes in meanwhile.
    sdl().PauseAudioDevice(m_captureDevice, 1);
    const std::lock_guard lock(m_captureLock);
    const bool wasCapturing = m_capturing;
    m_capturing = false;
    m_captureLost = false;
    if (!wasCapturing || lost)
        return AudioResult::NoCapture;
    sound.rate = kCaptureRate;
    sound.samples.assign(m_captured.begin(), m_captured.end());
    return AudioResult::Ok;
}

std::optional<SdlAudioService::OutputFormat> SdlAudioService::outputFormat() const
{
    const std::lock_guard lock(m_mixerLock);
    if (m_format.rate == 0)
        return std::nullopt;
    return m_format;
}

std::optional<SdlAudioService::MixStart> SdlAudioService::mixStart(ClipHandle handle) const
{
    const Clip* clip = find(handle);
    if (!clip)
        return std::nullopt;
    const std::lock_guard lock(m_mixerLock);
    return clip->mixStart;
}

std::int64_t SdlAudioService::mixedFrames() const
{
    const std::lock_guard lock(m_mixerLock);
    return m_mixedFrames;
}

void SdlAudioService::render(float* out, int frames)
{
    Q_ASSERT(m_rendered);
    if (!m_rendered)
        return;
    const std::lock_guard lock(m_mixerLock);
    mixFrames(out, frames);
}

void SdlAudioService::startSoundSystemAhead()
{
    if (m_rendered || m_sdlStarted || m_sdlStarting.valid())
        return;
    m_sdlStarting = std::async(std::launch::async, startSdlAudio);
}

AudioResult SdlAudioService::ensureOutput()
{
    if (m_rendered)
        return AudioResult::Ok;
    if (m_sdlStarting.valid())
        m_sdlStarted = m_sdlStarting.get();
    if (m_device != 0) {
        if (!outputLost())
            return AudioResult::Ok;
        closeOutput();
        {
            // The mixer may not have seen the loss yet: what still sounded in it ends here.
            const std::lock_guard lock(m_mixerLock);
            endSounding(AudioResult::OutputUnavailable);
        }
        // Starting SDL over finds a sound server that was restarted, or another device. The
        // microphone goes with it; the next recording opens it again.
        closeCapture();
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
    }
    if (!m_sdlStarted) {
        if (!startSdlAudio())
            return AudioResult::OutputUnavailable;
        m_sdlStarted = true;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = kPreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kPreferredChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudioService::outputCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained = {};
    // The mixer adapts to any rate and channel count; SDL converts float for devices that want
    // another sample format, and rebuffers for devices with other periods.
    const SDL_AudioDeviceID device = sdl().OpenAudioDevice(
        nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        // Start over at the next play: a sound server that was not running then may be by now.
        closeCapture();
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return AudioResult::OutputUnavailable;
    }
    {
        const std::lock_guard lock(m_mixerLock);
        startMixer({obtained.freq, obtained.channels, obtained.samples});
        m_device = device;
    }
    // Never paused again: from here on the mixer sees every frame the device plays, silence
    // included. (SDL may have played a buffer of silence before this, while it was paused.)
    sdl().PauseAudioDevice(device, 0);
    return AudioResult::Ok;
}

bool SdlAudioService::ensureSdl()
{
    if (m_sdlStarting.valid())
        m_sdlStarted = m_sdlStarting.get();
    if (!m_sdlStarted)
        m_sdlStarted = startSdlAudio();
    return m_sdlStarted;
}

AudioResult SdlAudioService::ensureCapture()
{
    if (m_rendered)
        return AudioResult::NoCapture;
    if (m_captureDevice != 0) {
        if (sdl().GetAudioDeviceStatus(m_captureDevice) != SDL_AUDIO_STOPPED && hasMicrophone())
            return AudioResult::Ok;
        closeCapture(); // lost, or moved off an unplugged microphone: one plugged in again is a new device
    }
    if (!ensureSdl() || !hasMicrophone())
        return AudioResult::NoCapture;
    SDL_AudioSpec wanted = {};
    wanted.freq = kCaptureRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudioService::captureCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained = {};
    // No changes allowed: SDL converts whatever the microphone gives to one float channel at our rate.
    const SDL_AudioDeviceID device = sdl().OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (device == 0)
        return AudioResult::NoCapture;
    const std::lock_guard lock(m_captureLock);
    m_captured.reserve(kMaxCaptureFrames);
    m_capturing = false;
    m_captureDevice = device;
    return AudioResult::Ok;
}

void SdlAudioService::closeCapture()
{
    // Outside the capture lock: closing waits for the capture thread, which may be waiting for it.
    if (m_captureDevice != 0)
        sdl().CloseAudioDevice(m_captureDevice);
    const std::lock_guard lock(m_captureLock);
    // A recording that was running has lost its device with it (the output's restart takes SDL's
    // audio down).
    m_captureLost = m_capturing;
    m_captureDevice = 0;
    m_capturing = false;
}

void SdlAudioService::captureCallback(void* self, std::uint8_t* stream, int length)
{
    auto& service = *static_cast<SdlAudioService*>(self);
    const std::lock_guard lock(service.m_captureLock);
    if (!service.m_capturing)
        return;
    // A lost device goes on calling with silence; what it gives after the loss is not the learner.
    if (sdl().GetAudioDeviceStatus(service.m_captureDevice) == SDL_AUDIO_STOPPED) {
        service.m_captureLost = true;
        return;
    }
    const auto* samples = reinterpret_cast<const float*>(stream);
    const std::size_t count = std::min(static_cast<std::size_t>(length) / sizeof(float),
                                       kMaxCaptureFrames - service.m_captured.size());
    service.m_captured.insert(service.m_captured.end(), samples, samples + count);
}

void SdlAudioService::closeOutput()
{
    // Outside the mixer lock: closing waits for the audio thread, which may be waiting for the lock.
    if (m_device != 0)
        sdl().CloseAudioDevice(m_device);
    const std::lock_guard lock(m_mixerLock);
    m_device = 0;
    m_format = {};
}

// Called with the mixer lock held, or on the user-interface thread, which alone changes m_device.
bool SdlAudioService::outputLost() const
{
    // SDL marks a device it has lost as stopped, and goes on calling the mixer at its pace.
    return m_device != 0 && sdl().GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

// Called with the mixer lock held. Each clip stays where it stopped, so its status tells how far
// it got.
void SdlAudioService::endSounding(AudioResult result)
{
    for (Clip* clip : m_sounding) {
        clip->sounding = false;
        if (clip->notify)
            QCoreApplication::postEvent(clip->notify, new ClipCompletedEvent(clip->handle, result));
    }
    m_sounding.clear();
}

// Called with the mixer lock held, when no clip is sounding: a lost output ended every clip in it.
void SdlAudioService::startMixer(const OutputFormat& format)
{
    Q_ASSERT(m_sounding.empty());
    m_format = format;
    m_mixedFrames = 0;
    m_scratch.assign(static_cast<std::size_t>(format.bufferFrames) * format.channels, 0.0f);
}

bool SdlAudioService::prepareStream(Clip& clip)
{
    if (clip.stream && clip.streamFormat.rate == m_format.rate &&
        clip.streamFormat.channels == m_format.channels)
        return true;
    if (!sdlLibrary())
        return false;
    SDL_AudioStream* stream =
        sdl().NewAudioStream(clip.format, static_cast<Uint8>(clip.channels), clip.rate, AUDIO_F32SYS,
                             static_cast<Uint8>(m_format.channels), m_format.rate);
    if (!stream)
        return false;
    if (clip.stream) {
        clip.playedFrames = clip.playedFrames * m_format.rate / std::max(clip.streamFormat.rate, 1);
        sdl().FreeAudioStream(clip.stream);
    }
    clip.stream = stream;
    clip.streamFormat = m_format;
    return true;
}

void SdlAudioService::outputCallback(void* self, std::uint8_t* stream, int length)
{
    auto& service = *static_cast<SdlAudioService*>(self);
    const std::lock_guard lock(service.m_mixerLock);
    if (service.outputLost()) {
        service.endSounding(AudioResult::OutputUnavailable);
        std::fill_n(stream, length, std::uint8_t{0}); // float silence
        return;
    }
    service.mixFrames(reinterpret_cast<float*>(stream),
                      length / (service.m_format.channels * static_cast<int>(sizeof(float))));
}

// Called with the mixer lock held, by the device's callback and by render.
void SdlAudioService::mixFrames(float* out, int frames)
{
    while (frames > 0) {
        const int part = std::min(frames, m_format.bufferFrames);
        mix(out, part);
        out += static_cast<std::ptrdiff_t>(part) * m_format.channels;
        frames -= part;
    }
}

void SdlAudioService::mix(float* out, int frames)
{
    const std::size_t samples = static_cast<std::size_t>(frames) * m_format.channels;
    std::fill_n(out, samples, 0.0f);
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < m_sounding.size();) {
        Clip& clip = *m_sounding[i];
        const int got = pull(clip, m_scratch.data(), frames);
        if (got > 0 && !clip.mixStart)
            clip.mixStart = MixStart{now, m_mixedFrames};
        const std::size_t gotSamples = static_cast<std::size_t>(got) * m_format.channels;
        for (std::size_t k = 0; k < gotSamples; ++k)
            out[k] += m_scratch[k];
        clip.playedFrames += got;
        if (got < frames && clip.decoderDone && sdl().AudioStreamAvailable(clip.stream) == 0) {
            clip.atEnd = true;
            clip.sounding = false;
            clip.lengthFrames = clip.decodedFrames;
            // Posted under the mixer lock: close takes the clip out under the same lock, so the
            // object named by notify is still alive here.
            if (clip.notify) {
                const auto result = clip.decoderFailed ? AudioResult::NotMp3 : AudioResult::Ok;
                QCoreApplication::postEvent(clip.notify, new ClipCompletedEvent(clip.handle, result));
            }
            m_sounding.erase(m_sounding.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    for (std::size_t k = 0; k < samples; ++k)
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
    m_mixedFrames += frames;
}

int SdlAudioService::pull(Clip& clip, float* out, int frames)
{
    const int frameBytes = m_format.channels * static_cast<int>(sizeof(float));
    const int wanted = frames * frameBytes;
    for (int i = 0;
         i < kMaxDecodeChunksPerPull && !clip.decoderDone && sdl().AudioStreamAvailable(clip.stream) < wanted;
         ++i) {
        decodeChunk(clip);
    }
    const int got = sdl().AudioStreamGet(clip.stream, out, wanted);
    return got > 0 ? got / frameBytes : 0;
}

void SdlAudioService::decodeChunk(Clip& clip)
{
    if (!clip.decoder) {
        const std::size_t count = std::min(kSoundChunkFrames, clip.sound.size() - clip.soundRead);
        if (count > 0) {
            sdl().AudioStreamPut(clip.stream, clip.sound.data() + clip.soundRead,
                                 static_cast<int>(count * sizeof(float)));
            clip.soundRead += count;
            clip.decodedFrames += static_cast<std::int64_t>(count);
        }
        if (clip.soundRead == clip.sound.size()) {
            clip.decoderDone = true;
            sdl().AudioStreamFlush(clip.stream);
        }
        return;
    }
    std::size_t done = 0;
    const int result = mpg123_read(clip.decoder, m_decodeBuffer.data(), m_decodeBuffer.size(), &done);
    if (done > 0) {
        sdl().AudioStreamPut(clip.stream, m_decodeBuffer.data(), static_cast<int>(done));
        clip.decodedFrames += static_cast<std::int64_t>(done) / clip.frameBytes;
    }
    if (result == MPG123_OK)
        return;
    // The clip's stream has one format, so a file whose rate or channels change part-way (clips
    // joined end to end) ends at the change. Holding libmpg123 to one format instead would make it
    // resample, and its resampler's set-up walks every frame a header claims: seconds for a few
    // crafted bytes.
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (result == MPG123_NEW_FORMAT &&
        mpg123_getformat(clip.decoder, &rate, &channels, &encoding) == MPG123_OK && rate == clip.rate &&
        channels == clip.channels)
        return;
    // A damaged frame that libmpg123 cannot step over ends the clip where it is.
    clip.decoderFailed = result != MPG123_DONE && result != MPG123_NEW_FORMAT;
    clip.decoderDone = true;
    sdl().AudioStreamFlush(clip.stream);
}

SdlAudioService::Clip* SdlAudioService::find(ClipHandle handle) const
{
    const auto it = m_clips.find(handle);
    return it == m_clips.end() ? nullptr : it->second.get();
}

} // namespace saboq
