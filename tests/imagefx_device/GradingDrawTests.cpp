// The day-to-night grading on a device, with its stand-in effect from the tests' module: what
// it sends, read back, and what it makes of a coloured picture through its grid.
#include "tests/imagefx_device/StandInEffects.h"

#include "tests/document/TimingTestSupport.h"
#include "imagefx/grading/DayToNight.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

using namespace imagefx_device_test;
using scene_test::Frame;

namespace
{
constexpr UINT kSide = 256;
constexpr int kLevel = 1;
constexpr int kGradingEffectId = 243;
// Mid grey as a COLORREF: 128 / 255 of every channel.
constexpr COLORREF kMidGrey = 0x808080;

// Multiply and soft-light mid grey over the whole picture, through the grid.
std::unique_ptr<QN_DayToNight> Grading(unsigned int desaturationRaw)
{
    // The quad has the picture's size and centre, so every probed pixel lies under the grid. Hue
    // and saturation 0 with brightness 50 make the soft-light colour a grey of 0.5, the value at
    // which soft light changes nothing.
    auto grading = std::make_unique<QN_DayToNight>();
    grading->effectLink.SetValueQuietly({u"common_res_test.dll", kGradingEffectId});
    grading->multiplyColour.value = kMidGrey;
    grading->softLight.SetHSB(0, 0, 50);
    grading->desaturation.SetValue(desaturationRaw);
    grading->quad.SetCentred(kSide, kSide, D3DXVECTOR3(kSide / 2.0f, kSide / 2.0f, 0.0f));
    return grading;
}

// Fixes the phase and the intensity, so the fade does not depend on the clock.
void ShowAt(QN_FX_Constructor& effect, float intensity)
{
    effect.timing.SetTimeLine(std::make_unique<timing_test::ScriptedLine>(kPhaseShown, intensity));
}
} // namespace

// Soft light with mid grey leaves the multiplied picture as it is: (200, 100, 50) x 0.5.
TEST(GradingDraw, GradesThePictureBelowItsGrid)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // Multiplying (200, 100, 50) by 128 / 255 gives about (100, 50, 25) = 0x643219. For the grey
    // case the luminance is 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 124.2, and half of that is 62
    // = 0x3E. The last case keeps full desaturation, so only the intensity of 0 can leave the
    // picture unchanged.
    const struct
    {
        const char* fault;
        unsigned int desaturationRaw;
        float intensity;
        uint32_t expected;
    } cases[] = {
        {"multiplied by mid grey, the soft light changing nothing", 0, 1.0f, 0x643219},
        {"fully desaturated to the Rec. 601 luminance", 100, 1.0f, 0x3E3E3E},
        {"a hidden grading leaves the picture", 100, 0.0f, 0xC86432},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildPictureSlide(device.Device(), view, ColourPicture(kSide, kSide, 0xC86432),
                                    {}, Objects(Grading(c.desaturationRaw)), built),
                  S_OK);
        ShowAt(BuiltEffect(built, 0), c.intensity);
        const Frame frame = built.Draw(device);
        // One probe in each half of the picture, so that a grid covering only one side fails.
        for (const UINT x : {kSide / 4, 3 * kSide / 4})
        {
            for (const int shift : {16, 8, 0})
                EXPECT_NEAR(int((frame.At(x, kSide / 2) >> shift) & 0xFF),
                            int((c.expected >> shift) & 0xFF), kLevel)
                    << c.fault << " at x " << x << ", channel shift " << shift;
        }
    }
}

TEST(GradingDraw, SendsItsColoursAndFade)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    auto grading = Grading(100);
    // A COLORREF holds red in its lowest byte. Pure red tells the channel order, which the grey
    // set by the helper could not.
    grading->multiplyColour.value = 0xFF;
    ASSERT_EQ(BuildPictureSlide(device.Device(), view, ColourPicture(kSide, kSide, 0), {},
                                Objects(std::move(grading)), built),
              S_OK);
    built.Draw(device);
    QN_FX_Constructor& clone = BuiltEffect(built, 0);
    // The first draw used another time line, so the effect is applied again before its parameters
    // are read.
    ShowAt(clone, 0.5f);
    ApplyInScene(device, clone, *built.slide->Layer());
    ExpectEffectFloats(clone, "mul_color", {1, 0, 0, 1}, "COLORREF 0xFF is pure red");
    ExpectEffectFloats(clone, "soft_light_color", {0.5f, 0.5f, 0.5f, 1}, "brightness 50");
    // The fade follows a sine and not the intensity itself: sin(pi / 4) = 0.7071 at intensity 0.5.
    // The desaturation is sent unfaded, still 1 at half intensity.
    ExpectEffectFloats(clone, "Fade", {0.7071068f}, "sin(0.5 x pi / 2)");
    ExpectEffectFloats(clone, "Disaturate", {1.0f}, "raw 100");
}
