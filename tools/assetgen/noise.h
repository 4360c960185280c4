// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace saboq::assetgen {

// Hash-based randomness, so that every run draws exactly the same pictures on every machine
// (the standard library's distributions may differ from one library version to another).
double hash01(int x, int y, int seed);

// Smooth value noise in [0, 1].
double valueNoise(double x, double y, int seed);

// Octaves of value noise, each twice as fine and half as strong, normalised to [0, 1].
double fractalNoise(double x, double y, int octaves, int seed);

double smoothstep(double edge0, double edge1, double x);

// A seeded stream of numbers in [0, 1) for scattering things (windows, ripples, rain).
class Sequence final
{
public:
    explicit Sequence(std::uint32_t seed) : m_state(seed) {}
    double next();
    double range(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint32_t m_state;
};

} // namespace saboq::assetgen
