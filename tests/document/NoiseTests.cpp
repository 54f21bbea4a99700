/*
 * Pins the noise functions to exact reference numbers, from the integer lattice hash up to the
 * octave sums built on it. LatticeNoise maps an index to a value, ValueNoise1D blends neighbouring
 * values, SmoothNoise2D blends smoothed ones, and PerlinNoise2D sums SmoothNoise2D over octaves. A
 * change in the hash therefore shows up in the later tests too. Coordinates beyond the int32 range
 * must still give bounded results, while infinity and NaN must come out as NaN.
 */
#include "document/maths/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Reference values below come from an independent evaluation of the lattice hash in
// arbitrary-precision integers reduced modulo 2^32.
TEST(Noise, LatticeHashWrapsInUnsignedArithmetic)
{
    // The divisor is 2^30 and the masked hash lies in 0 to 2^31 - 1, so 1 - hash / 2^30 falls in
    // (-1, 1]. For index 0, -771171059 + 2^31 = 1376312589, which gives about -0.2818.
    const struct
    {
        const char* fault;
        uint32_t n;
        double expected;
    } cases[] = {
        {"hash of 0 is 1376312589, the masked form of -771171059", 0,
         1.0 - 1376312589.0 / 1073741824.0},
        {"hash of 1 is 1316808037", 1, 1.0 - 1316808037.0 / 1073741824.0},
        {"k x k overflows 32 bits (signed overflow under a signed hash)", 0xffffffffu,
         1.0 - 107238581.0 / 1073741824.0},
        {"n << 13 overflows 32 bits", 0x7fffffffu, 0.9001262886449695},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LatticeNoise(c.n), c.expected) << c.fault;
}

TEST(Noise, ValueNoiseInterpolatesLatticeValues)
{
    // Lattice values 0 and 1 are about -0.2818 and -0.2264, so the half-way cases below expect
    // about -0.2541.
    const double lattice0 = 1.0 - 1376312589.0 / 1073741824.0;
    const double lattice1 = 1.0 - 1316808037.0 / 1073741824.0;
    // The lattice position is x / wavelength, doubled for each further octave. In the last row 3.5
    // / 7 = 0.5 blends both values equally, and the second octave lands on 1.0, adding lattice1 at
    // weight 0.25.
    const struct
    {
        const char* fault;
        int32_t octaves;
        double x, wavelength, persistence, expected;
    } cases[] = {
        {"x = 0 is the lattice value of 0", 1, 0, 7, 0.5, lattice0},
        {"x = wavelength is the lattice value of 1 (weight 0)", 1, 7, 7, 0.5, lattice1},
        {"negative x truncates toward zero: e = -0.5 blends 0 and 1 half and half", 1, -3.5, 7, 0.5,
         (lattice0 + lattice1) / 2},
        {"octaves 0 gives 0", 0, 3, 7, 0.5, 0},
        {"negative octaves give 0", -4, 3, 7, 0.5, 0},
        {"second octave doubles the frequency and scales by the persistence", 2, 3.5, 7, 0.25,
         (lattice0 + lattice1) / 2 + 0.25 * lattice1},
    };
    // The interpolation's pi is 3.1415927, so a half step weighs 0.5 only to about 1e-8.
    for (const auto& c : cases)
        EXPECT_NEAR(ValueNoise1D(c.octaves, c.x, c.wavelength, c.persistence), c.expected, 1e-8)
            << c.fault;
}

TEST(Noise, SmoothNoiseMatchesReferenceValues)
{
    // A cell corner (u, v) has the lattice index u + 57 * v, so (2, 3) is 2 + 171 = 173 and (-1,
    // -1) is -1 - 57 = -58.
    const struct
    {
        const char* fault;
        double u, v, expected;
    } cases[] = {
        {"integer corner is the smoothed lattice value S(0)", 0, 0, 0.007429826073348522},
        {"one step in v moves the index by 57: S(2 + 57 x 3)", 2, 3, -0.28392058052122593},
        {"negative corner indexes below zero: S(-58)", -1, -1, -0.22957196179777384},
        {"blend inside a cell", 0.25, 0.75, 0.08851457446326094},
        {"negative fractions truncate toward zero", -0.5, 1.5, -0.09248378919437528},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SmoothNoise2D(c.u, c.v), c.expected, 1e-12) << c.fault;
}

TEST(Noise, PerlinNoiseSumsOctavesWithYOnTheUAxis)
{
    // The x and y passed below differ, so swapping the axes changes the result. With frequency 0.5
    // and seed 3, the first octave samples (4.45, 3.65).
    PerlinNoiseParams params;
    params.frequency = 0.5;
    params.persistence = 0.5;
    params.seed = 3;

    params.octaves = 0;
    EXPECT_EQ(PerlinNoise2D(params, 1.3, 2.9), 0.0) << "no octaves";
    params.octaves = -1;
    EXPECT_EQ(PerlinNoise2D(params, 1.3, 2.9), 0.0) << "negative octaves";

    params.octaves = 1;
    EXPECT_DOUBLE_EQ(PerlinNoise2D(params, 1.3, 2.9), SmoothNoise2D(0.5 * 2.9 + 3, 0.5 * 1.3 + 3))
        << "one octave is the smooth noise at (f y + seed, f x + seed)";

    // The seed is added after scaling and stays at 3 in both octaves. The second one therefore
    // samples (5.9, 4.3).
    params.octaves = 2;
    EXPECT_DOUBLE_EQ(PerlinNoise2D(params, 1.3, 2.9),
                     SmoothNoise2D(0.5 * 2.9 + 3, 0.5 * 1.3 + 3) +
                         0.5 * SmoothNoise2D(1.0 * 2.9 + 3, 1.0 * 1.3 + 3))
        << "second octave at twice the frequency, half the amplitude";
}

// Far-away coordinates must not convert out of the int32 range (undefined behaviour, which the
// sanitizer build traps); an infinite or NaN coordinate gives NaN rather than a crash.
TEST(Noise, ExtremeCoordinatesStayDefined)
{
    // The last value lies just below the int32 minimum of -2147483648, and the third is 3 * 2^32 +
    // 5. With persistence 0.5 the weights 1 + 0.5 + 0.25 + ... stay under 2, which bounds the
    // 40-octave sum.
    const double finite[] = {1e200, -1e200, 4294967296.0 * 3 + 5, -2147483649.5};
    for (double x : finite)
    {
        // Every lattice value lies in (-1, 1]; the sums stay within their weights.
        EXPECT_LE(std::fabs(ValueNoise1D(40, x, 1, 0.5)), 2.0) << x;
        EXPECT_LE(std::fabs(SmoothNoise2D(x, -x)), 1.0) << x;
    }
    const double broken[] = {std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double x : broken)
    {
        EXPECT_TRUE(std::isnan(ValueNoise1D(3, x, 1, 0.5))) << x;
        EXPECT_TRUE(std::isnan(SmoothNoise2D(x, 1))) << x;
    }
    // 2^32 + 2 is exactly representable as a double, so rounding does not disturb the comparison
    // and only the index wrap is tested.
    EXPECT_DOUBLE_EQ(SmoothNoise2D(4294967296.0 + 2, 3), SmoothNoise2D(2, 3))
        << "the lattice index wraps modulo 2^32";
}
