// The fire effect on a device, with the stand-in compiled effect 92 and pictures 93 and 8 of the
// tests' module: what it sends to the effect, read back, and what it adds to the picture.
#include "tests/imagefx_device/StandInEffects.h"

#include "tests/document/TimingTestSupport.h"
#include "imagefx/fire/FireEffect.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

using namespace imagefx_device_test;
using scene_test::Frame;

namespace
{
constexpr UINT kSide = 256;
// Allowed difference in grey levels. Yellow x 0.3 is 76.5 of 255, which may round to 76 or 77.
constexpr int kLevel = 1;
const qvi_string kTestModule = u"common_res_test.dll";
const FileLinkValue kWhiteLink = {u"C:\\Test\\white.png", 1};

// A fire over the left half of a 256 x 256 picture, from the tests' module or white pictures.
std::unique_ptr<QN_FireFX> LeftHalfFire(int mode, bool whitePictures)
{
    // The quad is 128 wide and 256 high around (64, 128), so it covers x 0 to 128 and leaves the
    // right half of the picture free for comparison. With white pictures the pattern and the noise
    // share one link, which the caller must supply to the slide.
    auto fire = std::make_unique<QN_FireFX>();
    fire->effectMode.value = mode;
    fire->effectLink.SetValueQuietly({kTestModule, QN_FireFX::kBuiltinEffectId});
    fire->patternLink.SetValueQuietly(
        whitePictures ? kWhiteLink : FileLinkValue{kTestModule, QN_FireFX::kBuiltinPatternId});
    fire->noiseLink.SetValueQuietly(
        whitePictures ? kWhiteLink : FileLinkValue{kTestModule, QN_FireFX::kBuiltinNoiseId});
    fire->quad.SetCentred(kSide / 2.0f, kSide, D3DXVECTOR3(kSide / 4.0f, kSide / 2.0f, 0.0f));
    return fire;
}

// The cast is unchecked: the first object of the slide must be a fire. The tests fetch the effect
// from the built slide because the one they made has been moved into it.
QN_FireFX& BuiltFire(const EffectSlide& built)
{
    return static_cast<QN_FireFX&>(BuiltEffect(built, 0));
}

// Replaces the effect's time line by one scripted to the shown phase and the given intensity. The
// tests thus choose the intensity directly, whatever the clock says.
void ShowAt(QN_FX_Constructor& effect, float intensity)
{
    effect.timing.SetTimeLine(std::make_unique<timing_test::ScriptedLine>(kPhaseShown, intensity));
}

} // namespace

TEST(FireDraw, SendsItsColoursStrengthsScrollAndMatrices)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, 0},
                               Objects(LeftHalfFire(0, false)), built),
              S_OK);
    built.Draw(device);
    QN_FireFX& fire = BuiltFire(built);
    ASSERT_TRUE(fire.CompiledEffect()) << "effect 92 of the tests' module";
    EXPECT_TRUE(fire.PatternTexture()) << "picture 93 of the tests' module";
    EXPECT_TRUE(fire.NoiseTexture()) << "picture 8 of the tests' module";
    QN_2D_Light& layer = *built.slide->Layer();
    // Brightness falls with the square of the intensity and density in a straight line. At 0.5
    // that is 0.3 x 0.5 x 0.5 = 0.075 and 0.5 x (0 + 1) - 1 = -0.5; at 0 the density reaches its
    // lowest value here, -1.
    const struct
    {
        float intensity, brightness, density;
    } cases[] = {{1.0f, 0.3f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.5f, 0.075f, -0.5f}};
    for (const auto& c : cases)
    {
        ShowAt(fire, c.intensity);
        // The parameters are read back after an apply, so each new intensity needs its own apply
        // before the checks.
        ApplyInScene(device, fire, layer);
        ExpectEffectFloats(fire, "ColorK1", {1, 0, 0}, "the red second colour");
        ExpectEffectFloats(fire, "ColorK2", {0, 1, 0}, "yellow minus red");
        ExpectEffectFloats(fire, "Brightness", {c.brightness}, "brightness x I x I");
        ExpectEffectFloats(fire, "Density", {c.density}, "I x (density + 1) - 1");
    }

    // After the restart AdvanceTime is given the running time, not the length of a step: the calls
    // pass 0.2, 0.4 and so on up to 2.0, which is the T of the scroll values below.
    fire.OnRestart();
    for (int step = 1; step <= 10; ++step)
        fire.AdvanceTime(0.2f * step);
    ApplyInScene(device, fire, layer);
    ExpectEffectFloats(fire, "c11", {0, 2.6f}, "c11 at T 2");
    ExpectEffectFloats(fire, "c12", {0, 4.2f}, "c12 at T 2");
    ExpectEffectFloats(fire, "c13", {0, 4.6f}, "c13 at T 2");
    float x = 0, y = 0;
    // The expected scale is asked of the view itself, so the check holds for whatever scale the
    // view has.
    view.GetPixelsPerUnit(&x, &y);
    ExpectEffectFloats(fire, "bg_scale_factor", {x, y}, "the view's pixels per unit");

    D3DXMATRIX world, sent;
    view.ComposeWorld(&world, fire.Grid().world);
    // D3DX matrices act on row vectors, so the world matrix comes first and the projection last;
    // another order gives a different product. The elements are compared with a tolerance because
    // both sides are rounded float products.
    const D3DXMATRIX expected = world * view.View() * view.Projection();
    ASSERT_EQ(fire.CompiledEffect()->GetMatrix("WorldViewProj", &sent), S_OK);
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(sent.m[row][column], expected.m[row][column], 1e-5)
                << "WorldViewProj = World x V x P at " << row << ", " << column;
    }
}

// Over black, white pattern and noise burn at full heat: the first colour, yellow, times the
// brightness 0.3 is added inside the quad, (77, 77, 0).
TEST(FireDraw, AddsItsFlamesInsideItsQuadOnly)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // In the post-process case 77 is added to the grey 100 in red and green, giving 177 = 0xB1,
    // while blue stays at 100 = 0x64. A fire that lost the picture would give 0x4D4D00 inside and
    // black outside.
    const struct
    {
        const char* fault;
        int mode;
        uint32_t grey;
        float intensity;
        uint32_t inside, outside;
    } cases[] = {
        {"the fire adds yellow x 0.3 inside its quad", 0, 0, 1.0f, 0x4D4D00, 0x000000},
        {"a hidden fire adds nothing", 0, 0, 0.0f, 0x000000, 0x000000},
        {"in post-process mode the fire must keep the picture drawn so far", 1, 100, 1.0f, 0xB1B164,
         0x646464},
    };
    for (const auto& c : cases)
    {
        // View and slide are new for each case, so no time line or drawn picture carries over;
        // only the device is shared.
        ScreenView view;
        EffectSlide built;
        const uint32_t rgb = c.grey << 16 | c.grey << 8 | c.grey;
        ASSERT_EQ(BuildPictureSlide(device.Device(), view, ColourPicture(kSide, kSide, rgb),
                                    {{kWhiteLink, 16, 16, 0xFFFFFFFFu}},
                                    Objects(LeftHalfFire(c.mode, true)), built),
                  S_OK);
        // The intensity must be set before the draw whose pixels are read.
        ShowAt(BuiltFire(built), c.intensity);
        const Frame frame = built.Draw(device);
        // The shifts pick red, green and blue out of 0xRRGGBB in turn.
        for (const int shift : {16, 8, 0})
        {
            const auto channel = [&](UINT px) {
                return int((frame.At(px, kSide / 2) >> shift) & 0xFF);
            };
            // The probes at x 64 and x 192 are the middles of the two halves, well away from the
            // quad's edge at 128 where filtering could blur the result.
            EXPECT_NEAR(channel(kSide / 4), int((c.inside >> shift) & 0xFF), kLevel) << c.fault;
            EXPECT_NEAR(channel(3 * kSide / 4), int((c.outside >> shift) & 0xFF), kLevel)
                << c.fault << ": outside the quad";
        }
    }
}

// A link the document cannot resolve gives a picture without frames: the fire keeps that
// texture empty rather than reading a frame that is not there, and still draws.
TEST(FireDraw, APictureWithoutFramesLeavesItsTextureEmpty)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    auto fire = LeftHalfFire(0, false);
    // Only the pattern link is replaced. The noise still comes from the tests' module, which shows
    // that one missing picture does not cost the fire its other texture.
    fire->patternLink.SetValueQuietly({u"C:\\Test\\missing.png", 1});
    ASSERT_EQ(
        BuildEffectSlide(device.Device(), view, {kSide, kSide, 0}, Objects(std::move(fire)), built),
        S_OK);
    // The draw has to get through with the empty texture before the effect is inspected.
    built.Draw(device);
    QN_FireFX& drawn = BuiltFire(built);
    EXPECT_FALSE(drawn.PatternTexture()) << "the missing pattern";
    EXPECT_TRUE(drawn.NoiseTexture()) << "picture 8 of the tests' module";
    EXPECT_TRUE(drawn.CompiledEffect());
}
