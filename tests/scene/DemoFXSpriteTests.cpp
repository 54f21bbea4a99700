// The demo document's effect-drawn sprites played by a render unit on the test's own clock:
// the explosion over the aurora takes its effect, gradient and noise from the document, flares up
// within its random pauses and moves its noise on; the dunes' texts take their pictures and
// effect, and the line scrolls.
#include "tests/scene/DemoShowTest.h"

#include "effects/fxsprites/Explosion.h"
#include "effects/fxsprites/TextLayers.h"
#include "particles/sprites/EffectSpriteObjects.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <utility>

using namespace scene_test;

namespace
{
// The runtime object of the slide's FX sprite control of the class (not of a subclass), and that
// control.
template <class Control>
std::pair<const QN_FXObj*, const Control*> RunningControl(const QN_SlideContainer& slide)
{
    for (const auto& drawn : slide.DrawnObjects())
    {
        const auto* object = dynamic_cast<const QN_FXObj*>(drawn.Get());
        const auto* control =
            object ? dynamic_cast<const Control*>(object->geometry.Owner()) : nullptr;
        if (control && typeid(*control) == typeid(Control))
            return {object, control};
    }
    return {nullptr, nullptr};
}

using DemoFXSpriteTest = DemoShowTest;
} // namespace

TEST_F(DemoFXSpriteTest, TheExplosionOverTheAuroraFlaresUpWithItsNoiseMoving)
{
    const QN_SlideContainer* aurora = ShowSlide(u"Aurora");
    ASSERT_NE(aurora, nullptr) << "the aurora slide never came";
    const auto [object, explosion] = RunningControl<QN_ExplosionConstructor>(*aurora);
    ASSERT_NE(explosion, nullptr) << "no explosion over the aurora";
    EXPECT_TRUE(explosion->compiledEffect) << "the document's explosion effect";
    EXPECT_TRUE(explosion->gradientTexture) << "the document's gradient";
    EXPECT_TRUE(explosion->noiseTexture) << "the document's noise";
    ASSERT_EQ(object->geometry.Sprites().size(), 1u);
    const SpriteParticle& sprite = *object->geometry.Sprites()[0];
    float largest = 0.0f;
    int32_t draws = explosion->drawCount;
    bool drewOn = false;
    // Hidden for three seconds at most, then shown for two.
    for (int i = 0; i < 120; ++i)
    {
        Play(kFrame);
        largest = std::max(largest, sprite.halfWidth);
        drewOn = drewOn || explosion->drawCount > draws;
        draws = explosion->drawCount;
    }
    EXPECT_FLOAT_EQ(largest, 85.0f) << "the explosion never flared up to its full size";
    EXPECT_TRUE(drewOn) << "the noise never moved on";
}

TEST_F(DemoFXSpriteTest, TheDunesTextsShowTheirPicturesAndTheLineScrolls)
{
    const QN_SlideContainer* dunes = ShowSlide(u"Dunes");
    ASSERT_NE(dunes, nullptr) << "the dunes slide never came";
    const auto title = RunningControl<QN_StaticTextConstructor>(*dunes).second;
    const auto line = RunningControl<QN_ScrollingTextConstructor>(*dunes).second;
    const auto link = RunningControl<QN_TextLinkConstructor>(*dunes).second;
    const std::pair<const char*, const QN_StaticTextConstructor*> texts[] = {
        {"title", title}, {"line", line}, {"link", link}};
    for (const auto& [what, text] : texts)
    {
        ASSERT_NE(text, nullptr) << "no " << what << " over the dunes";
        EXPECT_TRUE(text->compiledEffect) << what;
        EXPECT_TRUE(text->textPicture) << what << ": the picture stored under its key";
    }
    const float scroll = line->scrollPair.x;
    Play(0.5f);
    EXPECT_NE(line->scrollPair.x, scroll) << "the line stands still";
}
