// The demo's path-following, tracing and wandering systems drawn on a device: each draws dots of
// its own that move from frame to frame.
#include "particles/render/BatchRenderer.h"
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
            m_tints.push_back(mech->Control().renderBlock.colour.colour.value);
        }
        ASSERT_EQ(m_mechs.size(), 3u) << "the stream, the trace and the wanderers";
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
    std::vector<COLORREF> m_tints;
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
    };
    for (const auto& system : systems)
    {
        // Black dots add nothing to the picture: only this system shows.
        for (size_t i = 0; i < m_mechs.size(); ++i)
            m_mechs[i]->Control().renderBlock.colour.colour.SetValue(i == system.index ? m_tints[i]
                                                                                       : kBlack);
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
