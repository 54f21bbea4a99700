// The demo document's snow and rain, played by a render unit on the test's own clock: once the
// snow slide is fully shown every flake and streak is drawn, the flakes drift down and the
// streaks fall fast.
#include "tests/scene/DemoShowTest.h"

#include "effects/sprites/Flow.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

using namespace scene_test;

namespace
{
template <class Effect>
QN_SpriteArrayObj* RunningSprites(const QN_SlideContainer& slide)
{
    for (const auto& drawn : slide.DrawnObjects())
    {
        auto* object = dynamic_cast<QN_SpriteArrayObj*>(drawn.Get());
        if (object && typeid(*object->geometry.Owner()) == typeid(Effect))
            return object;
    }
    return nullptr;
}

std::vector<D3DXVECTOR3> PlacesOf(const QN_SpriteArrayObj& object)
{
    std::vector<D3DXVECTOR3> places;
    for (const auto& sprite : object.geometry.Sprites())
        places.push_back(sprite->position);
    return places;
}

using DemoFlowTest = DemoShowTest;
} // namespace

TEST_F(DemoFlowTest, SnowDriftsDownAndRainFallsFastOnTheSnowSlide)
{
    const QN_SlideContainer* slide = ShowSlide(u"Snow", 1.5f);
    ASSERT_NE(slide, nullptr) << "the snow slide never came";
    QN_SpriteArrayObj* snow = RunningSprites<QN_FlowConstructor>(*slide);
    QN_SpriteArrayObj* rain = RunningSprites<QN_RainConstructor>(*slide);
    ASSERT_TRUE(snow && rain) << "the snow or the rain is not running";
    EXPECT_EQ(snow->DrawnSprites(), 140) << "the fully shown slide does not draw every flake";
    EXPECT_EQ(rain->DrawnSprites(), 90);

    const std::vector<D3DXVECTOR3> flakesBefore = PlacesOf(*snow);
    const std::vector<D3DXVECTOR3> streaksBefore = PlacesOf(*rain);
    Play(0.5f);
    const std::vector<D3DXVECTOR3> flakesAfter = PlacesOf(*snow);
    const std::vector<D3DXVECTOR3> streaksAfter = PlacesOf(*rain);
    ASSERT_EQ(flakesAfter.size(), flakesBefore.size());
    ASSERT_EQ(streaksAfter.size(), streaksBefore.size());
    // In half a second a flake falls 15 to 39 pixels and wobbles at most 12 pixels aside; one
    // that came back at the top has jumped up instead.
    size_t drifted = 0;
    for (size_t i = 0; i < flakesBefore.size(); ++i)
    {
        const float down = flakesAfter[i].y - flakesBefore[i].y;
        drifted += down > 5.0f && down < 60.0f ? 1 : 0;
    }
    EXPECT_GT(drifted, flakesBefore.size() * 3 / 4) << "the flakes do not drift down";
    // A streak falls 500 to 1000 pixels in half a second, unless it was made again.
    size_t fell = 0;
    for (size_t i = 0; i < streaksBefore.size(); ++i)
        fell += streaksAfter[i] != streaksBefore[i] ? 1 : 0;
    EXPECT_EQ(fell, streaksBefore.size()) << "a streak stood still";
}
