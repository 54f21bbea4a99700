// The glowing generators and the smoke drawn on a scene slide with the test module's stand-in
// effects: the lightning's bolt, the fireworks' sparks through the two mask targets and their
// composite over the picture below, and the smoke's puffs.
#include "document/device/RenderTargetPair.h"
#include "effects/generators/Fireworks.h"
#include "effects/generators/Lightning.h"
#include "effects/generators/Smoke.h"
#include "tests/generators/GeneratorDeviceSupport.h"

using namespace generator_device_test;
using namespace generator_test;
using scene_test::Frame;
using scene_test::SolidPicture;

namespace
{
constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
const FileLinkValue kWhite = PictureLink(u"white");
const std::vector<SolidPicture> kPictures = {{kWhite, 16, 16, 0xFFFFFFFFu}};
constexpr int kGlowMaskEffect = 255;
constexpr int kSmokeEffect = 256;
constexpr int kMissingEffect = 96;

// A bolt from (100, 300) to (700, 300) without passes, branches or flicker, its core white and
// 10 wide, its glow 20 wide and dark blue.
std::unique_ptr<QN_LightningGN> Bolt(int effectId)
{
    auto bolt = std::make_unique<QN_LightningGN>();
    bolt->imageLinks = {ImageLink(kWhite)};
    bolt->effectLink = TestModuleEffect(effectId);
    // The bolt is 600 long and level, so 0.67 of the way is x 100 + 402 = 502, and a point's
    // distance from the axis is simply its y less 300.
    bolt->start.value = D3DXVECTOR3(100, 300, 0);
    bolt->end.value = D3DXVECTOR3(700, 300, 0);
    bolt->coreWidth.value = 10;
    bolt->glowWidth.value = 20;
    bolt->colour1.colour.value = RGB(255, 255, 255);
    // RGB() packs red into the lowest byte, so this is 0x400000 as a number, whereas the frame's
    // pixels are read as 0xRRGGBB, where the same blue is 0x000040.
    bolt->colour2.colour.value = RGB(0, 0, 64);
    return bolt;
}

// Sparks that do not move, one every 0.125 s at (400, 300), 8 wide, grey, with no glow.
std::unique_ptr<QN_FireworkSimple> StillSparks()
{
    auto sparks = std::make_unique<QN_FireworkSimple>();
    sparks->imageLinks = {ImageLink(kWhite)};
    sparks->effectLink = TestModuleEffect(kGlowMaskEffect);
    sparks->position.value = D3DXVECTOR3(400, 300, 0);
    sparks->burstCount.value = 4;
    sparks->sparkSize.value = 8;
    // With no speed the sparks stay at the origin and pile up on one another, which the overlap
    // test needs.
    sparks->burstSpeed.SetValue(0);
    sparks->originSpeed.SetValue(50);
    sparks->colour1.colour.value = RGB(64, 64, 64);
    sparks->colour2.colour.value = RGB(0, 0, 0);
    sparks->colour2.transparency.SetValue(100); // no glow at all
    return sparks;
}

class GlowGeneratorDrawingTest : public GeneratorDeviceTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Load(kWidth, kHeight, kPictures)) << Device().Describe();
    }
};
} // namespace

TEST_F(GlowGeneratorDrawingTest, ABoltWithoutPassesLightsTwoThirdsOfTheWayAndNoFurther)
{
    const Frame frame = DrawWith(Bolt(kGlowMaskEffect));
    // Without its effect the bolt would draw nothing, and the checks for an untouched red slide
    // would pass for the wrong reason.
    ASSERT_TRUE(GeneratorOf<QN_LightningGN>(BuiltObject()).effect) << "effect 255 not loaded";
    EXPECT_EQ(frame.At(300, 300), 0xFFFFFFu) << "the white core added to the red slide";
    EXPECT_EQ(frame.At(450, 300), 0xFFFFFFu) << "still before 0.67 of the way (502)";
    // 8 pixels off the axis is outside the core's half width of 5 and inside the glow's of 10, so
    // only the blue 0x40 is added to the red.
    EXPECT_EQ(frame.At(300, 308), 0xFF0040u) << "the glow beyond the core's half width";
    // This x is short of the end point at 700 but past 502, where the bolt without passes stops.
    EXPECT_EQ(frame.At(650, 300), 0xFF0000u) << "beyond the bolt's end: the picture exactly";
    EXPECT_EQ(frame.At(300, 330), 0xFF0000u) << "beside the glow";
    EXPECT_EQ(frame.At(50, 300), 0xFF0000u) << "before the start piece";
}

TEST_F(GlowGeneratorDrawingTest, TheLayersGoIntoBothMaskTargetsThenMainOverThePicture)
{
    RecordingLayer& layer = RecordLayer();
    DrawWith(Bolt(kGlowMaskEffect));
    const auto& drawn = GeneratorOf<QN_LightningGN>(BuiltObject());
    ASSERT_TRUE(drawn.maskTarget && drawn.maskTarget->HasTargets());
    // Fatal, because the three references below index into the list. The order is part of what is
    // tested: both layers have to be filled before Main can read them.
    ASSERT_EQ(layer.draws.size(), 3u);
    const EffectDraw& cores = layer.draws[0];
    const EffectDraw& glows = layer.draws[1];
    const EffectDraw& main = layer.draws[2];
    EXPECT_EQ(cores.technique, "BlendMask_Max");
    EXPECT_EQ(glows.technique, "BlendMask_Max");
    // The start piece belongs to the core layer only, which is why the glow layer below has one
    // sprite fewer.
    EXPECT_EQ(cores.count, 2) << "the start piece and the one segment";
    EXPECT_EQ(glows.count, 1);
    EXPECT_NE(cores.target, glows.target) << "one target each";
    EXPECT_EQ(cores.texture1, drawn.FrameTexture(0).Get());
    EXPECT_EQ(main.technique, "Main");
    EXPECT_FALSE(main.spriteRange);
    // Main samples the captured picture and puts it back together with the glow, which is why
    // NeedsBackground has to be true at the end of this test.
    EXPECT_EQ(main.texture1, main.source) << "the picture below";
    EXPECT_EQ(main.texture2, drawn.maskTarget->Current().Get()) << "the glow layer";
    EXPECT_NE(main.texture3, nullptr);
    EXPECT_NE(main.texture3, main.texture2) << "the core layer is the other target";
    EXPECT_TRUE(drawn.NeedsBackground()) << "whatever the blend mode";
}

TEST_F(GlowGeneratorDrawingTest, OverlappingSparksAreNoBrighterThanOneAndTheRestIsExact)
{
    const Frame frame = DrawWith(StillSparks(), {0.1f, 0.3f, 0.5f});
    const auto& drawn = GeneratorOf<QN_FireworkSimple>(BuiltObject());
    // With fewer sparks the green check would say little about overlapping. At one every 0.125 s,
    // half a second leaves room for three or more.
    ASSERT_GE(drawn.particles.size(), 3u) << "three sparks in one place";
    EXPECT_EQ(frame.Red(400, 300), 255);
    // Red is already full on the slide, so only green and blue can tell the brightest from the
    // sum: three sparks added up would give 192, far outside the tolerance of 1.
    EXPECT_NEAR(frame.Green(400, 300), 64, 1) << "the brightest of them, not their sum";
    EXPECT_NEAR(frame.Blue(400, 300), 64, 1);
    // A spark 8 wide reaches 4 pixels from (400, 300), so the first two points, 20 pixels off, are
    // clear of it. The other two are near the slide's corners, where the composite must give back
    // the picture unchanged.
    for (const auto& [x, y] : {std::pair<UINT, UINT>{380, 300}, {400, 320}, {10, 10}, {790, 590}})
        EXPECT_EQ(frame.At(x, y), 0xFF0000u) << "away from the sparks at " << x << ", " << y;
}

TEST_F(GlowGeneratorDrawingTest, WithoutItsEffectAGlowingGeneratorDrawsNothingButRuns)
{
    // The same bolt as in the first test, where (300, 300) turned white; with the effect not
    // loaded that point has to keep the slide's red.
    const Frame frame = DrawWith(Bolt(kMissingEffect), {0.1f, 0.2f});
    const auto& drawn = GeneratorOf<QN_LightningGN>(BuiltObject());
    EXPECT_FALSE(drawn.bolt.empty()) << "the bolt is still built";
    EXPECT_FALSE(drawn.NeedsBackground()) << "nothing would draw the picture again";
    EXPECT_EQ(frame.At(300, 300), 0xFF0000u) << "the slide's picture as it is";
}

TEST_F(GlowGeneratorDrawingTest, SmokeOfSector90RisesAboveItsOrigin)
{
    auto smoke = std::make_unique<QN_Smoke>();
    smoke->imageLinks = {ImageLink(kWhite)};
    smoke->effectLink = TestModuleEffect(kSmokeEffect);
    smoke->position.value = D3DXVECTOR3(400, 450, 0);
    smoke->life.SetValue(50); // 2 s
    smoke->count.value = 20;
    smoke->spriteSize.value = 30;
    // 90 points up the slide, towards smaller y, so from the origin at y 450 the puffs are looked
    // for at y 350 and must not show at y 520.
    smoke->direction.SetValue(90);
    smoke->wind.SetValue(50);
    smoke->originSpeed.SetValue(50);
    smoke->colour1.colour.value = RGB(255, 255, 255);
    const Frame frame = DrawWith(std::move(smoke));
    ASSERT_TRUE(GeneratorOf<QN_Smoke>(BuiltObject()).effect) << "effect 256 not loaded";
    // Green is 0 on the red slide, so a high value can only come from the white puffs; the bound
    // is loose, as it asks for a puff and not for its exact shade.
    EXPECT_GT(frame.Green(400, 350), 100) << "a puff a second above the origin";
    EXPECT_EQ(frame.At(400, 520), 0xFF0000u) << "below the origin";
    // At the height of the lit point but 150 pixels to the left, so this checks that the smoke
    // keeps to a column.
    EXPECT_EQ(frame.At(250, 350), 0xFF0000u) << "beside the column";
}
