// The demo document's sprite animations and generator effects, played by a render unit on the
// test's own clock: once the tiles slide is fully shown, its lantern flickers, its fireflies
// wander and its fish swims; the plant on the dunes sways, the rays round the sun in their sky
// turn and the aurora's title glows letter by letter.
#include "tests/scene/DemoShowTest.h"

#include "effects/generators/AnimatedFont.h"
#include "effects/generators/Plant.h"
#include "effects/generators/RadialRays.h"

#include "particles/animations/BrownAnimation.h"
#include "particles/animations/PathAnimation.h"
#include "particles/animations/StaticAnimation.h"
#include "particles/generators/ParticlesObject.h"
#include "show/slides/SlideContainer.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

#include <set>

using namespace scene_test;

namespace
{
// The slide's runtime object whose generator is of the given class.
template <class Generator>
QN_ParticlesObj* RunningObject(const QN_SlideContainer& slide)
{
    for (const auto& drawn : slide.DrawnObjects())
    {
        auto* object = dynamic_cast<QN_ParticlesObj*>(drawn.Get());
        if (object && dynamic_cast<Generator*>(&object->Generator()))
            return object;
    }
    return nullptr;
}

template <class Generator>
Generator* RunningGenerator(const QN_SlideContainer& slide)
{
    QN_ParticlesObj* object = RunningObject<Generator>(slide);
    return object ? static_cast<Generator*>(&object->Generator()) : nullptr;
}

using DemoAnimations = DemoShowTest;
using DemoGenerators = DemoShowTest;
} // namespace

TEST_F(DemoAnimations, TheTilesSlidesAnimationsMove)
{
    // Past its half-second fade-in.
    const QN_SlideContainer* found = ShowSlide(u"Tiles");
    ASSERT_TRUE(found) << "the tiles slide never came";
    const QN_SlideContainer& tiles = *found;
    auto* lantern = RunningGenerator<QN_StaticAnimation>(tiles);
    QN_ParticlesObj* fireflies = RunningObject<QN_BrownAnimation>(tiles);
    auto* fish = RunningGenerator<QN_PathAnimtion>(tiles);
    ASSERT_TRUE(lantern && fireflies && fish) << "an animation of the tiles is not running";
    ASSERT_EQ(fireflies->counts.size(), 1u);
    EXPECT_EQ(fireflies->counts[0], 12u) << "not a dozen fireflies";
    const std::vector<ViewRect> firefliesBefore = fireflies->bounds[0];

    // Six frames of 0.12 s each: in a second of 0.05 s frames every one of them is shown.
    std::set<uint32_t> lanternFrames;
    float fishTravel = 0.0f;
    int frames = 0;
    for (const float until = m_time + 1.0f; m_time < until; m_time += kFrame, ++frames)
    {
        const D3DXVECTOR3 fishWas = fish->Position();
        ASSERT_EQ(m_scene.Render(m_time, kPictureFit), S_OK);
        ASSERT_FALSE(lantern->images.empty());
        lanternFrames.insert(lantern->images[0].frameIndex);
        const D3DXVECTOR3 step = fish->Position() - fishWas;
        fishTravel += D3DXVec3Length(&step);
    }
    EXPECT_EQ(lanternFrames.size(), 6u) << "the lantern does not flicker through its frames";
    // Raw path speed 20 is 60 units a second; a turn at a point of the path within a frame
    // shortens that frame's way from its start to its end.
    const float alongThePath = 60.0f * kFrame * static_cast<float>(frames);
    EXPECT_GT(fishTravel, alongThePath - 10.0f) << "the fish does not swim at its speed";
    EXPECT_LT(fishTravel, alongThePath + 0.5f) << "the fish swims faster than its speed";
    ASSERT_EQ(fireflies->bounds[0].size(), firefliesBefore.size());
    size_t movedFireflies = 0;
    for (size_t i = 0; i < firefliesBefore.size(); ++i)
    {
        const ViewRect& was = firefliesBefore[i];
        const ViewRect& is = fireflies->bounds[0][i];
        movedFireflies += was.left != is.left || was.top != is.top ? 1 : 0;
    }
    EXPECT_EQ(movedFireflies, firefliesBefore.size()) << "a firefly stands still";
}

TEST_F(DemoGenerators, ThePlantSwaysTheRaysTurnAndTheTitleGlows)
{
    const QN_SlideContainer* dunes = ShowSlide(u"Dunes", 2.0f); // past the fade-in
    ASSERT_TRUE(dunes) << "the dunes never came";
    auto* plant = RunningGenerator<QN_Plant>(*dunes);
    ASSERT_TRUE(plant) << "no plant on the dunes";
    EXPECT_TRUE(plant->effect) << "the plant's stored sway effect did not load";
    EXPECT_FALSE(plant->images.empty() || plant->images[0].textures.empty()) << "no plant picture";
    const float swayWas = plant->EffectValues().time;
    Play(1.0f);
    EXPECT_NEAR(plant->EffectValues().time - swayWas, 1.0f, 0.1f)
        << "sway raw 50: a second a second";

    QN_ParticlesObj* raysObject = RunningObject<QN_RadialRays>(*dunes);
    ASSERT_TRUE(raysObject) << "no rays round the sun";
    auto& rays = static_cast<QN_RadialRays&>(raysObject->Generator());
    EXPECT_EQ(raysObject->counts[0], 12u) << "not a dozen rays";
    EXPECT_TRUE(rays.effect) << "the stored mask-and-blend effect did not load";
    EXPECT_TRUE(rays.maskTarget) << "no mask target";
    const float turnWas = rays.RotationAngle();
    Play(1.0f);
    EXPECT_NEAR(rays.RotationAngle() - turnWas, 0.2f, 0.03f) << "speed raw 10: 0.2 rad a second";

    const QN_SlideContainer* aurora = ShowSlide(u"Aurora", 2.5f);
    ASSERT_TRUE(aurora) << "the aurora never came";
    QN_ParticlesObj* titleObject = RunningObject<QN_AnimatedFont>(*aurora);
    ASSERT_TRUE(titleObject) << "no title over the aurora";
    auto& title = static_cast<QN_AnimatedFont&>(titleObject->Generator());
    EXPECT_EQ(titleObject->counts[0], 7u) << "not the seven letters of the title";
    ASSERT_EQ(title.glyphs.size(), 7u);
    std::vector<std::set<uint32_t>> shownFrames(title.glyphs.size());
    for (const float until = m_time + 1.0f; m_time < until; m_time += kFrame)
    {
        ASSERT_EQ(m_scene.Render(m_time, kPictureFit), S_OK);
        for (size_t i = 0; i < title.glyphs.size(); ++i)
            shownFrames[i].insert(title.glyphs[i].frameIndex);
    }
    for (size_t i = 0; i < title.glyphs.size(); ++i)
    {
        EXPECT_EQ(title.glyphs[i].textures.size(), 3u) << "glyph " << i;
        EXPECT_EQ(shownFrames[i].size(), 3u)
            << "glyph " << i << " does not glow through its frames";
    }
}
