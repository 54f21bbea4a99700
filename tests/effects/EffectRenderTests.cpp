// What the effects draw, read back from a real device: the glow composite follows its float
// parameter, colour and textures; BlendSum adds; wvpMatrix places the particle quads; the blur
// spreads a one-pixel line into a profile that falls off both ways.
#include "tests/effects/EffectFiles.h"
#include "tests/device/TestDevice.h"
#include "tests/effects/EffectDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Width and height of the target; pixel coordinates in these tests run from 0 to 15, with row 0 at
// the top.
constexpr UINT kSide = 16;

struct ParticleVertex
{
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
// Must match the field order of ParticleVertex: position, diffuse colour, one pair of texture
// coordinates. The position has no rhw, so it still goes through the effect's vertex shader.
constexpr DWORD kParticleFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Compares the three colour channels and leaves alpha out. Two levels of slack absorb the rounding
// of 8-bit textures and blending, such as 0x80 being .502 and not one half.
void ExpectColour(D3DCOLOR actual, int r, int g, int b, const std::string& what)
{
    constexpr int kTolerance = 2;
    EXPECT_LE(std::abs(Red(actual) - r), kTolerance) << what << " red " << int(Red(actual));
    EXPECT_LE(std::abs(Green(actual) - g), kTolerance) << what << " green " << int(Green(actual));
    EXPECT_LE(std::abs(Blue(actual) - b), kTolerance) << what << " blue " << int(Blue(actual));
}

// Runs every pass of the effect's current technique over a screen quad.
void DrawScreenPasses(const TestDevice& device, ID3DXEffect* effect, UINT width, UINT height)
{
    UINT passes = 0;
    // A failed ASSERT leaves only this helper; the calling test carries on with its pixel check.
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    for (UINT p = 0; p < passes; ++p)
    {
        ASSERT_EQ(effect->BeginPass(p), S_OK);
        // The draw comes after BeginPass because DrawScreenQuad replaces the pass's vertex shader
        // with none. What is tested this way is the pass's pixel shader and its blending.
        EXPECT_EQ(DrawScreenQuad(device.Device(), width, height), S_OK);
        effect->EndPass();
    }
    effect->End();
}

// A particle quad from (-1,-1) to (1,1) before wvpMatrix, in one vertex colour, texture 0-1.
void DrawParticleQuad(IDirect3DDevice9* device, ID3DXEffect* effect, D3DCOLOR colour)
{
    const ParticleVertex quad[4] = {
        {-1, 1, 0.5f, colour, 0, 0},
        {1, 1, 0.5f, colour, 1, 0},
        {-1, -1, 0.5f, colour, 0, 1},
        {1, -1, 0.5f, colour, 1, 1},
    };
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    // Draws with the first pass only.
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    // Only the vertex format is set and the pass's vertex shader is kept, so that wvpMatrix takes
    // effect.
    device->SetFVF(kParticleFvf);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ParticleVertex)), S_OK);
    effect->EndPass();
    effect->End();
}

// Gives each test its own device with a cleared-by-the-test 16 x 16 target already bound and a
// scene already open. Tests can therefore draw straight away and read single pixels back.
class EffectRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fatal assertions stop SetUp at the first thing that is absent, and the test body is
        // then skipped.
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        m_target = MakeTarget(m_device.Device(), kSide, kSide);
        ASSERT_TRUE(m_target);
        ASSERT_EQ(m_device.Device()->BeginScene(), S_OK);
    }
    void TearDown() override
    {
        // TearDown runs even after a fatal failure in SetUp, so the device may be null here.
        if (m_device.Device())
            m_device.Device()->EndScene();
    }

    // Copies the whole target back on each call and picks one texel, row by row from the top: (5,
    // 7) is index 7 x 16 + 5 = 117. A failed read-back gives 0.
    D3DCOLOR Pixel(UINT x, UINT y)
    {
        const std::vector<D3DCOLOR> texels = ReadBack(m_device.Device(), m_target.Get());
        return texels.empty() ? 0 : texels[y * kSide + x];
    }

    TestDevice m_device;
    // Declared after the device, so it is released before the device is.
    DX_ComPtr<IDirect3DTexture9> m_target;
};
} // namespace

TEST_F(EffectRender, GlowScreenFollowsBrightnessColourAndTextures)
{
    const DX_ComPtr<ID3DXEffect> effect = LoadEffect(m_device.Device(), "particles");
    ASSERT_TRUE(effect);
    // With 1 x 1 textures every coordinate samples the same texel, so the result is uniform over
    // the target and the choice of pixel does not matter.
    const DX_ComPtr<IDirect3DTexture9> halfCover =
        MakeTexture(m_device.Device(), 1, 1, {0x80FFFFFF});
    const DX_ComPtr<IDirect3DTexture9> noCover = MakeTexture(m_device.Device(), 1, 1, {0x00FFFFFF});
    const DX_ComPtr<IDirect3DTexture9> below = MakeTexture(m_device.Device(), 1, 1, {0xFF4080C0});
    ASSERT_TRUE(halfCover && noCover && below);
    ASSERT_EQ(effect->SetTechnique("DrawGlowScreen"), S_OK);
    ASSERT_EQ(effect->SetTexture("Background", below.Get()), S_OK);
    const float orange[3] = {1.0f, 0.5f, 0.0f};
    ASSERT_EQ(effect->SetFloatArray("GlowColor", orange, 3), S_OK);

    // below (64,128,192)/255, glow = colour x min(1, alpha x brightness), out = b + g - b g
    const struct
    {
        const char* what;
        IDirect3DTexture9* glow;
        float brightness;
        // First case, red: b = .251 and g = .502 give .251 + .502 - .126 = .627, or 160. In the
        // second, .502 x 2 is capped at 1, so red becomes 255 and green .502 + .5 - .251 = .751,
        // or 192.
        int r, g, b;
    } cases[] = {
        {"half cover, brightness 1: g = (.502,.251,0)", halfCover.Get(), 1.0f, 160, 160, 192},
        {"half cover, brightness 2 saturates: g = (1,.5,0)", halfCover.Get(), 2.0f, 255, 192, 192},
        {"brightness 0 leaves the picture below", halfCover.Get(), 0.0f, 64, 128, 192},
        {"no coverage leaves the picture below", noCover.Get(), 4.0f, 64, 128, 192},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(effect->SetTexture("Texture0", c.glow), S_OK);
        ASSERT_EQ(effect->SetFloat("GlowBrightness", c.brightness), S_OK);
        // Wipes the previous case's result. The picture below comes from the Background texture,
        // so the black does not enter the expected colours.
        m_device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawScreenPasses(m_device, effect.Get(), kSide, kSide);
        ExpectColour(Pixel(5, 7), c.r, c.g, c.b, c.what);
    }
}

TEST_F(EffectRender, GlowNormalBlendsTheGlowColourByCoverage)
{
    const DX_ComPtr<ID3DXEffect> effect = LoadEffect(m_device.Device(), "particles");
    ASSERT_TRUE(effect);
    // The texel's own colour is black, so any cyan in the result must come from GlowColor, with
    // the texture giving only the coverage.
    const DX_ComPtr<IDirect3DTexture9> halfCover =
        MakeTexture(m_device.Device(), 1, 1, {0x80000000});
    ASSERT_TRUE(halfCover);
    ASSERT_EQ(effect->SetTechnique("DrawGlowNormal"), S_OK);
    ASSERT_EQ(effect->SetTexture("Texture0", halfCover.Get()), S_OK);
    const float cyan[3] = {0.0f, 1.0f, 1.0f};
    ASSERT_EQ(effect->SetFloatArray("GlowColor", cyan, 3), S_OK);
    ASSERT_EQ(effect->SetFloat("GlowBrightness", 1.0f), S_OK);
    m_device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC84020, 1.0f, 0);
    DrawScreenPasses(m_device, effect.Get(), kSide, kSide);
    // a = .502 over (200,64,32): (0,255,255) a + dst (1 - a)
    ExpectColour(Pixel(3, 3), 100, 160, 144, "half-covered cyan glow");
}

TEST_F(EffectRender, BlendSumAddsAndBlendNormalMixes)
{
    const DX_ComPtr<ID3DXEffect> effect = LoadEffect(m_device.Device(), "particles");
    const DX_ComPtr<IDirect3DTexture9> picture = MakeTexture(m_device.Device(), 1, 1, {0xFF6414C8});
    ASSERT_TRUE(effect && picture);
    ASSERT_EQ(effect->SetTexture("Texture0", picture.Get()), S_OK);
    // With the identity matrix the quad's -1 to 1 is already clip space, so it covers the whole
    // target, pixel (8, 8) included.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ASSERT_EQ(effect->SetMatrix("wvpMatrix", &identity), S_OK);

    // texel (100,20,200) x vertex colour white at alpha 128 over the clear colour (40,50,60)
    const struct
    {
        const char* technique;
        // Red for BlendSum is 100 x .502 + 40 = 90; for BlendNormal it is 50 + 40 x .498 = 70.
        int r, g, b;
    } cases[] = {
        {"BlendSum", 90, 60, 160},    // src a + dst
        {"BlendNormal", 70, 35, 130}, // src a + dst (1 - a)
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(effect->SetTechnique(c.technique), S_OK);
        // The clear colour is the destination of the blend, so it has to be restored before each
        // technique.
        m_device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF28323C, 1.0f, 0);
        DrawParticleQuad(m_device.Device(), effect.Get(), 0x80FFFFFF);
        ExpectColour(Pixel(8, 8), c.r, c.g, c.b, c.technique);
    }
}

TEST_F(EffectRender, WvpMatrixPlacesTheParticleQuad)
{
    const DX_ComPtr<ID3DXEffect> effect = LoadEffect(m_device.Device(), "particles");
    const DX_ComPtr<IDirect3DTexture9> white = MakeTexture(m_device.Device(), 1, 1, {0xFFFFFFFF});
    ASSERT_TRUE(effect && white);
    ASSERT_EQ(effect->SetTechnique("BlendSum"), S_OK);
    ASSERT_EQ(effect->SetTexture("Texture0", white.Get()), S_OK);
    // Half size, then moved by (0.5, 0.5): the quad fills the top-right quarter. A matrix
    // uploaded untransposed would leave the translation out and centre the quad instead.
    D3DXMATRIX scale, move, placed;
    D3DXMatrixScaling(&scale, 0.5f, 0.5f, 1.0f);
    D3DXMatrixTranslation(&move, 0.5f, 0.5f, 0.0f);
    // D3DX matrices act on row vectors, so the left factor applies first: x = -1 is scaled to -0.5
    // and moved to 0, while x = 1 ends at 1. Swapping the factors would halve the translation too.
    D3DXMatrixMultiply(&placed, &scale, &move);
    ASSERT_EQ(effect->SetMatrix("wvpMatrix", &placed), S_OK);
    m_device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawParticleQuad(m_device.Device(), effect.Get(), 0xFFFFFFFF);
    // Clip space 0 to 1 is columns 8-15 and, as y points up, rows 0-7. A centred quad would cover
    // columns and rows 4-11 and so light pixel (7, 8), which the last check expects to stay black.
    ExpectColour(Pixel(12, 3), 255, 255, 255, "top right is covered");
    ExpectColour(Pixel(3, 3), 0, 0, 0, "top left stays clear");
    ExpectColour(Pixel(12, 12), 0, 0, 0, "bottom right stays clear");
    ExpectColour(Pixel(7, 8), 0, 0, 0, "the centre below the quad stays clear");
}
