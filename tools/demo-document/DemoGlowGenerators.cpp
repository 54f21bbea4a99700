#include "tools/demo-document/DemoGlowGenerators.h"

#include "effects/generators/FallingStars.h"
#include "effects/generators/Fireworks.h"
#include "effects/generators/Lightning.h"
#include "effects/generators/Smoke.h"
#include "tools/picture-maker/GlowPictures.h"

#include <memory>
#include <utility>

namespace
{
const FileLinkValue kGlowMaskLink = {u"C:\\Quorrix\\Demo\\glow_mask.fxo", kPictureStamp};
const FileLinkValue kSmokeLink = {u"C:\\Quorrix\\Demo\\smoke.fxo", kPictureStamp};
// A generator's clock at raw 50 runs at the effect's own time.
constexpr unsigned int kRealTime = 50;

QN_HLSLEffectFile LinkOf(const FileLinkValue& link)
{
    return QN_HLSLEffectFile(link);
}

// Shooting stars across the upper half of the aurora's night (640 x 360), down and to the left.
std::unique_ptr<QN_FallingStars> ShootingStars(StoredResourceManager& stored)
{
    auto stars = std::make_unique<QN_FallingStars>();
    stars->name = u"Shooting stars";
    stars->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\star_core.png", {FourPointedStar(64)}),
        StorePicture(stored, u"C:\\Quorrix\\Demo\\trail_core.png", {SparkDisc(16)}),
        StorePicture(stored, u"C:\\Quorrix\\Demo\\star_glow.png", {SoftGlow(64)}),
        StorePicture(stored, u"C:\\Quorrix\\Demo\\trail_glow.png", {SoftGlow(32)})};
    stars->effectLink = LinkOf(kGlowMaskLink);
    stars->region.SetCentred(560, 150, D3DXVECTOR3(320, 90, 0));
    stars->starSpeed.value = 40;  // 320 units a second
    stars->starRate.value = 60;   // 1.2 a second
    stars->direction.value = 200; // down and to the left
    stars->starSize.value = 22;
    stars->glowSize.value = 50; // three times the core
    stars->shownTime.value = 50;
    stars->fadeInTime.value = 20;
    stars->fadeOutTime.value = 40;
    stars->trailFlag.value = 1;
    stars->lifetime.value = 40; // 0.4 s
    stars->rate.value = 15;     // 30 sparks a second behind each star
    stars->size.value = 40;     // 40 % of a star
    stars->speed.value = 20;
    stars->colour1.colour.value = RGB(255, 255, 255);
    stars->colour2.colour.value = RGB(110, 150, 255);
    stars->colour2.transparency.value = 30;
    return stars;
}

// Bursts over the aurora's right half, one at each appearance of a random time line.
std::unique_ptr<QN_FireworkSimple> Fireworks(StoredResourceManager& stored)
{
    auto fireworks = std::make_unique<QN_FireworkSimple>();
    fireworks->name = u"Fireworks";
    fireworks->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\firework_spark.png", {SparkDisc(32)})};
    fireworks->effectLink = LinkOf(kGlowMaskLink);
    fireworks->position.value = D3DXVECTOR3(470, 120, 0);
    fireworks->burstCount.value = 48;
    fireworks->sparkSize.value = 7;
    fireworks->burstSpeed.value = 22; // 88 units a second
    fireworks->glowSize.value = 75;   // four times the core
    fireworks->originSpeed.value = kRealTime;
    fireworks->trailFlag.value = 1;
    fireworks->lifetime.value = 45; // 0.45 s
    fireworks->rate.value = 4;      // 9 sparks a second behind each
    fireworks->size.value = 5;      // growing by half
    fireworks->speed.value = 12;
    fireworks->colour1.colour.value = RGB(255, 235, 170);
    fireworks->colour2.colour.value = RGB(255, 110, 40);
    fireworks->colour2.transparency.value = 40;
    ShowAtRandom(*fireworks, 80, 200, 160, 10, 80);
    return fireworks;
}

// A bolt striking from the sky beside the lighthouse (400 x 600), a new shape each flash.
std::unique_ptr<QN_LightningGN> Lightning(StoredResourceManager& stored)
{
    auto bolt = std::make_unique<QN_LightningGN>();
    bolt->name = u"Lightning";
    bolt->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\bolt.png", {BoltStrip(64, 32)})};
    bolt->effectLink = LinkOf(kGlowMaskLink);
    bolt->start.value = D3DXVECTOR3(330, 10, 0);
    bolt->end.value = D3DXVECTOR3(280, 420, 0);
    bolt->coreWidth.value = 5;
    bolt->glowWidth.value = 26;
    bolt->passes.value = 6;
    bolt->jitter.value = 45;       // 0.18 of a segment
    bolt->seed.value = 2024;
    bolt->branchLength.value = 45; // 45 % of the way on
    bolt->branchAngle.value = 35;  // 31.5 degrees
    bolt->taper.value = 70;
    bolt->firstLevelBranches.value = 4;
    bolt->secondLevelBranches.value = 3;
    bolt->thirdLevelBranches.value = 2;
    bolt->flicker.value = 35;
    bolt->newShapeEachFlash.value = 1;
    bolt->colour1.colour.value = RGB(255, 255, 255);
    bolt->colour2.colour.value = RGB(140, 160, 255);
    bolt->colour2.transparency.value = 20;
    ShowAtRandom(*bolt, 150, 350, 40, 8, 30);
    return bolt;
}

// Smoke rising from the top of the lantern on the tiles (400 x 400), drifting a little right.
std::unique_ptr<QN_Smoke> LanternSmoke(StoredResourceManager& stored)
{
    auto smoke = std::make_unique<QN_Smoke>();
    smoke->name = u"Lantern smoke";
    smoke->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\smoke.png", {SmokePuff(64)})};
    smoke->effectLink = LinkOf(kSmokeLink);
    smoke->position.value = D3DXVECTOR3(200, 70, 0);
    smoke->life.value = 70; // 2.8 s
    smoke->count.value = 7;
    smoke->spriteSize.value = 44;
    smoke->direction.value = 90; // upwards
    smoke->direction.spread.value = 12;
    smoke->originSpeed.value = kRealTime;
    smoke->wind.value = 56; // 12 units a second squared to the right
    smoke->colour1.colour.value = RGB(215, 215, 220);
    smoke->colour1.transparency.value = 45;
    return smoke;
}
} // namespace

std::vector<PlacedObject> DemoGlowGeneratorObjects(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kShootingStars, ShootingStars(stored)});
    objects.push_back({kAuroraFireworks, Fireworks(stored)});
    objects.push_back({kLighthouseStorm, Lightning(stored)});
    objects.push_back({kTiles, LanternSmoke(stored)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoGlowGeneratorEffects()
{
    static const std::vector<DemoEffectLink> effects = {
        {"glow_mask", kGlowMaskLink},
        {"smoke", kSmokeLink},
    };
    return effects;
}
