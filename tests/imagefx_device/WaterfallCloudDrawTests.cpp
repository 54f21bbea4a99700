// The waterfall and cloud effects on a device, with their stand-in effects from the tests'
// module: what they make of a grey picture, in both modes, and which passes run, read back.
#include "tests/imagefx_device/StandInEffects.h"

#include "imagefx/sky/CloudEffect.h"
#include "imagefx/water/WaterfallEffect.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

using namespace imagefx_device_test;
using scene_test::Frame;

namespace
{
constexpr UINT kSide = 256;
// Each channel may be off by one level, which leaves room for rounding in the blends.
constexpr int kLevel = 1;
const qvi_string kTestModule = u"common_res_test.dll";
constexpr int kWaterfallEffectId = 236;
constexpr int kCloudEffectId = 237;
// Speed raw 50 is a factor of 1 at the waterfall's speed scale 0.02.
constexpr unsigned int kWaterfallUnitSpeed = 50;
// These links name pictures that the tests store in their own documents as 16 x 16 solid colours.
// A test that uses one has to pass it among the stored pictures.
const FileLinkValue kWhiteCloud = {u"C:\\Test\\cloud.png", 1};
const FileLinkValue kNoise = {u"C:\\Test\\noise.png", 1};
// COLORREF 0x00BBGGRR.
constexpr COLORREF kDarkBlue = 0x400000;
// Green is the middle byte, so this value reads the same as a COLORREF and as the 0xRRGGBB of the
// expected colours. In kDarkBlue the byte 0x40 is blue 64.
constexpr COLORREF kGreen = 0x00FF00;
// A value no pass of the waterfall sends.
constexpr float kUnset = -7.0f;
// Three entries are enough for the longest parameter overwritten; shorter ones take the first two
// or just the first.
const float kUnsent[3] = {kUnset, kUnset, kUnset};

// Over the left half of the picture, or all of it.
template <class Effect>
std::unique_ptr<Effect> Over(int effectId, bool leftHalf)
{
    auto effect = std::make_unique<Effect>();
    effect->effectLink.SetValueQuietly({kTestModule, effectId});
    // The quad is placed by its centre. The left half is 128 wide around x 64 and covers 0 to 128;
    // the whole picture is 256 wide around x 128.
    const float width = leftHalf ? kSide / 2.0f : kSide;
    effect->quad.SetCentred(width, kSide, D3DXVECTOR3(width / 2, kSide / 2.0f, 0.0f));
    return effect;
}

// The layer count decides whether colour passes run: 0 leaves the picture as it is, or leaves the
// noise pass on its own. Mode 1 is the post-process mode.
std::unique_ptr<QN_WaterfallFX> Waterfall(unsigned int layers, int mode, bool leftHalf)
{
    auto waterfall = Over<QN_WaterfallFX>(kWaterfallEffectId, leftHalf);
    waterfall->layerCount.value = layers;
    waterfall->baseColour.value = kDarkBlue;
    waterfall->amount.SetValue(100);
    waterfall->effectMode.value = mode;
    return waterfall;
}

// Raw density 50 is a density of 1, where the white cloud is opaque and shows the second colour in
// full; raw 0 makes it clear.
std::unique_ptr<QN_CloudFX> Cloud(unsigned int densityRaw, int mode, bool leftHalf)
{
    auto cloud = Over<QN_CloudFX>(kCloudEffectId, leftHalf);
    cloud->cloudLink.SetValueQuietly(kWhiteCloud);
    cloud->secondColour.value = kGreen;
    cloud->density.SetValue(densityRaw);
    cloud->effectMode.value = mode;
    return cloud;
}

void ExpectColour(const Frame& frame, UINT x, uint32_t rgb, const char* what)
{
    // Channels are compared one by one, so the tolerance applies to each of them and a carry
    // between bytes cannot hide or fake a difference. The middle row stands for the whole height.
    for (const int shift : {16, 8, 0})
        EXPECT_NEAR(int((frame.At(x, kSide / 2) >> shift) & 0xFF), int((rgb >> shift) & 0xFF),
                    kLevel)
            << what << " at x " << x << ", channel shift " << shift;
}

// One expected drawing. The effect is made by a function because ownership of it passes to the
// slide, so ExpectDrawn asks for a fresh one. The text in fault becomes the failure message, and
// left and right are the colours expected at columns 64 and 192.
struct DrawCase
{
    const char* fault;
    std::function<std::unique_ptr<QN_FX_Constructor>()> make;
    uint32_t left, right;
};

// The effect over a picture of one colour (0xRRGGBB), drawn again once its clock is at a
// quarter of its running time's unit.
void ExpectDrawn(const TestDevice& device, uint32_t rgb, const DrawCase& c)
{
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(BuildPictureSlide(device.Device(), view, ColourPicture(kSide, kSide, rgb),
                                {{kWhiteCloud, 16, 16, 0xFFFFFFFFu}}, Objects(c.make()), built),
              S_OK);
    built.Draw(device);
    // This has to follow the first frame, because the slide's start would reset the clock. The
    // second frame is then drawn at exactly 0.25.
    RunClockTo(BuiltEffect(built, 0), 0.25f, kWaterfallUnitSpeed);
    const Frame frame = built.Draw(device);
    ExpectColour(frame, kSide / 4, c.left, c.fault);
    ExpectColour(frame, 3 * kSide / 4, c.right, c.fault);
}
} // namespace

// Two layers at running time 0.25 are both half translucent: the picture plus the base colour,
// (128, 128, 192), over (128, 128, 128) twice gives blue 160, then 176.
TEST(WaterfallCloudDraw, WaterfallLaysItsColourLayersOverThePicture)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const DrawCase cases[] = {
        {"two half-translucent layers", [] { return Waterfall(2, 0, false); }, 0x8080B0, 0x8080B0},
        {"no layers, no colour pass", [] { return Waterfall(0, 0, false); }, 0x808080, 0x808080},
        {"the drawing switch draws nothing",
         [] {
             // The two layers are kept on purpose: if the switch had no effect, the result would
             // be 0x8080B0 instead of the untouched grey.
             auto waterfall = Waterfall(2, 0, false);
             waterfall->drawingSwitch.value = 1;
             return waterfall;
         },
         0x808080, 0x808080},
        {"in post-process mode the waterfall must keep the picture drawn so far",
         [] { return Waterfall(2, 1, true); }, 0x8080B0, 0x808080},
    };
    for (const DrawCase& c : cases)
        ExpectDrawn(device, 0x808080, c);
}

// A white cloud at density 1 and threshold 1 is opaque: the second colour over the quad.
TEST(WaterfallCloudDraw, CloudCoversItsQuadByItsDensity)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // Ordinary mode draws on the effect's own quad, so the right half keeps grey 100. Post-process
    // mode draws on the background quad, so an opaque cloud colours both halves although its quad
    // spans just the left one.
    const DrawCase cases[] = {
        {"density raw 50: the second colour", [] { return Cloud(50, 0, true); }, 0x00FF00,
         0x646464},
        {"density 0 leaves the picture", [] { return Cloud(0, 0, true); }, 0x646464, 0x646464},
        {"in post-process mode the clear cloud must keep the picture drawn so far",
         [] { return Cloud(0, 1, true); }, 0x646464, 0x646464},
        {"in post-process mode the cloud covers the background quad",
         [] { return Cloud(50, 1, true); }, 0x00FF00, 0x00FF00},
    };
    for (const DrawCase& c : cases)
        ExpectDrawn(device, 0x646464, c);
}

// The three waterfalls share the stand-in's compiled effect: before each one draws, whatever its
// passes would send is put out of reach, so that what is read back is its own.
TEST(WaterfallCloudDraw, WaterfallRunsOnlyThePassesItHas)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    // Zero layers with a noise amplitude leave the noise pass alone, so base_color must stay unset
    // for this effect. The plain waterfall is the reverse case: layers but no noise.
    auto noisy = Waterfall(0, 0, false);
    noisy->noiseAmplitude.SetValue(10);
    noisy->noiseLink.SetValueQuietly(kNoise);
    auto switched = Waterfall(2, 0, false);
    switched->drawingSwitch.value = 1;
    ASSERT_EQ(BuildPictureSlide(
                  device.Device(), view, ColourPicture(kSide, kSide, 0x808080),
                  {{kNoise, 16, 16, 0xFF808080u}},
                  Objects(std::move(noisy), Waterfall(2, 0, false), std::move(switched)), built),
              S_OK);
    built.Draw(device);
    QN_2D_Light& layer = *built.slide->Layer();
    // The order matters: the clock is set first, then the parameters are overwritten, then the
    // effect is applied once. Since the compiled effect is shared, the checks on one waterfall
    // must be finished before the next call, which overwrites the values again.
    const auto drawAfresh = [&](size_t index) -> QN_FX_Constructor& {
        QN_FX_Constructor& effect = BuiltEffect(built, index);
        RunClockTo(effect, 0.25f, kWaterfallUnitSpeed);
        EffectHolder& compiled = effect.CompiledEffect();
        // An effect without a compiled effect skips the overwriting, and ExpectEffectFloats then
        // reports that nothing could be read back.
        if (compiled)
        {
            compiled->SetFloatArray("noise_shift", kUnsent, 2);
            compiled->SetFloat("noise_amplitude", kUnsent[0]);
            compiled->SetFloatArray("base_color", kUnsent, 3);
            compiled->SetFloatArray("shift", kUnsent, 2);
            compiled->SetFloat("transluency", kUnsent[0]);
            // With the texture cleared, a background found afterwards must have been set by the
            // effect under test.
            compiled->SetTexture("Background", nullptr);
        }
        ApplyInScene(device, effect, layer);
        return effect;
    };

    QN_FX_Constructor& noise = drawAfresh(0);
    ExpectEffectFloats(noise, "noise_shift", {-0.025f, 0.0f}, "the noise pass ran");
    ExpectEffectFloats(noise, "noise_amplitude", {0.001f}, "raw 10");
    ExpectEffectFloats(noise, "base_color", {kUnset, kUnset, kUnset}, "no layers: no colour pass");
    ASSERT_TRUE(static_cast<QN_WaterfallFX&>(noise).NoiseTexture()) << "the noise picture";

    QN_FX_Constructor& layers = drawAfresh(1);
    ExpectEffectFloats(layers, "noise_shift", {kUnset, kUnset}, "raw noise 0: no noise pass");
    // Blue 64 is sent as 64 / 255 = 0.2509804; red and green are 0.
    ExpectEffectFloats(layers, "base_color", {0, 0, 0.2509804f}, "the colour pass ran");
    ExpectEffectFloats(layers, "shift", {-0.3f, 0.0f}, "the last layer: 3/4 of 0.4 along -d");
    // Each layer sends its values over those of the layer before, so after two layers the second
    // one's are left to read.
    ExpectEffectFloats(layers, "transluency", {0.5f});

    QN_FX_Constructor& quiet = drawAfresh(2);
    // A raw pointer this time: GetTexture adds a reference, which must be released by hand once
    // the check is done.
    IDirect3DBaseTexture9* background = nullptr;
    ASSERT_TRUE(quiet.CompiledEffect());
    ASSERT_TRUE(SUCCEEDED(quiet.CompiledEffect()->GetTexture("Background", &background)));
    EXPECT_TRUE(background) << "the switch still sets the textures";
    if (background)
        background->Release();
    ExpectEffectFloats(quiet, "noise_shift", {kUnset, kUnset}, "and runs no noise pass");
    ExpectEffectFloats(quiet, "transluency", {kUnset}, "and draws no layer");
}

TEST(WaterfallCloudDraw, CloudSendsItsDriftAndPlace)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    auto cloud = Cloud(50, 0, true);
    cloud->transform.flip.value = 1;
    cloud->transform.c.SetValue(30);
    // This link names a picture that is not among the stored ones, so the cloud has nothing to
    // load.
    auto missing = Cloud(50, 0, true);
    missing->cloudLink.SetValueQuietly({u"C:\\Test\\none.png", 1});
    // The first object is drawn last. Both clouds link to the same compiled effect, so with the
    // drifting cloud in first place its values are the ones left after a frame.
    ASSERT_EQ(BuildPictureSlide(device.Device(), view, ColourPicture(kSide, kSide, 0x646464),
                                {{kWhiteCloud, 16, 16, 0xFFFFFFFFu}},
                                Objects(std::move(cloud), std::move(missing)), built),
              S_OK);
    built.Draw(device);
    // Speed raw 1000 is a factor of 1 at the cloud's speed scale 0.001.
    RunClockTo(BuiltEffect(built, 0), 0.25f, 1000);
    // The clock is stopped at 0.25 by now, so this frame sends the parameters for exactly that
    // running time, and a Velocity of -0.25 can be expected.
    built.Draw(device);
    QN_FX_Constructor& drifting = BuiltEffect(built, 0);
    ExpectEffectFloats(drifting, "Velocity", {-0.25f, 0.0f}, "(-dx T, -dy T)");
    // The quad takes 0.5 of the picture's width and its whole height, both starting at 0.
    ExpectEffectFloats(drifting, "mask_tex_shift", {0.5f, 0.0f, 1.0f, 0.0f}, "the left half");
    ExpectEffectFloats(drifting, "tex_shift", {1.0f, -1.0f, -0.3f, 1.0f}, "flipped, c 0.3");
    ExpectEffectFloats(drifting, "Scale", {2.5f, 2.5f}, "Scale 0.4 over a square picture");
    ASSERT_TRUE(static_cast<QN_CloudFX&>(drifting).CloudTexture()) << "the stored cloud";
    EXPECT_FALSE(static_cast<QN_CloudFX&>(BuiltEffect(built, 1)).CloudTexture())
        << "a cloud picture without frames leaves its texture empty";
}
