#include "tools/picture-maker/BuiltinPictures.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

struct PlaneWave
{
    int cyclesX;
    int cyclesY;
    double amplitude;
    double phase;
};

// Amplitudes add up to 0.48, so heights stay inside [0.02, 0.98].
constexpr PlaneWave kWaves[] = {
    {3, 1, 0.16, 0.0}, {-2, 5, 0.12, 1.3},  {7, -4, 0.08, 2.1},
    {1, 9, 0.06, 4.0}, {12, 7, 0.035, 0.7}, {-15, 11, 0.025, 5.2},
};

// The wave height at pixel (x, y) of a square picture of the side: every wave runs a whole
// number of cycles across it, so the heights tile without a seam at any side.
double WaveHeight(int x, int y, uint32_t side)
{
    double height = 0.5;
    for (const auto& wave : kWaves)
    {
        const double cycles = (wave.cyclesX * double(x) + wave.cyclesY * double(y)) / side;
        height += wave.amplitude * std::sin(kTwoPi * cycles + wave.phase);
    }
    return height;
}

// x wrapped into [0, side), so that slopes at the edges reach across the seam.
int Wrapped(int x, uint32_t side)
{
    const int n = static_cast<int>(side);
    return (x % n + n) % n;
}

// 128 + 127 x the slope as a fraction of the steepest: a signed value stored as a byte.
uint8_t SlopeByte(double slope, double steepest)
{
    const double fraction = steepest > 0.0 ? slope / steepest : 0.0;
    return static_cast<uint8_t>(std::lround(128.0 + 127.0 * fraction));
}
} // namespace

Picture BuiltinPictures::Splash()
{
    Picture picture{kSplashSide, kSplashSide, 3, {}};
    picture.pixels.reserve(size_t(kSplashSide) * kSplashSide * 3);
    for (uint32_t y = 0; y < kSplashSide; ++y)
    {
        for (uint32_t x = 0; x < kSplashSide; ++x)
        {
            const double u = (x + 0.5) / kSplashSide * 2.0 - 1.0;
            const double v = (y + 0.5) / kSplashSide * 2.0 - 1.0;
            const double r = std::sqrt(u * u + v * v);
            const double ground = 0.5 + 0.5 * v; // darker at the top
            const double glow = std::exp(-r * r * 6.0);
            const double ringDistance = (r - 0.62) / 0.05;
            const double ring = std::exp(-ringDistance * ringDistance);
            picture.pixels.push_back(ChannelByte(0.04 + 0.06 * ground + 0.55 * glow + 0.90 * ring));
            picture.pixels.push_back(ChannelByte(0.06 + 0.10 * ground + 0.75 * glow + 0.75 * ring));
            picture.pixels.push_back(ChannelByte(0.19 + 0.19 * ground + 1.00 * glow + 0.35 * ring));
        }
    }
    return picture;
}

Picture BuiltinPictures::Waves()
{
    Picture picture{kWaveSide, kWaveSide, 1, {}};
    picture.pixels.reserve(size_t(kWaveSide) * kWaveSide);
    for (uint32_t y = 0; y < kWaveSide; ++y)
    {
        for (uint32_t x = 0; x < kWaveSide; ++x)
            picture.pixels.push_back(ChannelByte(WaveHeight(int(x), int(y), kWaveSide)));
    }
    return picture;
}

Picture BuiltinPictures::WaterBump()
{
    const uint32_t side = kWaterBumpSide;
    std::vector<double> heights(size_t(side) * side);
    for (uint32_t y = 0; y < side; ++y)
    {
        for (uint32_t x = 0; x < side; ++x)
            heights[size_t(y) * side + x] = WaveHeight(int(x), int(y), side);
    }
    const auto at = [&](int x, int y) {
        return heights[size_t(Wrapped(y, side)) * side + size_t(Wrapped(x, side))];
    };
    std::vector<double> slopes(heights.size() * 2);
    double steepest = 0.0;
    for (int y = 0; y < int(side); ++y)
    {
        for (int x = 0; x < int(side); ++x)
        {
            const size_t i = (size_t(y) * side + size_t(x)) * 2;
            slopes[i] = (at(x + 1, y) - at(x - 1, y)) / 2.0;
            slopes[i + 1] = (at(x, y + 1) - at(x, y - 1)) / 2.0;
            steepest = std::max({steepest, std::fabs(slopes[i]), std::fabs(slopes[i + 1])});
        }
    }
    Picture picture{side, side, 3, {}};
    picture.pixels.reserve(size_t(side) * side * 3);
    for (size_t i = 0; i < slopes.size(); i += 2)
    {
        picture.pixels.push_back(SlopeByte(slopes[i], steepest));
        picture.pixels.push_back(SlopeByte(slopes[i + 1], steepest));
        picture.pixels.push_back(255);
    }
    return picture;
}

Picture BuiltinPictures::FlameBumpMap()
{
    Picture picture{kFlameSide, kFlameSide, 3, {}};
    picture.pixels.reserve(size_t(kFlameSide) * kFlameSide * 3);
    for (uint32_t y = 0; y < kFlameSide; ++y)
    {
        for (uint32_t x = 0; x < kFlameSide; ++x)
        {
            const double u = double(x) / kFlameSide, v = double(y) / kFlameSide;
            const double red = 0.6 * std::sin(kTwoPi * (2 * u + 3 * v) + 0.3) +
                               0.4 * std::sin(kTwoPi * (5 * u - 2 * v) + 1.1);
            const double green = 0.6 * std::sin(kTwoPi * (-3 * u + 2 * v) + 2.0) +
                                 0.4 * std::sin(kTwoPi * (u + 6 * v) + 0.5);
            picture.pixels.push_back(ChannelByte(0.5 + 0.39 * red));
            picture.pixels.push_back(ChannelByte(0.5 + 0.39 * green));
            picture.pixels.push_back(128);
        }
    }
    return picture;
}

Picture BuiltinPictures::FlameTongues()
{
    Picture picture{kFlameSide, kFlameSide, 4, {}};
    picture.pixels.reserve(size_t(kFlameSide) * kFlameSide * 4);
    for (uint32_t y = 0; y < kFlameSide; ++y)
    {
        for (uint32_t x = 0; x < kFlameSide; ++x)
        {
            const double u = double(x) / kFlameSide;
            const double rise = 1.0 - (y + 0.5) / kFlameSide; // 0 at the bottom, 1 at the top
            // Each tongue's tip, between about 0.2 and 0.9 of the height.
            const double tip = 0.55 + 0.2 * std::sin(kTwoPi * 5 * u) +
                               0.1 * std::sin(kTwoPi * 11 * u + 1.3) +
                               0.05 * std::sin(kTwoPi * 23 * u + 0.4);
            const double inside = 1.0 - rise / tip; // 1 at the root, 0 at the tip
            const double heat = std::clamp(inside, 0.0, 1.0);
            const double opacity = std::clamp(inside * 1.5, 0.0, 1.0);
            picture.pixels.push_back(ChannelByte((0.8 + 0.2 * heat) * opacity));
            picture.pixels.push_back(ChannelByte((0.1 + 0.85 * heat * heat) * opacity));
            picture.pixels.push_back(ChannelByte(0.6 * heat * heat * heat * opacity));
            picture.pixels.push_back(ChannelByte(opacity));
        }
    }
    return picture;
}

namespace
{
// The glyphs of the rain, five dots wide and seven high, one row of dots a number (bit 4 the
// leftmost dot): digits, a few letters turned about, and signs.
constexpr uint8_t kGlyphDots[BuiltinPictures::kGlyphCount][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x1F, 0x01, 0x05, 0x06, 0x04, 0x04, 0x08}, {0x01, 0x02, 0x04, 0x0C, 0x14, 0x04, 0x04},
    {0x04, 0x1F, 0x11, 0x11, 0x01, 0x02, 0x04}, {0x00, 0x1F, 0x04, 0x04, 0x04, 0x04, 0x1F},
    {0x02, 0x1F, 0x02, 0x06, 0x0A, 0x12, 0x02}, {0x08, 0x1F, 0x09, 0x09, 0x09, 0x09, 0x12},
    {0x04, 0x1F, 0x04, 0x1F, 0x04, 0x04, 0x04}, {0x00, 0x0F, 0x09, 0x11, 0x01, 0x02, 0x0C},
    {0x08, 0x0F, 0x12, 0x02, 0x02, 0x02, 0x04}, {0x00, 0x1F, 0x01, 0x01, 0x01, 0x01, 0x1F},
    {0x0A, 0x1F, 0x0A, 0x0A, 0x02, 0x04, 0x08}, {0x00, 0x18, 0x01, 0x19, 0x01, 0x02, 0x1C},
    {0x00, 0x1F, 0x01, 0x02, 0x04, 0x0A, 0x11}, {0x08, 0x1F, 0x09, 0x0A, 0x08, 0x08, 0x07},
    {0x00, 0x11, 0x11, 0x09, 0x01, 0x02, 0x0C}, {0x00, 0x0F, 0x09, 0x15, 0x03, 0x02, 0x0C},
    {0x02, 0x1C, 0x04, 0x1F, 0x04, 0x04, 0x08}, {0x00, 0x15, 0x15, 0x01, 0x01, 0x02, 0x04},
    {0x0E, 0x00, 0x1F, 0x04, 0x04, 0x04, 0x08}, {0x08, 0x08, 0x08, 0x0C, 0x0A, 0x08, 0x08},
    {0x04, 0x04, 0x1F, 0x04, 0x04, 0x08, 0x10}, {0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x1F},
};

constexpr uint32_t kDotColumns = 5;
constexpr uint32_t kDotRows = 7;
constexpr uint32_t kDotSize = 4;
} // namespace

// Each glyph's dots are 4 x 4 pixel squares, the 20 x 28 glyph centred in its 32 x 30 strip.
Picture BuiltinPictures::GlyphSheet()
{
    Picture picture{kGlyphSheetWidth, kGlyphSheetHeight, 4, {}};
    picture.pixels.assign(size_t(kGlyphSheetWidth) * kGlyphSheetHeight * 4, 0);
    const uint32_t strip = kGlyphSheetHeight / kGlyphCount;
    const uint32_t left = (kGlyphSheetWidth - kDotColumns * kDotSize) / 2;
    const uint32_t top = (strip - kDotRows * kDotSize) / 2;
    for (uint32_t glyph = 0; glyph < kGlyphCount; ++glyph)
    {
        for (uint32_t y = 0; y < kDotRows * kDotSize; ++y)
        {
            for (uint32_t x = 0; x < kDotColumns * kDotSize; ++x)
            {
                const uint8_t dots = kGlyphDots[glyph][y / kDotSize];
                if (!(dots & (0x10 >> (x / kDotSize))))
                    continue;
                const size_t row = size_t(glyph) * strip + top + y;
                uint8_t* pixel = &picture.pixels[(row * kGlyphSheetWidth + left + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
            }
        }
    }
    return picture;
}

namespace
{
constexpr double kBallCentre = 256.0;
constexpr double kBallRadius = 254.0;

// 0 below edge0, 1 above edge1, smooth in between.
double SmoothStep(double edge0, double edge1, double value)
{
    const double t = std::clamp((value - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double Distance(double x, double y, double cx, double cy)
{
    return std::hypot(x - cx, y - cy);
}

using PixelShade = void (*)(double x, double y, uint8_t* rgba);

Picture ShadedRgba(uint32_t width, uint32_t height, PixelShade shade)
{
    Picture picture{width, height, 4, {}};
    picture.pixels.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
            shade(x + 0.5, y + 0.5, &picture.pixels[(size_t(y) * width + x) * 4]);
    }
    return picture;
}

// Inside a disc towards the upper left, outside a larger one nearer the centre: a crescent
// hugging the rim, its edges softened.
void Highlight(double x, double y, uint8_t* rgba)
{
    const double inBall =
        1.0 - SmoothStep(kBallRadius - 6.0, kBallRadius, Distance(x, y, kBallCentre, kBallCentre));
    const double inOuter = 1.0 - SmoothStep(200.0, 236.0, Distance(x, y, 216.0, 216.0));
    const double outInner = SmoothStep(190.0, 232.0, Distance(x, y, 262.0, 262.0));
    rgba[0] = rgba[1] = rgba[2] = 255;
    rgba[3] = ChannelByte(0.7 * inBall * inOuter * outInner);
}

// A dark blue-grey that thickens with the cube of the distance from the centre.
void Rim(double x, double y, uint8_t* rgba)
{
    const double r = Distance(x, y, kBallCentre, kBallCentre) / kBallRadius;
    rgba[0] = 18;
    rgba[1] = 26;
    rgba[2] = 40;
    rgba[3] = r <= 1.0 ? ChannelByte(0.75 * r * r * r) : 0;
}

// A pedestal widening downwards, lit from the left, its top cut by the ball's disc (the ball's
// centre lies 205 pixels above the picture, its radius 281 pixels at the stand's scale).
void Stand(double x, double y, uint8_t* rgba)
{
    const double v = y / BuiltinPictures::kStandHeight;
    const double halfWidth = 220.0 + 36.0 * v;
    const double across = (x - 256.0) / halfWidth; // -1 to 1 over the pedestal
    const bool inside = std::fabs(across) <= 1.0 && Distance(x, y, 255.0, -205.0) > 281.0;
    const double light = 0.55 + 0.35 * (1.0 - across) / 2.0 - 0.15 * v;
    const double grain = 0.06 * std::sin(x * 0.35 + 4.0 * std::sin(y * 0.05));
    rgba[0] = ChannelByte((light + grain) * 0.62);
    rgba[1] = ChannelByte((light + grain) * 0.40);
    rgba[2] = ChannelByte((light + grain) * 0.22);
    rgba[3] = inside ? 255 : 0;
}
} // namespace

Picture BuiltinPictures::GlassHighlight()
{
    return ShadedRgba(kGlassSide, kGlassSide, Highlight);
}

Picture BuiltinPictures::GlassRim()
{
    return ShadedRgba(kGlassSide, kGlassSide, Rim);
}

Picture BuiltinPictures::GlassStand()
{
    return ShadedRgba(kStandWidth, kStandHeight, Stand);
}

namespace
{
// A lattice value in [0, 1] from the point's wrapped coordinates: the same integers give the
// same value, so a lattice of period n repeats every n cells.
double LatticeValue(uint32_t x, uint32_t y, uint32_t octave)
{
    uint32_t h = x * 374761393u + y * 668265263u + octave * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

double Smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Value noise on a lattice of cells x cells over the side, wrapping at the side.
double ValueNoise(double u, double v, uint32_t cells, uint32_t octave)
{
    const double x = u * cells, y = v * cells;
    const uint32_t x0 = static_cast<uint32_t>(std::floor(x)) % cells;
    const uint32_t y0 = static_cast<uint32_t>(std::floor(y)) % cells;
    const uint32_t x1 = (x0 + 1) % cells, y1 = (y0 + 1) % cells;
    const double fx = Smooth(x - std::floor(x)), fy = Smooth(y - std::floor(y));
    const double top = LatticeValue(x0, y0, octave) * (1 - fx) + LatticeValue(x1, y0, octave) * fx;
    const double bottom =
        LatticeValue(x0, y1, octave) * (1 - fx) + LatticeValue(x1, y1, octave) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Four octaves of value noise on lattices of 4 to 32 cells, so the sum tiles both ways; lattices
// of another seed give another picture.
double OctaveNoise(double u, double v, uint32_t seed)
{
    constexpr uint32_t kCells[] = {4, 8, 16, 32};
    constexpr double kWeights[] = {0.5, 0.25, 0.15, 0.1};
    double value = 0.0;
    for (uint32_t octave = 0; octave < 4; ++octave)
        value += kWeights[octave] * ValueNoise(u, v, kCells[octave], seed + octave);
    return value;
}

// The cloud picture's lattices, apart from the noise picture's.
constexpr uint32_t kCloudLatticeSeed = 4;

// Each a whole number of cycles across, so the tongues' heights join at the side.
constexpr PlaneWave kTongues[] = {
    {5, 0, 0.16, 0.0},
    {9, 0, 0.09, 1.7},
    {14, 0, 0.05, 4.1},
    {23, 0, 0.03, 2.6},
};
} // namespace

Picture BuiltinPictures::Noise()
{
    Picture picture{kNoiseSide, kNoiseSide, 1, {}};
    picture.pixels.reserve(size_t(kNoiseSide) * kNoiseSide);
    for (uint32_t y = 0; y < kNoiseSide; ++y)
    {
        for (uint32_t x = 0; x < kNoiseSide; ++x)
            picture.pixels.push_back(
                ChannelByte(OctaveNoise(double(x) / kNoiseSide, double(y) / kNoiseSide, 0)));
    }
    return picture;
}

Picture BuiltinPictures::Clouds()
{
    Picture picture{kCloudSide, kCloudSide, 1, {}};
    picture.pixels.reserve(size_t(kCloudSide) * kCloudSide);
    for (uint32_t y = 0; y < kCloudSide; ++y)
    {
        for (uint32_t x = 0; x < kCloudSide; ++x)
        {
            const double value =
                OctaveNoise(double(x) / kCloudSide, double(y) / kCloudSide, kCloudLatticeSeed);
            // Clear sky below 0.4, whole cloud above 0.58, soft edges between: about a fifth
            // of the picture each way.
            const double t = std::clamp((value - 0.4) / 0.18, 0.0, 1.0);
            picture.pixels.push_back(ChannelByte(Smooth(t)));
        }
    }
    return picture;
}

Picture BuiltinPictures::Flames()
{
    Picture picture{kFlamesSide, kFlamesSide, 1, {}};
    picture.pixels.reserve(size_t(kFlamesSide) * kFlamesSide);
    for (uint32_t y = 0; y < kFlamesSide; ++y)
    {
        for (uint32_t x = 0; x < kFlamesSide; ++x)
        {
            const double u = (x + 0.5) / kFlamesSide;
            // Up from the bottom row: 0 at the bottom, 1 at the top.
            const double up = 1.0 - (y + 0.5) / kFlamesSide;
            double height = 0.55;
            for (const auto& tongue : kTongues)
                height += tongue.amplitude * std::sin(kTwoPi * tongue.cyclesX * u + tongue.phase);
            const double inside = std::clamp((height - up) / 0.25, 0.0, 1.0);
            picture.pixels.push_back(ChannelByte(inside * (1.0 - 0.5 * up / height)));
        }
    }
    return picture;
}
