// The centre-based distortions on a device, with their stand-in effects from the tests' module:
// what each sends, read back, and where each moves a marker 32 pixels right of its centre.
#include "tests/imagefx_device/StandInEffects.h"

#include "tests/document/TimingTestSupport.h"
#include "imagefx/distortions/BendEffect.h"
#include "imagefx/distortions/ExpandEffect.h"
#include "imagefx/distortions/RadialWaveEffect.h"
#include "imagefx/distortions/RotationEffect.h"
#include "show/slides/SlideContainer.h"

#include <gtest/gtest.h>

using namespace imagefx_device_test;
using scene_test::Frame;

namespace
{
constexpr UINT kSide = kMarkerSide;
constexpr float kCentre = kMarkerCentre;
const qvi_string kTestModule = u"common_res_test.dll";
constexpr int kRotationEffectId = 241;
constexpr int kBendEffectId = 242;

template <class Effect>
std::unique_ptr<Effect> Centred(int effectId)
{
    auto effect = std::make_unique<Effect>();
    effect->effectLink.SetValueQuietly({kTestModule, effectId});
    effect->centre.value = D3DXVECTOR3(kCentre, kCentre, 0.0f);
    return effect;
}

// Raw amounts count in steps of 0.005: A raw 50 is 0.25, B raw 40 is 0.2. The mode picks the
// amount that counts, A in mode 0 and B in mode 1, so Expand(1, 50, 40) shrinks by 0.2 whatever A
// holds.
std::unique_ptr<QN_ExpandFX> Expand(int mode, unsigned int aRaw, unsigned int bRaw)
{
    auto expand = Centred<QN_ExpandFX>(QN_ExpandFX::kBuiltinEffectId);
    expand->mode.value = mode;
    expand->amountA.SetValue(aRaw);
    expand->amountB.SetValue(bRaw);
    return expand;
}

// Frequency 2 pi / 0.125 (spacing raw 189), so the rings' phase is about the time at the
// marker; speed raw 98 makes the first frame's step of 0.2 s a time of -+1.57.
std::unique_ptr<QN_RadialWaveFX> Rings(unsigned int amplitudeRaw, int direction)
{
    auto rings = Centred<QN_RadialWaveFX>(QN_RadialWaveFX::kBuiltinEffectId);
    rings->amplitude.SetValue(amplitudeRaw);
    // The marker lies 32 of 256 pixels from the centre, 0.125 of the picture. Times the frequency
    // that is 2 pi, a whole turn, which drops out of the sine and leaves the time alone to decide
    // the shift.
    rings->ringSpacing.SetValue(189);
    // 0 makes the time run negative, to -1.57 after the first frame; 1 makes it positive.
    rings->direction.value = direction;
    rings->speed.SetValue(98);
    return rings;
}

// Speed raw 1571 turns it by pi / 2 in the first frame's step of 0.2 s.
std::unique_ptr<QN_RotationFX> Turn(unsigned int speedRaw, int reverse)
{
    auto turn = Centred<QN_RotationFX>(kRotationEffectId);
    // At raw 1000 the turn keeps the marker's distance: the quarter turns below end 32 pixels from
    // the centre again.
    turn->ellipseRatio.SetValue(1000);
    turn->reverse.value = reverse;
    turn->speed.SetValue(speedRaw);
    return turn;
}

// Angle A raw 785 is pi / 2; drawn through a grid over the whole picture.
std::unique_ptr<QN_BendFX> Bend(int mode, unsigned int aRaw)
{
    auto bend = Centred<QN_BendFX>(kBendEffectId);
    // The mode picks the sign of the angle: 1 bends by A, 0 by -A.
    bend->mode.value = mode;
    bend->angleA.SetValue(aRaw);
    // The effect draws through this grid, so the grid has to span the whole picture for the marker
    // to be inside it both before and after the bend.
    bend->quad.SetCentred(kSide, kSide, D3DXVECTOR3(kCentre, kCentre, 0.0f));
    return bend;
}

} // namespace

// The cases with amount 0 are the controls: the marker must stay 32 pixels right of the centre,
// which shows that drawing through the effect shifts nothing by itself. y grows downwards, so
// "above" is the centre minus 32.
TEST(DistortionDraw, EachStandInMovesTheMarkerAsItSays)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* fault;
        // A maker and not a finished effect, because the slide takes ownership of what it is
        // given; each case gets an effect whose clock has not started.
        MakeEffect make;
        float x, y;
    } cases[] = {
        {"expand at amplitude 0 leaves the marker", [] { return Expand(0, 0, 0); }, kMarkerX,
         kCentre},
        {"expand mode 0 swells by A 0.25: 32 x 1.25", [] { return Expand(0, 50, 0); },
         kCentre + 40.0f, kCentre},
        {"expand mode 1 shrinks by B 0.2: 32 / 1.2", [] { return Expand(1, 50, 40); },
         kCentre + 26.67f, kCentre},
        {"rings at amplitude 0 leave the marker", [] { return Rings(0, 0); }, kMarkerX, kCentre},
        {"a turn of 0 leaves the marker", [] { return Turn(0, 0); }, kMarkerX, kCentre},
        {"a quarter turn takes the marker above the centre", [] { return Turn(1571, 0); }, kCentre,
         kCentre - 32.0f},
        {"the reversed quarter turn takes it below", [] { return Turn(1571, 1); }, kCentre,
         kCentre + 32.0f},
        {"a bend of angle 0 leaves the marker", [] { return Bend(1, 0); }, kMarkerX, kCentre},
        {"bend mode 1 turns by A: above the centre", [] { return Bend(1, 785); }, kCentre,
         kCentre - 32.0f},
        {"bend mode 0 turns by -A: below the centre", [] { return Bend(0, 785); }, kCentre,
         kCentre + 32.0f},
    };
    for (const auto& c : cases)
    {
        const auto marker = MarkerDrawnThrough(device, c.make);
        // Without a marker in the frame there is no position to read, so the test stops here.
        ASSERT_TRUE(marker) << c.fault << ": no marker drawn";
        EXPECT_NEAR(marker->x, c.x, kPositionTolerance) << c.fault;
        EXPECT_NEAR(marker->y, c.y, kPositionTolerance) << c.fault;
    }
}

// At the marker the rings' phase is the time: sin(-pi / 2) displaces the picture inwards,
// sin(pi / 2) outwards, by about the amplitude, 0.0125 of the picture (3.2 pixels), less what
// the rings' own slope takes back.
TEST(DistortionDraw, RingsRunInwardsOrWithTheDirectionOutwards)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // Amplitude raw 50 is 0.0125. The checks below ask for a shift of more than 1 pixel, not for
    // the full 3.2, as the rings' slope takes part of it back.
    const auto inwards = MarkerDrawnThrough(device, [] { return Rings(50, 0); });
    const auto outwards = MarkerDrawnThrough(device, [] { return Rings(50, 1); });
    ASSERT_TRUE(inwards && outwards);
    EXPECT_LT(inwards->x, kMarkerX - 1.0f) << "direction 0: time -1.57 pulls the marker in";
    EXPECT_GT(outwards->x, kMarkerX + 1.0f) << "direction set: time 1.57 pushes it out";
    // The shift runs along the line through the centre, and the marker is level with the centre,
    // so its height must not change.
    EXPECT_NEAR(inwards->y, kCentre, kPositionTolerance);
    EXPECT_NEAR(outwards->y, kCentre, kPositionTolerance);
}

TEST(DistortionDraw, SendTheirParameters)
{
    // 256 x 192, so that x and y are divided by different sizes. The centre (64, 48) becomes
    // (0.25, 0.25), while the centre left at (128, 128) becomes (0.5, 0.667).
    TestDevice device(kSide, kSide * 3 / 4);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    auto expand = Expand(1, 50, 40);
    expand->centre.value = D3DXVECTOR3(64, 48, 0);
    // Speed 0 keeps the angle at 0 through the frames drawn here, so the matrix stays the identity
    // even with the ellipse ratio changed below.
    auto rotation = Turn(0, 0);
    rotation->ellipseRatio.SetValue(500);
    rotation->centre.value = D3DXVECTOR3(64, 48, 0);
    rotation->timing.timeMode.value = 1;
    // The order given to Objects is the index used with BuiltEffect below: 0 expand, 1 rings, 2
    // rotation, 3 bend. The effects are moved into the slide, and from here on they are reached
    // through "built".
    ASSERT_EQ(BuildPictureSlide(
                  device.Device(), view, ColourPicture(kSide, kSide * 3 / 4, 0), {},
                  Objects(std::move(expand), Rings(50, 0), std::move(rotation), Bend(0, 500)),
                  built),
              S_OK);
    built.Draw(device);
    QN_2D_Light& layer = *built.slide->Layer();
    // The time lines go onto the slide's own effects, after the first draw. They hold the
    // intensity at 0.5, which halves the strengths expected below.
    for (size_t i = 0; i < 4; ++i)
        BuiltEffect(built, i).timing.SetTimeLine(
            std::make_unique<timing_test::ScriptedLine>(kPhaseFadingIn, 0.5f));

    QN_FX_Constructor& expanded = BuiltEffect(built, 0);
    expanded.AdvanceTime(2.0f);
    ApplyInScene(device, expanded, layer);
    // The first value belongs to A and stays 0 in mode 1, although A is set to raw 50; the second
    // is 0.2 x 0.5.
    ExpectEffectFloats(expanded, "amplitude", {0.0f, 0.1f}, "mode 1: -B, 0.2 at intensity 0.5");
    ExpectEffectFloats(expanded, "Center", {0.25f, 0.25f}, "on the target");

    QN_FX_Constructor& rings = BuiltEffect(built, 1);
    ApplyInScene(device, rings, layer);
    ExpectEffectFloats(rings, "bg_scale_factor", {1.0f, 0.75f}, "a 4:3 picture, wavelength 75");
    ExpectEffectFloats(rings, "amplitude", {0.00625f}, "0.0125 at intensity 0.5");
    // Spacing raw 189 is 0.0199, and 1 / 0.0199 = 50.25 is close to the 2 pi / 0.125 = 50.27 that
    // Rings relies on.
    ExpectEffectFloats(rings, "frequency", {1.0f / 0.0199f}, "1 / ring spacing");
    ExpectEffectFloats(rings, "center", {0.5f, 128.0f / 192.0f}, "on the picture");

    QN_FX_Constructor& turned = BuiltEffect(built, 2);
    ApplyInScene(device, turned, layer);
    ExpectEffectFloats(turned, "coord_transf", {1, 0, 0, 1}, "no turn yet: the identity");
    ExpectEffectFloats(turned, "offset", {-0.25f, -0.25f}, "minus the centre on the target");
    ExpectEffectFloats(turned, "mix_color", {1, 1, 1, 0.5f}, "timing mode 1: alpha I");

    QN_FX_Constructor& bent = BuiltEffect(built, 3);
    bent.AdvanceTime(1.0f);
    ApplyInScene(device, bent, layer);
    // Angle raw 500 is 1.0, as 785 is 1.57; mode 0 negates it and the intensity halves it.
    ExpectEffectFloats(bent, "Angle", {-0.5f}, "mode 0: -A (1.0) at intensity 0.5");
    ExpectEffectFloats(bent, "Bend", {0.0f});
    ExpectEffectFloats(bent, "Center", {0.5f, 128.0f / 192.0f}, "on the target");
}
