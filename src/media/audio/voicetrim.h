// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

namespace saboq {

// Where a voice begins and ends in a recording, as sample indices: [begin, end).
struct VoiceSpan
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Finds the voice in a recording of one channel that begins with a moment of the room alone (the
// learner presses, then speaks). The room's noise floor is taken from the first moments; the
// voice is where the energy of short frames rises well above it, and it reaches out on either
// side for as long as the energy stays above a lower threshold (hysteresis), so soft onsets and
// fading ends are kept. Before it, an onset softer still, a few decibels under the noise (the hiss
// of a consonant at a poor signal-to-noise ratio), is found where the frames' power, summed back
// from the voice, first rose above the noise's. Pauses inside the voice stay in it. Nothing when no
// voice rises above the floor.
std::optional<VoiceSpan> findVoice(const float* samples, std::size_t count, int rate);

} // namespace saboq
