// What the water and move effects draw through their stand-ins (resources 90 and 91 of the
// tests' module, with the bump picture 89), read back from the back buffer: a 400 x 200
// picture stretched over a 400 x 200 target, probed inside its uniform blocks.
#include "tests/imagefx_device/StandInEffects.h"

#include "document/timelines/Timing.h"
#include "imagefx/motion/MoveEffect.h"
#include "imagefx/water/WaterEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace imagefx_device_test;
using scene_test::Frame;

namespace
{
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 200;
constexpr UINT kMiddleY = kHeight / 2;
// Levels out of 255, allowed in each channel for rounding on the way through the effect.
constexpr int kTolerance = 2;

int Blue(const Frame& frame, UINT x, UINT y)
{
    // The pixel keeps blue in its lowest byte, so a mask is enough.
    return static_cast<int>(frame.At(x, y) & 0xFF);
}

// Both links are pointed at the tests' module, since the water needs the bump picture as well as
// the compiled effect. Other parameters keep their defaults for the tests to change.
std::unique_ptr<QN_WaterFX> Water()
{
    auto water = std::make_unique<QN_WaterFX>();
    water->effectLink.SetValueQuietly(InTestModule(water->effectLink));
    water->bumpLink.SetValueQuietly(InTestModule(water->bumpLink));
    return water;
}

std::unique_ptr<QN_MoveFX> Move(int mode)
{
    auto move = std::make_unique<QN_MoveFX>();
    move->effectLink.SetValueQuietly(InTestModule(move->effectLink));
    move->motionMode.value = mode;
    return move;
}

// Gives back the result of the load, for the tests to compare with S_OK. After a failed load the
// effect is dropped and built.slide must not be used.
HRESULT Build(const TestDevice& device, ScreenView& view, const Picture& picture,
              std::unique_ptr<QN_ABObj_Constructor> effect, EffectSlide& built)
{
    const HRESULT hr = LoadPictureSlide(device.Device(), view, picture, built);
    if (SUCCEEDED(hr))
        BuildWithObjects(built, Objects(std::move(effect)));
    return hr;
}

// The first column of the row, from the left, whose red is at least half of high.
UINT EdgeOfRow(const Frame& frame, UINT y, int high)
{
    for (UINT x = 0; x < frame.width; ++x)
    {
        // The scan stops at the first column whose red has fallen below half of high: with high
        // 200, the first one under 100. For a picture lit in columns 0 to 199 and not bent, that
        // is 200. A row that does not fall gives the frame's width.
        if (frame.Red(x, y) < high / 2)
            return x;
    }
    return frame.width;
}
} // namespace

TEST(WaterReadBack, WithoutBumpAndInWhiteThePictureStandsAndItsColourTints)
{
    // Picture and target have the same size, so a picture column lands on the target column of the
    // same number.
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* what;
        // The colour is a COLORREF, with red in the low byte, while the expected values are
        // 0xRRGGBB. 0x000080FF is therefore red 255, green 128, blue 0: grey 200 becomes 200, 200
        // * 128 / 255 = 100 and 0, which is 0xC86400, and grey 50 becomes 0x321900.
        COLORREF colour;
        uint32_t expectedBlock, expectedGround;
    } cases[] = {
        {"white, bump scale 0: exact", 0xFFFFFF, 0xC8C8C8, 0x323232},
        {"0x000080FF tints grey 200 to (200, 100, 0)", 0x000080FF, 0xC86400, 0x321900},
    };
    for (const auto& c : cases)
    {
        auto water = Water();
        // With no bump the block's borders stay at columns 100 and 300, which lets the probes sit
        // five columns from them.
        water->bumpScale.SetValue(0);
        water->colour.value = c.colour;
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(Build(device, view, BlockPicture(kWidth, kHeight, 50, 200, 100, 300),
                        std::move(water), built),
                  S_OK);
        const Frame frame = built.Draw(device);
        for (const UINT x : {10u, 95u, 305u, 390u})
        {
            EXPECT_NEAR(frame.Red(x, kMiddleY), int(c.expectedGround >> 16), kTolerance) << c.what;
            EXPECT_NEAR(frame.Green(x, kMiddleY), int(c.expectedGround >> 8 & 0xFF), kTolerance)
                << c.what;
            EXPECT_NEAR(Blue(frame, x, kMiddleY), int(c.expectedGround & 0xFF), kTolerance)
                << c.what;
        }
        for (const UINT x : {105u, 200u, 295u})
        {
            EXPECT_NEAR(frame.Red(x, 20), int(c.expectedBlock >> 16), kTolerance) << c.what;
            EXPECT_NEAR(frame.Green(x, 20), int(c.expectedBlock >> 8 & 0xFF), kTolerance) << c.what;
            EXPECT_NEAR(Blue(frame, x, 20), int(c.expectedBlock & 0xFF), kTolerance) << c.what;
        }
    }
}

// The defaults bend the look-up by the bump picture's slopes times 0.02 at most (in each axis):
// under 3 % of the picture, varying along the edge, and turning with time.
TEST(WaterReadBack, DefaultsBendTheEdgeSlightlyAlongTheBumpAndMoveWithTime)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    // Grey 200 fills columns 0 to 199 and the rest is black, so every row has a single edge, at
    // column 200 when nothing bends it.
    ASSERT_EQ(Build(device, view, BlockPicture(kWidth, kHeight, 0, 200, 0, 200), Water(), built),
              S_OK);
    const Frame first = built.Draw(device, 0.0f);
    // 400 * 3 / 100 is 12 columns. The edge must lie between 188 and 212, and columns 186 and 214
    // must still show the plain grey and the plain black.
    const UINT reach = kWidth * 3 / 100;
    std::set<UINT> edges;
    for (UINT y = 2; y < kHeight - 2; y += 4)
    {
        const UINT edge = EdgeOfRow(first, y, 200);
        EXPECT_LE(edge, 200 + reach) << "row " << y;
        EXPECT_GE(edge, 200 - reach) << "row " << y;
        EXPECT_NEAR(first.Red(200 - reach - 2, y), 200, kTolerance) << "row " << y;
        EXPECT_NEAR(first.Red(200 + reach + 2, y), 0, kTolerance) << "row " << y;
        // The set keeps distinct positions. A shift of the whole edge by one amount would leave a
        // single entry and fail the check after the loop.
        edges.insert(edge);
    }
    EXPECT_GT(edges.size(), 3u) << "the bump picture bends the edge differently along it";

    const Frame later = built.Draw(device, 0.5f);
    // Counts whole pixels that differ in the 24 columns around the edge, over 200 rows: more than
    // 50 of 4800 must change. Elsewhere the picture is uniform and would show no movement.
    int changed = 0;
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 200 - reach; x < 200 + reach; ++x)
            changed += first.At(x, y) != later.At(x, y);
    EXPECT_GT(changed, 50) << "frames 0.5 s apart must differ";
}

TEST(WaterReadBack, ParametersReachTheCompiledEffect)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    auto water = Water();
    water->surface.SetValue(0); // p = 0 would make "P2" infinite
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(
        Build(device, view, BlockPicture(kWidth, kHeight, 0, 200, 0, 200), std::move(water), built),
        S_OK);
    // The parameters are sent while drawing, so a frame has to be drawn before they can be read
    // back.
    built.Draw(device, 0.0f);
    QN_FX_Constructor& clone = BuiltEffect(built, 0);
    ASSERT_TRUE(clone.CompiledEffect());
    ID3DXEffect& effect = *clone.CompiledEffect().Get();
    // The bump map's turn at the running time the clone reached: 4.5 rad per unit, scale 0.02.
    const float turn = clone.speed.Total() * 4.5f;
    // A rotation by the turn, scaled by 0.02. At turn 0 it would be 0.02, 0, 0, 0.02. The total is
    // taken from the clone's own clock, so the check does not depend on how far the first frame
    // moved it.
    const float expected[4] = {0.02f * std::cos(turn), -0.02f * std::sin(turn),
                               0.02f * std::sin(turn), 0.02f * std::cos(turn)};
    float values[4] = {};
    ASSERT_EQ(effect.GetFloatArray("BampTrans", values, 4), S_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-6f) << "BampTrans [" << i << "]";
    ASSERT_EQ(effect.GetFloatArray("P2", values, 3), S_OK);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(values[i])) << "P2 [" << i << "]";
    // Two floats are read but just the second is compared: 1 / 0.6 is about 1.6667.
    ASSERT_EQ(effect.GetFloatArray("Scale", values, 2), S_OK);
    EXPECT_NEAR(values[1], 1.0f / 0.6f, 1e-5f) << "the water's own Scale, 0.6";
    // GetTexture hands out a counted reference, which the smart pointer releases at the end of the
    // test.
    DX_ComPtr<IDirect3DBaseTexture9> bump;
    ASSERT_EQ(effect.GetTexture("BumpMap", &bump), S_OK);
    EXPECT_TRUE(bump) << "the bump picture 89 of the tests' module";
}

TEST(MoveReadBack, BarMovesAlongTheDirection)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* what;
        int mode;
        // Moved right, the bar covers columns 104 to 123; moved left, 96 to 115. One probe of each
        // pair tells a moved bar from one left at 100 to 119: columns 121 and 98 would be black,
        // and columns 102 and 118 would be lit.
        UINT bar[2];    // columns that must show the bar
        UINT ground[2]; // columns that must not
    } cases[] = {
        // 0.01 of 400 pixels: 4 to the right; the bar covers 100 to 119.
        {"the defaults move it 4 px right", QN_MoveFX::kForward, {106, 121}, {102, 126}},
        {"mode 1 moves it 4 px left", QN_MoveFX::kBackward, {98, 113}, {93, 118}},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(Build(device, view, BlockPicture(kWidth, kHeight, 0, 200, 100, 120), Move(c.mode),
                        built),
                  S_OK);
        // The frame's step comes before its draw: the displacement is set by then.
        const Frame frame = built.Draw(device);
        for (const UINT x : c.bar)
            EXPECT_NEAR(frame.Red(x, kMiddleY), 200, kTolerance) << c.what << ", x " << x;
        for (const UINT x : c.ground)
            EXPECT_NEAR(frame.Red(x, kMiddleY), 0, kTolerance) << c.what << ", x " << x;

        float direction[2] = {};
        ASSERT_EQ(BuiltEffect(built, 0).CompiledEffect()->GetFloatArray("Direction", direction, 2),
                  S_OK);
        // The sign is the opposite of the visible movement because the shift applies to the
        // texture look-up: reading 0.01 further left, 4 of 400 pixels, makes the bar appear 4
        // pixels further right.
        EXPECT_NEAR(direction[0], c.mode == QN_MoveFX::kForward ? -0.01f : 0.01f, 1e-6f);
        EXPECT_NEAR(direction[1], 0.0f, 1e-6f);
    }
}
