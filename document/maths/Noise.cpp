/*
 * Produces repeatable noise by hashing lattice indices and blending the results between
 * neighbouring points. ValueNoise1D blends two hashed values per octave; PerlinNoise2D sums
 * SmoothNoise2D, which blends four points that are each averaged with their neighbours. No state
 * is kept, so equal arguments give equal noise. Indices are unsigned throughout, so stepping past
 * either end wraps.
 */
#include "document/maths/Noise.h"

#include <cmath>

namespace
{
constexpr double kNoisePi = 3.1415927;
constexpr uint32_t kRowStride = 57;

// Truncates toward zero and wraps into the lattice's 32-bit index space. Converting a double
// outside the int32 range straight to an integer is undefined, and far-away coordinates
// (large octaves, long-running clocks) do reach it.
uint32_t LatticeIndex(double truncated)
{
    // fmod of an infinity is NaN, and converting that to an integer is undefined.
    if (!std::isfinite(truncated))
        return 0;
    const double wrapped = std::fmod(truncated, 4294967296.0);
    // Negative values wrap as two's complement does: -1 becomes 4294967295, whose successor is 0,
    // so lattice points stay neighbours across zero.
    const double positive = wrapped < 0.0 ? wrapped + 4294967296.0 : wrapped;
    return static_cast<uint32_t>(positive);
}

// The lattice values around m, weighted 1/16 at the diagonals, 1/8 at the sides and 1/4 at m.
double SmoothedLattice(uint32_t m)
{
    const double corners = LatticeNoise(m - kRowStride - 1) + LatticeNoise(m - kRowStride + 1) +
                           LatticeNoise(m + kRowStride - 1) + LatticeNoise(m + kRowStride + 1);
    const double sides = LatticeNoise(m - kRowStride) + LatticeNoise(m - 1) + LatticeNoise(m + 1) +
                         LatticeNoise(m + kRowStride);
    // The weights add up to 1 (4/16 + 4/8 + 1/4), so smoothing keeps the range of the lattice
    // values.
    return corners / 16.0 + sides / 8.0 + LatticeNoise(m) / 4.0;
}

double SmoothStep(double t)
{
    // Runs from 0 to 1 with zero slope at both ends. The results for t and 1 - t add up to 1,
    // which makes them usable as a pair of blend weights.
    return 3.0 * t * t - 2.0 * t * t * t;
}
} // namespace

double LatticeNoise(uint32_t n)
{
    const uint32_t k = n ^ (n << 13);
    // The mask keeps 31 bits, so h / 2^30 stays below 2 and the result above -1. For n = 0, h is
    // 1376312589 and the result about -0.28.
    const uint32_t h = (k * (k * k * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
    return 1.0 - h * (1.0 / 1073741824.0);
}

double ValueNoise1D(int32_t octaves, double x, double wavelength, double persistence)
{
    double total = 0.0;
    for (int32_t i = 0; i < octaves; ++i)
    {
        const double e = std::pow(2.0, i) * x / wavelength;
        const double f = std::trunc(e);
        const double t = e - f;
        // The cosine eases the blend: x = 3 with wavelength 2 gives e = 1.5 in octave 0, so
        // lattice values 1 and 2 each weigh about half.
        const double weight = (1.0 - std::cos(t * kNoisePi)) * 0.5;
        const uint32_t index = LatticeIndex(f);
        const double a0 = LatticeNoise(index);
        const double a1 = LatticeNoise(index + 1);
        total += std::pow(persistence, i) * (a0 * (1.0 - weight) + a1 * weight);
    }
    return total;
}

double PerlinNoise2D(const PerlinNoiseParams& params, double x, double y)
{
    double total = 0.0;
    double amplitude = 1.0;
    double frequency = params.frequency;
    const double seed = params.seed;
    for (int32_t i = 0; i < params.octaves; ++i)
    {
        // The seed is added after scaling, so it shifts every octave by the same number of lattice
        // steps.
        total += amplitude * SmoothNoise2D(frequency * y + seed, frequency * x + seed);
        amplitude *= params.persistence;
        frequency *= 2.0;
    }
    return total;
}

double SmoothNoise2D(double u, double v)
{
    const double fu = std::trunc(u);
    const double fv = std::trunc(v);
    const double tu = u - fu;
    const double tv = v - fv;
    // Rows lie 57 indices apart in a single line of values, so moving u by 57 reaches the same
    // value as moving v by 1.
    const uint32_t n = LatticeIndex(fu) + kRowStride * LatticeIndex(fv);
    const double upperU = SmoothStep(tu);
    const double lowerU = SmoothStep(1.0 - tu);
    const double upperV = SmoothStep(tv);
    const double lowerV = SmoothStep(1.0 - tv);
    // Each of the four points reads nine lattice values, 36 hashes per call. For tu = 0.25 the
    // weights in u are 0.84375 and 0.15625.
    return (SmoothedLattice(n) * lowerU + SmoothedLattice(n + 1) * upperU) * lowerV +
           (SmoothedLattice(n + kRowStride) * lowerU +
            SmoothedLattice(n + kRowStride + 1) * upperU) *
               upperV;
}
