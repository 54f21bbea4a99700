#include "tools/demo-document/DemoImageEffects.h"

#include "document/timelines/RandomTimeLine.h"
#include "imagefx/distortions/AmbervaneEffects.h"
#include "imagefx/distortions/BendEffect.h"
#include "imagefx/distortions/ExpandEffect.h"
#include "imagefx/distortions/LineDistortions.h"
#include "imagefx/distortions/RadialWaveEffect.h"
#include "imagefx/distortions/RotationEffect.h"
#include "imagefx/fire/FireEffect.h"
#include "imagefx/grading/DayToNight.h"
#include "imagefx/layers/FlameLayer.h"
#include "imagefx/light/BrightnessLight.h"
#include "imagefx/light/ColouredLight.h"
#include "imagefx/motion/MoveEffect.h"
#include "imagefx/pattern/BackgroundCopy.h"
#include "imagefx/pattern/PatternBrush.h"
#include "imagefx/sky/CloudEffect.h"
#include "imagefx/water/WaterEffect.h"
#include "imagefx/water/WaterfallEffect.h"
#include "imagefx/waves/DirectionalWaves.h"
#include "imagefx/waves/UnderwaterWobble.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tools/picture-maker/BuiltinPictures.h"
#include "tools/picture-maker/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
// The stamp of the stored effects without a built-in one: fixed, as the pictures' stamps are.
constexpr int64_t kEffectStamp = 1700000000;
const FileLinkValue kRotationLink = {u"C:\\Quorrix\\Demo\\rotation.fxo", kEffectStamp};
const FileLinkValue kBendLink = {u"C:\\Quorrix\\Demo\\bend.fxo", kEffectStamp};
const FileLinkValue kDayToNightLink = {u"C:\\Quorrix\\Demo\\day_to_night.fxo", kEffectStamp};
const FileLinkValue kPerspectiveLink = {u"C:\\Quorrix\\Demo\\perspective.fxo", kEffectStamp};
const FileLinkValue kStretchLink = {u"C:\\Quorrix\\Demo\\stretch.fxo", kEffectStamp};
const FileLinkValue kLinearLink = {u"C:\\Quorrix\\Demo\\ambervane_linear.fxo", kEffectStamp};
const FileLinkValue kRadialLink = {u"C:\\Quorrix\\Demo\\ambervane_radial.fxo", kEffectStamp};
const FileLinkValue kVorticalLink = {u"C:\\Quorrix\\Demo\\ambervane_vortical.fxo", kEffectStamp};
const FileLinkValue kWaterfallLink = {u"C:\\Quorrix\\Demo\\waterfall.fxo", kEffectStamp};
const FileLinkValue kCloudLink = {u"C:\\Quorrix\\Demo\\cloud.fxo", kEffectStamp};
const FileLinkValue kCloudPicture = {u"C:\\Quorrix\\Demo\\clouds.png", kEffectStamp};
// Angles of the direction-based effects: 90 points up the picture, 270 down.
constexpr unsigned int kUp = 90;
constexpr unsigned int kDown = 270;
constexpr int kPostProcess = 1;
// The waveform modes of the expand and bend effects.
constexpr int kSineMode = 3;
constexpr int kTriangleMode = 2;

QN_SlideContainer* FindSlide(QN_SlideShow_Light& show, const qvi_string& name)
{
    for (const auto& slide : show.Slides())
    {
        if (slide->name.value == name)
            return slide.Get();
    }
    return nullptr;
}

// The key's GUID from the name: an effect keeps its mask under a key of its own, and one made
// anew on every build would make every build's document another.
GUID KeyNamed(const char16_t* name)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char16_t* c = name; *c; ++c)
        hash = (hash ^ static_cast<uint64_t>(*c)) * 1099511628211ull;
    GUID guid = {0x51C0FFEFu, 0x0FC7, 0x4E11, {}};
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<uint8_t>(hash >> (8 * i));
    return guid;
}

template <class Effect>
std::unique_ptr<Effect> Named(const char16_t* name)
{
    auto effect = std::make_unique<Effect>();
    effect->name = name;
    effect->key.guid = KeyNamed(name);
    return effect;
}

// Flames along the bottom of the picture, two pattern repeats across.
std::unique_ptr<QN_FireFX> Fire(float width, float height)
{
    auto fire = Named<QN_FireFX>(u"Fire");
    fire->quad.SetCentred(width, height * 0.4f, D3DXVECTOR3(width / 2, height * 0.8f, 0.0f));
    fire->brightness.SetValue(50);
    fire->patternRepeat.SetValue(50);
    return fire;
}

// Dusk falling and lifting again: a bluish multiply, a dark blue soft light and some colour
// taken out, over the picture drawn so far, faded in and out by a random time line.
std::unique_ptr<QN_DayToNight> Dusk()
{
    auto dusk = Named<QN_DayToNight>(u"Dusk");
    dusk->effectMode.value = kPostProcess;
    dusk->effectLink.SetValueQuietly(kDayToNightLink);
    dusk->multiplyColour.value = 0xE0B090;
    dusk->softLight.SetHSB(225, 70, 35);
    dusk->desaturation.SetValue(40);
    dusk->timing.SetValue(QVI_SmartTiming::kRandom);
    auto* line = static_cast<QVI_RandomTimeLine*>(dusk->timing.Current());
    line->hiddenRange.minimum.value = 100;
    line->hiddenRange.maximum.value = 150;
    line->shownRange.minimum.value = 200;
    line->shownRange.maximum.value = 300;
    line->fadeIn.SetValue(150);
    line->fadeOut.SetValue(150);
    return dusk;
}

std::unique_ptr<QN_RadialWaveFX> Rings(const D3DXVECTOR3& centre)
{
    auto rings = Named<QN_RadialWaveFX>(u"Rings");
    rings->centre.value = centre;
    rings->amplitude.SetValue(30);
    return rings;
}

// A slow swell and shrink, about the middle.
std::unique_ptr<QN_ExpandFX> Swell(const D3DXVECTOR3& centre)
{
    auto swell = Named<QN_ExpandFX>(u"Swell");
    swell->centre.value = centre;
    swell->amountA.SetValue(40);
    swell->amountB.SetValue(30);
    swell->mode.value = kSineMode;
    return swell;
}

// A swinging twist of the swollen picture, stronger in the middle.
std::unique_ptr<QN_BendFX> Twist(const D3DXVECTOR3& centre)
{
    auto twist = Named<QN_BendFX>(u"Twist");
    twist->effectMode.value = kPostProcess;
    twist->effectLink.SetValueQuietly(kBendLink);
    twist->centre.value = centre;
    twist->angleA.SetValue(300);
    twist->angleB.SetValue(300);
    twist->bend.SetValue(150);
    twist->mode.value = kSineMode;
    twist->speed.SetValue(25);
    return twist;
}

// The sky turning slowly in a flattened ellipse.
std::unique_ptr<QN_RotationFX> Turn(const D3DXVECTOR3& centre)
{
    auto turn = Named<QN_RotationFX>(u"Turn");
    turn->effectLink.SetValueQuietly(kRotationLink);
    turn->centre.value = centre;
    turn->ellipseRatio.SetValue(700);
    turn->ellipseAngle.value = 30;
    turn->speed.SetValue(40);
    return turn;
}

// The effect's grid over the whole picture of width x height pixels.
template <class Effect>
std::unique_ptr<Effect> Covering(const char16_t* name, const FileLinkValue& effectLink, float width,
                                 float height)
{
    auto effect = Named<Effect>(name);
    effect->effectLink.SetValueQuietly(effectLink);
    effect->quad.SetCentred(width, height, D3DXVECTOR3(width / 2, height / 2, 0.0f));
    return effect;
}

// Heat shimmering over the sand: the picture sways a little up and down.
std::unique_ptr<QN_AmbervaneLinear> Heat(float width, float height)
{
    auto heat = Covering<QN_AmbervaneLinear>(u"Heat", kLinearLink, width, height);
    heat->amount.SetValue(4);
    heat->angle.SetValue(kUp);
    heat->speed.SetValue(30);
    return heat;
}

// The tower leaning back and forth about its upright axis.
std::unique_ptr<QN_PerspectiveFX> Lean(const D3DXVECTOR3& centre)
{
    auto lean = Named<QN_PerspectiveFX>(u"Lean");
    lean->effectMode.value = kPostProcess;
    lean->effectLink.SetValueQuietly(kPerspectiveLink);
    lean->centre.value = centre;
    lean->axes.SetValue(kUp);
    lean->mode.value = kSineMode;
    lean->tiltA.SetValue(150);
    lean->tiltB.SetValue(150);
    lean->speed.SetValue(40);
    return lean;
}

// Pale water falling just left of the tower over the picture drawn so far, on a drifting noise;
// the layers show over all but the darkest sky (luminance 0.05 and up).
std::unique_ptr<QN_WaterfallFX> Falls(float height)
{
    auto falls = Named<QN_WaterfallFX>(u"Falls");
    falls->effectMode.value = kPostProcess;
    falls->effectLink.SetValueQuietly(kWaterfallLink);
    falls->quad.SetCentred(70, height, D3DXVECTOR3(130, height / 2, 0.0f));
    falls->angle.SetValue(kDown);
    falls->amount.SetValue(150);
    falls->layerCount.value = 3;
    falls->baseColour.value = 0x998C80;
    falls->translucencyFactor.SetValue(40);
    falls->threshold.SetValue(50);
    falls->noiseAmplitude.SetValue(60);
    falls->noiseLink.SetValueQuietly({kDemoModule, QN_FireFX::kBuiltinNoiseId});
    falls->speed.SetValue(50);
    return falls;
}

// The picture drawn so far whirling in a turned ellipse about the middle.
std::unique_ptr<QN_AmbervaneVortical> Whirl(float width, float height)
{
    auto whirl = Covering<QN_AmbervaneVortical>(u"Whirl", kVorticalLink, width, height);
    whirl->effectMode.value = kPostProcess;
    whirl->centre.value = D3DXVECTOR3(width / 2, height / 2, 0.0f);
    whirl->amplitude.SetValue(80);
    whirl->ellipseDeformation.SetValue(400);
    whirl->frameAngle.value = 30;
    whirl->speed.SetValue(20);
    return whirl;
}

// Grey-blue clouds drifting across the top of the sky.
std::unique_ptr<QN_CloudFX> Clouds(float width, float height)
{
    auto clouds = Named<QN_CloudFX>(u"Clouds");
    clouds->effectLink.SetValueQuietly(kCloudLink);
    clouds->quad.SetCentred(width, height / 2, D3DXVECTOR3(width / 2, height / 4, 0.0f));
    clouds->cloudLink.SetValueQuietly(kCloudPicture);
    clouds->firstColour.value = 0x705848;
    clouds->secondColour.value = 0xF0E8E0;
    clouds->density.SetValue(35);
    clouds->angle.SetValue(180);
    clouds->speed.SetValue(30);
    return clouds;
}

// Space breathing out from the middle of the flight.
std::unique_ptr<QN_AmbervaneRadial> Pulse(float width, float height)
{
    auto pulse = Covering<QN_AmbervaneRadial>(u"Pulse", kRadialLink, width, height);
    pulse->centre.value = D3DXVECTOR3(width / 2, height / 2, 0.0f);
    pulse->amplitude.SetValue(8);
    pulse->axisFlag.value = 1;
    pulse->speed.SetValue(40);
    return pulse;
}

// Space drawn so far stretching away from its horizon and back.
std::unique_ptr<QN_StretchFX> Widen(float width, float height)
{
    auto widen = Covering<QN_StretchFX>(u"Widen", kStretchLink, width, height);
    widen->effectMode.value = kPostProcess;
    widen->centre.value = D3DXVECTOR3(width / 2, height / 2, 0.0f);
    widen->mode.value = kSineMode;
    widen->amountA.SetValue(15);
    widen->amountB.SetValue(10);
    widen->speed.SetValue(20);
    return widen;
}

// The last added is drawn first. An effect that re-draws the slide's own picture (not the
// picture drawn so far) hides whatever was drawn before it, so it goes last.
void Add(QN_SlideContainer* slide, std::unique_ptr<QN_ABObj_Constructor> object)
{
    if (slide)
        slide->DrawnList().push_back(std::move(object));
}

// Drawn after everything the slide held so far.
void AddOnTop(QN_SlideContainer* slide, std::unique_ptr<QN_ABObj_Constructor> object)
{
    if (slide)
        slide->DrawnList().insert(slide->DrawnList().begin(), std::move(object));
}
} // namespace

const std::vector<DemoEffectLink>& DemoEffectLinks()
{
    static const std::vector<DemoEffectLink> links = {
        {"fire", {kDemoModule, QN_FireFX::kBuiltinEffectId}},
        {"expand", {kDemoModule, QN_ExpandFX::kBuiltinEffectId}},
        {"radial_wave", {kDemoModule, QN_RadialWaveFX::kBuiltinEffectId}},
        {"rotation", kRotationLink},
        {"bend", kBendLink},
        {"day_to_night", kDayToNightLink},
        {"brightness_light", {kDemoModule, QN_LightFX::kBuiltInEffectId}},
        {"directional_waves", {kDemoModule, QN_WavesFX::kBuiltInEffectId}},
        {"coloured_light", {kDemoModule, QN_LightFX_II::kLegacyEffectId}},
        {"background_copy", {kDemoModule, QN_BackgroundCopy::kBuiltInEffectId}},
        {"pattern_brush", {kDemoModule, QN_PatternBrush::kBuiltInEffectId}},
        {"water_surface", {kDemoModule, QN_WaterFX::kBuiltInEffectId}},
        {"picture_move", {kDemoModule, QN_MoveFX::kBuiltInEffectId}},
        // The underwater layer's wobble.
        {"underwater_wobble", {kDemoModule, QN_UnderwaterFX::kBuiltInEffectId}},
        {"perspective", kPerspectiveLink},
        {"stretch", kStretchLink},
        {"ambervane_linear", kLinearLink},
        {"ambervane_radial", kRadialLink},
        {"ambervane_vortical", kVorticalLink},
        {"waterfall", kWaterfallLink},
        {"cloud", kCloudLink},
        // The flame layer's heat distortion.
        {"flame_distortion", {kDemoModule, BumpDistortion::kEffectId}},
    };
    return links;
}

std::vector<DemoStoredPicture> DemoStoredPictures()
{
    return {
        {{kDemoModule, QN_FireFX::kBuiltinNoiseId}, PngWriter::Encode(BuiltinPictures::Noise())},
        {{kDemoModule, QN_FireFX::kBuiltinPatternId}, PngWriter::Encode(BuiltinPictures::Flames())},
        {kCloudPicture, PngWriter::Encode(BuiltinPictures::Clouds())},
        {{kDemoModule, QN_FlameLight::kFirePatternId},
         PngWriter::Encode(BuiltinPictures::FlameTongues())},
        {{kDemoModule, BumpDistortion::kBumpMapId},
         PngWriter::Encode(BuiltinPictures::FlameBumpMap())}};
}

void AddDemoImageEffects(QN_SlideShow_Light& show)
{
    const auto slide = [&show](DemoSlide which) { return show.Slides()[which].Get(); };
    // Dusk over the dunes, then the fire in front of it: drawn after the dusk, which reads the
    // picture, the fire draws at the back buffer's size. The heat shimmers on a slide of its own.
    QN_SlideContainer* dusk = slide(kDunesAtDusk);
    Add(dusk, Fire(800, 400));
    Add(dusk, Dusk());
    Add(slide(kDuneHeat), Heat(800, 400));
    // The rings ripple the lit tower: drawn after the pulsing light, which re-draws the picture.
    AddOnTop(slide(kLighthouseRings), Rings(D3DXVECTOR3(200, 180, 0)));
    Add(slide(kLeaningLighthouse), Lean(D3DXVECTOR3(200, 300, 0)));
    Add(slide(kLighthouseFalls), Falls(600));
    // The tiles swell under their texts, then twist and whirl on slides of their own.
    Add(slide(kTiles), Swell(D3DXVECTOR3(200, 200, 0)));
    Add(slide(kTwistedTiles), Twist(D3DXVECTOR3(200, 200, 0)));
    Add(slide(kWhirlingTiles), Whirl(400, 400));
    // The clouds drift over the turning sky.
    QN_SlideContainer* sky = slide(kTurningSky);
    Add(sky, Clouds(640, 360));
    Add(sky, Turn(D3DXVECTOR3(320, 120, 0)));
    // Space breathes, then stretches.
    QN_SlideContainer* space = FindSlide(show, u"Starfield");
    Add(space, Widen(800, 600));
    Add(space, Pulse(800, 600));
}

namespace
{
void AddEveryLineAndAmbervaneEffect(QN_SlideContainer& slide, float w, float h)
{
    auto lean = Lean(D3DXVECTOR3(w / 2, h / 2, 1.0f));
    lean->strength.SetValue(2);
    lean->effectMode.value = 0;
    lean->quad.SetCentred(w, h, D3DXVECTOR3(w / 2, h / 2, 0.0f));
    Add(&slide, std::move(lean));
    auto widen = Widen(w, h);
    widen->axes.SetValue(30);
    widen->effectMode.value = 0;
    Add(&slide, std::move(widen));
    auto heat = Heat(w, h);
    heat->effectMode.value = kPostProcess;
    heat->phase.SetValue(25);
    Add(&slide, std::move(heat));
    auto pulse = Pulse(w, h);
    pulse->axisFlag.value = 0;
    Add(&slide, std::move(pulse));
    auto whirl = Whirl(w, h);
    whirl->sign.value = 1;
    whirl->effectMode.value = 0;
    Add(&slide, std::move(whirl));
}

void AddEveryWaterAndSkyEffect(QN_SlideContainer& slide, float w, float h)
{
    auto falls = Falls(h);
    falls->fourthValue.SetValue(5);
    falls->drawingSwitch.value = 1;
    falls->effectMode.value = 0;
    Add(&slide, std::move(falls));
    auto clouds = Clouds(w, h);
    clouds->secondLink.SetValueQuietly({kDemoModule, QN_FireFX::kBuiltinNoiseId});
    clouds->threshold.SetValue(10);
    clouds->transform.a.SetValue(50);
    clouds->transform.b.SetValue(4);
    clouds->transform.c.SetValue(20);
    clouds->transform.flip.value = 1;
    clouds->transform.d.SetValue(3);
    clouds->transform.e.SetValue(6);
    clouds->effectMode.value = kPostProcess;
    Add(&slide, std::move(clouds));
}
} // namespace

void AddEveryImageEffect(QN_SlideContainer& slide, uint32_t width, uint32_t height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const D3DXVECTOR3 middle(w / 2, h / 2, 1.0f);
    auto fire = Fire(w, h);
    fire->firstColour.value = 0x40C0FF;
    fire->secondColour.value = 0x2020A0;
    fire->fireValue.value = 3;
    fire->density.SetValue(80);
    fire->effectMode.value = kPostProcess;
    Add(&slide, std::move(fire));
    auto dusk = Dusk();
    dusk->effectMode.value = 0;
    dusk->quad.SetCentred(w, h, middle);
    Add(&slide, std::move(dusk));
    auto rings = Rings(middle);
    rings->ringSpacing.SetValue(70);
    rings->wavelength.SetValue(20);
    rings->direction.value = 1;
    rings->effectMode.value = kPostProcess;
    Add(&slide, std::move(rings));
    auto swell = Swell(middle);
    swell->mode.value = kTriangleMode;
    swell->phase.SetValue(25);
    Add(&slide, std::move(swell));
    auto twist = Twist(middle);
    twist->effectMode.value = 0;
    twist->quad.SetCentred(w, h, middle);
    Add(&slide, std::move(twist));
    auto turn = Turn(middle);
    turn->reverse.value = 1;
    turn->timing.timeMode.value = 1;
    turn->effectMode.value = kPostProcess;
    Add(&slide, std::move(turn));
    AddEveryLineAndAmbervaneEffect(slide, w, h);
    AddEveryWaterAndSkyEffect(slide, w, h);
}

namespace
{
// The pattern brushes' tile: two frames of twinkling stars.
const FileLinkValue kStarTileLink = {u"C:\\Quorrix\\Demo\\stars.png", kPictureStamp};
constexpr uint32_t kStarTileWidth = 100;
constexpr uint32_t kStarTileHeight = 50;
constexpr float kStarFrameSeconds = 0.5f;

// Ripples running slantwise over the dunes, re-drawing the picture drawn so far.
std::unique_ptr<QN_ABObj_Constructor> DuneRipples()
{
    auto waves = std::make_unique<QN_WavesFX>();
    waves->name = u"Ripples";
    waves->key.guid = EffectKey(1);
    waves->effectMode.value = 1;
    waves->amplitude.SetValue(60);
    waves->angle.SetValue(30);
    return waves;
}

// The lighthouse picture brightening and dimming with the light's pulse.
std::unique_ptr<QN_ABObj_Constructor> PulsingLight()
{
    auto light = std::make_unique<QN_LightFX>();
    light->name = u"Pulsing light";
    light->key.guid = EffectKey(2);
    return light;
}

// A blue-violet glow screened over the aurora, pulsing.
std::unique_ptr<QN_ABObj_Constructor> ColouredGlow()
{
    auto light = std::make_unique<QN_LightFX_II>();
    light->name = u"Coloured light";
    light->key.guid = EffectKey(3);
    light->UseBuiltInEffect(QN_LightFX_II::kLegacyEffectId);
    light->blendMode.value = 1;
    light->flickerMode.value = QN_LightFX_II::kPulse;
    light->strength.SetValue(60);
    light->colour.value = 0xFF6040; // COLORREF: blue FF, green 60, red 40
    return light;
}

// The dunes swaying gently from side to side in the heat, over the picture drawn so far.
std::unique_ptr<QN_ABObj_Constructor> HeatSway()
{
    auto move = std::make_unique<QN_MoveFX>();
    move->name = u"Heat sway";
    move->key.guid = EffectKey(4);
    move->effectMode.value = 1;
    move->motionMode.value = QN_MoveFX::kSine;
    move->amount.SetValue(25);
    move->secondAmount.SetValue(25);
    return move;
}

// The lighthouse mirrored across its tower at half brightness, so that its beam shines both
// ways.
std::unique_ptr<QN_ABObj_Constructor> MirroredBeam()
{
    auto copy = std::make_unique<QN_BackgroundCopy>();
    copy->name = u"Mirrored beam";
    copy->key.guid = EffectKey(5);
    copy->effectMode.value = 1;
    copy->horizontalFlag.value = 1;
    return copy;
}

// The tiles seen through slow water, a little blue and shadowed where the surface bends most.
std::unique_ptr<QN_ABObj_Constructor> PoolWater()
{
    auto water = std::make_unique<QN_WaterFX>();
    water->name = u"Water";
    water->key.guid = EffectKey(6);
    water->effectMode.value = 1;
    water->bumpScale.SetValue(15);
    water->drift.SetValue(40);
    water->angle.SetValue(60);
    water->shadows.SetValue(40);
    water->highlight.SetValue(10);
    water->colour.value = 0xFFF0D8; // COLORREF: blue FF, green F0, red D8
    return water;
}

std::unique_ptr<QN_PatternBrush> StarBrush(std::unique_ptr<QN_PatternBrush> brush,
                                           const char16_t* name, uint8_t keyNumber)
{
    brush->name = name;
    brush->key.guid = EffectKey(keyNumber);
    brush->effectMode.value = 1;
    brush->patternLink.SetValueQuietly(kStarTileLink);
    return brush;
}

// Stars twinkling over the aurora, the tile at 60 % of its size.
std::unique_ptr<QN_ABObj_Constructor> TwinklingStars()
{
    auto stars = StarBrush(std::make_unique<QN_PatternBrush>(), u"Stars", 7);
    stars->size.SetValue(60);
    return stars;
}

// Glints on the water over the tiles: the star tile mirrored, turned and shifted, under the
// second class name.
std::unique_ptr<QN_ABObj_Constructor> WaterGlints()
{
    auto glints = StarBrush(std::make_unique<QN_PatternBrushC>(), u"Glints", 8);
    glints->mirrorHorizontally.value = 1;
    glints->angle.value = 30;
    glints->size.SetValue(140);
    glints->offsetX.SetValue(25);
    glints->offsetY.SetValue(10);
    return glints;
}

// A four-pointed star of the given radius at (cx, cy): its brightness at (x, y), 0 to 1.
float StarLight(float x, float y, float cx, float cy, float radius)
{
    const float dx = std::fabs(x - cx) / radius, dy = std::fabs(y - cy) / radius;
    const float core = std::exp(-(dx * dx + dy * dy) * 4.0f);
    const float rays = std::exp(-dx * 12.0f - dy) + std::exp(-dy * 12.0f - dx);
    return std::min(1.0f, core + 0.6f * rays);
}

// One frame of the star tile: pale gold, its alpha the stars' light. The bright star and the
// faint one change places from frame to frame.
Picture StarTileFrame(bool second)
{
    Picture picture{kStarTileWidth, kStarTileHeight, 4, {}};
    picture.pixels.reserve(size_t(kStarTileWidth) * kStarTileHeight * 4);
    const float bright = second ? 75.0f : 25.0f, faint = second ? 25.0f : 75.0f;
    for (uint32_t y = 0; y < kStarTileHeight; ++y)
    {
        for (uint32_t x = 0; x < kStarTileWidth; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float light = std::min(1.0f, StarLight(px, py, bright, 20.0f, 14.0f) +
                                                   StarLight(px, py, faint, 38.0f, 6.0f));
            picture.pixels.insert(picture.pixels.end(), {255, 240, 200, Channel(light)});
        }
    }
    return picture;
}
} // namespace

std::vector<PlacedObject> DemoImageEffectObjects(StoredResourceManager&)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kDunes, DuneRipples()});
    objects.push_back({kDuneHeat, HeatSway()});
    objects.push_back({kLighthouseMirror, MirroredBeam()});
    objects.push_back({kLighthouseRings, PulsingLight()});
    objects.push_back({kGlintingTiles, WaterGlints()});
    objects.push_back({kTilesUnderWater, PoolWater()});
    objects.push_back({kStarryNight, TwinklingStars()});
    objects.push_back({kAuroraGlow, ColouredGlow()});
    return objects;
}

void StoreEffectPictures(StoredResourceManager& resources)
{
    for (const bool second : {false, true})
        StoreBytes(resources, kStarTileLink, ResourceBlob(kStarTileLink.path),
                   PngWriter::Encode(StarTileFrame(second)));
    resources.StoreFrameDurations(kStarTileLink, {kStarFrameSeconds, kStarFrameSeconds});
    const FileLinkValue bump{kDemoModule, QN_WaterFX::kBuiltInBumpPictureId};
    StoreBytes(resources, bump, ResourceBlob(QN_WaterFX::kBuiltInBumpPictureId, kDemoModule),
               PngWriter::Encode(BuiltinPictures::WaterBump()));
}
