// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <functional>
#include <optional>

namespace saboq {

// What a clip file holds, as its first bytes say. The MPEG decoder resyncs on anything that looks
// like a frame header, so a WAV file's samples would sound as noise: what is surely no MPEG audio
// is refused before it is decoded.
enum class ClipContent
{
    Mpeg, // MPEG audio, or bytes that say nothing else: for the decoder to judge
    Wav,  // RIFF/WAVE holding anything but MPEG audio
    Ogg,
    Flac,
    TagOnly, // an ID3v2 tag and nothing after it
};

// Reads up to count bytes at offset into into, returning how many it read (0 at the end, or on an
// error).
using ClipReader = std::function<std::int64_t(std::int64_t offset, char* into, std::int64_t count)>;

// The content of a clip read through read: its first bytes and, after ID3v2 tags, what follows.
ClipContent clipContentOf(const ClipReader& read);
// The same, of a file open for reading (by offset; its position is not moved).
ClipContent clipContentOf(int descriptor);

// The MPEG audio frames of a whole clip file, walked one after the other from the first after its
// ID3v2 tags, as a decoder reads them (over bytes that are no frame to the next two frames that
// agree), up to its ID3v1 or APE tag at the end.
struct MpegStream
{
    std::int64_t frames = 0;     // audio frames, not counting one holding an encoder's header
    std::int64_t audioBytes = 0; // from the first frame to the end, tags at the end left out
    std::int64_t strayBytes = 0; // bytes among and after the frames that are no frame
    bool lastFrameCut = false;   // the file ends inside a frame
    int sampleRate = 0;          // of the first frame; 0 when there is none
    int samplesPerFrame = 0;
    int bitrate = 0;                          // of the first frame, in kbit/s
    bool sameBitrate = true;                  // every frame has the first's (a CBR stream)
    std::optional<std::int64_t> headerFrames; // the count a Xing, Info or VBRI header gives

    double seconds() const { return sampleRate > 0 ? double(frames) * samplesPerFrame / sampleRate : 0.0; }
};

MpegStream scanMpegStream(QByteArrayView bytes);

} // namespace saboq
