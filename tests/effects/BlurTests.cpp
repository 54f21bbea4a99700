// The blur effect spreads a one-pixel line across it into a Gaussian profile that falls off
// both ways, along v for the vertical techniques and along u for the horizontal one, with its
// tap spacing taken from TexW and TexH.
#include "tests/effects/EffectFiles.h"
#include "tests/device/TestDevice.h"
#include "tests/effects/EffectDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr UINT kSide = 32;
constexpr UINT kLine = 16;

std::vector<D3DCOLOR> LinePicture(bool horizontal)
{
    std::vector<D3DCOLOR> texels(kSide * kSide, 0x00000000);
    for (UINT i = 0; i < kSide; ++i)
        texels[horizontal ? kLine * kSide + i : i * kSide + kLine] = 0xFFFFFFFF;
    return texels;
}

class Blur : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        m_effect = LoadEffect(m_device.Device(), "blur");
        ASSERT_TRUE(m_effect);
    }

    // The blurred picture of a line, as alpha values.
    std::vector<int> Run(const char* technique, bool horizontalLine, float texW, float texH)
    {
        const DX_ComPtr<IDirect3DTexture9> source =
            MakeTexture(m_device.Device(), kSide, kSide, LinePicture(horizontalLine));
        const DX_ComPtr<IDirect3DTexture9> target = MakeTarget(m_device.Device(), kSide, kSide);
        if (!source || !target || FAILED(m_effect->SetTechnique(technique)) ||
            FAILED(m_effect->SetTexture("Texture", source.Get())) ||
            FAILED(m_effect->SetFloat("TexW", texW)) || FAILED(m_effect->SetFloat("TexH", texH)))
            return {};
        IDirect3DDevice9* device = m_device.Device();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        device->BeginScene();
        UINT passes = 0;
        m_effect->Begin(&passes, 0);
        for (UINT p = 0; p < passes; ++p)
        {
            m_effect->BeginPass(p);
            DrawScreenQuad(m_device.Device(), kSide, kSide);
            m_effect->EndPass();
        }
        m_effect->End();
        device->EndScene();
        std::vector<int> alpha;
        for (D3DCOLOR texel : ReadBack(m_device.Device(), target.Get()))
            alpha.push_back(Alpha(texel));
        return alpha;
    }

    TestDevice m_device;
    DX_ComPtr<ID3DXEffect> m_effect;
};

// The values across the line at position `along` on it.
std::vector<int> Profile(const std::vector<int>& alpha, bool horizontalLine, UINT along)
{
    std::vector<int> profile;
    for (UINT i = 0; i < kSide && alpha.size() == kSide * kSide; ++i)
        profile.push_back(horizontalLine ? alpha[i * kSide + along] : alpha[along * kSide + i]);
    return profile;
}

void ExpectGaussianProfile(const std::vector<int>& p, const std::string& what)
{
    ASSERT_EQ(p.size(), kSide) << what;
    EXPECT_NEAR(p[kLine], 52, 3) << what << ": centre weight 0.204";
    int total = 0;
    for (int value : p)
        total += value;
    EXPECT_NEAR(total, 255, 8) << what << ": the blur keeps the line's weight";
    for (UINT k = 1; k <= 4; ++k)
    {
        EXPECT_LE(std::abs(p[kLine - k] - p[kLine + k]), 1) << what << ": symmetric at " << k;
        EXPECT_LT(p[kLine + k], p[kLine + k - 1]) << what << ": falls after the line at " << k;
        EXPECT_LT(p[kLine - k], p[kLine - k + 1]) << what << ": falls before the line at " << k;
        EXPECT_GT(p[kLine + k], 0) << what << ": reaches " << k << " texels";
    }
    EXPECT_EQ(p[kLine + 6], 0) << what << ": nine taps reach four texels";
    EXPECT_EQ(p[kLine - 6], 0) << what << ": nine taps reach four texels";
}
} // namespace

TEST_F(Blur, SpreadsALineAcrossItWithAFallingProfile)
{
    const struct
    {
        const char* technique;
        bool horizontalLine; // the vertical blurs spread a horizontal line
    } cases[] = {
        {"GaussianBlurVFirst", true},
        {"GaussianBlurV", true},
        {"GaussianBlurH", false},
    };
    for (const auto& c : cases)
    {
        const std::vector<int> alpha = Run(c.technique, c.horizontalLine, 32.0f, 32.0f);
        ExpectGaussianProfile(Profile(alpha, c.horizontalLine, 10), c.technique);
    }
}

TEST_F(Blur, LeavesALineAlongItsDirectionAlone)
{
    const struct
    {
        const char* technique;
        bool horizontalLine;
    } cases[] = {
        {"GaussianBlurV", false}, // a vertical line under a vertical blur
        {"GaussianBlurH", true},
    };
    for (const auto& c : cases)
    {
        const std::vector<int> p =
            Profile(Run(c.technique, c.horizontalLine, 32, 32), c.horizontalLine, 20);
        ASSERT_EQ(p.size(), kSide) << c.technique;
        EXPECT_NEAR(p[kLine], 255, 2) << c.technique;
        EXPECT_EQ(p[kLine + 1], 0) << c.technique;
        EXPECT_EQ(p[kLine - 1], 0) << c.technique;
    }
}

TEST_F(Blur, TakesTheTapSpacingFromTheTargetSize)
{
    // Told the target is 16 high, the vertical blur steps two texels per tap: the rows next to
    // the line get nothing, the rows two away get the first tap.
    const std::vector<int> p = Profile(Run("GaussianBlurV", true, 32, 16), true, 10);
    ASSERT_EQ(p.size(), kSide);
    EXPECT_EQ(p[kLine + 1], 0);
    EXPECT_EQ(p[kLine - 1], 0);
    EXPECT_NEAR(p[kLine + 2], 46, 3); // weight 0.180
    EXPECT_NEAR(p[kLine - 2], 46, 3);
}
