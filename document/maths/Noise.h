// Lattice noise for the particle routines and effects: a one-dimensional value noise with cosine
// interpolation and a two-dimensional smoothed noise summed over octaves. Both evaluate the
// lattice hash directly and allocate nothing, since they run per particle per frame.
#pragma once

#include <cstdint>

struct PerlinNoiseParams
{
    double persistence = 0.0; // each octave's amplitude is the previous one's times this
    double frequency = 0.0;   // frequency of the first octave
    double amplitude = 0.0;   // applied by the caller; the noise itself ignores it
    int32_t octaves = 0;
    int32_t seed = 0; // added to both coordinates
};

// The lattice value of an integer, in (-1, 1]; the hash wraps modulo 2^32.
double LatticeNoise(uint32_t n);

// Sum over octaves i < octaves of persistence^i x the cosine-interpolated lattice values around
// 2^i x x / wavelength. 0 for octaves <= 0.
double ValueNoise1D(int32_t octaves, double x, double wavelength, double persistence);

// Sum over params.octaves octaves of SmoothNoise2D(frequency x y + seed, frequency x x + seed),
// frequency doubling and amplitude shrinking by the persistence each octave.
double PerlinNoise2D(const PerlinNoiseParams& params, double x, double y);

// The smoothed lattice value at (u, v), blended between the four lattice corners; one step in u
// moves the lattice index by 1 and one step in v by 57.
double SmoothNoise2D(double u, double v);
