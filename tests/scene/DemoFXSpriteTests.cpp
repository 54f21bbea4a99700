// The demo document's effect-drawn sprites played by a render unit on the test's own clock:
// the explosion over the aurora takes its effect, gradient and noise from the document, flares up
// within its random pauses and moves its noise on; the dunes' texts take their pictures and
// effect, and the line scrolls.
#include "tests/scene/SceneTestSupport.h"

#include "effects/fxsprites/Explosion.h"
#include "effects/fxsprites/TextLayers.h"
#include "particles/sprites/EffectSpriteObjects.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/scene/MonitorScene.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <utility>

using namespace scene_test;

namespace
{
constexpr UINT kWidth = 256, kHeight = 192;
constexpr float kFrame = 0.05f;
// The slides before the one looked at are passed in longer steps.
constexpr float kApproachStep = 0.25f;
// Every slide of the demo before the aurora shows for less than three minutes in all.
constexpr float kLastArrival = 180.0f;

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

class DemoFXSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        m_scene.MakeCurrent(m_device.Device());
    }

    // Plays on until the named slide shows, then a second more, past its fade-in.
    const QN_SlideContainer* ShowSlide(const char16_t* name)
    {
        for (; m_time < kLastArrival; m_time += kApproachStep)
        {
            if (m_scene.Render(m_time, kPictureFit) != S_OK)
                return nullptr;
            const QN_SlideContainer* slide =
                m_scene.Show() ? m_scene.Show()->CurrentSlide() : nullptr;
            if (slide && slide->name.value == name)
                break;
        }
        if (m_time >= kLastArrival)
            return nullptr;
        Play(1.0f);
        return m_scene.Show()->CurrentSlide();
    }

    void Play(float seconds)
    {
        for (const float until = m_time + seconds; m_time < until; m_time += kFrame)
            ASSERT_EQ(m_scene.Render(m_time, kPictureFit), S_OK);
    }

    TestDevice m_device{kWidth, kHeight};
    MonitorScene m_scene;
    float m_time = 0.0f;
};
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
