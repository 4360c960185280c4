// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a clip file holds, told from its first bytes, and the walk over its MPEG audio frames that
// the content checker makes, fed arbitrary bytes. Both end; the content read through a file is the
// content read from memory; the frames and the bytes that are no frame fit in the audio's bytes.
#include "fuzzsupport.h"
#include "media/audio/mpegstream.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>

using saboq::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const saboq::ClipContent content =
        saboq::clipContentOf([&bytes](std::int64_t offset, char* into, std::int64_t count) -> std::int64_t {
            if (offset < 0 || offset >= bytes.size())
                return 0;
            const std::int64_t n = std::min<std::int64_t>(count, bytes.size() - offset);
            std::memcpy(into, bytes.data() + offset, std::size_t(n));
            return n;
        });
    const QString path = saboq::fuzz::scratch().write("clip.mp3", data, size);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("cannot open the scratch clip"));
    const saboq::ClipContent fromFile = saboq::clipContentOf(fd);
    ::close(fd);
    if (fromFile != content)
        fail(QStringLiteral("the file says %1, the bytes %2").arg(int(fromFile)).arg(int(content)));
    saboq::fuzz::noteExactOutcome(1, std::uint64_t(content));

    const saboq::MpegStream stream = saboq::scanMpegStream(bytes);
    // The shortest frame is 24 bytes (MPEG 2.5 layer III at 8 kbit/s and 12 kHz).
    if (stream.frames < 0 || stream.strayBytes < 0 || stream.audioBytes < 0 ||
        stream.audioBytes > bytes.size() || stream.frames * 24 + stream.strayBytes > stream.audioBytes ||
        !std::isfinite(stream.seconds()) || (stream.frames > 0 && stream.sampleRate == 0))
        fail(QStringLiteral("%1 frames and %2 stray bytes in %3 bytes of audio of %4")
                 .arg(stream.frames)
                 .arg(stream.strayBytes)
                 .arg(stream.audioBytes)
                 .arg(bytes.size()));
    saboq::fuzz::noteOutcome(2, std::uint64_t(stream.frames));
    saboq::fuzz::noteOutcome(3, std::uint64_t(stream.strayBytes));
    saboq::fuzz::noteExactOutcome(4, std::uint64_t(stream.lastFrameCut) |
                                         std::uint64_t(stream.headerFrames.has_value()) << 1);
    return 0;
}
