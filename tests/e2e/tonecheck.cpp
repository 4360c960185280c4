// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// saboq-tonecheck [--rate HZ] [--channels N] [--timeline] --tones F,F,... RECORDING [FROM [TO]]
// Says which of the given pure tones sound in a recording of SDL's disk driver (interleaved 32-bit
// floats, native byte order) between the byte offsets FROM and TO, so a script can take the size of
// the growing recording at a moment of its run and ask later what sounded after it. Prints one line:
// the sounds in the order heard, a change of sound starting a new word; each word is a tone's
// frequency, tones sounding together joined by "+", or "other" for sound that is none of the
// tones. An empty line is silence. With --timeline, one line per stretch instead, silence
// included: start and end in seconds from the start of the recording, then the sound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// 40 ms windows, 20 ms apart: tones 150 Hz apart stay apart (the Hann main lobe is 50 Hz wide on
// each side) and a 0.4 s clip fills many windows.
constexpr double kWindowSeconds = 0.04;
constexpr double kHopSeconds = 0.02;
// A window is silent below this peak; a tone sounds in it above this amplitude. The test tones have
// an amplitude of 0.4, and a tone that fills only part of a window shows a smaller one.
constexpr double kSilentPeak = 0.01;
constexpr double kTonePresent = 0.1;
// Shorter stretches are the edges of a sound that lie across a window, not sounds of their own.
constexpr int kShortestStretch = 3;

// Amplitude of a frequency over samples, by a Hann-windowed Goertzel filter.
double level(const float* samples, std::size_t count, double frequency, int rate)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(count - 1));
        const double current = window * samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 4.0 * std::sqrt(std::max(power, 0.0)) / double(count);
}

struct Stretch
{
    std::size_t firstWindow = 0;
    std::size_t windows = 0;
    std::string sound; // empty: silence
};

std::string classify(const float* samples, std::size_t count, const std::vector<double>& tones, int rate)
{
    double peak = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, double(std::abs(samples[i])));
    if (peak < kSilentPeak)
        return {};
    std::string sound;
    for (double tone : tones) {
        if (level(samples, count, tone, rate) >= kTonePresent) {
            if (!sound.empty())
                sound += '+';
            char text[32];
            std::snprintf(text, sizeof text, "%g", tone);
            sound += text;
        }
    }
    return sound.empty() ? std::string("other") : sound;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: saboq-tonecheck [--rate HZ] [--channels N] [--timeline] --tones F,F,... "
                         "RECORDING [FROM [TO]]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    int rate = 44100;
    int channels = 2;
    bool timeline = false;
    std::vector<double> tones;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--rate" || arg == "--channels" || arg == "--tones") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--rate")
                rate = std::atoi(value.c_str());
            else if (arg == "--channels")
                channels = std::atoi(value.c_str());
            else
                for (std::size_t at = 0; at < value.size();) {
                    const std::size_t comma = std::min(value.find(',', at), value.size());
                    tones.push_back(std::atof(value.substr(at, comma - at).c_str()));
                    at = comma + 1;
                }
        } else if (arg == "--timeline") {
            timeline = true;
        } else if (!arg.empty() && arg[0] == '-') {
            usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (rate <= 0 || channels <= 0 || tones.empty() || positional.empty() || positional.size() > 3)
        usage();

    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(positional[0], error);
    std::ifstream file(positional[0], std::ios::binary);
    if (error || !file) {
        std::fprintf(stderr, "saboq-tonecheck: cannot read %s\n", positional[0].c_str());
        return 1;
    }
    const std::size_t frameBytes = sizeof(float) * std::size_t(channels);
    const std::size_t totalFrames = fileBytes / frameBytes;
    const auto frameAt = [&](std::size_t index) {
        const std::uintmax_t offset =
            positional.size() > index ? std::strtoull(positional[index].c_str(), nullptr, 10) : fileBytes;
        return std::size_t(std::min<std::uintmax_t>(offset / frameBytes, totalFrames));
    };
    const std::size_t from = positional.size() > 1 ? frameAt(1) : 0;
    const std::size_t to = std::max(frameAt(2), from);

    std::vector<float> samples((to - from) * std::size_t(channels));
    file.seekg(std::streamoff(from * frameBytes));
    file.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    // One channel: the mean of the frame's channels.
    std::vector<float> mono(to - from);
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            sum += samples[frame * std::size_t(channels) + std::size_t(channel)];
        mono[frame] = sum / float(channels);
    }

    const auto window = std::size_t(std::lround(kWindowSeconds * rate));
    const auto hop = std::size_t(std::lround(kHopSeconds * rate));
    std::vector<Stretch> stretches;
    for (std::size_t start = 0, index = 0; start + window <= mono.size(); start += hop, ++index) {
        const std::string sound = classify(mono.data() + start, window, tones, rate);
        if (stretches.empty() || stretches.back().sound != sound)
            stretches.push_back({index, 0, sound});
        ++stretches.back().windows;
    }
    // Edges dropped, neighbours of the same sound joined again.
    std::vector<Stretch> heard;
    for (const Stretch& stretch : stretches) {
        if (stretch.windows < kShortestStretch)
            continue;
        if (!heard.empty() && heard.back().sound == stretch.sound)
            heard.back().windows = stretch.firstWindow + stretch.windows - heard.back().firstWindow;
        else
            heard.push_back(stretch);
    }

    std::string line;
    for (const Stretch& stretch : heard) {
        if (timeline) {
            // Each window stands for the hop around its middle, so that stretches meet.
            const auto edge = [&](std::size_t index) {
                return double(from + index * hop + (window - hop) / 2) / rate;
            };
            const double start = edge(stretch.firstWindow);
            const double end = edge(stretch.firstWindow + stretch.windows);
            std::printf("%.3f %.3f %s\n", start, end,
                        stretch.sound.empty() ? "silence" : stretch.sound.c_str());
        } else if (!stretch.sound.empty()) {
            line += (line.empty() ? "" : " ") + stretch.sound;
        }
    }
    if (!timeline)
        std::printf("%s\n", line.c_str());
    return 0;
}
