// The flame layer's heat distortion (stand-in effect 63) on a device: the bump map's red shifts
// where the captured slide is read, by the strength times the picture's width.
#include "tests/device/TestDevice.h"
#include "tests/effects/EffectDrawing.h"
#include "tests/effects/EffectFiles.h"

#include <gtest/gtest.h>

namespace
{
// Sixty-four columns in steps of 4 give reds from 0 to 252, which still fit in a byte.
constexpr UINT kWidth = 64, kHeight = 8;

// Column x holds red 4 x: a read shifted by n columns shows red 4 (x + n), clamped at the edges.
std::vector<D3DCOLOR> ColumnRamp()
{
    std::vector<D3DCOLOR> texels(kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
    {
        // Green is constant, so a shift must leave it alone. Alpha is 0, so the opaque result
        // expected later cannot be a copy of the slide's alpha.
        for (UINT x = 0; x < kWidth; ++x)
            texels[y * kWidth + x] = D3DCOLOR_ARGB(0, 4 * x, 0x40, 0);
    }
    return texels;
}
} // namespace

TEST(FlameDistortion, TheBumpMapShiftsTheSlideByTheStrength)
{
    // The device is made with the same size as the slide and the target.
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    IDirect3DDevice9* d = device.Device();
    const DX_ComPtr<ID3DXEffect> effect = LoadEffect(d, "flame_distortion");
    ASSERT_TRUE(effect);
    const DX_ComPtr<IDirect3DTexture9> scene = MakeTexture(d, kWidth, kHeight, ColumnRamp());
    ASSERT_TRUE(scene);
    const struct
    {
        const char* fault;
        int bumpRed;
        float strength;
        // Expected shift in columns, strength x width: 4 / 64 x 64 = 4. Full red reads to the
        // right and no red reads equally far to the left.
        int shift;
    } cases[] = {
        {"a full red bump does not shift right by strength x width", 255, 4.0f / kWidth, 4},
        {"no red does not shift left", 0, 4.0f / kWidth, -4},
        {"a strength of 0 shifted the slide", 255, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        // A single texel gives every pixel the same shift. All rows of the ramp are alike, so a
        // vertical shift from the other bump channels would not show.
        const DX_ComPtr<IDirect3DTexture9> bump =
            MakeTexture(d, 1, 1, {D3DCOLOR_ARGB(0xFF, c.bumpRed, 128, 0)});
        ASSERT_TRUE(bump);
        // Each case gets a new target, bound by the call; the quad covers all of it, so no clear
        // is needed.
        const DX_ComPtr<IDirect3DTexture9> target = MakeTarget(d, kWidth, kHeight);
        ASSERT_TRUE(target);
        ASSERT_EQ(effect->SetTechnique("BumpmapDistortLow2"), S_OK);
        effect->SetTexture("SceneTex", scene.Get());
        effect->SetTexture("Bumpmap", bump.Get());
        effect->SetFloat("stenght", c.strength);
        const float offset[2] = {0.5f, -0.5f}, scale[2] = {0.208f, 0.156f};
        effect->SetFloatArray("Offset", offset, 2);
        effect->SetFloatArray("bump_scale", scale, 2);
        ASSERT_EQ(d->BeginScene(), S_OK);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
        // The single draw below is enough only while the technique has one pass.
        ASSERT_EQ(passes, 1u);
        effect->BeginPass(0);
        EXPECT_EQ(DrawScreenQuad(d, kWidth, kHeight), S_OK);
        effect->EndPass();
        effect->End();
        d->EndScene();
        const std::vector<D3DCOLOR> drawn = ReadBack(d, target.Get());
        ASSERT_EQ(drawn.size(), size_t(kWidth * kHeight));
        // The margin of 8 keeps a read 4 columns away inside the picture, clear of the clamped
        // edges.
        for (UINT x = 8; x < kWidth - 8; x += 5)
        {
            const D3DCOLOR pixel = drawn[4 * kWidth + x];
            // At column 8 the red should be 4 x 12 = 48 for a shift of 4, and 4 x 4 = 16 for -4.
            EXPECT_NEAR(Red(pixel), 4 * (int(x) + c.shift), 2) << c.fault << " at column " << x;
            EXPECT_NEAR(Green(pixel), 0x40, 2) << c.fault;
            EXPECT_EQ(Alpha(pixel), 0xFF) << "the distorted slide is not opaque";
        }
    }
}
