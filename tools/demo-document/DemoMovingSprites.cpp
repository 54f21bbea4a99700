#include "tools/demo-document/DemoMovingSprites.h"

#include "effects/sprites/FogAndFlashes.h"
#include "effects/sprites/LightShafts.h"
#include "effects/sprites/Wanderers.h"
#include "tools/picture-maker/GlowPictures.h"
#include "tools/picture-maker/MovingSpritePictures.h"
#include "tools/picture-maker/SpritePictures.h"

#include <cmath>

namespace
{
// Additive blending: rays, glints and flashes light what lies under them.
constexpr int kAdditive = 1;

// A small school of fish in the reef's open water, above the weed.
std::unique_ptr<QN_ABObj_Constructor> ReefFish(StoredResourceManager& stored)
{
    auto fish = std::make_unique<QN_FishConstructor>();
    fish->name = u"Reef fish";
    fish->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\reef_fish.png", {Fish(128, 64)});
    fish->count.value = 5;
    fish->size.value = 56;
    fish->scaleMinimum = 0.7f;
    fish->scaleMaximum = 1.2f;
    fish->colour.value = 0x00FFFFFF;
    fish->limits = {50.0f, 18.0f};
    fish->top = 0.15f;
    fish->bottom = 0.72f;
    return fish;
}

// Shafts of light falling through the reef's water, leaning as its painted rays do.
std::unique_ptr<QN_ABObj_Constructor> ReefRays(StoredResourceManager& stored)
{
    auto rays = std::make_unique<QN_GodRayConstructor>();
    rays->name = u"God rays";
    rays->mainImage =
        StorePicture(stored, u"C:\\Quorrix\\Demo\\ray_shaft.png", {RayShaft(32, 256)});
    // Each ray spans the picture's height: three narrow ones keep the slide's fill low.
    rays->count.value = 3;
    rays->size.value = 48;
    rays->angle.value = 80;
    rays->blendMode.value = kAdditive;
    rays->colour.value = 0x00F0F8E0;
    rays->transparency.SetValue(50);
    rays->alphaRate = 0.25f;
    rays->alphaMaximum = 0.8f;
    rays->left = 0.1f;
    rays->right = 0.9f;
    return rays;
}

// A few birds high over the dunes, never slowing to a hover.
std::unique_ptr<QN_ABObj_Constructor> DuneBirds(StoredResourceManager& stored)
{
    auto birds = std::make_unique<QN_BirdConstructor>();
    birds->name = u"Birds";
    birds->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\bird.png", {Bird(128, 64)});
    birds->count.value = 4;
    birds->size.value = 40;
    birds->scaleMinimum = 0.7f;
    birds->scaleMaximum = 1.1f;
    birds->colour.value = 0x00FFFFFF;
    birds->limits = {70.0f, 15.0f};
    birds->top = 0.05f;
    birds->bottom = 0.4f;
    return birds;
}

// Glints twinkling on the pool's water.
std::unique_ptr<QN_ABObj_Constructor> PoolGlints(StoredResourceManager& stored)
{
    auto glints = std::make_unique<QN_SparkleConstructor>();
    glints->name = u"Pool glints";
    glints->mainImage =
        StorePicture(stored, u"C:\\Quorrix\\Demo\\glint.png", {FourPointedStar(64)});
    glints->count.value = 14;
    glints->size.value = 28;
    glints->blendMode.value = kAdditive;
    glints->colour.value = 0x00FFFFFF;
    glints->alphaRate = 0.9f;
    return glints;
}

// A ghost wandering over the moor, now and then vanishing and coming back elsewhere.
std::unique_ptr<QN_ABObj_Constructor> MoorGhost(StoredResourceManager& stored)
{
    auto ghost = std::make_unique<QN_GhostConstructor>();
    ghost->name = u"Ghost";
    ghost->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\ghost.png", {Ghost(128, 96)});
    ghost->count.value = 1;
    ghost->size.value = 120;
    ghost->colour.value = 0x00FFF4E8;
    ghost->limits = {30.0f, 10.0f};
    ghost->top = 0.35f;
    ghost->bottom = 0.9f;
    ShowAtRandom(*ghost, 100, 250, 400, 120, 120);
    return ghost;
}

// Banks of fog drifting low over the moor, turning slowly.
std::unique_ptr<QN_ABObj_Constructor> MoorFog(StoredResourceManager& stored)
{
    auto fog = std::make_unique<QN_FogConstructor>();
    fog->name = u"Fog";
    fog->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\fog_puff.png", {SmokePuff(128)});
    fog->count.value = 6;
    fog->size.value = 300;
    fog->scaleMinimum = 0.8f;
    fog->scaleMaximum = 1.3f;
    fog->colour.value = 0x00D8D0C8;
    fog->alphaRate = 0.08f;
    fog->limits = {12.0f, 4.0f};
    fog->top = 0.5f;
    fog->bottom = 0.95f;
    return fog;
}

// Lightning flashing now and then in the sky over the moor.
std::unique_ptr<QN_ABObj_Constructor> MoorFlashes(StoredResourceManager& stored)
{
    auto flashes = std::make_unique<QN_LightingConstructor>();
    flashes->name = u"Flashes";
    flashes->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\flash.png", {Flash(128)});
    flashes->count.value = 2;
    flashes->size.value = 260;
    flashes->colour.value = 0x00FFECE0;
    flashes->minimumPause.value = 80;
    flashes->maximumPause.value = 300;
    flashes->bottom = 0.6f;
    return flashes;
}
} // namespace

void DemoShades::Moor(float u, float v, uint8_t* rgb)
{
    const float hills = 0.62f + 0.06f * std::sin(u * 5.0f + 1.0f) + 0.03f * std::sin(u * 13.0f);
    if (v > hills)
    {
        rgb[0] = Channel(0.02f + 0.02f * u);
        rgb[1] = Channel(0.03f + 0.02f * (1.0f - v));
        rgb[2] = Channel(0.03f);
        return;
    }
    const float moon = std::exp(-(std::pow(u - 0.78f, 2.0f) + std::pow(v - 0.18f, 2.0f)) * 60.0f);
    rgb[0] = Channel(0.02f + 0.04f * v + 0.25f * moon);
    rgb[1] = Channel(0.03f + 0.05f * v + 0.25f * moon);
    rgb[2] = Channel(0.08f + 0.1f * v + 0.28f * moon);
}

std::vector<PlacedObject> DemoMovingSprites(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kReef, ReefFish(stored)});
    objects.push_back({kReef, ReefRays(stored)});
    objects.push_back({kDunes, DuneBirds(stored)});
    objects.push_back({kPool, PoolGlints(stored)});
    objects.push_back({kMoor, MoorFlashes(stored)});
    objects.push_back({kMoor, MoorGhost(stored)});
    objects.push_back({kMoor, MoorFog(stored)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoMovingSpriteEffects()
{
    static const std::vector<DemoEffectLink> none;
    return none;
}
