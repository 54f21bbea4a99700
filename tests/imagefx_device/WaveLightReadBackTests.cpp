// The wave and light effects on a device with their stand-in compiled effects (carried by the
// tests' "common_res.dll" under the built-in ids): the values the runtime object's draw leaves
// in the compiled effect, the techniques and picture requests of the blend modes, and what they
// draw over a slide, read back.
#include "tests/imagefx_device/StandInEffects.h"

#include "document/timelines/Timing.h"
#include "imagefx/base/EffectRuntime.h"
#include "imagefx/light/BrightnessLight.h"
#include "imagefx/light/ColouredLight.h"
#include "imagefx/light/LightShapes.h"
#include "imagefx/waves/DirectionalWaves.h"
#include "imagefx/waves/UnderwaterWobble.h"
#include "tests/imagefx/TestEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace imagefx_device_test;
using imagefx_test::FixedIntensityLine;
using scene_test::Frame;

namespace
{
// Checks wave and light effects by drawing them on a small device and comparing numbers and pixels
// with values worked out by hand. A test makes an effect linked to the tests' module, sets its
// fields, hands it to a slide builder and draws one or more frames. Only then does it read the
// compiled effect's parameters, its current technique or the frame. Ownership of the effect passes
// to the slide, so after building, tests reach it through the slide instead of their own pointer.
// Each case builds a new slide, so no animation time carries over from one case to the next.
constexpr uint32_t kSide = 64;
constexpr UINT kLeftX = kSide / 4;
constexpr UINT kRightX = 3 * kSide / 4;
constexpr UINT kMiddleY = kSide / 2;
constexpr float kValueTolerance = 1e-4f;
constexpr int kPixelTolerance = 2;
const char16_t* const kTestModule = u"common_res_test.dll";

// The effect drawing with the tests' copy of its built-in compiled effect.
template <class Effect>
std::unique_ptr<Effect> FromTestModule(std::unique_ptr<Effect> effect, int64_t id)
{
    // Only the module of the link changes and the id stays the built-in one, so the lookup by id
    // is the same as for a built-in effect.
    effect->effectLink.SetValueQuietly({kTestModule, id});
    return effect;
}

std::unique_ptr<QN_WavesFX> Waves()
{
    return FromTestModule(std::make_unique<QN_WavesFX>(), QN_WavesFX::kBuiltInEffectId);
}

std::unique_ptr<QN_UnderwaterFX> Underwater()
{
    return FromTestModule(std::make_unique<QN_UnderwaterFX>(), QN_UnderwaterFX::kBuiltInEffectId);
}

std::unique_ptr<QN_LightFX> Light()
{
    return FromTestModule(std::make_unique<QN_LightFX>(), QN_LightFX::kBuiltInEffectId);
}

// Red at strength raw 50 (alpha 0.5, steady) in the blend mode.
std::unique_ptr<QN_LightFX_II> RedLight(int blendMode)
{
    // The colour keeps red in its lowest byte, so 0x000000FF is pure red. Tests may still
    // overwrite single fields through value before the slide is built, as the technique test does
    // with the colour.
    auto light = FromTestModule(std::make_unique<QN_LightFX_II>(), QN_LightFX_II::kLegacyEffectId);
    light->blendMode.SetValue(blendMode);
    light->colour.SetValue(0x000000FF);
    light->strength.SetValue(50);
    return light;
}

template <class Effect>
std::unique_ptr<Effect> AtIntensity(std::unique_ptr<Effect> effect, float intensity)
{
    // The fixed line replaces the effect's own time line, so the intensity stays the same in
    // whichever frame is drawn and the expected numbers can simply be scaled by it.
    effect->timing.SetTimeLine(std::make_unique<FixedIntensityLine>(intensity));
    return effect;
}

std::vector<std::unique_ptr<QN_ABObj_Constructor>> One(std::unique_ptr<QN_ABObj_Constructor> a)
{
    // The vector is filled with push_back because an initializer list copies its elements and a
    // unique_ptr cannot be copied.
    std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects;
    objects.push_back(std::move(a));
    return objects;
}

// The first drawn last: the effect over the green object.
std::vector<std::unique_ptr<QN_ABObj_Constructor>> OverGreenLeftHalf(
    std::unique_ptr<QN_ABObj_Constructor> effect)
{
    // The effect must stay at index 0: the tests find it there in DrawnObjects, and it has to be
    // drawn after the green object to have something to blend with.
    auto objects = One(std::move(effect));
    objects.push_back(std::make_unique<GreenLeftHalf>());
    return objects;
}

std::vector<float> Floats(const QN_FX_Constructor& effect, const char* name, UINT count)
{
    // The values start as NaN, so a failed read cannot match an expected number by chance, since
    // any comparison with NaN fails. The vector also keeps its full length, which lets callers
    // index it even after a failure. The failure is added without leaving the function, as a fatal
    // assertion cannot be used where a value is returned.
    std::vector<float> values(count, std::nanf(""));
    if (!effect.CompiledEffect() ||
        FAILED(effect.CompiledEffect()->GetFloatArray(name, values.data(), count)))
        ADD_FAILURE() << "no \"" << name << "\" to read";
    return values;
}

float Float(const QN_FX_Constructor& effect, const char* name)
{
    return Floats(effect, name, 1)[0];
}

bool CurrentTechniqueIs(const QN_FX_Constructor& effect, const char* name)
{
    ID3DXEffect* compiled = effect.CompiledEffect().Get();
    // Techniques are compared by handle, with the name looked up in the same compiled effect. An
    // effect that has not loaded gives false instead of a null dereference.
    return compiled && compiled->GetCurrentTechnique() == compiled->GetTechniqueByName(name);
}

// Frames at the times, the last one read back.
Frame DrawFrames(EffectSlide& built, const TestDevice& device, std::initializer_list<float> times)
{
    // Every time in the list is drawn, although only the last frame is returned, because the
    // effects build up their time from frame to frame. Leaving out the frames between would change
    // the result.
    Frame frame;
    for (const float t : times)
        frame = built.Draw(device, t);
    return frame;
}

struct Rgb
{
    int r, g, b;
};

void ExpectPixel(const Frame& frame, UINT x, UINT y, Rgb expected, const std::string& what)
{
    // The tolerance of two steps takes up rounding, as with 0.5 x 255 + 0.5 x 100 = 177.5, which
    // the tables give as 178. The channels are checked apart so that a failure shows which one is
    // off.
    EXPECT_NEAR(frame.Red(x, y), expected.r, kPixelTolerance) << what;
    EXPECT_NEAR(frame.Green(x, y), expected.g, kPixelTolerance) << what;
    EXPECT_NEAR(frame.Blue(x, y), expected.b, kPixelTolerance) << what;
}
} // namespace

TEST(WaveReadBack, VectorsAndStrengthReachTheEffect)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // Reversing at angle 0 leaves "direction" at (-1, 0) and turns "direction_n" from (0, 1) to
    // (-1, 0), so it is not a plain change of sign. The time line scales only the amplitude:
    // 0.0125 x 0.5 = 0.00625.
    const struct
    {
        const char* what;
        unsigned int angle;
        int reverse;
        float intensity;
        float direction[2], directionN[2];
        float amplitude;
    } cases[] = {
        {"angle 0", 0, 0, 1.0f, {-1, 0}, {0, 1}, 0.0125f},
        {"angle 90", 90, 0, 1.0f, {0, 1}, {1, 0}, 0.0125f},
        {"angle 0 reversed", 0, 1, 1.0f, {-1, 0}, {-1, 0}, 0.0125f},
        {"a time line at one half", 0, 0, 0.5f, {-1, 0}, {0, 1}, 0.00625f},
    };
    for (const auto& c : cases)
    {
        auto waves = AtIntensity(Waves(), c.intensity);
        waves->angle.value = c.angle; // as a reader stores it: the clone must bring it in
        waves->reverse.value = c.reverse;
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 200},
                                   One(std::move(waves)), built),
                  S_OK);
        // A single frame at time 0 is enough to fill the parameters, and it keeps the animation at
        // its start, which the exact check of "time" below relies on.
        built.Draw(device, 0.0f);
        const QN_FX_Constructor& drawn = BuiltEffect(built, 0);
        ASSERT_TRUE(drawn.CompiledEffect()) << "effect 77 of the tests' module";
        EXPECT_TRUE(CurrentTechniqueIs(drawn, "Main")) << c.what;
        const auto direction = Floats(drawn, "direction", 2);
        const auto normal = Floats(drawn, "direction_n", 2);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(direction[i], c.direction[i], kValueTolerance) << c.what;
            EXPECT_NEAR(normal[i], c.directionN[i], kValueTolerance) << c.what;
        }
        // The frequency is the same in all the cases: angle, reversal and intensity must not touch
        // it.
        EXPECT_NEAR(Float(drawn, "frequency"), 38.46f, 0.01f) << c.what;
        // The general tolerance of 0.0001 would be nearly one percent of 0.0125, so the amplitude
        // gets a much tighter one.
        EXPECT_NEAR(Float(drawn, "amplitude"), c.amplitude, 1e-6) << c.what;
        EXPECT_EQ(Float(drawn, "time"), 0.0f) << c.what;
    }
}

TEST(WaveReadBack, TimeFollowsTheFramesAtTheSpeed)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // At the default speed the effect's time runs at 2 per second, so ten steps of 0.1 s give 2.0.
    // A long gap counts as 0.2 s at most: a pause of 3 s adds 0.4, where an uncapped step would
    // have added 6.
    const struct
    {
        const char* what;
        std::initializer_list<float> frames;
        float time;
    } cases[] = {
        {"one second in 0.1 s frames",
         {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1},
         2.0f},
        {"a 3 s pause is one 0.2 s step", {0, 3}, 0.4f},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 200}, One(Waves()), built),
                  S_OK);
        DrawFrames(built, device, c.frames);
        EXPECT_NEAR(Float(BuiltEffect(built, 0), "time"), c.time, 1e-3) << c.what;
    }
}

TEST(UnderwaterReadBack, FrequencyOfThePictureStrengthOfAnyIntensity)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    for (const float intensity : {1.0f, 0.3f})
    {
        ScreenView view;
        EffectSlide built;
        // The slide is 1024 by 768 while the device stays square, so the two frequencies show
        // which size they follow: 13.20 / 9.90 is 4 / 3, the ratio of the picture and not of the
        // device.
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {1024, 768, 200},
                                   One(AtIntensity(Underwater(), intensity)), built),
                  S_OK);
        // The first frame starts the clock and the second moves it by 0.1 s, giving 0.1 x 25 x
        // 0.08 = 0.2.
        DrawFrames(built, device, {0.0f, 0.1f});
        const QN_FX_Constructor& drawn = BuiltEffect(built, 0);
        ASSERT_TRUE(drawn.CompiledEffect()) << "effect 88 of the tests' module";
        const auto frequency = Floats(drawn, "frequency", 2);
        EXPECT_NEAR(frequency[0], 13.20f, 0.01f) << "intensity " << intensity;
        EXPECT_NEAR(frequency[1], 9.90f, 0.01f) << "intensity " << intensity;
        // The expected amplitude is the same at intensity 1 and 0.3. Unlike the waves, this effect
        // must not scale its strength by the time line.
        EXPECT_NEAR(Float(drawn, "amplitude"), 0.00625f, 1e-6) << "intensity " << intensity;
        EXPECT_NEAR(Float(drawn, "time"), 0.2f, 1e-4) << "0.1 s at speed 25, x 0.08";
    }
}

TEST(LightReadBack, MultiplierOfTheShapesAndTheTimeLine)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // T 2.5 at speed 40 is one frame of 1/16 s after time 0.
    const struct
    {
        const char* what;
        int flickerMode;
        float intensity;
        std::initializer_list<float> frames;
        float multiplier;
    } cases[] = {
        {"pulse at T 0", 0, 1.0f, {0}, 0.2f},
        {"pulse at T 0, half the time line", 0, 0.5f, {0}, 0.1f},
        {"blink at T 0", 1, 1.0f, {0}, 0.0f},
        {"pulse at T 2.5", 0, 1.0f, {0, 0.0625f}, 0.2959f},
        {"blink at T 2.5", 1, 1.0f, {0, 0.0625f}, 0.4f},
        {"flicker at T 2.5", 2, 1.0f, {0, 0.0625f}, 0.4f * LightFlicker(2.5f)},
    };
    for (const auto& c : cases)
    {
        auto light = AtIntensity(Light(), c.intensity);
        // In this light, mode 0 is the pulse, 1 the blink and 2 the flicker. The coloured light
        // numbers its modes differently, with 0 for steady, so the numbers cannot be carried from
        // one table to the other.
        light->flickerMode.value = c.flickerMode;
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 100},
                                   One(std::move(light)), built),
                  S_OK);
        DrawFrames(built, device, c.frames);
        const QN_FX_Constructor& drawn = BuiltEffect(built, 0);
        ASSERT_TRUE(drawn.CompiledEffect()) << "effect 76 of the tests' module";
        EXPECT_NEAR(Float(drawn, "multiplier"), c.multiplier, kValueTolerance) << c.what;
    }
}

TEST(LightReadBack, DefaultLightBrightensGreyByAFifthAtTimeZero)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 100}, One(Light()), built),
              S_OK);
    const Frame frame = built.Draw(device, 0.0f);
    // Both halves and all three channels are read because the light must brighten evenly: a tint
    // or a partly covered slide would show up in one of the six values.
    for (const UINT x : {kLeftX, kRightX})
        for (const int channel :
             {frame.Red(x, kMiddleY), frame.Green(x, kMiddleY), frame.Blue(x, kMiddleY)})
            EXPECT_NEAR(channel, 120, 1) << "grey 100 x (1 + 0.2)";
}

TEST(ColouredLightReadBack, BlendModesChooseTheirTechniqueAndRequest)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // Only mode 0 can be blended over the target without the picture drawn so far, so it alone
    // makes no request. Both the technique and the request are checked, because a mode that has
    // the right technique but lacks its picture would have nothing to blend with.
    const struct
    {
        int blendMode;
        const char* technique;
        bool needsPicture;
    } cases[] = {
        {0, "Blend_Normal", false}, {1, "Blend_Screen", true}, {2, "Blend_ColorDodge", true},
        {3, "Linear_Dodge", true},  {4, "Blend_Sum", true},
    };
    for (const auto& c : cases)
    {
        auto light = RedLight(c.blendMode);
        // Three different channel values are used so that swapped channels cannot go unnoticed,
        // which pure red and blue of equal size would allow. The green of 128 becomes 128 / 255 =
        // 0.502 in "BlendColor".
        light->colour.value = 0x000080FF; // red 255, green 128, blue 0
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 100},
                                   One(std::move(light)), built),
                  S_OK);
        built.Draw(device, 0.0f);
        const QN_FX_Constructor& drawn = BuiltEffect(built, 0);
        ASSERT_TRUE(drawn.CompiledEffect()) << "effect 190 of the tests' module";
        EXPECT_TRUE(CurrentTechniqueIs(drawn, c.technique)) << c.technique;
        EXPECT_EQ(built.slide->DrawnObjects()[0]->NeedsBackground(), c.needsPicture) << c.technique;
        const auto blend = Floats(drawn, "BlendColor", 4);
        const float expected[4] = {1.0f, 0.502f, 0.0f, 0.5f};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(blend[i], expected[i], 1e-3) << c.technique << ", value " << i;
    }
}

TEST(ColouredLightReadBack, StrengthOfTheShapesAndTheTimeLine)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // The alpha is the strength times the time line times the shape: 0.5 x 0.5 = 0.25 for the
    // steady light at half intensity. At T 0 the pulse stands at one half, which also gives 0.25,
    // and the blink at 0.
    const struct
    {
        const char* what;
        int flickerMode;
        float intensity;
        float alpha;
    } cases[] = {
        {"steady", 0, 1.0f, 0.5f},
        {"steady, half the time line", 0, 0.5f, 0.25f},
        {"pulse at T 0", 1, 1.0f, 0.25f},
        {"blink at T 0", 2, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        auto light = AtIntensity(RedLight(1), c.intensity);
        light->flickerMode.value = c.flickerMode;
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 100},
                                   One(std::move(light)), built),
                  S_OK);
        built.Draw(device, 0.0f);
        // Index 3 is the alpha. The first three values hold the colour, which the test of the
        // techniques covers.
        EXPECT_NEAR(Floats(BuiltEffect(built, 0), "BlendColor", 4)[3], c.alpha, kValueTolerance)
            << c.what;
    }
}

// Red at alpha 0.5 over grey 100, each blend by the formula of its technique; the blends that
// re-draw the picture drawn so far keep the green object behind them.
TEST(ColouredLightReadBack, BlendsOfRedOverGreyKeepWhatIsBehind)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // Worked for the red channel over grey 100, with red at one half adding 127.5: normal gives 50
    // + 127.5 = 177.5, screen 255 - 127.5 x 155 / 255 = 177.5, colour dodge 100 / (1 - 0.5) = 200,
    // and both the linear dodge and the sum 227.5. Those last two cannot be told apart by these
    // pixels, only by their technique. Over green, the dodge leaves red at 0 because 0 divided by
    // one half is still 0.
    const struct
    {
        const char* what;
        int blendMode;
        Rgb grey;  // over the picture
        Rgb green; // over the green object
    } cases[] = {
        {"normal: red at one half over what is there", 0, {178, 50, 50}, {128, 128, 0}},
        {"screen", 1, {178, 100, 100}, {128, 255, 0}},
        {"colour dodge", 2, {200, 100, 100}, {0, 255, 0}},
        {"linear dodge", 3, {228, 100, 100}, {128, 255, 0}},
        {"sum", 4, {228, 100, 100}, {128, 255, 0}},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 100},
                                   OverGreenLeftHalf(RedLight(c.blendMode)), built),
                  S_OK);
        const Frame frame = built.Draw(device, 0.0f);
        // The right half shows the bare picture and the left half the green object, so one frame
        // gives both backgrounds.
        ExpectPixel(frame, kRightX, kMiddleY, c.grey, std::string(c.what) + " over grey");
        ExpectPixel(frame, kLeftX, kMiddleY, c.green, std::string(c.what) + " over green");
    }
}

// A blend mode outside 0 to 4 names no technique, and a new coloured light has no effect: both
// leave the picture and the object behind them as they are, and ask for no picture (the slide
// would stay black).
TEST(ColouredLightReadBack, LightsThatCannotDrawLeaveThePicture)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // This light does not go through FromTestModule and so keeps the empty link of a new object.
    // Its blend mode 1 would ask for the picture if the effect were there, which makes the check
    // of the request meaningful.
    auto unlinked = std::make_unique<QN_LightFX_II>();
    unlinked->blendMode.SetValue(1);
    unlinked->colour.SetValue(0x000000FF);
    unlinked->strength.SetValue(50);
    // The array is not const because each light is moved out of its case into the slide, so a case
    // can be used only once.
    struct
    {
        const char* fault;
        std::unique_ptr<QN_ABObj_Constructor> light;
    } cases[] = {
        {"blend mode 7 drew with whatever technique was current", RedLight(7)},
        {"blend mode -1", RedLight(-1)},
        {"a coloured light without a link", std::move(unlinked)},
    };
    for (auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 100},
                                   OverGreenLeftHalf(std::move(c.light)), built),
                  S_OK);
        EXPECT_FALSE(built.slide->DrawnObjects()[0]->NeedsBackground()) << c.fault;
        const Frame frame = built.Draw(device, 0.0f);
        ExpectPixel(frame, kRightX, kMiddleY, {100, 100, 100}, c.fault);
        ExpectPixel(frame, kLeftX, kMiddleY, {0, 255, 0}, c.fault);
    }
}

namespace
{
// The compiled effect the tests' module carries under the id.
std::vector<uint8_t> TestModuleEffect(WORD id)
{
    // Any failure on the way, from a missing module to a missing resource, returns an empty
    // vector, which the caller has to check.
    std::vector<uint8_t> bytes;
    // Loading the module as a data file maps it for its resources alone and runs none of its code.
    HMODULE module = LoadLibraryExW(L"common_res_test.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return bytes;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)))
    {
        const DWORD size = SizeofResource(module, found);
        if (HGLOBAL loaded = LoadResource(module, found))
        {
            const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
            if (data)
                bytes.assign(data, data + size);
        }
    }
    FreeLibrary(module);
    return bytes;
}

// A record of the coloured light as version 1 wrote it: the same fields, an older header.
std::vector<uint8_t> VersionOneRecord(const QN_LightFX_II& light)
{
    // The sentinel follows the record because the result is read back with
    // ReadRegisteredThenSentinel, which needs it behind the object.
    std::vector<uint8_t> record = imagefx_test::Written([&](OutArchive& archive) {
        light.Write(archive);
        archive->WriteInt(imagefx_test::kSentinel);
    });
    // The position is measured instead of fixed: a header written alone ends with its four-byte
    // version, so its size less 4 is where the version starts. This holds as long as the record
    // begins with the same header. The version is stored with its low byte first, so changing that
    // one byte turns 2 into 1.
    const size_t versionAt = imagefx_test::Written([](OutArchive& archive) {
                                 archive.WriteRecordHeader(u"QN_LightFX_II", 2);
                             }).size() -
                             4;
    record[versionAt] = 1;
    return record;
}
} // namespace

// Version-1 documents carry their coloured lights with effect 190 stored under the built-in id
// and meant the sum by blend mode 3.
TEST(ColouredLightReadBack, VersionOneRecordDrawsTheSumWithEffect190)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const std::vector<uint8_t> effect190 = TestModuleEffect(190);
    ASSERT_FALSE(effect190.empty());
    // Mode 3 is the linear dodge in the present numbering, so the technique checked below shows
    // whether the reader has translated it to the sum.
    auto stored = RedLight(3);
    // The stored link names a file that the document below does not carry. The light can therefore
    // draw only if reading the old record points it to the built-in effect 190.
    stored->effectLink.SetValueQuietly({u"C:\\Effects\\elsewhere.fxo", 5});
    auto object = imagefx_test::ReadRegisteredThenSentinel(VersionOneRecord(*stored));
    ASSERT_TRUE(object);

    scene_test::PictureSlide slide{QN_SafePtr<QN_2D_Light>(new QN_2D_Light), {}, 0, 10, 1};
    slide.picture.width = slide.picture.height = kSide;
    slide.picture.channels = 3;
    slide.picture.pixels.assign(size_t{kSide} * kSide * 3, 100);
    // The effect's bytes are placed in the document under the built-in module and id 190, the key
    // under which the light has to look for them.
    const auto document =
        scene_test::PictureDocument({slide}, {}, {{{kBuiltInModule, 190}, effect190}});
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(BuildDocumentSlide(device.Device(), view, document, One(std::move(object)), built),
              S_OK);
    const Frame frame = built.Draw(device, 0.0f);
    const QN_FX_Constructor& drawn = BuiltEffect(built, 0);
    ASSERT_TRUE(drawn.CompiledEffect()) << "the document's copy of effect 190";
    // The technique decides here, since the linear dodge would leave the same (228, 100, 100) in
    // the pixel below.
    EXPECT_TRUE(CurrentTechniqueIs(drawn, "Blend_Sum"));
    ExpectPixel(frame, kRightX, kMiddleY, {228, 100, 100}, "the sum of red at one half");
}

namespace
{
// The line covers rows 126 to 129, so its mean row is 127.5, the exact middle of 256 rows.
constexpr uint32_t kLineSide = 256;
constexpr UINT kLineTop = 126;
constexpr UINT kLineRows = 4;

// Grey 200 crossed by a black horizontal line four rows thick through the middle.
std::vector<uint8_t> LineDocument()
{
    scene_test::PictureSlide slide{QN_SafePtr<QN_2D_Light>(new QN_2D_Light), {}, 0, 10, 1};
    slide.picture.width = slide.picture.height = kLineSide;
    slide.picture.channels = 3;
    slide.picture.pixels.assign(size_t{kLineSide} * kLineSide * 3, 200);
    for (UINT y = kLineTop; y < kLineTop + kLineRows; ++y)
        std::memset(&slide.picture.pixels[size_t{y} * kLineSide * 3], 0, kLineSide * 3);
    return scene_test::PictureDocument({slide});
}

// Per column, the mean row of the line's dark pixels (-1 where the column has none).
std::vector<float> LineRows(const Frame& frame)
{
    // The mean over the dark rows gives a position finer than one row: rows 126 to 129 give 127.5,
    // and rows 127 to 129 give 128. The threshold of 100 lies halfway between the black line and
    // the grey of 200, and red alone is enough because the picture has no colour.
    std::vector<float> rows(frame.width, -1.0f);
    for (UINT x = 0; x < frame.width; ++x)
    {
        float sum = 0.0f;
        int count = 0;
        for (UINT y = 0; y < frame.height; ++y)
        {
            if (frame.Red(x, y) < 100)
            {
                sum += static_cast<float>(y);
                ++count;
            }
        }
        if (count > 0)
            rows[x] = sum / static_cast<float>(count);
    }
    return rows;
}

Frame DrawLine(const TestDevice& device, std::unique_ptr<QN_ABObj_Constructor> effect,
               std::initializer_list<float> times)
{
    // View and slide are new on each call, so the animation starts from the first time in the list
    // and two calls can be compared.
    ScreenView view;
    EffectSlide built;
    EXPECT_EQ(
        BuildDocumentSlide(device.Device(), view, LineDocument(), One(std::move(effect)), built),
        S_OK);
    return DrawFrames(built, device, times);
}

// The largest distance of the line from where the picture has it, over the columns.
float LargestBend(const std::vector<float>& rows, const std::vector<float>& straight)
{
    // Both vectors need one entry per column, as the second is indexed by the first one's
    // positions. A column without dark pixels returns a huge distance at once, so that it fails
    // the upper limit and is not taken for a small bend.
    float largest = 0.0f;
    for (size_t x = 0; x < rows.size(); ++x)
    {
        if (rows[x] < 0.0f)
            return 1e9f; // the line broke off
        largest = std::max(largest, std::fabs(rows[x] - straight[x]));
    }
    return largest;
}

// The return type is the base class so that this maker and the one for the wobble fit the same
// function pointer in the test's table.
std::unique_ptr<QN_ABObj_Constructor> WavesOfAmplitude(unsigned int raw)
{
    auto waves = Waves();
    waves->amplitude.SetValue(raw);
    return waves;
}

std::unique_ptr<QN_ABObj_Constructor> WobbleOfAmplitude(unsigned int raw)
{
    auto wobble = Underwater();
    wobble->amplitude.SetValue(raw);
    return wobble;
}
} // namespace

// At amplitude 0 the stand-ins give the picture back texel for texel: the line where the
// picture has it, every other pixel its grey.
TEST(WaveReadBack, WavesBendALineByTheirAmplitudeAndMoveWithTime)
{
    TestDevice device(kLineSide, kLineSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const std::vector<float> straight(kLineSide, kLineTop + (kLineRows - 1) / 2.0f);
    const struct
    {
        const char* what;
        std::unique_ptr<QN_ABObj_Constructor> (*make)(unsigned int amplitudeRaw);
        float amplitude; // at the default raw 50, in picture heights
    } cases[] = {
        {"waves", WavesOfAmplitude, 0.0125f},
        {"underwater", WobbleOfAmplitude, 0.00625f},
    };
    for (const auto& c : cases)
    {
        // The second frame lets time move on, so a shift that depends on time but not on the
        // amplitude would also be caught.
        const Frame unchanged = DrawLine(device, c.make(0), {0.0f, 0.1f});
        int changed = 0;
        for (UINT y = 0; y < kLineSide; ++y)
        {
            const bool line = y >= kLineTop && y < kLineTop + kLineRows;
            for (UINT x = 0; x < kLineSide; ++x)
                changed += unchanged.At(x, y) != (line ? 0u : 0xC8C8C8u);
        }
        EXPECT_EQ(changed, 0) << c.what << " at amplitude 0 changed the picture";

        const Frame first = DrawLine(device, c.make(50), {0.0f});
        const Frame later = DrawLine(device, c.make(50), {0.0f, 0.1f, 0.2f});
        // The amplitude is a share of the picture's height: the waves may move the line by 0.0125
        // x 256 = 3.2 rows and the wobble by 1.6. One more row is allowed for sampling, which
        // gives limits of 4.2 and 2.6.
        const float limit = c.amplitude * kLineSide + 1.0f;
        for (const Frame* frame : {&first, &later})
        {
            const float bend = LargestBend(LineRows(*frame), straight);
            EXPECT_LE(bend, limit) << c.what << ": bent further than its amplitude";
            // The lower limit keeps an effect that passes the picture through unchanged from
            // meeting the upper one.
            EXPECT_GE(bend, 1.0f) << c.what << ": the line is not bent";
        }
        EXPECT_NE(LineRows(first), LineRows(later)) << c.what << ": the waves stand still";
    }
}
