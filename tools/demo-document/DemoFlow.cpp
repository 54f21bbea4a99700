#include "tools/demo-document/DemoFlow.h"

#include "effects/sprites/Flow.h"
#include "tools/picture-maker/FlowPictures.h"

namespace
{
constexpr unsigned int kFallingDirection = 270;

// Flakes falling slowly with a wide wobble. Leaving by the bottom a flake fades out, waits up
// to a second and a half and comes back at the top; a flake blown out at a side comes back at
// the other side.
std::unique_ptr<QN_ABObj_Constructor> Snowfall(StoredResourceManager& stored)
{
    auto snow = std::make_unique<QN_FlowConstructor>();
    snow->name = u"Snow";
    snow->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\flake.png", {SoftFlake(32)});
    snow->count.value = 140;
    snow->size.value = 16;
    snow->scaleMinimum = 0.5f;
    snow->scaleMaximum = 1.3f;
    snow->colour.value = 0x00FFFFFF;
    snow->transparency.SetValue(10);
    snow->speed = 60.0f;
    snow->direction.value = kFallingDirection;
    // 8 x 3 = 24 pixels a second sideways at full wobble; a new wobble every two seconds or so.
    snow->wobbleAmplitude.value = 8;
    snow->wobbleRate.value = 2;
    for (int edge = 0; edge < 4; ++edge)
    {
        QN_BoundControl& control = snow->Edges()[edge];
        control.mode.value = QN_BoundControl::kRespawn;
        control.fadeOutTime.value = 300;
        control.fadeInTime.value = 800;
        control.minimumDelay.value = 0;
        control.maximumDelay.value = 1500;
    }
    return snow;
}

// Streaks falling fast over the slide's right part, their alpha pulsing quickly so that a
// streak that has fallen out is soon made again.
std::unique_ptr<QN_ABObj_Constructor> Rain(StoredResourceManager& stored)
{
    auto rain = std::make_unique<QN_RainConstructor>();
    rain->name = u"Rain";
    rain->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\streak.png", {RainStreak(8, 64)});
    rain->count.value = 90;
    rain->size.value = 40;
    rain->colour.value = 0x00FFE0C0;
    rain->transparency.SetValue(30);
    rain->alphaRate = 1.6f;
    rain->alphaMinimum = 0.1f;
    rain->alphaMaximum = 0.8f;
    rain->left = 0.6f;
    return rain;
}
} // namespace

std::vector<PlacedObject> DemoFlowObjects(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kSnow, Snowfall(stored)});
    objects.push_back({kSnow, Rain(stored)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoFlowEffects()
{
    static const std::vector<DemoEffectLink> none;
    return none;
}
