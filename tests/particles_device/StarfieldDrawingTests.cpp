// The demo's starfield drawn on a device: the stars move and fill the picture round its middle,
// the glow tints their surroundings in every glow mode. Its frame rate is the frame benchmark's
// (tests/benchmark/frame), which plays the demo's starfield slide.
#include "particles/render/BatchRenderer.h"
#include "particles/systems/Starfield.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/particles_device/DemoEffects.h"
#include "tests/particles_device/DeviceEnvironment.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace scene_test;

namespace
{
// The picture fits the 400 x 300 device exactly: picture units are 0.5 pixels.
constexpr uint32_t kPictureWidth = 800;
constexpr uint32_t kPictureHeight = 600;
constexpr COLORREF kGreen = 0x00FF00;

std::vector<uint8_t> StarfieldDocument()
{
    return WriteStarfieldDocument(kPictureWidth, kPictureHeight, 32, CompiledDemoEffects());
}

int Blue(const Frame& frame, UINT x, UINT y)
{
    return static_cast<int>(frame.At(x, y) & 0xFF);
}

// Brighter than any point of the dark picture on every channel: a star.
bool Lit(const Frame& frame, UINT x, UINT y)
{
    return std::min({frame.Red(x, y), frame.Green(x, y), Blue(frame, x, y)}) > 90;
}

// How much greener than red and blue the frame is, summed over its pixels.
long GreenExcess(const Frame& frame)
{
    long total = 0;
    for (UINT y = 0; y < frame.height; ++y)
        for (UINT x = 0; x < frame.width; ++x)
            total += std::max(0, frame.Green(x, y) - std::max(frame.Red(x, y), Blue(frame, x, y)));
    return total;
}

class StarfieldDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device = EnvironmentDevice();
        ASSERT_TRUE(m_device && m_device->Device());
        MakeUnitCurrent(m_device->Device(), m_view);
        ASSERT_EQ(LoadAndBuild(StarfieldDocument(), kPictureFit, m_document), S_OK);
        const auto& objects = m_document.show->Slides().at(0)->DrawnObjects();
        ASSERT_EQ(objects.size(), 1u);
        m_mech = dynamic_cast<QVI_ParticleSystemMech*>(objects[0].Get());
        ASSERT_NE(m_mech, nullptr);
    }

    void TearDown() override { CurrentViewSlot::Set(nullptr); }

    Frame DrawAt(float time)
    {
        DrawFrame(m_document, m_device->Device(), time);
        return ReadFrame(*m_device);
    }

    QVI_ThroughSpaceCtrl& Field() { return static_cast<QVI_ThroughSpaceCtrl&>(m_mech->Control()); }

    TestDevice* m_device = nullptr;
    ScreenView m_view;
    LoadedDocument m_document;
    QVI_ParticleSystemMech* m_mech = nullptr;
};
} // namespace

TEST_F(StarfieldDrawing, ShowsMovingStarsRoundTheMiddle)
{
    DrawAt(0.0f);
    DrawAt(1.5f); // past the slide's fade-in
    const Frame first = DrawAt(2.0f);
    const Frame second = DrawAt(2.3f);

    const UINT midX = first.width / 2, midY = first.height / 2;
    int lit = 0, changed = 0;
    int quarters[4] = {};
    for (UINT y = 0; y < first.height; ++y)
    {
        for (UINT x = 0; x < first.width; ++x)
        {
            changed += first.At(x, y) != second.At(x, y) ? 1 : 0;
            if (!Lit(first, x, y))
                continue;
            ++lit;
            ++quarters[(x < midX ? 0 : 1) + (y < midY ? 0 : 2)];
        }
    }
    EXPECT_GT(lit, 200) << "hardly any stars drawn";
    for (int q = 0; q < 4; ++q)
        EXPECT_GT(quarters[q], 10) << "no stars in quarter " << q << " round the middle";
    EXPECT_GT(changed, 500) << "the stars did not move between two frames";
    EXPECT_GE(m_mech->Count(0), 300u) << "five seconds of 80 stars a second";
}

TEST_F(StarfieldDrawing, TheGlowTintsTheStarsSurroundingsInEveryGlowMode)
{
    Field().renderBlock.glowColour.value = kGreen;
    Field().flightSpeed.SetValue(0); // the same stars in every frame
    Field().rotationSpeed.SetValue(0);
    DrawAt(0.0f);
    long excess[4] = {};
    for (int mode = 0; mode < 4; ++mode)
    {
        Field().renderBlock.glowMode.value = mode;
        excess[mode] = GreenExcess(DrawAt(1.5f + mode));
    }
    for (int mode = 1; mode < 4; ++mode)
        EXPECT_GT(excess[mode], excess[0] + 20000)
            << "glow mode " << mode << " drew no green glow (no glow: " << excess[0] << ")";
}

// A black glow tells the two glow draws apart: drawn normally it covers the picture round the
// stars; screened over the picture below (mode 2 over the captured slide, mode 3 over the
// layer's own picture) it leaves every pixel as it was.
TEST_F(StarfieldDrawing, OnlyTheNormalGlowCoversThePictureBelow)
{
    Field().renderBlock.glowColour.value = 0x000000;
    Field().flightSpeed.SetValue(0);
    Field().rotationSpeed.SetValue(0);
    DrawAt(0.0f);
    Frame frames[4];
    for (int mode = 0; mode < 4; ++mode)
    {
        Field().renderBlock.glowMode.value = mode;
        frames[mode] = DrawAt(1.5f + mode);
    }
    const auto darkened = [&](const Frame& frame) {
        int pixels = 0;
        for (UINT y = 0; y < frame.height; ++y)
            for (UINT x = 0; x < frame.width; ++x)
                pixels += Blue(frames[0], x, y) - Blue(frame, x, y) > 2 ? 1 : 0;
        return pixels;
    };
    EXPECT_GT(darkened(frames[1]), 2000) << "glow mode 1 did not draw its glow normally";
    EXPECT_EQ(darkened(frames[2]), 0) << "glow mode 2 did not screen over the captured slide";
    EXPECT_EQ(darkened(frames[3]), 0) << "glow mode 3 did not screen over the layer's picture";
}

// A document's pass count runs a loop every frame: without a cap this frame would not end.
TEST_F(StarfieldDrawing, AHugeGlowPassCountStillEndsTheFrame)
{
    Field().renderBlock.glowMode.value = ParticleRenderBlock::kGlowNormal;
    Field().renderBlock.glowColour.value = kGreen;
    Field().renderBlock.glowPasses.value = 0x7FFFFFFF;
    DrawAt(0.0f);
    EXPECT_GT(GreenExcess(DrawAt(1.5f)), 20000) << "no glow drawn";
}

TEST_F(StarfieldDrawing, TheGlowCapturesWithTheSystemsOwnBlendTechnique)
{
    Field().renderBlock.glowMode.value = ParticleRenderBlock::kGlowNormal;
    Field().renderBlock.glowColour.value = kGreen;
    Field().flightSpeed.SetValue(0);
    Field().rotationSpeed.SetValue(0);
    DrawAt(0.0f);
    const Frame plain = DrawAt(1.5f);
    // Another system sharing the effect may leave any technique current.
    ID3DXEffect* shared = Field().renderBlock.Effect().Get();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->SetTechnique("DrawGlowScreen"), D3D_OK);
    const Frame afterOther = DrawAt(1.5f);

    int differing = 0;
    for (UINT y = 0; y < plain.height; ++y)
        for (UINT x = 0; x < plain.width; ++x)
            differing += std::abs(plain.Green(x, y) - afterOther.Green(x, y)) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0) << "the glow took the technique another system left current";
    EXPECT_GT(GreenExcess(plain), 20000) << "no glow drawn to compare";
}

TEST_F(StarfieldDrawing, APictureThatDidNotDecodeDrawsNoStars)
{
    // Blended normally, untextured quads would stand out black on the blue-black picture.
    Field().renderBlock.blendMode.value = ParticleLook::kBlendNormal;
    Field().renderBlock.TextureRecords().at(0).frames.textures.clear();
    DrawAt(0.0f);
    const Frame frame = DrawAt(1.5f);
    ASSERT_GT(m_mech->Count(0), 0u) << "no stars to leave out";
    int black = 0;
    for (UINT y = 0; y < frame.height; ++y)
        for (UINT x = 0; x < frame.width; ++x)
            black += Blue(frame, x, y) < 5 ? 1 : 0;
    EXPECT_EQ(black, 0) << "stars were drawn without their picture";
}
