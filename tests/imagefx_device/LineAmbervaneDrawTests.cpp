// The line-based and Ambervane distortions on a device, with their stand-in effects from the
// tests' module: where each moves the marker 32 pixels right of its centre, and what each
// sends, read back.
#include "tests/imagefx_device/StandInEffects.h"

#include "imagefx/distortions/AmbervaneEffects.h"
#include "imagefx/distortions/LineDistortions.h"
#include "show/slides/SlideContainer.h"
#include "tests/document/TimingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace imagefx_device_test;

namespace
{
constexpr float kCentre = kMarkerCentre;
const qvi_string kTestModule = u"common_res_test.dll";
constexpr int kPerspectiveEffectId = 231;
constexpr int kStretchEffectId = 232;
constexpr int kLinearEffectId = 233;
constexpr int kRadialEffectId = 234;
constexpr int kVorticalEffectId = 235;
constexpr float kQuarterTurn = 1.5707964f;
// The lines' axes turned so that line 1 runs up the picture through the centre: the marker
// lies 32 pixels across it.
constexpr unsigned int kUprightAxes = 90;

// Lays the effect over the whole marker picture, so the marker is within the quad before and after
// it moves.
template <class Effect>
std::unique_ptr<Effect> Placed(int effectId)
{
    auto effect = std::make_unique<Effect>();
    effect->effectLink.SetValueQuietly({kTestModule, effectId});
    effect->quad.SetCentred(kMarkerSide, kMarkerSide, D3DXVECTOR3(kCentre, kCentre, 0.0f));
    return effect;
}

// For effects that also have a centre of their own. It is set to the picture's centre, which puts
// the marker at a known distance of 32 pixels, or 0.125 of the picture's width.
template <class Effect>
std::unique_ptr<Effect> Centred(int effectId)
{
    auto effect = Placed<Effect>(effectId);
    effect->centre.value = D3DXVECTOR3(kCentre, kCentre, 0.0f);
    return effect;
}

// A raw amount of 30 is a stretch of 0.3. The cases below use A in mode 1 and B, with its sign
// reversed, in mode 0.
std::unique_ptr<QN_StretchFX> Stretch(int mode, unsigned int aRaw, unsigned int bRaw)
{
    auto stretch = Centred<QN_StretchFX>(kStretchEffectId);
    stretch->axes.SetValue(kUprightAxes);
    stretch->mode.value = mode;
    stretch->amountA.SetValue(aRaw);
    stretch->amountB.SetValue(bRaw);
    return stretch;
}

// The raw tilt is divided by 500: 250 gives 0.5 and 100 gives 0.2.
std::unique_ptr<QN_PerspectiveFX> Tilt(unsigned int aRaw, unsigned int axes)
{
    auto tilt = Centred<QN_PerspectiveFX>(kPerspectiveEffectId);
    tilt->axes.SetValue(axes);
    tilt->mode.value = 0;
    tilt->tiltA.SetValue(aRaw);
    return tilt;
}

// The raw amount is divided by 500, so 100 is a shift of 0.2 of the picture. The sway takes no
// centre, since it moves all points along one direction.
std::unique_ptr<QN_AmbervaneLinear> Sway(unsigned int amountRaw, unsigned int angle)
{
    auto sway = Placed<QN_AmbervaneLinear>(kLinearEffectId);
    sway->amount.SetValue(amountRaw);
    sway->angle.SetValue(angle);
    return sway;
}

// The raw amplitude is divided by 200: 50 gives 0.25 and 40 gives 0.2. Axis flag 1 applies it
// outward from the centre, 0 around it.
std::unique_ptr<QN_AmbervaneRadial> Breath(unsigned int amplitudeRaw, int axisFlag)
{
    auto breath = Centred<QN_AmbervaneRadial>(kRadialEffectId);
    breath->amplitude.SetValue(amplitudeRaw);
    breath->axisFlag.value = axisFlag;
    return breath;
}

// The raw amplitude is divided by 200, so 419 gives 2.095. The marker then turns by 2.095 x 0.75 =
// 1.571, a quarter turn.
std::unique_ptr<QN_AmbervaneVortical> Swirl(unsigned int amplitudeRaw, int sign)
{
    auto swirl = Centred<QN_AmbervaneVortical>(kVorticalEffectId);
    swirl->amplitude.SetValue(amplitudeRaw);
    swirl->sign.value = sign;
    return swirl;
}

// Speed raw 10 is a factor of 1 at the Ambervane's speed scale 0.1.
constexpr unsigned int kUnitSpeedRaw = 10;

// Runs the clock at unit speed, so that the running time passed in is the T of the formulas, with
// no further factor.
void RunTo(QN_FX_Constructor& effect, float runningTime)
{
    RunClockTo(effect, runningTime, kUnitSpeedRaw);
}

void StopTheClock(QN_FX_Constructor& effect)
{
    RunTo(effect, 0.0f);
}

// Shift 0.25: the sines of the stand-ins at 1.
void ToAQuarterShift(QN_FX_Constructor& effect)
{
    // Shift is T / (2 pi), so T = pi / 2 gives 0.25.
    RunTo(effect, kQuarterTurn);
}
} // namespace

TEST(LineAmbervaneDraw, EachStandInMovesTheMarkerAsItSays)
{
    TestDevice device(kMarkerSide, kMarkerSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // The expected positions are those of the drawn marker, while the effects displace where the
    // picture is sampled: sampling 0.2 x 256 = 51.2 pixels further right moves the marker left by
    // as much. The breath around samples at a right angle to the radius, so the marker turns by
    // atan 0.25 and its distance shrinks to 32 / sqrt(1.0625) = 31.04, which is (30.12, -7.53). An
    // empty prepare leaves the effect as made.
    const struct
    {
        const char* fault;
        MakeEffect make;
        PrepareEffect prepare;
        float x, y;
    } cases[] = {
        {"a stretch of 0 leaves the marker",
         [] { return Stretch(1, 0, 0); },
         {},
         kMarkerX,
         kCentre},
        {"stretch mode 1 by A 0.3: 32 x 1.3 from line 1",
         [] { return Stretch(1, 30, 0); },
         {},
         kCentre + 41.6f,
         kCentre},
        {"stretch mode 0 by -B 0.3: 32 x 0.7",
         [] { return Stretch(0, 0, 30); },
         {},
         kCentre + 22.4f,
         kCentre},
        {"a tilt of 0 leaves the marker",
         [] { return Tilt(0, kUprightAxes); },
         {},
         kMarkerX,
         kCentre},
        {"a tilt by 1 rad foreshortens across line 1 by cos 1: (cos 1 - 1) x 0.5",
         [] { return Tilt(250, kUprightAxes); },
         {},
         kCentre + 24.65f,
         kCentre},
        {"a tilt about a line through the marker leaves it",
         [] { return Tilt(250, 0); },
         {},
         kMarkerX,
         kCentre},
        {"a sway at Shift 0 leaves the marker", [] { return Sway(100, 0); }, StopTheClock, kMarkerX,
         kCentre},
        {"a sway along angle 0 at its peak samples 0.2 further right", [] { return Sway(100, 0); },
         ToAQuarterShift, kMarkerX - 51.2f, kCentre},
        {"a sway along angle 180 samples 0.2 further left", [] { return Sway(100, 180); },
         ToAQuarterShift, kMarkerX + 51.2f, kCentre},
        {"a breath outward of 0.25 at its peak: 32 / 1.25", [] { return Breath(50, 1); },
         ToAQuarterShift, kCentre + 25.6f, kCentre},
        {"a breath around of 0.25 turns and shrinks: (30.12, -7.53)", [] { return Breath(50, 0); },
         ToAQuarterShift, kCentre + 30.12f, kCentre - 7.53f},
        {"a swirl of 2.095 x 0.75 at r 0.125: a quarter turn above the centre",
         [] { return Swirl(419, 0); }, ToAQuarterShift, kCentre, kCentre - 32.0f},
        {"sign 1 swirls the other way: below the centre", [] { return Swirl(419, 1); },
         ToAQuarterShift, kCentre, kCentre + 32.0f},
    };
    for (const auto& c : cases)
    {
        // The case holds a function that makes the effect, so each run starts from a new one. The
        // result is tested before it is dereferenced, as a marker lost from the picture gives
        // none.
        const auto marker = MarkerDrawnThrough(device, c.make, c.prepare);
        ASSERT_TRUE(marker) << c.fault << ": no marker drawn";
        EXPECT_NEAR(marker->x, c.x, kPositionTolerance) << c.fault;
        EXPECT_NEAR(marker->y, c.y, kPositionTolerance) << c.fault;
    }
}

TEST(LineAmbervaneDraw, SendTheirParameters)
{
    TestDevice device(kMarkerSide, kMarkerSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    auto tilt = Tilt(100, 0);
    tilt->strength.SetValue(1);
    auto stretch = Stretch(0, 0, 30);
    // The helper sets upright axes; angle 0 is put back so that the line sent is the plain one
    // expected below.
    stretch->axes.SetValue(0);
    auto radial = Breath(40, 0);
    auto vortical = Swirl(40, 2);
    vortical->frameAngle.value = 90;
    // The order of the objects fixes the indices passed to BuiltEffect: tilt 0, stretch 1, sway 2,
    // radial 3, vortical 4.
    ASSERT_EQ(BuildPictureSlide(device.Device(), view, ColourPicture(kMarkerSide, kMarkerSide, 0),
                                {},
                                Objects(std::move(tilt), std::move(stretch), Sway(100, 0),
                                        std::move(radial), std::move(vortical)),
                                built),
              S_OK);
    built.Draw(device);
    QN_2D_Light& layer = *built.slide->Layer();

    QN_FX_Constructor& tilted = BuiltEffect(built, 0);
    ApplyInScene(device, tilted, layer);
    // At intensity 1 the amplitude is (cos 1 - 1) x 0.2 = -0.0919, and the perspective part below
    // is sin 1 x 20 = 16.829.
    ExpectEffectFloats(tilted, "amplitude", {-0.0919395f}, "mode 0, tilt A 0.2, I 1");
    ExpectEffectFloats(tilted, "p_amplitude", {16.829420f}, "strength 10");
    ExpectEffectFloats(tilted, "Lt", {1.0f / 256, 0.0f, -1.0f / 512}, "angle 0: line 2 as it is");

    QN_FX_Constructor& stretched = BuiltEffect(built, 1);
    ApplyInScene(device, stretched, layer);
    ExpectEffectFloats(stretched, "amplitude", {-0.3f}, "mode 0: -B at I 1");
    // The same line as the tilt's, x = 0.5 of the picture, with its coefficients multiplied by 256
    // so that the normal has length 1.
    ExpectEffectFloats(stretched, "Lt", {1.0f, 0.0f, -0.5f}, "angle 0: line 2 normalised");

    QN_FX_Constructor& swayed = BuiltEffect(built, 2);
    // At T = pi the shift is half a period, where the sine is 0. The direction is still sent in
    // full, so it does not carry the sine.
    RunTo(swayed, 3.1415927f);
    ApplyInScene(device, swayed, layer);
    ExpectEffectFloats(swayed, "Direction", {0.2f, 0.0f}, "amount raw 100 at angle 0");
    ExpectEffectFloats(swayed, "Shift", {0.5f}, "T = pi");

    QN_FX_Constructor& breathing = BuiltEffect(built, 3);
    ApplyInScene(device, breathing, layer);
    // The amplitude goes into one of two components, chosen by the axis flag: the second here,
    // with the first kept at 0.
    ExpectEffectFloats(breathing, "Amplitude", {0.0f, 0.2f}, "axis flag 0: around");
    ExpectEffectFloats(breathing, "Center", {0.5f, 0.5f}, "on the target");

    QN_FX_Constructor& swirling = BuiltEffect(built, 4);
    ApplyInScene(device, swirling, layer);
    ExpectEffectFloats(swirling, "Amplitude", {0.2f}, "sign 2 keeps it");
    D3DXMATRIX turn;
    // The compiled effect is tested first, so a missing one fails the assertion instead of being
    // dereferenced.
    ASSERT_TRUE(swirling.CompiledEffect() &&
                SUCCEEDED(swirling.CompiledEffect()->GetMatrix("r_matrix2", &turn)));
    // For row vectors a turn by 90 degrees has the rows (cos, sin) = (0, 1) and (-sin, cos) = (-1,
    // 0). The signs of _12 and _21 tell the direction of the turn.
    EXPECT_NEAR(turn._11, 0.0f, 1e-6);
    EXPECT_NEAR(turn._12, 1.0f, 1e-6) << "the frame turned by 90 degrees";
    EXPECT_NEAR(turn._21, -1.0f, 1e-6);
}
