// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace saboq::assetgen {

namespace {
// Turns integers into repeatable pseudo-random numbers and builds smooth noise from them. Hashes
// at whole-number lattice points are blended into value noise, and octaves of that are summed into
// fractal noise. These functions keep no state, so a result depends on the arguments alone, while
// a sequence advances its own state with each number drawn.
std::uint32_t mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

double unit(std::uint32_t h)
{
    // The top 24 bits give at most 16777215 / 16777216, so 1 is not reached.
    return (h >> 8) * (1.0 / 16777216.0);
}
} // namespace

double hash01(int x, int y, int seed)
{
    const std::uint32_t h =
        mix(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^
            mix(static_cast<std::uint32_t>(y) * 0x85EBCA77U ^ mix(static_cast<std::uint32_t>(seed))));
    return unit(h);
}

double valueNoise(double x, double y, int seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    // Easing the fractions gives the blend zero slope at lattice points, which hides creases
    // between cells.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double fractalNoise(double x, double y, int octaves, int seed)
{
    double sum = 0, norm = 0, amplitude = 1, frequency = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x * frequency, y * frequency, seed + 101 * o);
        norm += amplitude;
        amplitude *= 0.5;
        // Not exactly 2, so that the octaves' lattices do not line up into visible seams.
        frequency *= 2.03;
    }
    // Needs at least one octave; with none this would be 0 / 0.
    return sum / norm;
}

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Sequence::next()
{
    m_state = m_state * 1664525U + 1013904223U;
    return unit(mix(m_state));
}

} // namespace saboq::assetgen
