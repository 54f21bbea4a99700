/*
 * Builds three sprite animations, stores their pictures and appends them to a slide's drawn list
 * as lantern, fireflies and fish. Positions are fractions of the square's side, so the scene keeps
 * its proportions at any size, while the sprites' own resolution is set separately. The effect
 * list names the effect that has to be supplied with them.
 */
#include "tools/demo-document/DemoAnimations.h"

#include "particles/animations/BrownAnimation.h"
#include "particles/animations/PathAnimation.h"
#include "particles/animations/StaticAnimation.h"
#include "tools/picture-maker/SpritePictures.h"

#include <memory>
#include <utility>

void AddSpriteAnimations(QN_SlideContainer& slide, float side, uint32_t pictureSide,
                         StoredResourceManager& resources)
{
    auto lantern = std::make_unique<QN_StaticAnimation>();
    lantern->name = u"Lantern";
    lantern->imageLinks = {StorePicture(resources, u"C:\\Quorrix\\Demo\\lantern.png",
                                        LanternFrames(pictureSide, 6), 0.12f)};
    lantern->rectangle.SetCentred(side * 0.3f, side * 0.3f, D3DXVECTOR3(side / 2, side * 0.3f, 0));
    lantern->animationSpeed.value = 100;
    // Ownership passes to the slide and the local pointer is empty afterwards, so the settings
    // have to be made before this line.
    slide.DrawnList().push_back(std::move(lantern));

    auto fireflies = std::make_unique<QN_BrownAnimation>();
    fireflies->name = u"Fireflies";
    fireflies->imageLinks = {
        StorePicture(resources, u"C:\\Quorrix\\Demo\\firefly.png", {Firefly(pictureSide / 2)})};
    fireflies->region.SetCentred(side, side, D3DXVECTOR3(side / 2, side / 2, 0));
    fireflies->count.value = 12;
    fireflies->pictureScale.value = 80;
    fireflies->motionScale.value = 20;
    fireflies->changePeriod.value = 10;
    fireflies->steerTime.value = 25;
    slide.DrawnList().push_back(std::move(fireflies));

    auto fish = std::make_unique<QN_PathAnimtion>();
    fish->name = u"Fish";
    fish->imageLinks = {StorePicture(resources, u"C:\\Quorrix\\Demo\\fish.png",
                                     {Fish(pictureSide, pictureSide / 2)})};
    // Three points from left to right, dipping in the middle: for a side of 100 they are (15, 80),
    // (50, 86) and (85, 78).
    for (const auto& point :
         {D3DXVECTOR3(side * 0.15f, side * 0.8f, 0), D3DXVECTOR3(side * 0.5f, side * 0.86f, 0),
          D3DXVECTOR3(side * 0.85f, side * 0.78f, 0)})
        fish->path.AddPoint(DX_SmartPnt(point), nullptr);
    fish->pathSpeed.value = 20;
    fish->pictureScale.value = 100;
    fish->orientation.value = QN_PathAnimtion::kMirroredUnlessGoingRight;
    slide.DrawnList().push_back(std::move(fish));
}

const std::vector<DemoEffectLink>& DemoAnimationEffects()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<DemoEffectLink> effects = {
        {"static_animation", {kDemoModule, QN_StaticAnimation::kDefaultEffectId}},
    };
    return effects;
}
