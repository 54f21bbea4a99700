// The lake layer on a device: without waves or tint the lower band mirrors the band above the
// horizon; the waves move it over time; the tint darkens it towards the viewer; the layer builds
// and stores its wave bump map when the document holds none; and a V8U8 bump map stored as DDS
// loads as it was written.
#include "tests/layer_kinds/LayerKindSupport.h"

#include "document/device/DocResManager.h"
#include "document/device/TextureLoaders.h"
#include "imagefx/layers/LakeLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"
#include "tools/picture-maker/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace layer_kind_test;
using namespace scene_test;

namespace
{
constexpr UINT kWidth = 256, kHeight = 192;
// The default lake fraction 0.375 puts the horizon at row 120.
constexpr UINT kHorizon = 120;

uint8_t RowRed(UINT y)
{
    return static_cast<uint8_t>(y * 255 / (kHeight - 1));
}

// Red rises down the rows, green falls, blue is constant: every row names itself.
Picture RowGradient()
{
    Picture picture{kWidth, kHeight, 3, {}};
    for (UINT y = 0; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
            picture.pixels.insert(picture.pixels.end(),
                                  {RowRed(y), static_cast<uint8_t>(255 - RowRed(y)), 90});
    }
    return picture;
}

// Rows two pixels high, white and black in turn: a shift of a pixel shows.
Picture Stripes()
{
    Picture picture{kWidth, kHeight, 3, {}};
    for (UINT y = 0; y < kHeight; ++y)
    {
        const uint8_t v = (y / 2) % 2 ? 255 : 0;
        for (UINT x = 0; x < kWidth; ++x)
            picture.pixels.insert(picture.pixels.end(), {v, v, v});
    }
    return picture;
}

Picture White()
{
    return Picture{kWidth, kHeight, 3, std::vector<uint8_t>(kWidth * kHeight * 3, 255)};
}

struct Lake
{
    unsigned int amplitude = 25;
    unsigned int tintAlpha = 31;
};

QN_SafePtr<QN_2D_Light> LakeLayer(const Lake& lake)
{
    auto* layer = new FakeLake2D;
    layer->waveAmplitude.value = lake.amplitude;
    layer->tintAlpha.SetValue(lake.tintAlpha);
    return QN_SafePtr<QN_2D_Light>(layer);
}

struct Scene
{
    Scene(TestDevice& device, const Lake& lake, const Picture& picture) : device(device)
    {
        MakeUnitCurrent(device.Device(), view);
        loaded = LoadSlide(LayerDocument(LakeLayer(lake), picture), kPictureStretch, {}, document);
    }

    // Past the slide's fade-in.
    Frame DrawUntil(float until)
    {
        for (float t = next; t <= until + 1e-4f; t += 0.05f)
            DrawFrame(document, device.Device(), t);
        next = until + 0.05f;
        return ReadFrame(device);
    }

    FakeLake2D* Layer() const
    {
        return dynamic_cast<FakeLake2D*>(document.show->Slides()[0]->Layer());
    }

    TestDevice& device;
    ScreenView view;
    LoadedDocument document;
    HRESULT loaded = E_FAIL;
    float next = 0.0f;
};
} // namespace

TEST(LakeDraw, StillWaterMirrorsTheBandAboveTheHorizon)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    Scene scene(device, Lake{0, 0}, RowGradient());
    ASSERT_EQ(scene.loaded, S_OK);
    const Frame frame = scene.DrawUntil(1.5f);
    for (UINT y : {20u, 60u, 100u})
        EXPECT_NEAR(frame.Red(128, y), RowRed(y), 4) << "above the horizon, row " << y;
    for (UINT y = kHorizon + 4; y < kHeight - 2; y += 8)
    {
        const UINT mirrored = 2 * kHorizon - y;
        EXPECT_NEAR(frame.Red(128, y), RowRed(mirrored), 8)
            << "lake row " << y << " does not show row " << mirrored;
        EXPECT_NEAR(frame.Green(128, y), 255 - RowRed(mirrored), 8) << "lake row " << y;
    }
}

TEST(LakeDraw, TheWavesMoveOverTime)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    Scene scene(device, Lake{25, 0}, Stripes());
    ASSERT_EQ(scene.loaded, S_OK);
    const Frame first = scene.DrawUntil(1.5f);
    const Frame later = scene.DrawUntil(1.8f);
    int movedInLake = 0, movedAbove = 0;
    for (UINT y = 0; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
        {
            const int change = std::abs(first.Red(x, y) - later.Red(x, y));
            if (y > kHorizon + 1)
                movedInLake += change > 30;
            else if (y < kHorizon - 10)
                movedAbove += change > 2;
        }
    }
    EXPECT_GT(movedInLake, int(kWidth * (kHeight - kHorizon) / 20)) << "the water stands still";
    EXPECT_EQ(movedAbove, 0) << "the picture above the lake moved";
}

TEST(LakeDraw, TheTintDarkensTheLakeTowardsTheViewer)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    Scene scene(device, Lake{0, 31}, White());
    ASSERT_EQ(scene.loaded, S_OK);
    const Frame frame = scene.DrawUntil(1.5f);
    EXPECT_GE(frame.Red(128, 60), 250) << "the tint reached above the haze";
    // Lake colour red 0: white under alpha 0.248 keeps 75 % of its red at the near edge, under
    // 0.104 about 90 % at the horizon.
    EXPECT_NEAR(frame.Red(128, kHeight - 1), 192, 8);
    EXPECT_NEAR(frame.Red(128, kHorizon + 1), 228, 8);
    EXPECT_GT(frame.Green(128, kHeight - 1), frame.Red(128, kHeight - 1) + 10)
        << "the tint is not the lake's green";
}

// A document that stores no bump map for the lake's key would leave it without waves: the
// layer builds one from the wave picture on its first load and stores it for the key.
TEST(LakeDraw, TheFirstLoadBuildsAndStoresTheWaveMap)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    Scene scene(device, Lake{}, RowGradient());
    ASSERT_EQ(scene.loaded, S_OK);
    FakeLake2D* lake = scene.Layer();
    ASSERT_TRUE(lake);
    EXPECT_FALSE(lake->FirstLoad());
    QN_DocResManager* manager = GetCurrentDocResManager();
    ASSERT_TRUE(manager);
    const TexturePtr& stored = manager->GetStoredTexture(lake->key);
    ASSERT_TRUE(stored) << "no wave map under the lake's key";
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(stored->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_V8U8);
    EXPECT_EQ(desc.Width, 512u) << "the program's wave picture is 512 pixels square";
}

TEST(LakeDraw, AStoredV8U8MapLoadsAsItWasWritten)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    std::vector<uint8_t> texels(4 * 4 * 2);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 37 - 100);
    const std::vector<uint8_t> dds = DdsWriter::EncodeV8U8(4, 4, texels);
    ASSERT_EQ(dds.size(), 128u + texels.size());
    TexturePtr texture;
    D3DXIMAGE_INFO info = {};
    const HRESULT loaded = CreateTextureFromMemory(dds.data(), UINT(dds.size()), texture, info);
    if (FAILED(loaded))
    {
        // Whether D3DX loads a V8U8 DDS at all: one it saved itself.
        TexturePtr own;
        DX_ComPtr<ID3DXBuffer> saved;
        ASSERT_EQ(
            D3DXCreateTexture(device.Device(), 4, 4, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &own),
            S_OK);
        const HRESULT save = D3DXSaveTextureToFileInMemory(&saved, D3DXIFF_DDS, own.Get(), nullptr);
        TexturePtr reloaded;
        D3DXIMAGE_INFO ownInfo = {};
        const bool ownLoads =
            SUCCEEDED(save) &&
            SUCCEEDED(CreateTextureFromMemory(saved->GetBufferPointer(),
                                              UINT(saved->GetBufferSize()), reloaded, ownInfo));
        if (!ownLoads)
            GTEST_SKIP() << "D3DX here loads no V8U8 DDS, not even one it saved (load " << std::hex
                         << loaded << ", save " << save << ")";
        FAIL() << "our V8U8 DDS does not load, D3DX's own does: " << std::hex << loaded;
    }
    EXPECT_EQ(info.Format, D3DFMT_V8U8);
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
    ASSERT_EQ(desc.Format, D3DFMT_V8U8);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    int differing = 0;
    for (UINT y = 0; y < 4; ++y)
    {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (UINT i = 0; i < 8; ++i)
            differing += row[i] != texels[y * 8 + i];
    }
    texture->UnlockRect(0);
    EXPECT_EQ(differing, 0);
}
