// The glass-ball layer without a device: its generated textures, the ball's placement over the
// backdrop with its bars and covered fractions, the eye and the swing, the transforms of its
// passes and the record.
#include "imagefx/layers/GlassBallLayer.h"
#include "show/view/PictureRect.h"
#include "tests/imagefx/LayerKindChecks.h"
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using slide_test::ReadLayerBytes;
using slide_test::RecordBytes;

namespace
{
// One probe into the bump map: a texel's column and row with the U and V slopes expected there.
// They are ints although the map stores int16_t, and the test lets each be off by 1 for rounding.
struct Texel
{
    int x, y;
    int u, v;
};

// The common input of the placement tests, which differ in the position mode. The picture has the
// view's width of 1024 but 512 of its 768 rows, so fit leaves 256 rows over, stretch scales by 1
// and 1.5, and fill scales both ways by 1.5.
BallPlacementInput Backdrop1024x512(int position)
{
    BallPlacementInput in;
    in.quadWidth = 1024;
    in.quadHeight = 768;
    in.pictureWidth = 1024;
    in.pictureHeight = 512;
    in.picturePosition = position;
    in.backBufferWidth = 1024;
    in.backBufferHeight = 768;
    return in;
}

// Compares edges rather than sizes: right and bottom are summed from origin and extent, so a wrong
// width shows up as a wrong right edge. The name tells the calls apart when a test checks several
// rectangles.
void ExpectRect(const ScreenQuad& quad, float left, float top, float right, float bottom,
                const char* name)
{
    EXPECT_NEAR(quad.Left(), left, 1e-3f) << name;
    EXPECT_NEAR(quad.Top(), top, 1e-3f) << name;
    EXPECT_NEAR(quad.Left() + quad.Width(), right, 1e-3f) << name;
    EXPECT_NEAR(quad.Top() + quad.Height(), bottom, 1e-3f) << name;
}

// Builds a version 1 record field by field, with the speed as the one value a caller picks. The
// order of the writes is the format: swap two of different types and the reader takes one field's
// bytes for another's.
std::vector<uint8_t> VersionOneRecord(unsigned int speed)
{
    RecordBytes bytes;
    OutArchive& archive = bytes.Archive();
    archive.WriteRecordHeader(u"QN_GlassBallLight", 1);
    // Four links, each a path followed by its stamp. None of these stamps is 4, the stamp of the
    // background link below, so the two cannot be mistaken for each other.
    for (int id : {58, 59, 184, 5})
    {
        archive->WriteWString(u"common_res.dll");
        archive->WriteInt64(id);
    }
    archive->WriteUInt(speed);
    archive->WritePoint(POINT{0, 0});
    archive->WriteUInt(100);
    archive->WriteUInt(0);
    for (int value : {1, 1, 0, 0, 3, 0, 0})
        archive->WriteInt(value);
    // The base layer's record is nested after the layer's own fields, with a header and version of
    // its own. AnOlderSpeedIsConverted looks for its stamp 4, which arrives intact only if
    // everything before it was read at the right length.
    archive.WriteRecordHeader(u"QN_2D_Light", 3);
    archive->WriteWString(u"C:\\pictures\\room.png");
    archive->WriteInt64(4);
    QNM_Camera().Write(archive);
    return bytes.Bytes();
}
} // namespace

TEST(GlassBallTextures, TheBumpMapHoldsTheHemispheresSlopes)
{
    const std::vector<int16_t> texels = GlassBumpTexels();
    // Has to stop the test, because the indexing below would run outside a shorter vector.
    ASSERT_EQ(texels.size(), 256u * 256u * 2u);
    const Texel expected[] = {
        {128, 128, 63, 63},     // the top, nearly flat
        {0, 128, -24580, 0},    // the left rim: steep towards the inside
        {128, 255, 510, 24580}, // the bottom row reaches past the picture by the formula
        {250, 20, 0, 0},        // outside the hemisphere
    };
    for (const Texel& t : expected)
    {
        // Rows follow one another and each texel takes two values, U then V: (0, 128) starts at
        // (128 * 256 + 0) * 2 = 65536.
        const int16_t* texel = &texels[(size_t(t.y) * 256 + size_t(t.x)) * 2];
        EXPECT_NEAR(texel[0], t.u, 1) << "U at (" << t.x << ", " << t.y << ")";
        EXPECT_NEAR(texel[1], t.v, 1) << "V at (" << t.x << ", " << t.y << ")";
    }
    // The last column must be flat in all rows. The assertions stop at the first bad row instead
    // of repeating one message up to 256 times.
    for (int y = 0; y < 256; ++y)
    {
        ASSERT_EQ(texels[(size_t(y) * 256 + 255) * 2], 0) << "column 255, row " << y;
        ASSERT_EQ(texels[(size_t(y) * 256 + 255) * 2 + 1], 0) << "column 255, row " << y;
    }
}

TEST(GlassBallTextures, TheMaskIsClearInsideRadius508)
{
    const std::vector<uint8_t> mask = GlassMaskTexels();
    ASSERT_EQ(mask.size(), 1024u * 1024u);
    // Counts from the centre texel (512, 512), so x and y may run from -512 to 511; at(-512, -512)
    // is element 0.
    const auto at = [&](int x, int y) { return mask[size_t(y + 512) * 1024 + size_t(x + 512)]; };
    EXPECT_EQ(at(0, 0), 0);
    // The edge itself is still clear: 508 * 508 = 258,064 is the largest squared distance inside.
    // The diagonal pair below tells a circle from a square, with 256,328 inside and 258,481 just
    // outside.
    EXPECT_EQ(at(508, 0), 0);
    EXPECT_EQ(at(509, 0), 255);
    EXPECT_EQ(at(0, -508), 0);
    EXPECT_EQ(at(0, -509), 255);
    EXPECT_EQ(at(358, 358), 0);   // 256,328
    EXPECT_EQ(at(360, 359), 255); // 258,481
    EXPECT_EQ(at(-512, -512), 255);
}

TEST(GlassBallTextures, TheGradientRunsFromTopToBottomColour)
{
    // COLORREFs: red on top, blue at the bottom.
    const std::vector<uint32_t> rows = GlassGradientRows(0x000000FF, 0x00FF0000);
    ASSERT_EQ(rows.size(), 256u);
    // A COLORREF keeps red in its low byte, while the rows keep it in bits 16 to 23, so the
    // channels trade places. Row 128 is 128/255 of the way down: red 255 - 128 = 127 (0x7F), blue
    // 128 (0x80).
    EXPECT_EQ(rows[0], 0x00FF0000u);
    EXPECT_EQ(rows[255], 0x000000FFu);
    EXPECT_EQ(rows[128], 0x007F0080u);
    // With three equal channels the low byte alone tells the brightness. It climbs 224 levels in
    // 255 steps, so some neighbours have to be equal; hence GE and not GT.
    const std::vector<uint32_t> grey = GlassGradientRows(0x00101010, 0x00F0F0F0);
    for (uint32_t y = 1; y < 256; ++y)
        ASSERT_GE(grey[y] & 0xFF, grey[y - 1] & 0xFF) << "row " << y;
    EXPECT_EQ(grey[0] >> 24, 0u) << "the gradient is written with alpha 0";
}

TEST(GlassBallPlacement, AFittedBackdropGetsBarsAroundIt)
{
    const BallPlacement p = PlaceBall(Backdrop1024x512(kPictureFit));
    ExpectRect(p.backdrop, 0, 128, 1024, 640, "backdrop");
    EXPECT_FLOAT_EQ(p.kx, 1.0f);
    EXPECT_FLOAT_EQ(p.ky, 1.0f);
    EXPECT_FLOAT_EQ(p.offX, 0.0f);
    EXPECT_FLOAT_EQ(p.offY, 0.0f);
    // The covered fractions divide by the target's size plus 2: 1024 / (1024 + 2) across and 512 /
    // (768 + 2) down.
    EXPECT_FLOAT_EQ(p.fracX, 1024.0f / 1026.0f);
    EXPECT_FLOAT_EQ(p.fracY, 512.0f / 770.0f);
    // A bar is as thick as the gap it fills plus one pixel. Above and below, the gap is (768 -
    // 512) / 2 = 128, which makes 129; at the sides it is 0 and a bar of 1 remains.
    ExpectRect(p.bars[0], 0, 0, 1, 512, "left bar");
    ExpectRect(p.bars[1], 1024, 0, 1025, 512, "right bar");
    ExpectRect(p.bars[2], 0, 0, 1024, 129, "top bar");
    ExpectRect(p.bars[3], 0, 640, 1024, 769, "bottom bar");
}

TEST(GlassBallPlacement, StretchAndFillCoverTheTarget)
{
    const BallPlacement stretched = PlaceBall(Backdrop1024x512(kPictureStretch));
    EXPECT_FLOAT_EQ(stretched.kx, 1.0f);
    EXPECT_FLOAT_EQ(stretched.ky, 1.5f);
    ExpectRect(stretched.backdrop, 0, 0, 1024, 768, "stretched backdrop");
    // Fill takes the larger of 1024 / 1024 and 768 / 512 for both axes. The picture becomes 1536
    // wide, and the surplus of 512 is split between the sides, from -256 to 1280.
    const BallPlacement filled = PlaceBall(Backdrop1024x512(kPictureFill));
    EXPECT_FLOAT_EQ(filled.kx, 1.5f);
    EXPECT_FLOAT_EQ(filled.ky, 1.5f);
    ExpectRect(filled.backdrop, -256, 0, 1280, 768, "filled backdrop");
}

TEST(GlassBallPlacement, ABackdropWithoutSizeFillsTheView)
{
    BallPlacementInput in = Backdrop1024x512(kPictureFill);
    // A size of 0 would make the scale a division by 0. The placement has to fall back to the
    // whole view, with finite fractions.
    in.pictureWidth = in.pictureHeight = 0;
    const BallPlacement p = PlaceBall(in);
    ExpectRect(p.backdrop, 0, 0, 1024, 768, "backdrop");
    EXPECT_FLOAT_EQ(p.offX, 0.0f);
    EXPECT_FLOAT_EQ(p.offY, 0.0f);
    EXPECT_TRUE(std::isfinite(p.fracX) && std::isfinite(p.fracY));

    // The transforms meet the same edge case: this input leaves the picture's size at its
    // defaults, so the aspect has to come from the 1024 x 768 view.
    BallTransformInput t;
    t.targetWidth = t.viewWidth = 1024;
    t.targetHeight = t.viewHeight = 768;
    t.backdropMode = 1;
    const BallTransforms transforms = BallTransformsFor(t);
    D3DXMATRIX viewAspect;
    D3DXMatrixPerspectiveFovLH(&viewAspect, 0.7853982f, 1024.0f / 768.0f, 1.0f, 3000.0f);
    // This element carries the aspect: cot(fov / 2) / aspect, here 2.4142 / 1.3333 = 1.8107 for an
    // angle of 45 degrees.
    EXPECT_FLOAT_EQ(transforms.projection._11, viewAspect._11);
    EXPECT_TRUE(std::isfinite(transforms.texture._11)) << "the view's aspect stands in";
}

TEST(GlassBallParams, TheEyeComesCloserForALargerBall)
{
    // The distances are negative, so closer means nearer to 0. Twice the size does not halve the
    // distance: 200 gives 342.857, not 300.
    EXPECT_FLOAT_EQ(BallParamsFor(100, 0, 1.0f, 1.0f).eyeDistance, -600.0f);
    EXPECT_NEAR(BallParamsFor(200, 0, 1.0f, 1.0f).eyeDistance, -342.857f, 1e-3f);
    // An argument of 0 still leaves a swing of 0.125, and 200 doubles it.
    EXPECT_FLOAT_EQ(BallParamsFor(100, 0, 1.0f, 1.0f).swingAmplitude, 0.125f);
    EXPECT_FLOAT_EQ(BallParamsFor(100, 200, 1.0f, 1.0f).swingAmplitude, 0.25f);
}

// The default speed (raw 33, 0.99) swings the picture through a whole period in 2 / (0.99 x
// 0.0625) s, about 32.3 s.
TEST(GlassBallClock, TheSwingsPeriodAtTheDefaultSpeed)
{
    GlassScrollClock clock;
    clock.Step(5.0f, 0.99f);
    EXPECT_FLOAT_EQ(clock.total, 0.0f) << "the first time only starts the clock";
    EXPECT_FLOAT_EQ(GlassSwing(clock.total), 1.0f);
    const float period = 2.0f / (0.99f * 0.0625f);
    EXPECT_NEAR(period, 32.3f, 0.05f);
    // Times are absolute and the clock adds the difference to the previous call. Half a period,
    // about 16.2 s, goes in as one step, so this clock must not cut long steps short.
    clock.Step(5.0f + period / 2.0f, 0.99f);
    EXPECT_NEAR(GlassSwing(clock.total), -1.0f, 1e-4f);
    clock.Step(5.0f + period, 0.99f);
    EXPECT_NEAR(GlassSwing(clock.total), 1.0f, 1e-4f);
    // A quarter past the whole period the swing crosses its middle. A clock that stuck at the end
    // of the first period would still read 1 here.
    clock.Step(5.0f + period * 1.25f, 0.99f);
    EXPECT_NEAR(GlassSwing(clock.total), 0.0f, 1e-4f);
}

TEST(GlassBallClock, ModesOneAndTwoScrollOppositeWays)
{
    // One total gives two fractions that add up to 1, which is what makes the modes run against
    // each other at the same pace.
    EXPECT_NEAR(GlassScrollFraction(0.5f, 1), 0.75f, 1e-6f);
    EXPECT_NEAR(GlassScrollFraction(0.5f, 2), 0.25f, 1e-6f);
    ScreenQuad a, b;
    // Quad A starts at 0.25 * 1024 = 256 and B one width before it, at -768. They meet at x = 256
    // and leave no gap between 0 and 1024.
    GlassScrollQuads(0.25f, 1024, 768, a, b);
    ExpectRect(a, 256, 0, 1280, 768, "scroll quad A");
    ExpectRect(b, -768, 0, 256, 768, "scroll quad B");
}

// A background picture taller than wide gives an integer quotient of 0; it shifts as a square
// one does.
TEST(GlassBallTransforms, ATallPictureShiftsAsASquareOne)
{
    BallTransformInput in;
    in.bumpPass = true;
    in.offset = {120, -40};
    in.params = BallParamsFor(100, 0, 1.0f, 1.0f);
    in.swing = 0.5f;
    in.targetWidth = in.viewWidth = 1024;
    in.targetHeight = in.viewHeight = 768;
    in.pictureWidth = 300;
    in.pictureHeight = 600;
    const BallTransforms tall = BallTransformsFor(in);
    // The square's quotient is 600 / 600 = 1; it supplies the shift that the tall picture, with
    // 300 / 600 = 0 in integers, has to match.
    in.pictureWidth = in.pictureHeight = 600;
    const BallTransforms square = BallTransformsFor(in);
    // Checked on its own, because two equal infinities would pass the comparison that follows.
    EXPECT_TRUE(std::isfinite(tall.texture._41));
    EXPECT_FLOAT_EQ(tall.texture._41, square.texture._41);
    EXPECT_FLOAT_EQ(tall.world._41, 120.0f) << "the ball's offset moves it right";
    EXPECT_FLOAT_EQ(tall.world._42, 40.0f) << "and, y down in pixels, up in the view";
}

TEST(GlassBallRecord, WritesWhatItReads)
{
    QN_GlassBallLight ball;
    // Paths and stamps differ from link to link, so links stored or read in the wrong order would
    // show.
    ball.overlayA.SetValueQuietly({u"C:\\glass\\a.png", 1});
    ball.overlayB.SetValueQuietly({u"C:\\glass\\b.png", 2});
    ball.stand.SetValueQuietly({u"C:\\glass\\stand.png", 3});
    ball.backdropPicture.SetValueQuietly({u"C:\\glass\\room.png", 4});
    ball.speed.SetValue(50);
    ball.ballOffset.value = POINT{-30, 45};
    ball.ballSize.value = 140;
    ball.magnification.value = 20;
    ball.overlayAOn.value = 0;
    ball.overlayBOn.value = 1;
    ball.standOn.value = 1;
    ball.backdropMode.value = 1;
    ball.animationMode.value = 2;
    ball.gradientTop.value = 0x00102030;
    ball.gradientBottom.value = 0x00405060;
    RecordBytes bytes;
    ball.Write(bytes.Archive());

    bool atEnd = false;
    const auto read = ReadLayerBytes(bytes.Bytes(), atEnd);
    // Null if the record led to another kind of layer. The pointer owns nothing; the object lives
    // as long as read does.
    auto* copy = dynamic_cast<QN_GlassBallLight*>(read.get());
    ASSERT_TRUE(copy) << "the registry did not make a glass-ball layer";
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(copy->overlayA.Path(), u"C:\\glass\\a.png");
    EXPECT_EQ(copy->overlayB.Stamp(), 2);
    EXPECT_EQ(copy->stand.Stamp(), 3);
    EXPECT_EQ(copy->backdropPicture.Path(), u"C:\\glass\\room.png");
    EXPECT_EQ(copy->speed.value, 50u) << "a version 2 speed is not converted";
    // The result is the raw value times 0.03, so 50 gives 1.5. This shows that the derived value
    // follows the stored one.
    EXPECT_FLOAT_EQ(copy->speed.Result(), 1.5f);
    EXPECT_EQ(copy->ballOffset.value.x, -30);
    EXPECT_EQ(copy->ballOffset.value.y, 45);
    EXPECT_EQ(copy->ballSize.value, 140u);
    EXPECT_EQ(copy->magnification.value, 20u);
    EXPECT_EQ(copy->overlayAOn.value, 0);
    EXPECT_EQ(copy->standOn.value, 1);
    EXPECT_EQ(copy->backdropMode.value, 1);
    EXPECT_EQ(copy->animationMode.value, 2);
    EXPECT_EQ(copy->gradientTop.value, 0x00102030u);
    EXPECT_EQ(copy->gradientBottom.value, 0x00405060u);
    EXPECT_TRUE(copy->NeedsRenderTarget());

    imagefx_test::ExpectCutRecordsRefused(bytes.Bytes(), 5);
}

TEST(GlassBallRecord, AnOlderSpeedIsConverted)
{
    // Raw 0 and 1 both come out as 33, the default speed, so even an old speed of 0 does not bring
    // the ball to a standstill.
    EXPECT_EQ(GlassSpeedOfOldRecord(60), 73u);
    EXPECT_EQ(GlassSpeedOfOldRecord(0), 33u);
    EXPECT_EQ(GlassSpeedOfOldRecord(1), 33u);
    bool atEnd = false;
    const auto read = ReadLayerBytes(VersionOneRecord(60), atEnd);
    auto* ball = dynamic_cast<QN_GlassBallLight*>(read.get());
    ASSERT_TRUE(ball);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(ball->speed.value, 73u);
    EXPECT_FLOAT_EQ(ball->speed.Result(), 73 * 0.03f);
    // This stamp sits in the nested base record, behind all of the layer's own fields.
    EXPECT_EQ(ball->BackgroundLink().Stamp(), 4);
}

TEST(GlassBallLayer, TheBallsPositionFollowsTheBackdropMode)
{
    QN_GlassBallLight ball;
    ball.SetPicturePosition(kPictureFit);
    EXPECT_EQ(ball.BallPicturePosition(), kPictureFill) << "a gradient backdrop always fills";
    EXPECT_EQ(ball.PicturePosition(), kPictureFit) << "the layer's own position stays";
    // With a picture as backdrop the ball takes over the layer's position. A position not used
    // before is set, so a value kept from the first half cannot pass.
    ball.backdropMode.value = QN_GlassBallLight::kPictureBackdrop;
    ball.SetPicturePosition(kPictureStretch);
    EXPECT_EQ(ball.BallPicturePosition(), kPictureStretch);
}
