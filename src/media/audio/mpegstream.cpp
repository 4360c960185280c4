// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpegstream.h"

#include <QByteArray>
#include <array>
#include <unistd.h>

namespace saboq {

namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView magic, qsizetype at = 0)
{
    return at >= 0 && bytes.size() >= at + magic.size() && bytes.sliced(at, magic.size()) == magic;
}

std::uint32_t byteAt(QByteArrayView bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t bigEndian32(QByteArrayView bytes, qsizetype at)
{
    return byteAt(bytes, at) << 24 | byteAt(bytes, at + 1) << 16 | byteAt(bytes, at + 2) << 8 |
           byteAt(bytes, at + 3);
}

std::uint32_t littleEndian32(QByteArrayView bytes, qsizetype at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8 | byteAt(bytes, at + 2) << 16 |
           byteAt(bytes, at + 3) << 24;
}

// The length of the ID3v2 tag at the start of bytes (its ten bytes of header, the tag and a footer),
// or nothing when they begin with none.
std::optional<std::int64_t> id3v2Length(QByteArrayView bytes)
{
    if (!startsWith(bytes, "ID3") || bytes.size() < 10 || byteAt(bytes, 3) == 0xFF ||
        byteAt(bytes, 4) == 0xFF)
        return std::nullopt;
    std::int64_t size = 0;
    for (qsizetype i = 6; i < 10; ++i) {
        if (byteAt(bytes, i) >= 0x80)
            return std::nullopt;
        size = size << 7 | byteAt(bytes, i);
    }
    const bool footer = (byteAt(bytes, 5) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

// The format of a RIFF/WAVE file's "fmt " chunk, found among its first chunks in head; 0 when none.
std::uint32_t waveFormat(QByteArrayView head)
{
    qsizetype at = 12;
    for (int chunk = 0; chunk < 16 && at + 10 <= head.size(); ++chunk) {
        const std::uint32_t size = littleEndian32(head, at + 4);
        if (startsWith(head, "fmt ", at))
            return byteAt(head, at + 8) | byteAt(head, at + 9) << 8;
        at += 8 + qsizetype(size) + (size & 1);
        if (size > std::uint32_t(head.size()))
            break;
    }
    return 0;
}

// What the bytes at the start of a clip, or after its tags, begin as.
std::optional<ClipContent> contentOfHead(QByteArrayView head)
{
    if (startsWith(head, "RIFF") && startsWith(head, "WAVE", 8)) {
        // MPEG audio in a WAVE wrapper (WAVE_FORMAT_MPEG, WAVE_FORMAT_MPEGLAYER3) is for the decoder.
        const std::uint32_t format = waveFormat(head);
        return format == 0x50 || format == 0x55 ? std::optional(ClipContent::Mpeg) : ClipContent::Wav;
    }
    if (startsWith(head, "OggS"))
        return ClipContent::Ogg;
    if (startsWith(head, "fLaC"))
        return ClipContent::Flac;
    return std::nullopt;
}

struct FrameHeader
{
    int version = 0; // 10 for MPEG 1, 20 for MPEG 2, 25 for MPEG 2.5
    int layer = 0;
    int bitrate = 0; // kbit/s
    int sampleRate = 0;
    int bytes = 0;
    int samples = 0;
    bool mono = false;
    bool crc = false;

    bool sameStream(const FrameHeader& other) const
    {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// The MPEG audio frame header at bytes[at], if a valid one (free-format frames, whose length no
// header gives, are none).
std::optional<FrameHeader> frameHeader(QByteArrayView bytes, qsizetype at)
{
    if (at + 4 > bytes.size() || byteAt(bytes, at) != 0xFF || (byteAt(bytes, at + 1) & 0xE0) != 0xE0)
        return std::nullopt;
    const std::uint32_t b1 = byteAt(bytes, at + 1), b2 = byteAt(bytes, at + 2), b3 = byteAt(bytes, at + 3);
    const std::uint32_t versionBits = (b1 >> 3) & 3, layerBits = (b1 >> 1) & 3;
    const std::uint32_t bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr std::array<std::array<int, 15>, 5> kBitrates{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG 2 and 2.5, II and III
    }};
    static constexpr std::array<int, 3> kRates{44100, 48000, 32000};
    FrameHeader h;
    h.version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
    h.layer = 4 - int(layerBits);
    const bool mpeg1 = h.version == 10;
    h.bitrate = kBitrates[mpeg1 ? std::size_t(h.layer - 1) : h.layer == 1 ? 3 : 4][bitrateIndex];
    h.sampleRate = kRates[rateIndex] / (mpeg1 ? 1 : h.version == 20 ? 2 : 4);
    const int padding = int((b2 >> 1) & 1);
    if (h.layer == 1) {
        h.bytes = (12000 * h.bitrate / h.sampleRate + padding) * 4;
        h.samples = 384;
    } else {
        const int perFrame = h.layer == 3 && !mpeg1 ? 72000 : 144000;
        h.bytes = perFrame * h.bitrate / h.sampleRate + padding;
        h.samples = h.layer == 3 && !mpeg1 ? 576 : 1152;
    }
    h.mono = (b3 >> 6) == 3;
    h.crc = (b1 & 1) == 0;
    return h;
}

// Whether a frame of the stream begins at bytes[at] and is followed by another of it, or by the end.
bool frameStartsAt(QByteArrayView bytes, qsizetype at, qsizetype end,
                   const std::optional<FrameHeader>& stream)
{
    const std::optional<FrameHeader> h = frameHeader(bytes, at);
    if (!h || (stream && !h->sameStream(*stream)))
        return false;
    const qsizetype next = at + h->bytes;
    if (next == end)
        return true;
    const std::optional<FrameHeader> following = next + 4 <= end ? frameHeader(bytes, next) : std::nullopt;
    return following && following->sameStream(*h);
}

// The frame count an encoder's header in the first frame gives (Xing or Info, after the side
// information; VBRI, 32 bytes after the header).
std::optional<std::int64_t> encoderHeaderFrames(QByteArrayView frame, const FrameHeader& h)
{
    const qsizetype sideInfo = h.version == 10 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    const qsizetype xing = 4 + (h.crc ? 2 : 0) + sideInfo;
    if ((startsWith(frame, "Xing", xing) || startsWith(frame, "Info", xing)) && frame.size() >= xing + 8) {
        if ((bigEndian32(frame, xing + 4) & 1) == 0 || frame.size() < xing + 12)
            return std::int64_t(-1); // a header with no count: the frame is still no audio
        return std::int64_t(bigEndian32(frame, xing + 8));
    }
    if (startsWith(frame, "VBRI", 36) && frame.size() >= 36 + 18)
        return std::int64_t(bigEndian32(frame, 36 + 14));
    return std::nullopt;
}

} // namespace

ClipContent clipContentOf(const ClipReader& read)
{
    constexpr std::int64_t kHead = 4096;
    QByteArray head(kHead, Qt::Uninitialized);
    std::int64_t at = 0;
    // An ID3v2 tag may be followed by another; what follows the last tells.
    for (int tags = 0; tags < 16; ++tags) {
        const std::int64_t count = read(at, head.data(), kHead);
        const QByteArrayView bytes(head.constData(), qsizetype(std::max<std::int64_t>(count, 0)));
        if (tags > 0 && bytes.isEmpty())
            return ClipContent::TagOnly;
        if (const std::optional<ClipContent> content = contentOfHead(bytes))
            return *content;
        const std::optional<std::int64_t> tag = id3v2Length(bytes);
        if (!tag)
            return ClipContent::Mpeg;
        at += *tag;
    }
    return ClipContent::Mpeg;
}

ClipContent clipContentOf(int descriptor)
{
    return clipContentOf([descriptor](std::int64_t offset, char* into, std::int64_t count) -> std::int64_t {
        std::int64_t done = 0;
        while (done < count) {
            const ssize_t n =
                ::pread(descriptor, into + done, std::size_t(count - done), off_t(offset + done));
            if (n <= 0)
                break;
            done += n;
        }
        return done;
    });
}

MpegStream scanMpegStream(QByteArrayView bytes)
{
    MpegStream stream;
    qsizetype at = 0;
    for (int tags = 0; tags < 16; ++tags) {
        const std::optional<std::int64_t> tag = id3v2Length(bytes.sliced(at));
        if (!tag)
            break;
        at += qsizetype(std::min<std::int64_t>(*tag, bytes.size() - at));
    }
    // Tags at the end: ID3v1 (128 bytes), then an APE tag before it or alone.
    qsizetype end = bytes.size();
    if (end - at >= 128 && startsWith(bytes, "TAG", end - 128))
        end -= 128;
    if (end - at >= 32 && startsWith(bytes, "APETAGEX", end - 32)) {
        const std::int64_t size = littleEndian32(bytes, end - 32 + 12);
        const bool header = (littleEndian32(bytes, end - 32 + 20) & 0x80000000u) != 0;
        end -= qsizetype(std::min<std::int64_t>(size + (header ? 32 : 0), end - at));
    }

    std::optional<FrameHeader> first;
    while (at < end && !frameStartsAt(bytes, at, end, first))
        ++at;
    const qsizetype audioStart = at;
    while (at < end) {
        const std::optional<FrameHeader> h = frameHeader(bytes, at);
        if (!h || (first && !h->sameStream(*first))) {
            // Over what is no frame, as a decoder resyncs: to the next frame followed by another.
            qsizetype next = at + 1;
            while (next < end && !frameStartsAt(bytes, next, end, first))
                ++next;
            // A header cut at the end is a frame cut.
            if (next == end && end - at < 4 && byteAt(bytes, at) == 0xFF && first)
                stream.lastFrameCut = true;
            else
                stream.strayBytes += next - at;
            at = next;
            continue;
        }
        if (at + h->bytes > end) {
            stream.lastFrameCut = true;
            break;
        }
        if (!first) {
            first = h;
            stream.sampleRate = h->sampleRate;
            stream.samplesPerFrame = h->samples;
            stream.bitrate = h->bitrate;
            if (const std::optional<std::int64_t> count =
                    encoderHeaderFrames(bytes.sliced(at, h->bytes), *h)) {
                if (*count >= 0)
                    stream.headerFrames = count;
                at += h->bytes;
                continue;
            }
        }
        stream.sameBitrate = stream.sameBitrate && h->bitrate == stream.bitrate;
        ++stream.frames;
        at += h->bytes;
    }
    stream.audioBytes = end - audioStart;
    return stream;
}

} // namespace saboq
