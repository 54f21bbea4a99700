// The air brushes on a device: the sprites their batches hold, read back, and what they draw on
// a grey slide through the test module's mask-and-blend stand-in: masked dabs, the bling's two
// layers joined into one mask and composited by each blend mode, and the aurora's swaying band.
#include "document/device/RenderTargetPair.h"
#include "effects/airbrush/Aurora.h"
#include "effects/airbrush/Bling.h"
#include "effects/airbrush/CustomAirBrush.h"
#include "effects/airbrush/TwinklingStars.h"
#include "tests/generators/GeneratorDeviceSupport.h"

using namespace generator_device_test;
using namespace generator_test;
using scene_test::Frame;
using scene_test::SolidPicture;

namespace
{
constexpr UINT kSide = 64;
constexpr uint32_t kGrey = 0x808080;
constexpr float kQuarterTurn = 1.5707964f;
const FileLinkValue kWhite = PictureLink(u"white");
const FileLinkValue kDab = PictureLink(u"dab");
// White pictures leave the brush colour as it is. The dab is twice as high as wide, so that a
// sprite ignoring the picture's aspect shows.
const std::vector<SolidPicture> kPictures = {{kWhite, 16, 16, 0xFFFFFFFFu},
                                             {kDab, 16, 32, 0xFFFFFFFFu}};

class AirBrushDrawingTest : public GeneratorDeviceTest
{
protected:
    void SetUp() override { ASSERT_TRUE(Reload()) << Device().Describe(); }
    // Loads the slide afresh, so a test that draws several cases calls it before each one to start
    // from plain grey again.
    bool Reload() { return Load(kSide, kSide, kPictures, {}, kGrey); }

    void ExpectGreyAt(const Frame& frame, UINT x, UINT y, const char* what)
    {
        EXPECT_EQ(frame.At(x, y), kGrey) << what << ": drawn at (" << x << ", " << y << ")";
    }
};

// A brush through the stand-in effect in the blend mode, size 16, in the first colour.
template <class Brush>
std::unique_ptr<Brush> BrushOf(int blendMode, COLORREF colour)
{
    auto brush = std::make_unique<Brush>();
    brush->imageLinks = {ImageLink(kWhite)};
    brush->effectLink = TestModuleEffect(252);
    brush->blendMode.value = blendMode;
    brush->size.value = 16;
    // A COLORREF has red in its low byte, while a frame's pixels are 0xRRGGBB: RGB(0, 0, 255) is
    // stored as 0x00FF0000 and read back as 0x0000FF.
    brush->colour1.colour.value = colour;
    return brush;
}

// A bling of full-size sparkles that never spin, with one sparkle at the middle.
std::unique_ptr<QN_Bling> BlingOf(int blendMode, size_t pictures)
{
    auto bling = BrushOf<QN_Bling>(blendMode, RGB(0, 255, 0));
    // Replaces the single picture BrushOf gave; a count of 0 leaves the list empty.
    bling->imageLinks.assign(pictures, ImageLink(kWhite));
    bling->colour2.colour.value = RGB(0, 0, 255);
    bling->minimumSize.SetValue(100);
    bling->spinSpeed.value = 0;
    bling->strokes.emplace_back(32.0f, 32.0f, 0.0f);
    return bling;
}

int Channel(uint32_t rgb, int shift)
{
    // For 0x80FF80, a shift of 8 gives 0xFF (green), and shifts of 16 and 0 give 0x80.
    return static_cast<int>((rgb >> shift) & 0xFF);
}
} // namespace

TEST_F(AirBrushDrawingTest, ABrushSpriteIsTheSizeByItsScaleTurnedByItsAngle)
{
    auto brush = BrushOf<QN_CustomAirBrush>(0, RGB(0, 0, 255));
    brush->image = ImageLink(kWhite);
    QN_Particle point(32.0f, 32.0f, 0.0f);
    // Scale 2 on the size of 10 set below gives a side of 20, so the sprite reaches from 22 to 42
    // about its centre at 32.
    point.attributes[QN_Particle::kScale] = 2.0f;
    point.attributes[QN_Particle::kAngle] = kQuarterTurn;
    brush->strokes.push_back(std::move(point));
    brush->size.value = 10;
    DrawWith(std::move(brush));
    QN_ParticlesObj& object = BuiltObject();
    ASSERT_EQ(object.counts[0], 1u);
    const std::vector<DX_V::PCT> quad = SpriteVertices(object.batches[0], 0);
    ASSERT_EQ(quad.size(), 4u);
    // 20 wide and 20 high upright (its square picture), turned a quarter: the lower left corner
    // (22, 42) comes to the upper left.
    EXPECT_NEAR(quad[0].x, 22.0f, 1e-4f);
    // Unturned, vertex 0 would have y = 42 and vertex 3 y = 22, while their x values would be the
    // same as now. The y values are what prove the turn.
    EXPECT_NEAR(quad[0].y, 22.0f, 1e-4f);
    EXPECT_NEAR(quad[3].x, 42.0f, 1e-4f);
    EXPECT_NEAR(quad[3].y, 42.0f, 1e-4f);
}

TEST_F(AirBrushDrawingTest, ACustomBrushTakesItsPicturesAspectAndDrawsItsDabsThroughItsEffect)
{
    auto brush = BrushOf<QN_CustomAirBrush>(0, RGB(0, 0, 255));
    brush->image = ImageLink(kDab); // twice as high as wide
    brush->strokes.emplace_back(32.0f, 32.0f, 0.0f);
    const Frame frame = DrawWith(std::move(brush));
    // The brush was moved away into DrawWith, so its state is read from the generator the built
    // object holds.
    const auto& drawn = GeneratorOf<QN_CustomAirBrush>(BuiltObject());
    ASSERT_TRUE(drawn.effect) << "the stand-in effect 252 did not load";
    // Height over width, 32 / 16. At size 16 the dab covers x from 24 to 40 and y from 16 to 48.
    EXPECT_EQ(drawn.aspect, 2.0f);
    EXPECT_EQ(frame.At(32, 32), 0x0000FFu) << "no dab: the brush never took its mask target";
    // This point is inside only when the aspect is applied: a sprite 16 high would start at y =
    // 24.
    EXPECT_EQ(frame.At(32, 18), 0x0000FFu) << "the dab is 32 high";
    ExpectGreyAt(frame, 20, 32, "beside the dab");
    ExpectGreyAt(frame, 32, 8, "above the dab");
}

TEST_F(AirBrushDrawingTest, StarsDrawThroughTheFirstPictureAndNothingWithoutOne)
{
    for (const bool withPicture : {true, false})
    {
        ASSERT_TRUE(Reload()) << Device().Describe();
        auto stars = BrushOf<QN_TwinklingStars>(0, RGB(255, 255, 0));
        if (!withPicture)
            stars->imageLinks.clear();
        stars->strokes.emplace_back(32.0f, 32.0f, 0.0f);
        const Frame frame = DrawWith(std::move(stars), {0.1f, 0.2f});
        if (withPicture)
            EXPECT_EQ(frame.At(32, 32), 0xFFFF00u) << "the star";
        else
            ExpectGreyAt(frame, 32, 32, "without a picture");
        ExpectGreyAt(frame, 10, 10, "away from the star");
    }
}

TEST_F(AirBrushDrawingTest, ABlingsJoinedLayersAreCompositedByTheBlendMode)
{
    const struct
    {
        const char* what;
        int blendMode;
        size_t pictures;
        // The colour expected at (32, 32), as 0xRRGGBB. Over grey 0x80, screening with pure green
        // gives 0xFF in green and leaves red and blue at 0x80; adding saturates green at 0xFF and
        // also leaves the others, so modes 1 and 3 share a value.
        uint32_t centre;
    } cases[] = {
        {"mode 0 shows the top layer, in the first colour", 0, 2, 0x00FF00},
        {"mode 0 with one picture: its layer in the second colour", 0, 1, 0x0000FF},
        {"mode 1 screens: never darker", 1, 2, 0x80FF80},
        {"mode 3 adds", 3, 2, 0x80FF80},
        {"mode 7 has no composite: the picture stays", 7, 2, kGrey},
        {"no picture: nothing", 0, 0, kGrey},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Reload()) << Device().Describe();
        const Frame frame = DrawWith(BlingOf(c.blendMode, c.pictures));
        const uint32_t centre = frame.At(32, 32);
        // Compared channel by channel, since a tolerance of 2 on the packed number would cover
        // blue but not a one-step change in red or green.
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(Channel(centre, shift), Channel(c.centre, shift), 2)
                << c.what << ", channel at bit " << shift;
        // The joined mask is transparent where no sprite lies: no mode may change the picture
        // there.
        ExpectGreyAt(frame, 10, 32, c.what);
        // A sparkle of size 16 covers 24 to 40 on both axes, so this point and the one before lie
        // outside it.
        ExpectGreyAt(frame, 50, 50, c.what);
    }
}

TEST_F(AirBrushDrawingTest, TheBlingDrawsBothLayersIntoOneMaskThenOneComposite)
{
    RecordingLayer& layer = RecordLayer();
    // Recording is already on when the draws are issued. Three pictures are given for two layers,
    // so the third must add no draw.
    DrawWith(BlingOf(0, 3));
    const auto& drawn = GeneratorOf<QN_Bling>(BuiltObject());
    ASSERT_TRUE(drawn.maskTarget && drawn.maskTarget->HasTargets());
    ASSERT_EQ(layer.draws.size(), 3u) << "two layers, however many pictures, and the composite";
    // The order matters: picture 0 and then picture 1 go into the mask through JoinMask, and only
    // then does CommonTex put the joined result on the slide.
    EXPECT_EQ(layer.draws[0].technique, "JoinMask");
    EXPECT_EQ(layer.draws[1].technique, "JoinMask");
    EXPECT_EQ(layer.draws[0].texture1, drawn.FrameTexture(0).Get());
    EXPECT_EQ(layer.draws[1].texture1, drawn.FrameTexture(1).Get());
    EXPECT_EQ(layer.draws[2].technique, "CommonTex");
}

TEST_F(AirBrushDrawingTest, TheAurorasBandSwaysWhileItsStoredPointsStay)
{
    auto aurora = BrushOf<QN_Aurora>(0, RGB(255, 0, 255));
    aurora->size.value = 8;
    aurora->height.value = 16;
    aurora->swayAmplitude.SetValue(10);
    aurora->swaySpeed.SetValue(0); // the clock at rest: the sway is 10 x sin(s)
    // The last argument is the s of the sway. The sine of a quarter turn is 1, so the band moves
    // by the full amplitude, from x = 32 to 42.
    aurora->AddPoint(D3DXVECTOR3(32, 32, 0), 1.0f, 1.0f, 0.0f, kQuarterTurn);
    const Frame frame = DrawWith(std::move(aurora), {0.1f, 0.2f});
    auto& drawn = GeneratorOf<QN_Aurora>(BuiltObject());
    ASSERT_EQ(drawn.strokes.size(), 1u);
    // The sway belongs in the sprite's vertices alone; written back to the stroke, it would add up
    // from frame to frame.
    EXPECT_EQ(drawn.strokes.front().position, D3DXVECTOR3(32, 32, 0)) << "the stored point moved";
    const std::vector<DX_V::PCT> quad = SpriteVertices(BuiltObject().batches[0], 0);
    ASSERT_EQ(quad.size(), 4u);
    // Vertex 0 is the lower left corner: 42 - 8 / 2 = 38 and 32 + 16 / 2 = 40.
    EXPECT_NEAR(quad[0].x, 38.0f, 1e-3f) << "8 wide about x = 42";
    EXPECT_NEAR(quad[0].y, 40.0f, 1e-3f) << "16 high about y = 32";
    // The swayed band covers x from 38 to 46, and without the sway it would cover 28 to 36, so x =
    // 42 and x = 32 tell the two apart.
    EXPECT_EQ(frame.At(42, 32), 0xFF00FFu) << "the band";
    ExpectGreyAt(frame, 32, 32, "where the band stood before it swayed");
}
