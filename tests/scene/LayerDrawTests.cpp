// The layer's draw operations on a device: which part of a sprite batch a range draws.
#include "tests/scene/SceneTestSupport.h"

#include "show/layer/Layer.h"
#include "show/view/PictureRect.h"
#include "show/quads/SpriteArray.h"
#include "show/slides/SlideContainer.h"
#include "show/layer/LayerItems.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace scene_test;

namespace
{
// The last quad, k = 4, ends at x = 12 * 4 + 9 = 57, so all five fit on a target of kSide = 64
// pixels with a 4-pixel gap between neighbours. Raising the count or the spacing needs a wider
// target too.
constexpr int kSprites = 5;
constexpr UINT kSide = 64;

// kSprites quads: quad k covers x from 12k + 1 to 12k + 9 and y from 20 to 40, in opaque white.
void MakeSprites(QN_SpriteArrayT& batch)
{
    // An ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_EQ(batch.CreateBuffers(kSprites), S_OK);
    DX_V::PCT* vertices = batch.LockVertices();
    ASSERT_TRUE(vertices);
    for (int k = 0; k < kSprites; ++k)
    {
        const float x0 = 12.0f * k + 1.0f, x1 = x0 + 8.0f;
        // Four corners per sprite, in the order bottom left, top left, bottom right, top right,
        // since y grows downwards. Sprite k owns the vertices 4k to 4k + 3, which is what lets a
        // range of sprites be drawn from the one buffer.
        const float corners[4][2] = {{x0, 40}, {x0, 20}, {x1, 40}, {x1, 20}};
        for (int i = 0; i < 4; ++i)
            vertices[4 * k + i] = {corners[i][0], corners[i][1], 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    batch.UnlockVertices();
}

// The fields must stay in the order of the vertex format given to CreateVertexBuffer below:
// position, normal, then one pair of texture coordinates.
struct MeshVertex
{
    float x, y, z, nx, ny, nz, u, v;
};

// One square over x and y from 16 to 48, its two triangles wound one way on the screen.
void MakeSquareMesh(IDirect3DDevice9* device, MeshInstancesItem& item)
{
    const MeshVertex vertices[4] = {{16, 16, 0, 0, 0, -1, 0, 0},
                                    {48, 16, 0, 0, 0, -1, 1, 0},
                                    {16, 48, 0, 0, 0, -1, 0, 1},
                                    {48, 48, 0, 0, 0, -1, 1, 1}};
    // Both triangles run clockwise on the screen: 0, 1, 2 goes right and then back down to the
    // left, and 2, 1, 3 goes up to the right and then straight down. Turning just one of them
    // would make culling drop half the square, and the culling cases below would no longer test
    // the whole of it.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    void* data = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof vertices, 0,
                                         D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                         &item.vertexBuffer, nullptr),
              S_OK);
    item.vertexBuffer->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices, sizeof vertices);
    item.vertexBuffer->Unlock();
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &item.indexBuffer, nullptr),
              S_OK);
    item.indexBuffer->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    item.indexBuffer->Unlock();
    item.vertexCount = 4;
    item.triangleCount = 2;
    item.primitiveType = D3DPT_TRIANGLELIST;
}

// A single texel gives the same colour at every texture coordinate, so the tests need not care how
// a quad is mapped. The result is empty when the texture can't be created or locked.
DX_ComPtr<IDirect3DTexture9> WhiteTexture(IDirect3DDevice9* device, uint32_t argb = 0xFFFFFFFFu)
{
    DX_ComPtr<IDirect3DTexture9> texture;
    D3DLOCKED_RECT locked = {};
    if (FAILED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return {};
    *static_cast<uint32_t*>(locked.pBits) = argb;
    texture->UnlockRect(0);
    return texture;
}

// A device of kSide x kSide pixels as the current unit, showing a slide of one colour the
// back buffer's size, stretched: picture pixels are screen pixels.
class LayerDraw : public ::testing::Test
{
protected:
    // The unit must be current before the document is loaded, and the show is updated to time 0
    // before its current slide is asked for. The layer is a plain pointer into that slide, so it
    // is good only while the document is kept.
    void ShowGround(uint32_t rgb)
    {
        ASSERT_TRUE(device.Device()) << device.Describe();
        MakeUnitCurrent(device.Device(), view);
        ASSERT_EQ(
            LoadAndBuild(SolidDocument({{kSide, kSide, rgb, 1, 10, 1}}), kPictureStretch, document),
            S_OK);
        document.show->Update(0.0f);
        layer = document.show->CurrentSlide()->Layer();
        ASSERT_TRUE(layer);
    }

    // Declared first and so destroyed last: the document and the view go while the device still
    // exists.
    TestDevice device{kSide, kSide};
    ScreenView view;
    LoadedDocument document;
    QN_2D_Light* layer = nullptr;
};
} // namespace

TEST_F(LayerDraw, ASpriteRangeDrawsOnlyItsSprites)
{
    ASSERT_NO_FATAL_FAILURE(ShowGround(0xFF0000));
    QN_SpriteArrayT batch;
    ASSERT_NO_FATAL_FAILURE(MakeSprites(batch));
    const auto white = WhiteTexture(device.Device());
    ASSERT_TRUE(white);
    EffectHolder noEffect;
    ASSERT_EQ(device.Device()->BeginScene(), S_OK);
    layer->DrawBackground(false);
    // Without culling the winding of the quads doesn't matter, so a missing sprite can only come
    // from the range.
    device.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.Device()->SetTexture(0, white.Get());
    // The range starts at sprite 3 and holds two, so sprites 3 and 4 are drawn and 0 to 2 are not.
    layer->DrawSpriteRange(batch, noEffect, 3, 2);
    device.Device()->EndScene();

    const Frame frame = ReadFrame(device);
    for (int k = 0; k < kSprites; ++k)
    {
        const bool drawn = k >= 3;
        // The point is the middle of the quad: sprite 3 covers x from 37 to 45 and is read at x =
        // 41, well away from its edges.
        EXPECT_EQ(frame.At(12 * k + 5, 30), drawn ? 0xFFFFFFu : 0xFF0000u)
            << "sprite " << k
            << (drawn ? " of the range was not drawn" : " outside the range drawn");
    }
    EXPECT_EQ(frame.At(5, 50), 0xFF0000u) << "the background is not under the sprites";
}

TEST_F(LayerDraw, MeshInstancesAndTwoSidedMeshesCull)
{
    ASSERT_NO_FATAL_FAILURE(ShowGround(0xFF0000));
    MeshInstancesItem item;
    ASSERT_NO_FATAL_FAILURE(MakeSquareMesh(device.Device(), item));
    item.texture = WhiteTexture(device.Device());
    QN_Frame instance;
    // The item takes the instance's address, so a flag changed in the loop below counts in the
    // next draw without filling the list again.
    item.items.push_back(&instance);
    const struct
    {
        const char* fault;
        int32_t flag;
        bool alpha;
        // The colour at (32, 32), the middle of the square: white where it was drawn, the red
        // ground where it was culled.
        uint32_t centre;
    } cases[] = {
        {"counter-clockwise culling (flag set) must keep the square", 1, false, 0xFFFFFF},
        {"clockwise culling (flag clear) must drop it", 0, false, 0xFF0000},
        {"with the alpha flag the second pass of opposite culling must draw it", 0, true, 0xFFFFFF},
    };
    for (const auto& c : cases)
    {
        instance.flag = c.flag;
        item.alpha = c.alpha;
        ASSERT_EQ(device.Device()->BeginScene(), S_OK);
        // Painting the ground again wipes the square of the case before; otherwise a culled square
        // would still read as white.
        layer->DrawBackground(false);
        layer->DrawMeshInstances(item);
        device.Device()->EndScene();
        EXPECT_EQ(ReadFrame(device).At(32, 32), c.centre) << c.fault;
    }
    // Two-sided meshes draw every instance with both cullings, whatever its flag.
    instance.flag = 0;
    // With the flag clear and alpha off, DrawMeshInstances dropped the square in the second case
    // above, so white here must come from the two-sided draw.
    item.alpha = false;
    ASSERT_EQ(device.Device()->BeginScene(), S_OK);
    layer->DrawBackground(false);
    layer->DrawTwoSidedMeshes(item);
    device.Device()->EndScene();
    EXPECT_EQ(ReadFrame(device).At(32, 32), 0xFFFFFFu) << "a two-sided mesh lost its back face";
}

TEST_F(LayerDraw, ASpriteArrayBlendsNormallyOrAdditively)
{
    // A dark grey ground (64) under a half-transparent white sprite.
    ASSERT_NO_FATAL_FAILURE(ShowGround(0x404040));
    QN_SpriteArrayT batch;
    ASSERT_NO_FATAL_FAILURE(MakeSprites(batch));
    SpriteArrayItem item;
    item.batch = &batch;
    // The identity leaves the sprites at their own coordinates, which are screen pixels here.
    D3DXMatrixIdentity(&item.geometry);
    // The vertices are opaque white, so the half transparency comes from this texture's alpha of
    // 0x80 alone.
    item.frameTexture = WhiteTexture(device.Device(), 0x80FFFFFFu);
    item.spriteCount = kSprites;
    const struct
    {
        const char* fault;
        int blendMode;
        int grey;
    } cases[] = {
        {"blend mode 0 is not normal alpha blending (128 + 64 / 2)", 0, 160},
        {"blend mode 1 is not additive (128 + 64)", 1, 192},
    };
    for (const auto& c : cases)
    {
        item.blendMode = c.blendMode;
        ASSERT_EQ(device.Device()->BeginScene(), S_OK);
        // Each mode must blend over a fresh ground of 64, not over the result of the mode before.
        layer->DrawBackground(false);
        layer->DrawSpriteArray(item);
        device.Device()->EndScene();
        const Frame frame = ReadFrame(device);
        // The margin of 3 takes up rounding in the blend, while the two modes lie 32 apart and
        // can't be mistaken for each other.
        EXPECT_NEAR(frame.Green(5, 30), c.grey, 3) << c.fault;
        EXPECT_NEAR(frame.Green(5, 50), 64, 3) << c.fault << ": drawn outside its sprites";
    }
}
