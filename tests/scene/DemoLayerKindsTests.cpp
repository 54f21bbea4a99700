// The demo document's slides on special layer kinds, played by a render unit on the test's own
// clock: each slide, once fully shown, runs its kind.
#include "tests/scene/SceneTestSupport.h"

#include "document/device/DocResManager.h"
#include "imagefx/layers/CodeRainLayer.h"
#include "imagefx/layers/FlameLayer.h"
#include "imagefx/layers/GlassBallLayer.h"
#include "imagefx/layers/LakeLayer.h"
#include "imagefx/layers/UnderwaterLayer.h"
#include "imagefx/layers/WaterRingLayer.h"
#include "show/scene/MonitorScene.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

using namespace scene_test;

namespace
{
constexpr UINT kWidth = 256, kHeight = 192;
constexpr float kFrame = 0.05f;

// Frames on the test clock from time to until, kFrame apart unless told; false at the first
// frame that fails.
bool PlayUntil(MonitorScene& scene, float& time, float until, float step = kFrame)
{
    for (; time <= until; time += step)
    {
        if (FAILED(scene.Render(time, kPictureFit)))
            return false;
    }
    return true;
}

// Frames on the test clock until the current slide's layer is of the kind and has been for
// the given time; null when the show never gets there.
template <typename Kind>
Kind* PlayIntoKind(MonitorScene& scene, float& time, float shownFor)
{
    float since = -1.0f;
    for (; time < 120.0f; time += kFrame)
    {
        if (FAILED(scene.Render(time, kPictureFit)))
            return nullptr;
        QN_SlideContainer* slide = scene.Show() ? scene.Show()->CurrentSlide() : nullptr;
        Kind* kind = slide ? dynamic_cast<Kind*>(slide->Layer()) : nullptr;
        if (!kind)
        {
            since = -1.0f;
            continue;
        }
        if (since < 0.0f)
            since = time;
        if (time - since >= shownFor)
            return kind;
    }
    return nullptr;
}

// The slides before the first one of the kind are passed in coarse steps, each of which changes
// at most one slide, until the one before it shows; false when no slide is of the kind or the
// show never gets there.
template <typename Kind>
bool PlayToTheSlideBefore(MonitorScene& scene, float& time)
{
    // The first frame shows the splash, the second loads the document.
    if (!PlayUntil(scene, time, 0.1f) || !scene.Show())
        return false;
    const SlideList& slides = scene.Show()->Slides();
    size_t index = 0;
    while (index < slides.size() && !dynamic_cast<Kind*>(slides[index]->Layer()))
        ++index;
    if (index == 0 || index == slides.size())
        return false;
    while (time < 120.0f && scene.Show()->CurrentSlide() != slides[index - 1].Get())
    {
        if (!PlayUntil(scene, time, time + 0.5f, 0.5f))
            return false;
    }
    return time < 120.0f;
}

// Pixels of the rows from first to last (not included) whose red is above the level.
int RedPixels(const Frame& frame, UINT first, UINT last, int level)
{
    int count = 0;
    for (UINT y = first; y < last; ++y)
    {
        for (UINT x = 0; x < frame.width; ++x)
            count += frame.Red(x, y) > level;
    }
    return count;
}
} // namespace

TEST(DemoLayerKinds, TheCodeRainSlideRainsGreen)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    float time = 0.0f;
    QN_MatrixCodeLight* rain = PlayIntoKind<QN_MatrixCodeLight>(scene, time, 3.0f);
    ASSERT_TRUE(rain) << "no slide of the demo rains";
    EXPECT_EQ(rain->Settings().glyphCount, 32) << "the demo's glyph sheet was not loaded";
    const Frame frame = ReadFrame(device);
    int green = 0;
    for (UINT y = 0; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
            green += frame.Green(x, y) > frame.Red(x, y) + 80;
    }
    EXPECT_GT(green, 100) << "no green glyphs over the city";
}

// The demo stores the lake's wave map; where D3DX cannot decode it the first load builds it.
TEST(DemoLayerKinds, TheLakeSlideHasItsWavesAndMoves)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    float time = 0.0f;
    FakeLake2D* lake = PlayIntoKind<FakeLake2D>(scene, time, 2.0f);
    ASSERT_TRUE(lake) << "no slide of the demo is a lake";
    QN_DocResManager* manager = GetCurrentDocResManager();
    ASSERT_TRUE(manager);
    const TexturePtr& waves = manager->GetStoredTexture(lake->key);
    ASSERT_TRUE(waves) << "the lake has no wave map";
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(waves->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_V8U8);
    const Frame first = ReadFrame(device);
    ASSERT_TRUE(PlayUntil(scene, time, time + 0.5f));
    const Frame later = ReadFrame(device);
    int moved = 0;
    for (UINT y = kHeight * 5 / 8 + 2; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
            moved += first.At(x, y) != later.At(x, y);
    }
    EXPECT_GT(moved, 200) << "the lake stands still";
}

// The ball's inside shows the tiles, its corners the gradient's dark blue to black.
TEST(DemoLayerKinds, TheGlassBallSlideShowsTheSlideInTheBall)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    float time = 0.0f;
    QN_GlassBallLight* ball = PlayIntoKind<QN_GlassBallLight>(scene, time, 2.0f);
    ASSERT_TRUE(ball) << "no slide of the demo is a glass ball";
    const Frame frame = ReadFrame(device);
    EXPECT_LE(frame.Red(2, 2), 40) << "the corner is not the gradient";
    EXPECT_GT(int(frame.At(2, 2) & 0xFF), frame.Red(2, 2)) << "the gradient starts deep blue";
    int bright = 0;
    for (UINT y = kHeight / 3; y < kHeight * 2 / 3; ++y)
    {
        for (UINT x = kWidth / 3; x < kWidth * 2 / 3; ++x)
            bright += frame.Red(x, y) + frame.Green(x, y) + int(frame.At(x, y) & 0xFF) > 200;
    }
    EXPECT_GT(bright, 100) << "the ball shows nothing of the slide";
}

TEST(DemoLayerKinds, ThePoolSlideRipples)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    float time = 0.0f;
    // The first slide shows for 1.5 + 8 + 1.5 s from 1.5 s before the start, the two more of the
    // dunes for 1 + 5 + 1 s each; the pool fades in for 1 s after them.
    ASSERT_TRUE(PlayUntil(scene, time, 27.0f));
    ASSERT_TRUE(scene.Show());
    auto* pool = dynamic_cast<QN_WaterRingLight*>(scene.Show()->CurrentSlide()->Layer());
    ASSERT_TRUE(pool) << "the fourth slide is not on water";
    EXPECT_TRUE(pool->Ripple().HasBuffers()) << "the water has no surface to draw";
    // The pool has shown for about 3.4 s: at one and a half drops a second the last drop fell
    // less than 0.7 s ago (at the default rate, one drop after 2 s would be all).
    EXPECT_GT(pool->LastDropTime(), 2.5f) << "no recent drop";
    const Frame frame = ReadFrame(device);
    const uint32_t centre = frame.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre & 0xFF, (centre >> 16) & 0xFF) << "the pool's blue floor is not shown";
}

TEST(DemoLayerKinds, TheReefSlideWobbles)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    float time = 0.0f;
    ASSERT_TRUE(PlayToTheSlideBefore<FakeUndervater>(scene, time))
        << "no slide of the demo is under water";
    FakeUndervater* reef = PlayIntoKind<FakeUndervater>(scene, time, 1.0f);
    ASSERT_TRUE(reef) << "the reef slide never came";
    ASSERT_TRUE(reef->Effect().CompiledEffect()) << "the wobble has no compiled effect";
    const Frame first = ReadFrame(device);
    const float later = time + 0.5f;
    ASSERT_TRUE(PlayUntil(scene, time, later));
    const Frame second = ReadFrame(device);
    int moved = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i)
        moved += first.pixels[i] != second.pixels[i];
    // The reef's camera stands still: what moves is the water.
    EXPECT_GT(moved, static_cast<int>(kWidth * kHeight / 20)) << "the water stands still";
    const uint32_t centre = second.At(kWidth / 2, kHeight / 3);
    EXPECT_GT(centre & 0xFF, (centre >> 16) & 0xFF) << "the reef's blue-green water is not shown";
}

// The hearth's bricks and embers are dark (red at most 115): what burns bright is the fire,
// over the lower 65 % of the picture and no higher.
TEST(DemoLayerKinds, TheHearthSlideBurns)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    float time = 0.0f;
    ASSERT_TRUE(PlayToTheSlideBefore<QN_FlameLight>(scene, time)) << "no slide of the demo burns";
    QN_FlameLight* hearth = PlayIntoKind<QN_FlameLight>(scene, time, 1.5f);
    ASSERT_TRUE(hearth) << "the hearth slide never came";
    ASSERT_TRUE(hearth->Fire().CompiledEffect()) << "the fire has no compiled effect";
    EXPECT_TRUE(hearth->Fire().PatternTexture()) << "the fire has no flame picture";
    EXPECT_TRUE(hearth->Fire().NoiseTexture()) << "the fire has no noise picture";
    EXPECT_TRUE(hearth->NeedsRenderTarget()) << "the heat distortion has no effect";
    const Frame frame = ReadFrame(device);
    EXPECT_EQ(RedPixels(frame, 0, kHeight * 3 / 10, 150), 0) << "fire above the lower part";
    EXPECT_GT(RedPixels(frame, kHeight * 2 / 3, kHeight, 150), int(kWidth * 4))
        << "no fire over the hearth";
}
