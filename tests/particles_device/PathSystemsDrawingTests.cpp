// The demo's path-following, tracing and wandering systems drawn on a device: each draws dots of
// its own that move from frame to frame.
#include "particles/render/BatchRenderer.h"
#include "particles/systems/Firefly.h"
#include "particles/systems/SystemControl.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/particles_device/DemoEffects.h"
#include "tests/particles_device/DeviceEnvironment.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scene_test;

namespace
{
// The picture fits the 400 x 300 device exactly.
constexpr uint32_t kPictureWidth = 800;
constexpr uint32_t kPictureHeight = 600;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;

std::vector<uint8_t> PathsDocument()
{
    return WritePathsDocument(kPictureWidth, kPictureHeight, 32, CompiledDemoEffects());
}

// Brighter on some channel than any point of the dusk, whose sky is at most 76 blue.
bool Lit(const Frame& frame, UINT x, UINT y)
{
    const int blue = static_cast<int>(frame.At(x, y) & 0xFF);
    return std::max({frame.Red(x, y), frame.Green(x, y), blue}) > 110;
}

class PathSystemsDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device = EnvironmentDevice();
        ASSERT_TRUE(m_device && m_device->Device());
        MakeUnitCurrent(m_device->Device(), m_view);
        ASSERT_EQ(LoadAndBuild(PathsDocument(), kPictureFit, m_document), S_OK);
        for (const auto& object : m_document.show->Slides().at(0)->DrawnObjects())
        {
            auto* mech = dynamic_cast<QVI_ParticleSystemMech*>(object.Get());
            ASSERT_NE(mech, nullptr);
            m_mechs.push_back(mech);
        }
        ASSERT_EQ(m_mechs.size(), 4u) << "the stream, the trace, the wanderers, the fireflies";
        for (size_t i = 0; i < m_mechs.size(); ++i)
        {
            for (ParticleRenderBlock* look : Looks(i))
                m_tints.push_back({i, look, look->colour.colour.value});
        }
    }

    // The render blocks of a system: the fireflies' trails have one of their own.
    std::vector<ParticleRenderBlock*> Looks(size_t index) const
    {
        QVI_ParticleSystemCtrl& system = m_mechs[index]->Control();
        std::vector<ParticleRenderBlock*> looks = {&system.renderBlock};
        if (auto* fireflies = dynamic_cast<QVI_Firefly*>(&system))
            looks.push_back(&fireflies->tracer.renderBlock);
        return looks;
    }

    // Black dots add nothing to the picture: only the system shows.
    void ShowOnly(size_t index)
    {
        for (const Tint& tint : m_tints)
            tint.look->colour.colour.SetValue(tint.system == index ? tint.colour : kBlack);
    }

    void TearDown() override { CurrentViewSlot::Set(nullptr); }

    // Frames of a thirtieth of a second up to the time; the last one read back.
    Frame DrawUpTo(float from, float to)
    {
        for (float t = from; t < to; t += 1.0f / 30.0f)
            DrawFrame(m_document, m_device->Device(), t);
        DrawFrame(m_document, m_device->Device(), to);
        return ReadFrame(*m_device);
    }

    TestDevice* m_device = nullptr;
    ScreenView m_view;
    LoadedDocument m_document;
    std::vector<QVI_ParticleSystemMech*> m_mechs;
    struct Tint
    {
        size_t system;
        ParticleRenderBlock* look;
        COLORREF colour;
    };
    std::vector<Tint> m_tints;
};
} // namespace

TEST_F(PathSystemsDrawing, EachSystemDrawsDotsThatMove)
{
    const struct
    {
        const char* name;
        size_t index;
        int leastLit;
    } systems[] = {
        {"the stream along the S", 0, 300},
        {"the trace along the wave", 1, 40},
        {"the wanderers", 2, 300},
        {"the fireflies and their trails", 3, 200},
    };
    for (const auto& system : systems)
    {
        ShowOnly(system.index);
        const float start = 4.0f * static_cast<float>(system.index);
        const Frame first = DrawUpTo(start, start + 3.0f);
        const Frame second = DrawUpTo(start + 3.0f, start + 3.3f);
        int lit = 0, changed = 0;
        for (UINT y = 0; y < first.height; ++y)
        {
            for (UINT x = 0; x < first.width; ++x)
            {
                lit += Lit(first, x, y) ? 1 : 0;
                changed += first.At(x, y) != second.At(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(m_mechs[system.index]->Count(0), 0u) << system.name;
        EXPECT_GT(lit, system.leastLit) << system.name << ": hardly any dots drawn";
        EXPECT_GT(changed, 50) << system.name << ": the dots did not move between two frames";
    }
}

TEST_F(PathSystemsDrawing, FireflyTrailsLieBeneathTheFireflies)
{
    ShowOnly(3);
    auto& fireflies = static_cast<QVI_Firefly&>(m_mechs[3]->Control());
    fireflies.walkSpeed.SetValue(0);
    fireflies.renderBlock.colour.colour.SetValue(kRed);
    fireflies.renderBlock.blendMode.value = ParticleLook::kBlendNormal;
    fireflies.renderBlock.particleSize.value = 16;
    // Opaque trails born on the fireflies and staying there, four times their size: the
    // fireflies cover the middle of the trails' dots.
    QVI_ParticleTracer& tracer = fireflies.tracer;
    tracer.circleScale.SetValue(0);
    tracer.spread.SetValue(50);
    ParticleRenderBlock& trails = tracer.renderBlock;
    trails.colour.colour.SetValue(kGreen);
    trails.blendMode.value = ParticleLook::kBlendNormal;
    trails.particleSize.value = 64;
    trails.sizeFadeOutStart.SetValue(100);
    trails.opacityFadeOutStart.SetValue(100);
    const Frame frame = DrawUpTo(0.0f, 2.0f);
    int red = 0, green = 0;
    for (UINT y = 0; y < frame.height; ++y)
    {
        for (UINT x = 0; x < frame.width; ++x)
        {
            red += frame.Red(x, y) > 100 && frame.Green(x, y) < 40 ? 1 : 0;
            green += frame.Green(x, y) > 100 && frame.Red(x, y) < 40 ? 1 : 0;
        }
    }
    ASSERT_GT(m_mechs[3]->Count(QVI_Firefly::kTrailBatch), 0u);
    EXPECT_GT(green, 100) << "no trails drawn round the fireflies";
    EXPECT_GT(red, 50) << "the trails were drawn over the fireflies";
}
