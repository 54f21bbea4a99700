/*
 * Checks which texture of a render-target pair is current and which surface the device draws into
 * as the pair swaps, and what a refused size leaves behind. Comparisons are of raw pointers, so
 * they test identity, not contents. BeginRender has to come before the swaps and EndRender after
 * them for the bindings to match.
 */
#include "ResmanFixture.h"

#include "document/device/CurrentDevice.h"

namespace
{
IDirect3DSurface9* BoundTarget()
{
    DX_ComPtr<IDirect3DSurface9> bound;
    GetCurrentDevice()->GetRenderTarget(0, &bound);
    return bound.Get(); // the device keeps its own reference while it stays bound
}

IDirect3DSurface9* Level0(const TexturePtr& texture)
{
    DX_ComPtr<IDirect3DSurface9> level;
    texture->GetSurfaceLevel(0, &level);
    return level.Get(); // the texture keeps its own reference
}

TEST_F(ResmanTest, SwapsAlternateBetweenTheTwoTargets)
{
    RenderTargetPair pair;
    ASSERT_TRUE(pair.Create(32, 16));
    EXPECT_EQ(pair.Width(), 32);
    const TexturePtr initial = pair.Current();
    IDirect3DSurface9* screen = BoundTarget();
    ASSERT_EQ(pair.BeginRender(pair.Current()), S_OK);
    EXPECT_EQ(BoundTarget(), Level0(initial));
    // With targets A and B, this swap returns A and leaves B current; the next returns B and
    // leaves A current.
    const TexturePtr firstSource = pair.Swap();
    EXPECT_EQ(firstSource.Get(), initial.Get()) << "the first swap answers the starting target";
    EXPECT_NE(pair.Current().Get(), initial.Get());
    EXPECT_EQ(BoundTarget(), Level0(pair.Current())) << "the new current target is bound";
    const TexturePtr secondSource = pair.Swap();
    EXPECT_NE(secondSource.Get(), initial.Get());
    EXPECT_EQ(pair.Current().Get(), initial.Get()) << "two swaps come back to the start";
    pair.EndRender();
    EXPECT_EQ(BoundTarget(), screen) << "the saved render target is bound again";
}

TEST_F(ResmanTest, AZeroSideKeepsTheEarlierTargets)
{
    RenderTargetPair pair;
    EXPECT_FALSE(pair.Create(0, 0));
    EXPECT_FALSE(pair.HasTargets());
    ASSERT_TRUE(pair.Create(8, 8));
    const TexturePtr before = pair.Current();
    // One zero side is enough to be refused. The 8 x 8 texture stays current, yet Width and Height
    // then report the refused 0 and 600.
    EXPECT_FALSE(pair.Create(0, 600));
    EXPECT_EQ(pair.Current().Get(), before.Get());
    EXPECT_EQ(pair.Width(), 0);
    EXPECT_EQ(pair.Height(), 600);
    pair.CreateFromTexture(TexturePtr(), 16, 4);
    EXPECT_EQ(LevelSize(pair.Current().Get()), std::make_pair(16u, 4u))
        << "an empty source: the targets are created and nothing is copied";
}
} // namespace
