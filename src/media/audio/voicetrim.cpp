// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicetrim.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace saboq {

namespace {

constexpr int kFramesPerSecond = 100; // 10 ms frames
// The room alone: the first tenth of a second, before a learner can react to their own press.
constexpr std::size_t kFloorFrames = 10;
// Digital silence has no floor to speak of; below this nothing counts as sound.
constexpr double kLowestFloorDb = -75.0;
// Above the floor: where a voice is surely speaking, and how far down it may fade and still be it.
constexpr double kVoiceDb = 6.0;
constexpr double kHoldDb = 3.0;
// A rise shorter than this is a click (the mouse button itself), not a voice.
constexpr std::size_t kShortestVoiceFrames = 4;
// Kept on either side of the voice, so its first and last sounds are whole.
constexpr std::size_t kMarginFrames = 1;

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

std::optional<VoiceSpan> findVoice(const float* samples, std::size_t count, int rate)
{
    const std::size_t frameLength = std::max(rate / kFramesPerSecond, 1);
    const std::size_t frames = count / frameLength;
    if (rate <= 0 || frames < kShortestVoiceFrames)
        return std::nullopt;
    std::vector<double> level(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double power = 0.0;
        for (std::size_t i = f * frameLength; i < (f + 1) * frameLength; ++i)
            power += double(samples[i]) * samples[i];
        level[f] = 10.0 * std::log10(power / double(frameLength) + 1e-20);
    }
    // The median of the first moments leaves out the press's click; a learner who speaks at once
    // still leaves quieter frames later, which the lowest tenth finds.
    const std::vector<double> first(level.begin(),
                                    level.begin() + std::ptrdiff_t(std::min(kFloorFrames, frames)));
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    const double floor = std::max(std::min(median(first), sorted[frames / 10]), kLowestFloorDb);
    const double voice = floor + kVoiceDb;
    const double hold = floor + kHoldDb;

    std::size_t begin = frames;
    std::size_t end = 0;
    for (std::size_t f = 0; f < frames;) {
        if (level[f] <= voice) {
            ++f;
            continue;
        }
        std::size_t run = f;
        while (run < frames && level[run] > voice)
            ++run;
        if (run - f >= kShortestVoiceFrames) {
            begin = std::min(begin, f);
            end = run;
        }
        f = run;
    }
    if (begin >= end)
        return std::nullopt;
    while (begin > 0 && level[begin - 1] > hold)
        --begin;
    while (end < frames && level[end] > hold)
        ++end;
    begin = begin > kMarginFrames ? begin - kMarginFrames : 0;
    end = std::min(end + kMarginFrames, frames);
    return VoiceSpan{begin * frameLength, std::min(end * frameLength, count)};
}

} // namespace saboq
