// Each pass sets its own culling, depth and blending, and binds its textures and sampler
// states, whatever the device had before.
#include "tests/effects/EffectFiles.h"
#include "tests/device/TestDevice.h"
#include "tests/effects/EffectDrawing.h"

#include <gtest/gtest.h>

namespace
{
// One technique and the render states expected on the device once its first pass has begun.
struct PassStates
{
    const char* effect;
    const char* technique;
    const char* textureParameter; // bound at stage 0
    DWORD alphaBlend;
    DWORD srcBlend;
    DWORD destBlend;
    // Whether alpha uses the two factors below or shares the colour factors.
    DWORD separateAlpha;
    DWORD srcBlendAlpha;
    DWORD destBlendAlpha;
};

// Rows that blend without separate alpha also use it for the two alpha factors, which the device
// ignores in that case.
constexpr DWORD kAny = 0xFFFFFFFF; // not checked: blending is off

// The test walks this table, so a technique is covered by adding a row; the names must be those in
// the compiled effect.
const PassStates kPasses[] = {
    {"blur", "GaussianBlurVFirst", "Texture", FALSE, kAny, kAny, kAny, kAny, kAny},
    {"blur", "GaussianBlurV", "Texture", FALSE, kAny, kAny, kAny, kAny, kAny},
    {"blur", "GaussianBlurH", "Texture", FALSE, kAny, kAny, kAny, kAny, kAny},
    // alpha adds one plus one so a capture keeps the coverage
    {"particles", "BlendNormal", "Texture0", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, TRUE,
     D3DBLEND_ONE, D3DBLEND_ONE},
    {"particles", "BlendSum", "Texture0", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, FALSE, kAny, kAny},
    {"particles", "DrawGlowNormal", "Texture0", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
     FALSE, kAny, kAny},
    {"particles", "DrawGlowScreen", "Texture0", FALSE, kAny, kAny, kAny, kAny, kAny},
};

// The opposite of what every pass wants, so that a state the pass leaves alone shows.
void SetContraryStates(IDirect3DDevice9* device)
{
    // D3DCULL_CCW is also the device default, so a pass that forgot to turn culling off would be
    // caught here.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // No row expects D3DBLEND_ZERO, so a factor that is checked can match only if the pass wrote
    // it.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // Rows that expect FALSE pass only if the technique turns separate alpha off itself.
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    // The table has rows expecting TRUE and rows expecting FALSE, so either value set here would
    // already satisfy some of them.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 2); // neither TRUE nor FALSE
    // The test expects clamping and linear filtering at stage 0, so both of these must be
    // overwritten by the pass.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
}

// Reads the value back from the device, which works only on a device created without
// D3DCREATE_PUREDEVICE. A failed read gives 0.
DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
}

void ExpectState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD expected,
                 const char* what, const std::string& where)
{
    // Skips the states a row leaves open; the others report the effect, the technique and the
    // state name on a mismatch.
    if (expected != kAny)
        EXPECT_EQ(RenderState(device, state), expected) << where << " " << what;
}
} // namespace

// Draws nothing: for each row it spoils the device state, begins the first pass and compares what
// the device then holds.
TEST(EffectPasses, SetTheirOwnCullDepthBlendAndSamplerStates)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    IDirect3DDevice9* d3d = device.Device();
    const DX_ComPtr<IDirect3DTexture9> texture = MakeTexture(device.Device(), 1, 1, {0xFFFFFFFF});
    ASSERT_TRUE(texture);
    for (const auto& row : kPasses)
    {
        const std::string where = std::string(row.effect) + "." + row.technique;
        // Loaded anew for each row, so no parameter or technique carries over from the row before.
        const DX_ComPtr<ID3DXEffect> effect = LoadEffect(d3d, row.effect);
        ASSERT_TRUE(effect) << where;
        ASSERT_EQ(effect->SetTechnique(row.technique), S_OK) << where;
        ASSERT_EQ(effect->SetTexture(row.textureParameter, texture.Get()), S_OK) << where;
        // Has to come before BeginPass, which applies the pass's states; afterwards it would
        // overwrite the very values under test.
        SetContraryStates(d3d);
        UINT passes = 0;
        // With flags 0, Begin saves the device state and End restores it, so the checks have to
        // sit between the two.
        ASSERT_EQ(effect->Begin(&passes, 0), S_OK) << where;
        ASSERT_EQ(effect->BeginPass(0), S_OK) << where;

        ExpectState(d3d, D3DRS_CULLMODE, D3DCULL_NONE, "CullMode", where);
        ExpectState(d3d, D3DRS_ZENABLE, D3DZB_FALSE, "ZEnable", where);
        ExpectState(d3d, D3DRS_ZWRITEENABLE, FALSE, "ZWriteEnable", where);
        ExpectState(d3d, D3DRS_ALPHABLENDENABLE, row.alphaBlend, "AlphaBlendEnable", where);
        ExpectState(d3d, D3DRS_SRCBLEND, row.srcBlend, "SrcBlend", where);
        ExpectState(d3d, D3DRS_DESTBLEND, row.destBlend, "DestBlend", where);
        ExpectState(d3d, D3DRS_SEPARATEALPHABLENDENABLE, row.separateAlpha, "separate", where);
        ExpectState(d3d, D3DRS_SRCBLENDALPHA, row.srcBlendAlpha, "SrcBlendAlpha", where);
        ExpectState(d3d, D3DRS_DESTBLENDALPHA, row.destBlendAlpha, "DestBlendAlpha", where);

        // GetTexture adds a reference to what it returns, and the holder releases it at the end of
        // the row.
        DX_ComPtr<IDirect3DBaseTexture9> bound;
        ASSERT_EQ(d3d->GetTexture(0, &bound), S_OK);
        // Compares addresses, so the pass must have bound this very texture and not one with equal
        // texels.
        EXPECT_EQ(bound.Get(), static_cast<IDirect3DBaseTexture9*>(texture.Get())) << where;
        // Zero is neither D3DTADDRESS_CLAMP nor D3DTEXF_LINEAR, so a failed read cannot pass for
        // the expected value.
        DWORD address = 0;
        DWORD filter = 0;
        d3d->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
        d3d->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
        EXPECT_EQ(address, DWORD(D3DTADDRESS_CLAMP)) << where;
        EXPECT_EQ(filter, DWORD(D3DTEXF_LINEAR)) << where;
        effect->EndPass();
        effect->End();
    }
}

TEST(EffectPasses, GlowScreenBindsTheBackgroundAtStageOne)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    const DX_ComPtr<ID3DXEffect> effect = LoadEffect(device.Device(), "particles");
    ASSERT_TRUE(effect);
    // Two separate texture objects, so that a swap of the stages shows as a pointer mismatch;
    // their texels play no part.
    const DX_ComPtr<IDirect3DTexture9> glow = MakeTexture(device.Device(), 1, 1, {0xFF000000});
    const DX_ComPtr<IDirect3DTexture9> below = MakeTexture(device.Device(), 1, 1, {0xFFFFFFFF});
    ASSERT_TRUE(glow && below);
    effect->SetTechnique("DrawGlowScreen");
    effect->SetTexture("Texture0", glow.Get());
    effect->SetTexture("Background", below.Get());
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    // The effect's textures reach the device in BeginPass, so the stages are read only after it.
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    DX_ComPtr<IDirect3DBaseTexture9> stage0;
    DX_ComPtr<IDirect3DBaseTexture9> stage1;
    device.Device()->GetTexture(0, &stage0);
    device.Device()->GetTexture(1, &stage1);
    // Stage 0 must hold the glow and stage 1 the picture below it, the two inputs that
    // DrawGlowScreen combines in its shader with blending off.
    EXPECT_EQ(stage0.Get(), static_cast<IDirect3DBaseTexture9*>(glow.Get()));
    EXPECT_EQ(stage1.Get(), static_cast<IDirect3DBaseTexture9*>(below.Get()));
    effect->EndPass();
    effect->End();
}
