// The demo document's wandering and pulsing sprites, played by a render unit on the test's own
// clock: once their slide is fully shown, the birds fly over the dunes, the glints twinkle on
// the pool, fish swim and rays drift on the reef, and on the moor the ghost wanders, the fog
// drifts and lightning flashes.
#include "tests/scene/DemoShowTest.h"

#include "effects/sprites/FogAndFlashes.h"
#include "effects/sprites/LightShafts.h"
#include "effects/sprites/Wanderers.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

using namespace scene_test;

namespace
{
// The sprites of the slide's running sprite effect of the class.
template <class Effect>
const std::vector<std::unique_ptr<SpriteParticle>>* RunningSprites(const QN_SlideContainer& slide)
{
    for (const auto& drawn : slide.DrawnObjects())
    {
        const auto* array = dynamic_cast<const QN_SpriteArrayObj*>(drawn.Get());
        if (array && dynamic_cast<const Effect*>(array->geometry.Owner()))
            return &array->geometry.Sprites();
    }
    return nullptr;
}

std::vector<D3DXVECTOR3> PlacesOf(const std::vector<std::unique_ptr<SpriteParticle>>& sprites)
{
    std::vector<D3DXVECTOR3> places;
    for (const auto& sprite : sprites)
        places.push_back(sprite->position);
    return places;
}

// How many sprites stand elsewhere than they stood.
size_t Moved(const std::vector<D3DXVECTOR3>& was,
             const std::vector<std::unique_ptr<SpriteParticle>>& sprites)
{
    size_t moved = 0;
    for (size_t i = 0; i < was.size() && i < sprites.size(); ++i)
        moved += was[i] != sprites[i]->position ? 1 : 0;
    return moved;
}

class DemoMovingSpriteTest : public DemoShowTest
{
protected:
    // The effect's sprites on the slide all move within half a second.
    template <class Effect>
    void ExpectAllMove(const QN_SlideContainer& slide, size_t count, const char* what)
    {
        const auto* sprites = RunningSprites<Effect>(slide);
        ASSERT_NE(sprites, nullptr) << "no " << what;
        EXPECT_EQ(sprites->size(), count) << what;
        const std::vector<D3DXVECTOR3> before = PlacesOf(*sprites);
        Play(0.5f);
        EXPECT_EQ(Moved(before, *sprites), count) << what << " stand still";
    }
};
} // namespace

TEST_F(DemoMovingSpriteTest, TheWanderersAndTheLightsMoveOnTheirSlides)
{
    const QN_SlideContainer* dunes = ShowSlide(u"Dunes");
    ASSERT_NE(dunes, nullptr) << "the dunes slide never came";
    ExpectAllMove<QN_BirdConstructor>(*dunes, 4, "birds over the dunes");

    const QN_SlideContainer* pool = ShowSlide(u"Pool");
    ASSERT_NE(pool, nullptr) << "the pool slide never came";
    ExpectAllMove<QN_SparkleConstructor>(*pool, 14, "glints on the pool");

    const QN_SlideContainer* reef = ShowSlide(u"Reef");
    ASSERT_NE(reef, nullptr) << "the reef slide never came";
    ExpectAllMove<QN_FishConstructor>(*reef, 5, "fish on the reef");
    ExpectAllMove<QN_GodRayConstructor>(*reef, 3, "rays on the reef");

    const QN_SlideContainer* moor = ShowSlide(u"Moor");
    ASSERT_NE(moor, nullptr) << "the moor slide never came";
    ExpectAllMove<QN_GhostConstructor>(*moor, 1, "the ghost on the moor");
    ExpectAllMove<QN_FogConstructor>(*moor, 6, "fog on the moor");
    const auto* flashes = RunningSprites<QN_LightingConstructor>(*moor);
    ASSERT_NE(flashes, nullptr) << "no lightning over the moor";
    bool flashed = false;
    for (int i = 0; i < 80 && !flashed; ++i)
    {
        Play(kFrame);
        for (const auto& flash : *flashes)
            flashed = flashed || flash->alphaFactor > 0.0f;
    }
    EXPECT_TRUE(flashed) << "no flash in four seconds, with pauses of at most three";
}
