// The ping-pong pair on a device: a push, a swap and a pop keep what each pass drew in its own
// target and give the back buffer back untouched; a pair without targets binds nothing; a
// failure holds on to no surface.
#include "document/device/CurrentDevice.h"
#include "document/device/RenderTargetPair.h"
#include "show/quads/TextureCopy.h"
#include "tests/device/DeviceCallHook.h"
#include "tests/device/TestDevice.h"
#include "tests/show/ShowTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The alpha byte is left out because Rgb drops it before comparing; SetUp adds it for the clear.
constexpr uint32_t kBackBufferColour = 0x0000ff;

// Gives each test a 64 x 64 device that is also the current device, with its back buffer painted
// blue. A test can then tell whether a pass leaked into the back buffer by looking for another
// colour there.
class PairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // device without checking it again.
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        SetCurrentDevice(m_device.Device());
        device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000 | kBackBufferColour, 1.0f, 0);
    }
    // This runs before m_device is destroyed, so the current device is unset while the device
    // still exists.
    void TearDown() override { SetCurrentDevice(nullptr); }

    IDirect3DDevice9* device() const { return m_device.Device(); }

    uint32_t BackBufferCentre() const
    {
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        // The value returned on failure has a non-zero top byte, which Rgb clears in real pixels.
        // It therefore equals no expected colour, and a failed read fails the comparison.
        if (FAILED(m_device.ReadRenderTarget(pixels, width, height)) || pixels.empty())
            return 0xdeadbeef;
        return Rgb(pixels[(height / 2) * width + width / 2]);
    }

    uint32_t TextureCentre(const TexturePtr& texture) const
    {
        const std::vector<D3DCOLOR> pixels = ReadTexture(device(), texture.Get());
        // The index fits a texture 32 pixels wide: 1024 / 2 + 16 = 528, which is row 16, column
        // 16. The half count alone would give the left edge of the middle row.
        return pixels.empty() ? 0xdeadbeef : Rgb(pixels[pixels.size() / 2 + 16]);
    }

    TestDevice m_device{64, 64};
};
} // namespace

TEST_F(PairTest, PushSwapPopRoundTripsPixels)
{
    RenderTargetPair pair;
    ASSERT_TRUE(pair.Create(32, 32));
    // The reference is kept because Current() names the other target after a swap, and the later
    // checks compare against this one.
    const TexturePtr firstTarget = pair.Current();
    ASSERT_EQ(pair.BeginRender(pair.Current()), S_OK);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1.0f, 0); // the first pass
    // The swap happens between BeginRender and EndRender, so the next clear goes to the other
    // target without a new push.
    const TexturePtr drawn = pair.Swap();
    EXPECT_EQ(drawn.Get(), firstTarget.Get()) << "the swap hands back the target drawn before";
    EXPECT_NE(pair.Current().Get(), firstTarget.Get()) << "drawing continues in the other one";
    EXPECT_EQ(TextureCentre(pair.Current()), 0x000000u) << "the new target starts opaque black";
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffff0000, 1.0f, 0); // the second pass
    pair.EndRender();

    EXPECT_EQ(TextureCentre(drawn), 0x00ff00u) << "the first pass's pixels survive the swap";
    EXPECT_EQ(TextureCentre(pair.Current()), 0xff0000u) << "the second pass drew into the other";
    EXPECT_EQ(BackBufferCentre(), kBackBufferColour) << "the pop binds the back buffer again";

    // EndRender does not go back to the first target, so this round starts in the second. The
    // first swap hands back the second target and the next one hands back the first, which
    // firstTarget still names.
    ASSERT_EQ(pair.BeginRender(pair.Current()), S_OK);
    const TexturePtr second = pair.Swap();
    const TexturePtr third = pair.Swap();
    pair.EndRender();
    EXPECT_NE(second.Get(), firstTarget.Get()) << "swaps return the two targets alternately";
    EXPECT_EQ(third.Get(), firstTarget.Get()) << "the second swap returns the first's current";

    const TexturePtr copy = CopyTexture(drawn, 16, 16, D3DFMT_A8R8G8B8);
    ASSERT_TRUE(copy) << "a render target can be copied into a managed texture";
    D3DSURFACE_DESC desc = {};
    copy->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_FALSE(CopyTexture(TexturePtr(), 16, 16, D3DFMT_A8R8G8B8)) << "no source, no copy";
}

TEST_F(PairTest, APairWithoutTargetsIsNeverBound)
{
    RenderTargetPair pair;
    EXPECT_FALSE(pair.Create(0, 600)) << "a zero side fails";
    EXPECT_FALSE(pair.HasTargets());
    EXPECT_TRUE(FAILED(pair.BeginRender(pair.Current()))) << "there is nothing to bind";
    // Yellow differs from the blue of SetUp, so finding it in the back buffer proves that this
    // clear arrived there after the failed push.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffffff00, 1.0f, 0);
    EXPECT_EQ(BackBufferCentre(), 0xffff00u) << "drawing still goes to the back buffer";
    pair.EndRender(); // an unpaired pop
    EXPECT_EQ(BackBufferCentre(), 0xffff00u) << "popping without a push changes nothing";
    EXPECT_FALSE(pair.Swap()) << "a swap of an empty pair hands back nothing";
}

TEST_F(PairTest, CreatedFromAPictureTheCurrentTargetHoldsIt)
{
    // Red above green, scaled from 4 x 4 up to the 8 x 8 targets.
    std::vector<D3DCOLOR> texels(16, 0xff00ff00);
    // The first 8 of 16 texels are the top two rows of four, which become rows 0 to 3 of the 8 x 8
    // target.
    std::fill(texels.begin(), texels.begin() + 8, 0xffff0000);
    const TexturePtr picture = MakePicture(device(), 4, 4, texels);
    ASSERT_TRUE(picture);
    RenderTargetPair pair;
    pair.CreateFromTexture(picture, 8, 8);
    ASSERT_TRUE(pair.HasTargets());
    EXPECT_EQ(pair.Width(), 8);
    EXPECT_EQ(pair.Height(), 8);
    const std::vector<D3DCOLOR> pixels = ReadTexture(device(), pair.Current().Get());
    ASSERT_EQ(pixels.size(), 64u);
    // Rows 0 and 7 are the farthest from the colour boundary between rows 3 and 4, where filtering
    // while scaling could mix red and green.
    EXPECT_EQ(Rgb(pixels[0 * 8 + 4]), 0xff0000u) << "the picture's top row was not copied";
    EXPECT_EQ(Rgb(pixels[7 * 8 + 4]), 0x00ff00u) << "the picture's bottom row was not copied";
}

TEST_F(PairTest, HoldsAnswersForBothTargetsAtTheirOwnSize)
{
    RenderTargetPair pair;
    // Zero by zero is the size that an empty pair could match by comparing its unset sides, so it
    // is the one asked for.
    EXPECT_FALSE(pair.Holds(0, 0)) << "an empty pair holds targets";
    // The sides differ so that an answer with width and height exchanged is noticed.
    ASSERT_TRUE(pair.Create(32, 16));
    const struct
    {
        const char* fault;
        int width, height;
        bool holds;
    } cases[] = {
        {"the pair's own size was not recognised", 32, 16, true},
        {"width and height were mixed up", 16, 32, false},
        {"a larger size matched", 64, 32, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pair.Holds(c.width, c.height), c.holds) << c.fault;
    pair.ReleaseTargets();
    EXPECT_FALSE(pair.Holds(32, 16)) << "released targets are still held";
}

// Wine, like Windows, refuses a reset while a default-pool texture or a reference to the back
// buffer or the depth surface is held, so a reset that succeeds shows that nothing was kept.
TEST_F(PairTest, FailuresLeaveNoSurfaceThatBlocksAReset)
{
    {
        RenderTargetPair pair;
        ASSERT_TRUE(pair.Create(32, 32));
        DeviceCallHook hook(device());
        hook.RefuseRenderTargets(true);
        EXPECT_TRUE(FAILED(pair.BeginRender(pair.Current()))) << "a refused bind succeeded";
        // The refusal covers just the one bind, so the reset below is not disturbed by it.
        hook.RefuseRenderTargets(false);
        // The pair's own textures would block the reset too. With them gone, a failing reset
        // points to the surfaces saved by BeginRender.
        pair.ReleaseTargets(); // as the layer does before a reset
        EXPECT_EQ(ResetDevice(device()), S_OK)
            << "the surfaces saved for the refused pass are still held";
    }
    {
        RenderTargetPair pair;
        DeviceCallHook hook(device());
        // One texture is let through and the next is refused, which stops Create halfway. The
        // count checked below confirms that the failure hit the second target and not the first.
        hook.RefuseTexturesAfter(1);
        EXPECT_FALSE(pair.Create(32, 32)) << "a pair with one target was created";
        ASSERT_EQ(hook.TexturesCreated(), 1) << "the first target was not made";
        EXPECT_FALSE(pair.HasTargets());
        EXPECT_EQ(ResetDevice(device()), S_OK) << "the first target outlived the refused second";
        // A limit of -1 lifts the refusal, so the same pair object can be filled after its failed
        // attempt.
        hook.RefuseTexturesAfter(-1);
        EXPECT_TRUE(pair.Create(32, 32)) << "the pair cannot be made again after the reset";
    }
}
