// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The voice trim fed arbitrary floats, NaN and infinities among them, at a rate taken from the
// input's first bytes. It ends (a loop that stands still is libFuzzer's timeout), finds a span
// inside the recording, and finds the same as where every sample that is no number is silence.
#include "fuzzsupport.h"
#include "media/audio/voicetrim.h"

#include <cmath>
#include <cstring>
#include <vector>

using saboq::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // 100 to 102 500 samples a second, so frames are 1 to 1025 samples long.
    const int rate = 100 * (1 + ((data[0] | data[1] << 8) & 1023));
    std::vector<float> samples((size - 2) / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), data + 2, samples.size() * sizeof(float));
    const std::optional<saboq::VoiceSpan> span = saboq::findVoice(samples.data(), samples.size(), rate);
    if (span && (span->begin >= span->end || span->end > samples.size()))
        fail(QStringLiteral("a span [%1, %2) in %3 samples")
                 .arg(span->begin)
                 .arg(span->end)
                 .arg(samples.size()));
    bool anyNotFinite = false;
    for (float& s : samples) {
        if (!std::isfinite(s)) {
            s = 0.0f;
            anyNotFinite = true;
        }
    }
    if (anyNotFinite) {
        const std::optional<saboq::VoiceSpan> silent = saboq::findVoice(samples.data(), samples.size(), rate);
        if (span.has_value() != silent.has_value() ||
            (span && (span->begin != silent->begin || span->end != silent->end)))
            fail(QStringLiteral("samples that are no number were not silence"));
    }
    saboq::fuzz::noteOutcome(1, span ? span->end - span->begin : 0);
    return 0;
}
