// The demo's slides of particle systems drawn on a device, each alone: every system on the
// slide draws, and what it draws moves.
#include "document/objects/RenderObject.h"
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

// The name becomes the last part of a test's name, so it must be unique within the suite and hold
// only letters and digits. A slide without a case here falls through to "Unnamed", and two of
// those would clash.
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
    case ParticleSlide::Presets:
        return "Presets";
    case ParticleSlide::RainAndRays:
        return "RainAndRays";
    }
    return "Unnamed";
}

// The sum of the three channels, 0 to 765; the low byte of a pixel is its blue.
int Brightness(const Frame& frame, UINT x, UINT y)
{
    return frame.Red(x, y) + frame.Green(x, y) + static_cast<int>(frame.At(x, y) & 0xFF);
}

struct Drawn
{
    int lit = 0;     // pixels of the first frame far brighter than any of the dark pictures
    int changed = 0; // pixels that differ between the two frames
};

// Both frames must be of one size, as the loops run over the second one's. A grey of 67 on each
// channel sums to 201 and counts as lit, one of 66 sums to 198 and does not.
Drawn Compare(const Frame& before, const Frame& now)
{
    Drawn drawn;
    for (UINT y = 0; y < now.height; ++y)
    {
        for (UINT x = 0; x < now.width; ++x)
        {
            drawn.lit += Brightness(before, x, y) > 200 ? 1 : 0;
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
        // A failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(m_device && m_device->Device());
        MakeUnitCurrent(m_device->Device(), m_view);
    }

    // Empties the slot before m_view goes with the fixture.
    void TearDown() override { CurrentViewSlot::Set(nullptr); }

    Frame DrawAt(const LoadedDocument& document, float time)
    {
        DrawFrame(document, m_device->Device(), time);
        return ReadFrame(*m_device);
    }

    TestDevice* m_device = nullptr;
    ScreenView m_view;
};
} // namespace

// Each system alone on a fresh copy of the slide: from the end of the slide's fade-in, a second
// of frames.
TEST_P(ParticleSlideDrawing, EverySystemDrawsAndMoves)
{
    const std::vector<uint8_t> bytes = SlideDocument(GetParam());
    // The number of systems is known only once the slide is loaded, so the loop ends from within:
    // three systems take four loads, the last just to find that none is left. Every load reads the
    // same bytes, so an index means the same system each time.
    for (size_t i = 0;; ++i)
    {
        LoadedDocument document;
        ASSERT_EQ(LoadAndBuild(bytes, kPictureFit, document), S_OK);
        const auto& objects = document.show->Slides().at(0)->DrawnObjects();
        if (i == objects.size())
        {
            // Without this, an empty slide would pass with nothing drawn.
            EXPECT_GT(i, 0u) << "no systems on the slide";
            break;
        }
        for (size_t k = 0; k < objects.size(); ++k)
            objects[k]->SetEnabled(k == i);
        Frame first;
        // Eleven frames from 0 to 1 s step the system along; only the last is kept. The next loop
        // goes on from 1.1 to 2 s, so the two compared frames lie a second apart.
        for (int frame = 0; frame <= 10; ++frame)
            first = DrawAt(document, frame * 0.1f);
        Frame last;
        for (int frame = 11; frame <= 20; ++frame)
            last = DrawAt(document, frame * 0.1f);
        const Drawn drawn = Compare(first, last);
        // These do not stop the test, so one failing system does not hide the next.
        EXPECT_GT(drawn.lit, 50) << "system " << i << " drew hardly anything";
        EXPECT_GT(drawn.changed, 50) << "system " << i << " did not move";
    }
}

// Starfield and Paths are left out: they have fixtures of their own.
INSTANTIATE_TEST_SUITE_P(DemoSlides, ParticleSlideDrawing,
                         ::testing::Values(ParticleSlide::Fireworks, ParticleSlide::Spray,
                                           ParticleSlide::Vortex, ParticleSlide::Sprites,
                                           ParticleSlide::Presets, ParticleSlide::RainAndRays),
                         [](const ::testing::TestParamInfo<ParticleSlide>& info) {
                             return SlideName(info.param);
                         });
