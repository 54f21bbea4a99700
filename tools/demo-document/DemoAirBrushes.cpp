#include "tools/demo-document/DemoAirBrushes.h"

#include "document/maths/Random.h"
#include "effects/airbrush/Aurora.h"
#include "effects/airbrush/Bling.h"
#include "effects/airbrush/CustomAirBrush.h"
#include "effects/airbrush/TwinklingStars.h"
#include "tools/picture-maker/AirBrushPictures.h"

#include <cmath>
#include <memory>

namespace
{
// The painting of the stars and sparkles draws from the shared generator: a seed of their own
// keeps the document the same on every build.
constexpr uint32_t kPaintingSeed = 37;
constexpr float kFullTurn = 6.2831855f;

template <class Brush>
std::unique_ptr<Brush> BrushThrough(const char16_t* name, int blendMode, unsigned int size)
{
    auto brush = std::make_unique<Brush>();
    brush->name = name;
    brush->effectLink.SetValueQuietly(kGeneratorBlendLink);
    brush->blendMode.value = blendMode;
    brush->size.value = size;
    return brush;
}

// A band of light along a gentle arc over the aurora's sky, added over the picture: its
// curtains swell, pulse and sway sideways.
std::unique_ptr<QN_ABObj_Constructor> AuroraCurtain(StoredResourceManager& stored)
{
    auto aurora =
        BrushThrough<QN_Aurora>(u"Aurora curtain", QN_TexParticleGenerator::kBlendSum, 36);
    aurora->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\curtain.png", {CurtainBand(32, 256)})};
    aurora->colour1.colour.value = 0x90FF50; // COLORREF: blue 90, green FF, red 50
    aurora->colour1.transparency.SetValue(45);
    aurora->height.value = 170;
    aurora->heightWaveSpeed.value = 30;
    aurora->heightAmplitude.SetValue(30);
    aurora->heightWavelength.SetValue(50);
    aurora->alphaWaveSpeed.value = 45;
    aurora->alphaAmplitude.SetValue(45);
    aurora->alphaWavelength.SetValue(35);
    aurora->swaySpeed.value = 20;
    aurora->swayAmplitude.SetValue(14);
    aurora->swayWavelength.SetValue(70);
    aurora->swayDirection.value = 0;
    // Every 16 pixels from x 40 to 600, the arc highest in the middle; the stroke parameter is
    // the way along it.
    for (int i = 0; i <= 35; ++i)
    {
        const float x = 40.0f + 16.0f * i;
        const float lift = std::sin(static_cast<float>(i) / 35.0f * 3.1415927f);
        aurora->AddPoint(D3DXVECTOR3(x, 150.0f - 50.0f * lift, 0), 1.0f, 0.9f,
                         0.05f * lift - 0.025f, 16.0f * i);
    }
    return aurora;
}

// Thirty four-pointed stars over the sky above the aurora, laid over the picture.
std::unique_ptr<QN_ABObj_Constructor> AuroraStars(StoredResourceManager& stored)
{
    auto stars = BrushThrough<QN_TwinklingStars>(u"Twinkling stars",
                                                 QN_TexParticleGenerator::kBlendNormal, 14);
    stars->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\four-point-star.png", {FourPointStar(32)})};
    stars->colour1.colour.value = 0xE0F8FF; // pale gold
    stars->twinkleSpeed.value = 50;
    for (int i = 0; i < 30; ++i)
    {
        const D3DXVECTOR3 at(QuorrixRandUnit() * 620.0f + 10.0f, QuorrixRandUnit() * 150.0f + 8.0f,
                             0);
        stars->AddPoint(at, QuorrixRandUnit() * 0.7f + 0.5f, 0.0f, 0.0f, 0.0f);
    }
    return stars;
}

// Flares spinning about the lighthouse's lamp, screened over the picture: a cross flare in
// white light and a halo in warm yellow.
std::unique_ptr<QN_ABObj_Constructor> LampBling(StoredResourceManager& stored)
{
    auto bling = BrushThrough<QN_Bling>(u"Lamp bling", QN_TexParticleGenerator::kBlendScreen, 48);
    bling->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\cross-flare.png", {CrossFlare(64)}),
        StorePicture(stored, u"C:\\Quorrix\\Demo\\halo.png", {Halo(64)})};
    bling->colour1.colour.value = 0x40D0FF; // the halo: warm yellow
    bling->colour2.colour.value = 0xFFFFFF; // the flare: white
    bling->cycleSpeed.value = 50;
    bling->riseTime.SetValue(60);
    bling->fallTime.SetValue(140);
    bling->spinSpeed.value = 15;
    bling->minimumSize.SetValue(20);
    const D3DXVECTOR3 lamp(200.0f, 180.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
    {
        const float angle = kFullTurn * i / 5.0f;
        const D3DXVECTOR3 at = lamp + D3DXVECTOR3(std::cos(angle), std::sin(angle), 0) * 26.0f;
        bling->AddPoint(at, 0.6f + 0.1f * i, 0.0f, i / 5.0f, 0.0f);
    }
    bling->AddPoint(lamp, 1.4f, 0.0f, 0.0f, 0.0f);
    return bling;
}

// Dabs of light painted over the tiles, brightening them by colour dodge; the dab's three
// frames make their edges waver.
std::unique_ptr<QN_ABObj_Constructor> LightDabs(StoredResourceManager& stored)
{
    auto dabs = BrushThrough<QN_CustomAirBrush>(u"Light dabs",
                                                QN_TexParticleGenerator::kBlendColorDodge, 56);
    dabs->image = StorePicture(stored, u"C:\\Quorrix\\Demo\\dab.png", DabFrames(64, 3), 0.2f);
    dabs->colour1.colour.value = 0x70A0C0; // COLORREF: a soft warm grey
    dabs->colour1.transparency.SetValue(30);
    dabs->animationSpeed.value = 100;
    for (const auto& at :
         {D3DXVECTOR3(90, 110, 0), D3DXVECTOR3(150, 90, 0), D3DXVECTOR3(300, 140, 0),
          D3DXVECTOR3(260, 300, 0), D3DXVECTOR3(120, 290, 0)})
        dabs->AddPoint(at, 0.0f, 0.0f, 0.0f, 0.0f);
    return dabs;
}
} // namespace

std::vector<PlacedObject> DemoAirBrushObjects(StoredResourceManager& stored)
{
    QuorrixSeedRandom(kPaintingSeed);
    std::vector<PlacedObject> objects;
    // The curtain is drawn over the stars behind it.
    objects.push_back({kAurora, AuroraCurtain(stored)});
    objects.push_back({kAurora, AuroraStars(stored)});
    objects.push_back({kLighthouse, LampBling(stored)});
    objects.push_back({kTileLights, LightDabs(stored)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoAirBrushEffects()
{
    static const std::vector<DemoEffectLink> effects = {{"generator_blend", kGeneratorBlendLink}};
    return effects;
}
