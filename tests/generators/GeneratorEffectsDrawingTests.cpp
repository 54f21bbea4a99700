// The animated font, the plant and the radial rays drawn on a scene slide: the glyphs at their
// scaled places through the first technique or fixed-function, the plant's top swaying over a
// still foot, and the star's lit rays and dark gaps turning from frame to frame.
#include "effects/generators/AnimatedFont.h"
#include "effects/generators/Plant.h"
#include "effects/generators/RadialRays.h"
#include "tests/generators/GeneratorDeviceSupport.h"

#include <cmath>

using namespace generator_device_test;
using namespace generator_test;
using scene_test::Frame;
using scene_test::SolidPicture;
using scene_test::StoredPicture;

namespace
{
constexpr UINT kSide = 64;
constexpr uint32_t kBlueRGB = 0x0000FF;
constexpr uint32_t kGreenRGB = 0x00FF00;
const FileLinkValue kBlue = PictureLink(u"blue");
const FileLinkValue kWhite = PictureLink(u"white");
const FileLinkValue kMissing = PictureLink(u"missing");
const FileLinkValue kStem = PictureLink(u"stem");
constexpr int kMissingEffect = 96;
constexpr int kSwayEffect = 253;
constexpr int kStagePictureEffect = 254;
constexpr int kMaskAndBlendEffect = 252;

// 32 x 64, transparent but for a green column at x 12 to 19: a stem whose sway shows as the
// column moving sideways.
Picture StemPicture()
{
    Picture picture;
    picture.width = 32;
    picture.height = 64;
    picture.channels = 4;
    // Every byte starts at 0, so the picture is transparent outside the column and red and blue
    // stay 0 within it; the loop only has to set byte 1, the green, and byte 3, the alpha.
    picture.pixels.assign(32 * 64 * 4, 0);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 12; x < 20; ++x)
        {
            uint8_t* pixel = &picture.pixels[(y * 32 + x) * 4];
            pixel[1] = 0xFF;
            pixel[3] = 0xFF;
        }
    return picture;
}

class GeneratorEffectsDrawingTest : public GeneratorDeviceTest
{
protected:
    // A failed load is fatal here, and GoogleTest then skips the test body, so no test goes on to
    // draw on a slide that did not load.
    void SetUp() override { ASSERT_TRUE(Reload()) << Device().Describe(); }

    // Loads the 64 x 64 slide afresh with two solid pictures and the stem. kMissing is in neither
    // list, so a link to it finds no picture. The table-driven tests call this again before each
    // case, so that a case does not start from what the one before it built.
    bool Reload()
    {
        return Load(kSide, kSide, {{kBlue, 8, 8, 0xFF0000FFu}, {kWhite, 8, 8, 0xFFFFFFFFu}},
                    {{kStem, StemPicture()}});
    }

    // A mismatch is not fatal, so one run reports each wrong point of a case, with the case named
    // in the message.
    void ExpectAt(const Frame& frame, UINT x, UINT y, uint32_t rgb, const std::string& what)
    {
        EXPECT_EQ(frame.At(x, y), rgb) << what << " at (" << x << ", " << y << ")";
    }
};

// Two 8 x 8 glyphs at (8, 8) and (40, 8), scaled about the origin.
std::unique_ptr<QN_AnimatedFont> Font(std::vector<FileLinkValue> pictures, unsigned int scaleRaw,
                                      int effectId)
{
    auto font = std::make_unique<QN_AnimatedFont>();
    // Pictures and particles pair up by index. There are two places however many pictures come in,
    // so a third picture has none and a single picture uses only the first.
    for (const FileLinkValue& picture : pictures)
        font->glyphLinks.push_back(ImageLink(picture));
    font->particles.emplace_back(8.0f, 8.0f, 0.0f);
    font->particles.emplace_back(40.0f, 8.0f, 0.0f);
    font->position.value = D3DXVECTOR3(0, 0, 0);
    // Raw 100 is the glyphs' own size and 200 doubles size and position alike: the first glyph
    // then starts at (16, 16) and is 16 wide.
    font->scale.SetValue(scaleRaw);
    // Id 0 leaves the link unset, which is how a test asks for the fixed-function path.
    if (effectId != 0)
        font->effectLink = TestModuleEffect(effectId);
    return font;
}

// A stem over (16, 0)-(48, 64) whose top sways by up to half the picture's width.
std::unique_ptr<QN_Plant> Plant(unsigned int swayRaw, int effectId)
{
    auto plant = std::make_unique<QN_Plant>();
    plant->imageLinks = {ImageLink(kStem)};
    plant->effectLink = TestModuleEffect(effectId);
    // At the picture's own size, so its columns 12 to 19 land on slide columns 28 to 35 while the
    // stem stands straight.
    plant->rectangle.SetCentred(32, 64, D3DXVECTOR3(32, 32, 0));
    plant->colour1.colour.value = 0xFFFFFF;
    plant->swaySpeed.SetValue(swayRaw);
    plant->frequency.SetValue(10);
    plant->wMagnitude.SetValue(250);
    return plant;
}

// Four white rays of length 30 and width 6 from the middle.
std::unique_ptr<QN_RadialRays> Rays(int effectId, int imageIndex)
{
    auto rays = std::make_unique<QN_RadialRays>();
    rays->imageLinks = {ImageLink(kWhite)};
    if (effectId != 0)
        rays->effectLink = TestModuleEffect(effectId);
    rays->position.value = D3DXVECTOR3(32, 32, 0);
    rays->rayLength.value = 30;
    rays->rayWidth.value = 6;
    // Four rays stand a quarter turn apart, 1.5708 radians, with the middle of each gap 0.785
    // after a ray; the turning test samples at those steps.
    rays->rayCount.value = 4;
    // An index into imageLinks, which holds one picture here, so only 0 names something to draw.
    rays->imageIndex.value = imageIndex;
    rays->colour1.colour.value = 0xFFFFFF;
    rays->rotationSpeed.SetValue(50);
    return rays;
}
} // namespace

TEST_F(GeneratorEffectsDrawingTest, GlyphsDrawTheirPicturesAtTheirScaledPlaces)
{
    const struct
    {
        const char* what;
        int effectId;
        unsigned int scaleRaw;
        UINT inside, outside; // along the diagonal of the first glyph
        bool secondShows;     // the white glyph at (40, 8), unless scaled off the slide
    } cases[] = {
        {"fixed-function, their own size", 0, 100, 12, 20, true},
        {"fixed-function, doubled about the origin", 0, 200, 28, 14, false},
        {"through the stage effect, doubled", kStagePictureEffect, 200, 28, 14, false},
        {"through the stage effect, their own size", kStagePictureEffect, 100, 12, 20, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Reload()) << Device().Describe();
        const Frame frame = DrawWith(Font({kBlue, kWhite}, c.scaleRaw, c.effectId));
        // At its own size the first glyph covers 8 to 16, so 12 is in it and 20 beyond it. Doubled
        // it covers 16 to 32, so 28 is in it, and 14, which an unscaled glyph would have covered,
        // must show the red slide.
        ExpectAt(frame, c.inside, c.inside, kBlueRGB, c.what);
        ExpectAt(frame, c.outside, c.outside, kRed, c.what);
        // The second glyph covers x 40 to 48 at its own size. Doubled it starts at x 80, off the
        // 64 wide slide, and leaves this point red.
        ExpectAt(frame, 44, 12, c.secondShows ? 0xFFFFFF : kRed, c.what);
    }
}

TEST_F(GeneratorEffectsDrawingTest, OnlyGlyphsWithAPictureAndAPlaceAreDrawn)
{
    // Recording has to start before DrawWith, or the draws counted below would not be seen.
    RecordingLayer& layer = RecordLayer();
    const Frame frame = DrawWith(Font({kMissing, kWhite, kBlue}, 100, kStagePictureEffect));
    EXPECT_EQ(layer.draws.size(), 1u) << "the missing picture and the third, placeless glyph";
    ExpectAt(frame, 12, 12, kRed, "the glyph without a picture");
    ExpectAt(frame, 44, 12, 0xFFFFFF, "the second glyph");
}

TEST_F(GeneratorEffectsDrawingTest, TheFontDrawsWithTheFirstTechniqueWhateverAnotherChose)
{
    RecordingLayer& layer = RecordLayer();
    // This frame only gets the font built and its effect loaded; its picture is not looked at.
    DrawWith(Font({kBlue}, 100, kStagePictureEffect));
    auto& font = GeneratorOf<QN_AnimatedFont>(BuiltObject());
    ASSERT_TRUE(font.effect) << "the test module's effect 254 did not load";
    // The effect is the document's cached one: another holder leaves its own choice behind.
    font.effect->SetTechnique("VertexColour");
    // Forgets the first frame's draw, so that the count and the technique below belong to the
    // frame drawn after the technique was changed.
    layer.draws.clear();
    scene_test::DrawFrame(document, Device().Device(), 0.2f);
    const Frame frame = scene_test::ReadFrame(Device());
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(layer.draws.size(), 1u);
    EXPECT_EQ(layer.draws[0].technique, "StagePicture");
    ExpectAt(frame, 12, 12, kBlueRGB, "the glyph's picture, not its white vertex colour");
}

TEST_F(GeneratorEffectsDrawingTest, ThePlantsTopSwaysWhileItsFootStays)
{
    const struct
    {
        const char* what;
        unsigned int swayRaw;
        std::vector<float> times;
        bool topMoved;
    } cases[] = {
        {"frozen at Time 0", 0, {0.1f, 0.5f, 0.9f}, false},
        {"after a second of sway", 50, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Reload()) << Device().Describe();
        const Frame frame = DrawWith(Plant(c.swayRaw, kSwayEffect), c.times);
        const auto& plant = GeneratorOf<QN_Plant>(BuiltObject());
        // A plant without its effect draws nothing, so the colour checks below would fail without
        // telling why; this names the cause first.
        ASSERT_TRUE(plant.effect) << "the test module's effect 253 did not load";
        ExpectAt(frame, 32, 62, kGreenRGB, std::string(c.what) + ": the foot");
        // The top's column leaves x 32 once it has moved 8 pixels left, as its last column starts
        // at 35; a shift of 9 already ends it at 26.
        ExpectAt(frame, 32, 1, c.topMoved ? kRed : kGreenRGB, std::string(c.what) + ": the top");
        if (c.topMoved)
        {
            // Time 0.6 to 1.2 shifts the top 9 to 15 pixels left: the column covers x 20.
            const float time = plant.EffectValues().time;
            // The check at x 20 holds only in this range: a shift of 9 puts the column on 19 to 26
            // and one of 15 on 13 to 20, and both contain 20. Another Time would make that check
            // meaningless, so it stops the test.
            ASSERT_TRUE(time > 0.6f && time < 1.2f) << c.what << ": Time " << time;
            ExpectAt(frame, 20, 1, kGreenRGB, std::string(c.what) + ": the top swayed to");
        }
        // The rectangle's left edge is at x 16, so this point stays red whether the plant sways or
        // not.
        ExpectAt(frame, 8, 32, kRed, std::string(c.what) + ": beside the rectangle");
    }
}

TEST_F(GeneratorEffectsDrawingTest, APlantWithoutItsEffectOrPictureDrawsNothing)
{
    auto noEffect = Plant(50, kMissingEffect);
    ExpectAt(DrawWith(std::move(noEffect)), 32, 32, kRed, "without its effect");
    ASSERT_TRUE(Reload()) << Device().Describe();
    auto noPicture = Plant(50, kSwayEffect);
    // Replaces the helper's stem, so that the effect loads and the picture alone is lacking.
    noPicture->imageLinks = {ImageLink(kMissing)};
    ExpectAt(DrawWith(std::move(noPicture)), 32, 32, kRed, "without its picture");
}

TEST_F(GeneratorEffectsDrawingTest, RaysAreLitWithDarkGapsAndTurnBetweenFrames)
{
    for (const int effectId : {kMaskAndBlendEffect, 0})
    {
        ASSERT_TRUE(Reload()) << Device().Describe();
        const Frame first = DrawWith(Rays(effectId, 0), {0.1f});
        const auto& rays = GeneratorOf<QN_RadialRays>(BuiltObject());
        // Copied now, because rays refers to the live object, whose angle changes with the frames
        // drawn below.
        const float a0 = rays.RotationAngle();
        scene_test::DrawFrame(document, Device().Device(), 0.3f);
        scene_test::DrawFrame(document, Device().Device(), 0.5f);
        scene_test::DrawFrame(document, Device().Device(), 0.7f);
        scene_test::DrawFrame(document, Device().Device(), 0.9f);
        const Frame turned = scene_test::ReadFrame(Device());
        const float a1 = rays.RotationAngle();
        // These bounds keep the place where ray 0 was inside a gap. At 20 pixels out, a turn of
        // 0.6 carries ray 0 about 11 pixels away, and a turn of 1.0 leaves the following ray 0.57
        // radians, again about 11 pixels, short of it. Both distances are well over the rays' half
        // width of 3.
        ASSERT_GT(a1 - a0, 0.6f) << "turned less than the test needs";
        ASSERT_LT(a1 - a0, 1.0f) << "turned more than the test needs";
        const std::string what = effectId ? "masked" : "fixed-function";
        // 20 pixels out along a ray, and along the middle of the gap after it.
        const auto at = [](float angle, UINT& x, UINT& y) {
            // Angle 0 points right, to (52, 32), and as y grows downwards a growing angle turns
            // clockwise on the slide. Both coordinates stay within 12 to 52, so the cast to UINT
            // never meets a negative value.
            x = static_cast<UINT>(std::lround(32 + 20 * std::cos(angle)));
            y = static_cast<UINT>(std::lround(32 + 20 * std::sin(angle)));
        };
        UINT x = 0, y = 0;
        at(a0, x, y);
        ExpectAt(first, x, y, 0xFFFFFF, what + ": first frame, on ray 0");
        ExpectAt(turned, x, y, kRed, what + ": turned frame, where ray 0 was");
        // Half of the quarter turn between two rays: the point is about 14 pixels from the axis of
        // either.
        at(a0 + 0.785f, x, y);
        ExpectAt(first, x, y, kRed, what + ": first frame, in the gap");
        at(a1, x, y);
        ExpectAt(turned, x, y, 0xFFFFFF, what + ": turned frame, on ray 0");
        at(a1 + 1.5708f, x, y);
        ExpectAt(turned, x, y, 0xFFFFFF, what + ": turned frame, on ray 1");
    }
}

TEST_F(GeneratorEffectsDrawingTest, RaysOfAPictureOutsideTheLinksDrawNothing)
{
    RecordingLayer& layer = RecordLayer();
    // Image index 1 is one past the single link, while the effect itself is the one the masked
    // rays draw with, so only the index can stop the draw.
    const Frame frame = DrawWith(Rays(kMaskAndBlendEffect, 1));
    EXPECT_TRUE(layer.draws.empty());
    ExpectAt(frame, 52, 32, kRed, "where ray 0 would be");
    const auto& rays = GeneratorOf<QN_RadialRays>(BuiltObject());
    EXPECT_FALSE(rays.NeedsBackground()) << "blend mode 0";
}
