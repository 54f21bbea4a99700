// The glass-ball layer on a device: the still ball shows the slide inside and the gradient
// around it; the overlay lies over the ball and the stand below it; black bars frame a fitted
// picture backdrop and nothing else; the two scroll modes move the picture in the ball opposite
// ways.
#include "tests/layer_kinds/LayerKindSupport.h"

#include "imagefx/layers/GlassBallLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace layer_kind_test;
using namespace scene_test;

namespace
{
// At 256 columns one step of red in RedRamp is one pixel, so a column's number is also its red
// value.
constexpr UINT kWidth = 256, kHeight = 192;
// The layer and the document's picture list must carry the same link, or the layer's backdrop does
// not match the picture handed over for it.
const FileLinkValue kBackdropLink{u"C:\\Test\\backdrop.png", 3};

// Three bytes a pixel, red first, without alpha; the overlay and stand pictures are built by hand
// because they need a fourth.
Picture Solid(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    Picture picture{width, height, 3, {}};
    for (uint32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(), {r, g, b});
    return picture;
}

// Red rises across the picture and wraps: a shift shows as a change of red, modulo 256.
Picture RedRamp()
{
    Picture picture{kWidth, kHeight, 3, {}};
    for (uint32_t y = 0; y < kHeight; ++y)
    {
        for (uint32_t x = 0; x < kWidth; ++x)
            picture.pixels.insert(picture.pixels.end(), {static_cast<uint8_t>(x), 40, 40});
    }
    return picture;
}

// A frame's pixel holds blue in its lowest byte, so no shift is needed.
int Blue(const Frame& frame, UINT x, UINT y)
{
    return static_cast<int>(frame.At(x, y) & 0xFF);
}

// The defaults give a still ball before the gradient; a test changes only the fields it is about.
struct Ball
{
    int animation = QN_GlassBallLight::kStill;
    int backdropMode = QN_GlassBallLight::kGradientBackdrop;
    unsigned int speed = 33;
};

// Both overlays are switched off so that nothing tints the colours the tests read. The layer is
// filled in through a plain pointer of its own type and owned by the returned QN_SafePtr from
// there on.
QN_SafePtr<QN_2D_Light> BallLayer(const Ball& wanted)
{
    auto* layer = new QN_GlassBallLight;
    layer->animationMode.value = wanted.animation;
    layer->backdropMode.value = wanted.backdropMode;
    layer->speed.SetValue(wanted.speed);
    layer->overlayAOn.value = 0;
    layer->overlayBOn.value = 0;
    // These colours keep red in the low byte and blue in the third, the reverse of the pixels read
    // from a frame.
    layer->gradientTop.value = 0x000000FF;    // red
    layer->gradientBottom.value = 0x00FF0000; // blue
    layer->backdropPicture.SetValueQuietly(kBackdropLink);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Loads one slide with the ball over a yellow 4:1 backdrop and then draws it in steps of time. The
// device is held by reference and must outlive the scene, and a test checks loaded before it
// draws.
struct Scene
{
    Scene(TestDevice& device, const Ball& ball, const Picture& picture, int position)
        : device(device)
    {
        MakeUnitCurrent(device.Device(), view);
        loaded = LoadSlide(
            LayerDocument(BallLayer(ball), picture, {{kBackdropLink, Solid(256, 64, 255, 255, 0)}}),
            position, {}, document);
    }

    // Goes on where the last call stopped: DrawUntil(1.5f) on a new scene draws 0, 0.05 and so on
    // to 1.5, and DrawUntil(2.0f) then draws 1.55 to 2.0. Times must rise from call to call; an
    // earlier time draws nothing and sets the clock back.
    Frame DrawUntil(float until)
    {
        // The small margin keeps the last frame from being lost when the repeated additions of
        // 0.05 round to slightly more than the end time.
        for (float t = next; t <= until + 1e-4f; t += 0.05f)
            DrawFrame(document, device.Device(), t);
        next = until + 0.05f;
        return ReadFrame(device);
    }

    TestDevice& device;
    ScreenView view;
    LoadedDocument document;
    // Stays a failure until LoadSlide has given its result.
    HRESULT loaded = E_FAIL;
    float next = 0.0f;
};
} // namespace

TEST(GlassBallDraw, TheStillBallShowsTheSlideInsideAndTheGradientAround)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    Scene scene(device, Ball{}, RedRamp(), kPictureFit);
    ASSERT_EQ(scene.loaded, S_OK);
    const Frame frame = scene.DrawUntil(1.5f);
    // The hemisphere is flat at its middle: the picture's own middle shows there, unshifted, and
    // its left lies to the left.
    EXPECT_NEAR(frame.Red(128, 96), 128, 16) << "the ball's centre does not show the slide's";
    // The ramp has green 40 everywhere and the gradient has none, so this tells the slide from the
    // backdrop.
    EXPECT_NEAR(frame.Green(128, 96), 40, 16);
    EXPECT_LT(frame.Red(120, 96), frame.Red(136, 96)) << "the picture in the ball is mirrored";
    // The gradient runs over the backdrop's rectangle, which fill enlarges past the screen.
    EXPECT_GT(frame.Red(2, 2), Blue(frame, 2, 2) + 60) << "the top corner is not the gradient";
    // The slide's own green of 40 would fail here, so the corner cannot be the slide showing past
    // the ball.
    EXPECT_LT(frame.Green(2, 2), 40);
    EXPECT_GT(Blue(frame, 2, kHeight - 3), frame.Red(2, kHeight - 3) + 60)
        << "the bottom corner is not the gradient";
}

TEST(GlassBallDraw, TheOverlayLiesOverTheBallAndTheStandBelowIt)
{
    const FileLinkValue overlayLink{u"C:\\Test\\overlay.png", 4};
    const FileLinkValue standLink{u"C:\\Test\\stand.png", 5};
    Picture overlay{64, 64, 4, {}};
    Picture standPicture{64, 32, 4, {}};
    for (int i = 0; i < 64 * 64; ++i)
        overlay.pixels.insert(overlay.pixels.end(), {255, 255, 255, 128}); // half-clear white
    for (int i = 0; i < 64 * 32; ++i)
        standPicture.pixels.insert(standPicture.pixels.end(), {255, 0, 255, 255}); // magenta
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // overlayAOn is not touched, so the test counts on the layer starting with overlay A switched
    // on.
    auto* layer = new QN_GlassBallLight;
    layer->animationMode.value = QN_GlassBallLight::kStill;
    layer->overlayBOn.value = 0;
    layer->standOn.value = 1;
    layer->overlayA.SetValueQuietly(overlayLink);
    layer->stand.SetValueQuietly(standLink);
    // The backdrop picture is black, so it cannot be counted as the stand's magenta.
    layer->backdropPicture.SetValueQuietly(kBackdropLink);
    ScreenView view;
    MakeUnitCurrent(device.Device(), view);
    LoadedDocument document;
    ASSERT_EQ(
        LoadSlide(LayerDocument(QN_SafePtr<QN_2D_Light>(layer), Solid(kWidth, kHeight, 0, 200, 0),
                                {{kBackdropLink, Solid(256, 64, 0, 0, 0)},
                                 {overlayLink, overlay},
                                 {standLink, standPicture}}),
                  kPictureFit, {}, document),
        S_OK);
    for (float t = 0.0f; t <= 1.5f; t += 0.05f)
        DrawFrame(document, device.Device(), t);
    const Frame frame = ReadFrame(device);
    // Half-clear white over the green slide: red and blue rise to about half.
    EXPECT_NEAR(frame.Red(128, 90), 128, 24) << "no overlay over the ball's centre";
    // White at alpha 128 over green 200 gives about 128 + 200 * 127 / 255, or 228; black or the
    // magenta stand in this place would stay far below 180.
    EXPECT_GT(frame.Green(128, 90), 180);
    int standAbove = 0, standBelow = 0;
    for (UINT y = 0; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
        {
            // The overlay over the slide gives about (128, 228, 128), which fails all three
            // limits, so only the stand is counted. Rows 0 to 95 are the upper half.
            const bool magenta =
                frame.Red(x, y) > 200 && frame.Green(x, y) < 60 && Blue(frame, x, y) > 200;
            (y < kHeight / 2 ? standAbove : standBelow) += magenta;
        }
    }
    EXPECT_EQ(standAbove, 0) << "the stand reaches into the upper half";
    EXPECT_GT(standBelow, 200) << "no stand below the ball";
}

TEST(GlassBallDraw, BarsFrameOnlyAFittedPictureBackdrop)
{
    const struct
    {
        int position;
        bool bars;
    } cases[] = {{kPictureFit, true}, {kPictureStretch, false}};
    for (const auto& c : cases)
    {
        TestDevice device(kWidth, kHeight);
        ASSERT_TRUE(device.Device()) << device.Describe();
        Ball ball;
        ball.backdropMode = QN_GlassBallLight::kPictureBackdrop;
        // The slide has the device's own size, so fit and stretch place it alike and the position
        // shows only in the 4:1 backdrop.
        Scene scene(device, ball, Solid(kWidth, kHeight, 0, 255, 0), c.position);
        ASSERT_EQ(scene.loaded, S_OK);
        const Frame frame = scene.DrawUntil(1.5f);
        // The 4:1 backdrop fitted into the 4:3 view leaves 64 rows above and below it.
        const uint32_t top = frame.At(4, 6), band = frame.At(4, 96);
        // Column 4 lies beside the ball. Fitted, the band covers rows 64 to 127, so row 96 is
        // inside it and row 6 is in the bar.
        EXPECT_EQ(band, 0xFFFF00u) << "the backdrop's band, position " << c.position;
        if (c.bars)
            EXPECT_EQ(top, 0u) << "no black bar above the fitted backdrop";
        else
            EXPECT_EQ(top, 0xFFFF00u) << "the stretched backdrop does not cover the top";
    }
}

TEST(GlassBallDraw, TheScrollModesMoveThePictureOppositeWays)
{
    int shifts[2] = {0, 0};
    for (int mode : {1, 2})
    {
        TestDevice device(kWidth, kHeight);
        ASSERT_TRUE(device.Device()) << device.Describe();
        Ball ball;
        ball.animation = mode;
        ball.speed = 300; // 9 a second: a quarter of the width in a second
        Scene scene(device, ball, RedRamp(), kPictureFit);
        ASSERT_EQ(scene.loaded, S_OK);
        // Both readings come from one scene, half a second apart. At a quarter of the width in a
        // second that is about 32 steps of red, well over the limit of 10.
        const int before = scene.DrawUntil(1.5f).Red(128, 96);
        // Adding 384, which is 256 + 128, keeps the sum positive before the remainder is taken.
        // Red going from 250 to 26 gives -224 + 384 = 160, less 128 is 32; from 10 to 246 it gives
        // 620 % 256 = 108, less 128 is -20.
        const int after = scene.DrawUntil(2.0f).Red(128, 96);
        // The ramp wraps as the scroll does: the change modulo 256, from -128 to 127.
        shifts[mode - 1] = (after - before + 384) % 256 - 128;
    }
    EXPECT_GT(std::abs(shifts[0]), 10) << "mode 1 does not scroll";
    EXPECT_GT(std::abs(shifts[1]), 10) << "mode 2 does not scroll";
    // The product is negative only when the signs differ; the two checks before it rule out a mode
    // that stands still.
    EXPECT_LT(shifts[0] * shifts[1], 0) << "both modes scroll the same way";
}

TEST(GlassBallDraw, APushWithoutATargetLeavesTheSlideFlat)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(kWidth, kHeight);
    const Frame plain = PlainFrame(device, picture, kPictureStretch, 1.5f);
    LayerScene ball(device, BallLayer(Ball{}), picture, kPictureStretch);
    ASSERT_EQ(ball.loaded, S_OK);
    ball.DrawUntil(1.0f);
    // Naming the base class bypasses any override in the ball's own class: the base's release runs
    // alone, in the middle of a running show.
    ball.Layer().QN_2D_Light::ReleaseDeviceObjects();
    ASSERT_EQ(ball.Layer().RenderTargetBytes(), 0u) << "precondition: the layer has targets";
    // Drawn up to the same time as the plain frame, so the two can be compared directly.
    const Frame drawn = ball.DrawUntil(1.5f);
    EXPECT_LE(LargestDifference(drawn, plain), 8) << "the ball was drawn over the flat slide";
}
