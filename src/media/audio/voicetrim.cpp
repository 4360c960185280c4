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
constexpr double kHoldDb = 1.5;
// A fading voice dips under the hold threshold now and then; dips this short do not end it.
constexpr std::size_t kLongestDipFrames = 3;
// A rise shorter than this is a click (the mouse button itself), not a voice.
constexpr std::size_t kShortestVoiceFrames = 4;
// Kept after the voice, a frame, so a fading end is whole. None before: the search for a soft onset
// already reaches under the noise, and every frame kept before the voice is heard as delay after the
// release.
constexpr std::size_t kMarginBeforeFrames = 0;
constexpr std::size_t kMarginAfterFrames = 1;
// A soft onset is sought this far before the first sure frame (a fading end this far after the
// last), and counts where frames exceed the noise's power by more than this fraction of it on
// average (a sound about 8 dB under the noise), each by at most the largest rise (3 dB over it).
constexpr std::size_t kLongestOnsetFrames = 30;
constexpr double kOnsetDrift = 0.15;
constexpr double kLargestRise = 1.0;
constexpr double kSureRise = 0.3;
const double kLowestFloorPower = std::pow(10.0, kLowestFloorDb / 10.0);
// Emphasis of the highs: the hiss of s, sh, th and h lies there, and a room's noise mostly not.
constexpr double kEmphasis = 0.95;

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A sample as a level is taken of it: one that is no number (NaN, infinite), which no microphone
// hears, is silence. 0 * inf is NaN, and a NaN level compares false with every threshold.
double heard(float sample)
{
    return std::isfinite(sample) ? double(sample) : 0.0;
}

// The mean power of each frame, of the samples as they are or with their highs emphasised.
std::vector<double> framePower(const float* samples, std::size_t frames, std::size_t frameLength,
                               double emphasis)
{
    std::vector<double> power(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (std::size_t i = f * frameLength; i < (f + 1) * frameLength; ++i) {
            const double filtered = heard(samples[i]) - (i > 0 ? emphasis * heard(samples[i - 1]) : 0.0);
            sum += filtered * filtered;
        }
        power[f] = sum / double(frameLength);
    }
    return power;
}

// How far each frame's smoothed level lies above the recording's noise floor, in decibels.
std::vector<double> aboveFloor(const std::vector<double>& power)
{
    const std::size_t frames = power.size();
    // Over this frame and the one before: steadier against the noise's own ups and downs, so
    // thresholds can lie close above it, and rising no earlier than the voice does.
    std::vector<double> level(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t from = f > 0 ? f - 1 : 0;
        const std::size_t to = f + 1;
        double sum = 0.0;
        for (std::size_t k = from; k < to; ++k)
            sum += power[k];
        level[f] = 10.0 * std::log10(sum / double(to - from) + 1e-20);
    }
    // The median of the first moments leaves out the press's click; a learner who speaks at once
    // still leaves quieter frames later, which the lowest tenth finds.
    const std::vector<double> first(level.begin(),
                                    level.begin() + std::ptrdiff_t(std::min(kFloorFrames, frames)));
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    const double floor = std::max(std::min(median(first), sorted[frames / 10]), kLowestFloorDb);
    for (double& l : level)
        l -= floor;
    return level;
}

// The median power of the frames outside [begin, end): the room's noise, once the voice is known; 0
// when too few frames are left to tell.
double noiseOutside(const std::vector<double>& power, std::size_t begin, std::size_t end)
{
    std::vector<double> outside(power.begin(), power.begin() + std::ptrdiff_t(begin));
    outside.insert(outside.end(), power.begin() + std::ptrdiff_t(end), power.end());
    return outside.size() >= kFloorFrames ? median(std::move(outside)) : 0.0;
}

// Where a soft onset (the hiss of a consonant, a breathy voice) rises out of the noise before the
// first sure frame, by a cumulative sum backwards of how far each frame's power exceeds the noise's,
// less a small drift: over the noise the sum sinks, over a voice even a few decibels under the
// noise it climbs, and it peaks where the voice begins. Steadier than any one frame's level, so it
// reaches lower; it never looks further back than kLongestOnsetFrames. A frame counts for no more
// than kLargestRise, so a click shortly before the voice does not pull the onset back to it.
// Before begin, where the level already holds, the sum must climb by kSureRise more: a frame or two
// of the noise's own ups and downs is no onset, and every frame kept before the voice is delay.
std::size_t risesFrom(std::size_t sure, std::size_t begin, const std::vector<double>& power, double noise)
{
    if (noise <= kLowestFloorPower)
        return begin;
    double sum = 0.0;
    double held = 0.0; // the sum's peak from the sure frame back to begin
    double best = kSureRise;
    std::size_t onset = begin;
    const std::size_t earliest = sure > kLongestOnsetFrames ? sure - kLongestOnsetFrames : 0;
    for (std::size_t f = sure; f > earliest; --f) {
        sum += std::min(power[f - 1] / noise - 1.0, kLargestRise) - kOnsetDrift;
        if (f - 1 >= begin) {
            held = std::max(held, sum);
            best = held + kSureRise;
        } else if (sum > best) {
            best = sum;
            onset = f - 1;
        }
    }
    return onset;
}

// The same forwards from the end of the sure frames, sure, past end, where the level holds no more:
// where a fading voice sinks into the noise.
std::size_t fadesTo(std::size_t sure, std::size_t end, const std::vector<double>& power, double noise)
{
    if (noise <= kLowestFloorPower)
        return end;
    double sum = 0.0;
    double held = 0.0;
    double best = kSureRise;
    std::size_t fade = end;
    const std::size_t latest = std::min(sure + kLongestOnsetFrames, power.size());
    for (std::size_t f = sure; f < latest; ++f) {
        sum += std::min(power[f] / noise - 1.0, kLargestRise) - kOnsetDrift;
        if (f < end) {
            held = std::max(held, sum);
            best = held + kSureRise;
        } else if (sum > best) {
            best = sum;
            fade = f + 1;
        }
    }
    return fade;
}

// The earlier of the onsets in the plain power and in the highs, each against its own noise: the
// median power of the frames outside the voice found so far, [begin, end).
std::size_t onsetBefore(std::size_t sure, std::size_t begin, std::size_t end,
                        const std::vector<double>& plainPower, const std::vector<double>& hissPower)
{
    return std::min(risesFrom(sure, begin, plainPower, noiseOutside(plainPower, begin, end)),
                    risesFrom(sure, begin, hissPower, noiseOutside(hissPower, begin, end)));
}

} // namespace

std::optional<VoiceSpan> findVoice(const float* samples, std::size_t count, int rate)
{
    const std::size_t frameLength = std::max(rate / kFramesPerSecond, 1);
    const std::size_t frames = count / frameLength;
    if (rate <= 0 || frames < kShortestVoiceFrames)
        return std::nullopt;
    // Voiced sounds stand out in the plain level, the hiss of s, sh, th and h in the emphasised
    // one, where a room's hum is weak: a frame counts by whichever rises more.
    const std::vector<double> plainPower = framePower(samples, frames, frameLength, 0.0);
    const std::vector<double> hissPower = framePower(samples, frames, frameLength, kEmphasis);
    std::vector<double> level = aboveFloor(plainPower);
    const std::vector<double> hiss = aboveFloor(hissPower);
    for (std::size_t f = 0; f < frames; ++f)
        level[f] = std::max(level[f], hiss[f]);
    const double voice = kVoiceDb;
    const double hold = kHoldDb;

    std::size_t begin = frames;
    std::size_t end = 0;
    for (std::size_t f = 0; f < frames;) {
        if (!(level[f] > voice)) {
            ++f;
            continue;
        }
        std::size_t run = f + 1;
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
    const std::size_t sureBegin = begin;
    const std::size_t sureEnd = end;
    // Out from the voice while the level holds, over dips no longer than kLongestDipFrames.
    for (std::size_t f = begin, dip = 0; f > 0 && dip <= kLongestDipFrames; --f) {
        dip = level[f - 1] > hold ? 0 : dip + 1;
        if (dip == 0)
            begin = f - 1;
    }
    for (std::size_t f = end, dip = 0; f < frames && dip <= kLongestDipFrames; ++f) {
        dip = level[f] > hold ? 0 : dip + 1;
        if (dip == 0)
            end = f + 1;
    }
    // Further back where a softer onset rises out of the noise than the hold threshold can tell.
    begin = std::min(begin, onsetBefore(sureBegin, begin, end, plainPower, hissPower));
    end = std::max({end, fadesTo(sureEnd, end, plainPower, noiseOutside(plainPower, begin, end)),
                    fadesTo(sureEnd, end, hissPower, noiseOutside(hissPower, begin, end))});
    begin = begin > kMarginBeforeFrames ? begin - kMarginBeforeFrames : 0;
    end = std::min(end + kMarginAfterFrames, frames);
    return VoiceSpan{begin * frameLength, std::min(end * frameLength, count)};
}

} // namespace saboq
