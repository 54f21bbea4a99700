// The demo document's air brushes, played by a render unit on the test's own clock: once their
// slide is fully shown, the lamp's flares spin, the light dabs waver through their frames, the
// aurora's curtain sways and the stars over it twinkle.
#include "tests/scene/DemoShowTest.h"

#include "effects/airbrush/Aurora.h"
#include "effects/airbrush/Bling.h"
#include "effects/airbrush/CustomAirBrush.h"
#include "effects/airbrush/TwinklingStars.h"
#include "particles/generators/ParticlesObject.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

#include <set>

using namespace scene_test;

namespace
{
template <class Brush>
QN_ParticlesObj* RunningBrush(const QN_SlideContainer& slide)
{
    for (const auto& drawn : slide.DrawnObjects())
    {
        auto* object = dynamic_cast<QN_ParticlesObj*>(drawn.Get());
        if (object && dynamic_cast<Brush*>(&object->Generator()))
            return object;
    }
    return nullptr;
}

// The sprites' bounds of every batch, in order.
std::vector<ViewRect> BoundsOf(const QN_ParticlesObj& object)
{
    std::vector<ViewRect> all;
    for (const auto& batch : object.bounds)
        all.insert(all.end(), batch.begin(), batch.end());
    return all;
}

// How many sprites' bounds differ between the two lists of the same length.
size_t Changed(const std::vector<ViewRect>& was, const std::vector<ViewRect>& is)
{
    size_t changed = 0;
    for (size_t i = 0; i < was.size() && i < is.size(); ++i)
    {
        changed += was[i].left != is[i].left || was[i].top != is[i].top ||
                           was[i].width != is[i].width || was[i].height != is[i].height
                       ? 1
                       : 0;
    }
    return changed;
}

using DemoAirBrushTest = DemoShowTest;
} // namespace

TEST_F(DemoAirBrushTest, TheAirBrushesMoveOnTheirSlides)
{
    const QN_SlideContainer* lighthouse = ShowSlide(u"Lighthouse");
    ASSERT_NE(lighthouse, nullptr) << "the lighthouse slide never came";
    QN_ParticlesObj* bling = RunningBrush<QN_Bling>(*lighthouse);
    ASSERT_NE(bling, nullptr) << "no bling at the lamp";
    ASSERT_EQ(bling->counts.size(), 2u);
    EXPECT_EQ(bling->counts[0], 6u) << "not six flares";
    const std::vector<ViewRect> flaresBefore = BoundsOf(*bling);
    Play(0.5f);
    EXPECT_EQ(Changed(flaresBefore, BoundsOf(*bling)), flaresBefore.size())
        << "a flare neither spins nor grows";

    const QN_SlideContainer* tiles = ShowSlide(u"Tile lights");
    ASSERT_NE(tiles, nullptr) << "the tile lights slide never came";
    QN_ParticlesObj* dabs = RunningBrush<QN_CustomAirBrush>(*tiles);
    ASSERT_NE(dabs, nullptr) << "no light dabs on the tiles";
    EXPECT_EQ(dabs->counts[0], 5u);
    const auto& dabBrush = static_cast<const QN_CustomAirBrush&>(dabs->Generator());
    std::set<uint32_t> dabFrames;
    for (int i = 0; i < 20; ++i)
    {
        Play(kFrame);
        dabFrames.insert(dabBrush.picture.frameIndex);
    }
    EXPECT_EQ(dabFrames.size(), 3u) << "the dabs do not waver through their three frames";

    const QN_SlideContainer* aurora = ShowSlide(u"Aurora");
    ASSERT_NE(aurora, nullptr) << "the aurora slide never came";
    QN_ParticlesObj* curtain = RunningBrush<QN_Aurora>(*aurora);
    QN_ParticlesObj* stars = RunningBrush<QN_TwinklingStars>(*aurora);
    ASSERT_TRUE(curtain && stars) << "the aurora or its stars are not running";
    EXPECT_EQ(curtain->counts[0], 36u);
    EXPECT_EQ(stars->counts[0], 30u);
    const std::vector<ViewRect> curtainBefore = BoundsOf(*curtain);
    // A star rests at its size for 0.2 to 2.5 s of its clock and one time in three flashes up
    // for 0.2 s; the clock runs one and a half times as fast: in four seconds most stars flash.
    std::vector<std::set<float>> starWidths(stars->counts[0]);
    for (const float until = m_time + 4.0f; m_time < until;)
    {
        Play(kFrame);
        const std::vector<ViewRect> now = BoundsOf(*stars);
        for (size_t i = 0; i < now.size() && i < starWidths.size(); ++i)
            starWidths[i].insert(now[i].width);
    }
    EXPECT_EQ(Changed(curtainBefore, BoundsOf(*curtain)), curtainBefore.size())
        << "a curtain neither sways nor swells";
    size_t flashed = 0;
    for (const std::set<float>& widths : starWidths)
        flashed += widths.size() > 1 ? 1 : 0;
    EXPECT_GT(flashed, starWidths.size() / 2) << "the stars do not twinkle";
}
