// The demo's slides of particle systems drawn on a device, each alone: every system on the
// slide draws, and what it draws moves.
#include "particles/systems/SystemControl.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/particles_device/DemoEffects.h"
#include "tests/particles_device/DeviceEnvironment.h"
#include "tests/scene/SceneTestSupport.h"
#include "tools/demo-document/DemoDocument.h"

#include <gtest/gtest.h>

#include <string>

using namespace scene_test;

namespace
{
// The picture fits the 400 x 300 device exactly.
constexpr uint32_t kPictureWidth = 800;
constexpr uint32_t kPictureHeight = 600;

std::vector<uint8_t> SlideDocument(ParticleSlide which)
{
    return WriteParticleSlideDocument(which, kPictureWidth, kPictureHeight, 32,
                                      CompiledDemoEffects());
}

std::string SlideName(ParticleSlide which)
{
    switch (which)
    {
    case ParticleSlide::Starfield:
        return "Starfield";
    case ParticleSlide::Paths:
        return "Paths";
    case ParticleSlide::Fireworks:
        return "Fireworks";
    case ParticleSlide::Spray:
        return "Spray";
    case ParticleSlide::Vortex:
        return "Vortex";
    case ParticleSlide::Sprites:
        return "Sprites";
    }
    return "Unnamed";
}

int Brightness(const Frame& frame, UINT x, UINT y)
{
    return frame.Red(x, y) + frame.Green(x, y) + static_cast<int>(frame.At(x, y) & 0xFF);
}

struct Drawn
{
    int lit = 0;     // pixels far brighter than any of the dark pictures
    int changed = 0; // pixels that differ from the frame before
};

Drawn Compare(const Frame& before, const Frame& now)
{
    Drawn drawn;
    for (UINT y = 0; y < now.height; ++y)
    {
        for (UINT x = 0; x < now.width; ++x)
        {
            drawn.lit += Brightness(now, x, y) > 200 ? 1 : 0;
            drawn.changed += before.At(x, y) != now.At(x, y) ? 1 : 0;
        }
    }
    return drawn;
}

class ParticleSlideDrawing : public ::testing::TestWithParam<ParticleSlide>
{
protected:
    void SetUp() override
    {
        m_device = EnvironmentDevice();
        ASSERT_TRUE(m_device && m_device->Device());
        MakeUnitCurrent(m_device->Device(), m_view);
        ASSERT_EQ(LoadAndBuild(SlideDocument(GetParam()), kPictureFit, m_document), S_OK);
    }

    void TearDown() override { CurrentViewSlot::Set(nullptr); }

    Frame DrawAt(float time)
    {
        DrawFrame(m_document, m_device->Device(), time);
        return ReadFrame(*m_device);
    }

    // Only the one system enabled: the others drawn nowhere.
    void DrawOnly(size_t index)
    {
        const auto& objects = m_document.show->Slides().at(0)->DrawnObjects();
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->SetEnabled(i == index);
    }

    TestDevice* m_device = nullptr;
    ScreenView m_view;
    LoadedDocument m_document;
};
} // namespace

TEST_P(ParticleSlideDrawing, EverySystemDrawsAndMoves)
{
    const auto& objects = m_document.show->Slides().at(0)->DrawnObjects();
    ASSERT_FALSE(objects.empty());
    DrawAt(0.0f);
    for (float t = 0.1f; t < 1.8f; t += 0.1f)
        DrawAt(t); // past the slide's fade-in, the systems under way
    for (size_t i = 0; i < objects.size(); ++i)
    {
        DrawOnly(i);
        const Frame first = DrawAt(1.8f);
        const Frame second = DrawAt(1.9f);
        const Drawn drawn = Compare(first, second);
        EXPECT_GT(drawn.lit, 50) << "system " << i << " drew hardly anything";
        EXPECT_GT(drawn.changed, 50) << "system " << i << " did not move";
    }
}

INSTANTIATE_TEST_SUITE_P(DemoSlides, ParticleSlideDrawing,
                         ::testing::Values(ParticleSlide::Fireworks, ParticleSlide::Spray,
                                           ParticleSlide::Vortex, ParticleSlide::Sprites),
                         [](const ::testing::TestParamInfo<ParticleSlide>& info) {
                             return SlideName(info.param);
                         });
