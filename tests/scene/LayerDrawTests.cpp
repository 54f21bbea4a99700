// The layer's draw operations on a device: which part of a sprite batch a range draws.
#include "tests/scene/SceneTestSupport.h"

#include "show/Layer2DLight.h"
#include "show/PictureRect.h"
#include "show/QN_SpriteArrayT.h"
#include "show/SlideContainer.h"
#include "show/SlideShow.h"

#include <gtest/gtest.h>

using namespace scene_test;

namespace
{
constexpr int kSprites = 5;
constexpr UINT kSide = 64;

// Quad k covers x from 12k + 1 to 12k + 9 and y from 20 to 40, in opaque white.
void WriteSprites(QN_SpriteArrayT& batch)
{
    DX_V::PCT* vertices = batch.LockVertices();
    ASSERT_TRUE(vertices);
    for (int k = 0; k < kSprites; ++k)
    {
        const float x0 = 12.0f * k + 1.0f, x1 = x0 + 8.0f;
        const float corners[4][2] = {{x0, 40}, {x0, 20}, {x1, 40}, {x1, 20}};
        for (int i = 0; i < 4; ++i)
            vertices[4 * k + i] = {corners[i][0], corners[i][1], 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    batch.UnlockVertices();
}

DX_ComPtr<IDirect3DTexture9> WhiteTexture(IDirect3DDevice9* device)
{
    DX_ComPtr<IDirect3DTexture9> texture;
    D3DLOCKED_RECT locked = {};
    if (FAILED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return {};
    *static_cast<uint32_t*>(locked.pBits) = 0xFFFFFFFFu;
    texture->UnlockRect(0);
    return texture;
}
} // namespace

TEST(LayerDraw, ASpriteRangeDrawsOnlyItsSprites)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    MakeUnitCurrent(device.Device(), view);
    LoadedDocument document;
    // A picture of the back buffer's size, stretched: picture pixels are screen pixels.
    ASSERT_EQ(LoadAndBuild(SolidDocument({{kSide, kSide, 0xFF0000, 1, 10, 1}}), kPictureStretch,
                           document),
              S_OK);
    document.show->Update(0.0f);
    QN_2D_Light& layer = *document.show->CurrentSlide()->Layer();

    QN_SpriteArrayT batch;
    ASSERT_EQ(batch.CreateBuffers(kSprites), S_OK);
    WriteSprites(batch);
    const auto white = WhiteTexture(device.Device());
    ASSERT_TRUE(white);
    EffectHolder noEffect;
    ASSERT_EQ(device.Device()->BeginScene(), S_OK);
    layer.DrawBackground(false);
    device.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.Device()->SetTexture(0, white.Get());
    layer.DrawSpriteRange(batch, noEffect, 3, 2);
    device.Device()->EndScene();

    const Frame frame = ReadFrame(device);
    for (int k = 0; k < kSprites; ++k)
    {
        const bool drawn = k >= 3;
        EXPECT_EQ(frame.At(12 * k + 5, 30), drawn ? 0xFFFFFFu : 0xFF0000u)
            << "sprite " << k
            << (drawn ? " of the range was not drawn" : " outside the range drawn");
    }
    EXPECT_EQ(frame.At(5, 50), 0xFF0000u) << "the background is not under the sprites";
}
