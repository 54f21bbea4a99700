/*
 * Fills two slides with particle systems laid out to the picture's size: five presets on one, rain
 * and a cone of rays on the other. A builder sets where its particles start, how they move and how
 * they look, and hands the finished system over to the slide's drawn list. The sprite pictures go
 * into the stored resources, and the systems name them by link. Positions are fractions of the
 * picture with y growing downwards, while an angle of 90 points up and 270 down. Rates do not
 * share one scale: 400 is 4 a second for the fog, but 200 is 40 a second for the fire.
 */
#include "tools/demo-document/DemoPresets.h"

#include "effects/presets/ParticlePresets.h"
#include "effects/rain/RainOnGlass.h"
#include "effects/rays/RayOfLight.h"
#include "tools/demo-document/DemoParticles.h"
#include "tools/picture-maker/PresetPictures.h"
#include "tools/picture-maker/RainAndRayPictures.h"

#include <memory>
#include <utility>

namespace
{
// The picture over what lies below by its own alpha, in the tint.
void LookOfPicture(ParticleRenderBlock& look, const FileLinkValue& picture, unsigned int size,
                   COLORREF tint)
{
    LookOfDots(look, picture, size, tint);
    // Set after LookOfDots, so that this mode stands whatever that call chose. Bokeh, fire, beams
    // and rays call LookOfDots directly and keep its own mode.
    look.blendMode.value = ParticleLook::kBlendNormal;
}

std::unique_ptr<QN_PtclFog> Fog(uint32_t width, uint32_t height, StoredResourceManager& stored)
{
    auto fog = std::make_unique<QN_PtclFog>();
    fog->name = u"Fog";
    fog->fogValue.value = 1;
    // On an 800 by 600 picture this is 720 by 120 around (400, 480), so the fog starts between y
    // 420 and 540.
    fog->area.area.SetCentred(width * 0.9f, height * 0.2f,
                              D3DXVECTOR3(width * 0.5f, height * 0.8f, 0.0f));
    fog->emission.rate.SetValue(400); // 4 a second
    fog->lifetime.SetValue(900);
    fog->velocity.value = 0;
    fog->velocity.spread.value = 180;
    fog->startSpeed.SetValue(1500); // 15 units a second
    fog->renderBlock.spinSpeed.SetValue(200);
    fog->renderBlock.orientation.value = ParticleLook::kOrientBySpin;
    LookOfPicture(fog->renderBlock,
                  StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\fog.png", FogCloud(64)), 160,
                  0xE0E0E0);
    fog->renderBlock.opacityFadeIn.SetValue(30);
    fog->renderBlock.opacityFadeOutStart.SetValue(60);
    return fog;
}

std::unique_ptr<QN_BokehLights> Bokeh(uint32_t width, uint32_t height,
                                      StoredResourceManager& stored)
{
    auto bokeh = std::make_unique<QN_BokehLights>();
    bokeh->name = u"Bokeh";
    bokeh->bokehValue.value = 2;
    // On an 800 by 600 picture this is 640 by 360 around (400, 270), so the lights start between y
    // 90 and 450, mostly above the fog's band.
    bokeh->area.area.SetCentred(width * 0.8f, height * 0.6f,
                                D3DXVECTOR3(width * 0.5f, height * 0.45f, 0.0f));
    bokeh->emission.rate.SetValue(30); // 6 a second
    bokeh->lifetime.SetValue(400);
    bokeh->velocity.value = 90; // up the screen
    bokeh->velocity.spread.value = 60;
    bokeh->startSpeed.SetValue(12);
    // A COLORREF keeps red in its lowest byte, so 0x80D0FF is red 255, green 208, blue 128: a warm
    // light, not a blue one. The other tints here read the same way.
    LookOfDots(bokeh->renderBlock,
               StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\bokeh.png", BokehRing(64)), 48,
               0x80D0FF);
    bokeh->renderBlock.opacityFadeIn.SetValue(30);
    bokeh->renderBlock.opacityFadeOutStart.SetValue(60);
    return bokeh;
}

std::unique_ptr<QN_PtclFire> Fire(uint32_t width, uint32_t height, StoredResourceManager& stored)
{
    auto fire = std::make_unique<QN_PtclFire>();
    fire->name = u"Fire";
    fire->firstValue.value = 3;
    // Near the bottom left: (160, 552) on an 800 by 600 picture, which leaves the flames room to
    // rise.
    fire->source.point.value = D3DXVECTOR3(width * 0.2f, height * 0.92f, 0.0f);
    fire->emission.rate.SetValue(200); // 40 a second
    fire->startSpeed.SetValue(10);     // 40 units a second
    fire->range.value = 60;
    fire->direction.SetValue(90);
    fire->direction.spread.value = 30;
    fire->gravity.SetValue(8); // speeding up along the flames
    fire->scatter.value = 20;
    LookOfDots(fire->renderBlock,
               StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\flame.png", Flame(32, 64)), 40,
               0x60C0FF);
    fire->renderBlock.opacityFadeOutStart.SetValue(50);
    return fire;
}

// Takes the link of a picture already stored, not the resources, so the caller must store the drop
// first.
std::unique_ptr<QN_WaterJet> WaterJet(uint32_t width, uint32_t height, const FileLinkValue& drop)
{
    auto jet = std::make_unique<QN_WaterJet>();
    jet->name = u"Water jet";
    jet->source.point.value = D3DXVECTOR3(width * 0.8f, height * 0.95f, 0.0f);
    jet->emission.rate.SetValue(250); // 50 a second
    jet->startSpeed.SetValue(70);     // 280 units a second
    jet->range.value = 500;
    // Ten degrees off straight up, so the jet leans a little to one side.
    jet->direction.SetValue(100);
    jet->direction.spread.value = 8;
    jet->gravity.SetValue(40);
    LookOfPicture(jet->renderBlock, drop, 10, 0xFFE0C0);
    return jet;
}

std::unique_ptr<QN_LightBeams> Beams(uint32_t width, StoredResourceManager& stored)
{
    auto beams = std::make_unique<QN_LightBeams>();
    beams->name = u"Light beams";
    // On the top edge at the middle of the picture, so the beams enter from its border.
    beams->source.point.value = D3DXVECTOR3(width * 0.5f, 0.0f, 0.0f);
    beams->emission.rate.SetValue(20); // 4 a second
    beams->startSpeed.SetValue(20);    // 80 units a second
    beams->range.value = 400;
    beams->direction.SetValue(270); // down the screen
    beams->direction.spread.value = 50;
    beams->renderBlock.orientation.value = ParticleLook::kOrientToVelocity;
    LookOfDots(beams->renderBlock,
               StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\beam.png", Beam(32, 128)), 90,
               0x80F0FF);
    beams->renderBlock.opacityFadeIn.SetValue(30);
    beams->renderBlock.opacityFadeOutStart.SetValue(50);
    return beams;
}
} // namespace

// The unnamed parameter is the header's dotSide; the sprites here have fixed sizes and do not need
// it.
void AddPresets(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t,
                StoredResourceManager& stored)
{
    const FileLinkValue drop =
        StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\drop.png", Droplet(16, 24));
    // A slide draws its list from the last to the first, so the fog, added last, lies at the back
    // and the beams come over everything else here. Changing the order of these calls changes what
    // covers what.
    slide.DrawnList().push_back(Beams(width, stored));
    slide.DrawnList().push_back(WaterJet(width, height, drop));
    slide.DrawnList().push_back(Fire(width, height, stored));
    slide.DrawnList().push_back(Bokeh(width, height, stored));
    slide.DrawnList().push_back(Fog(width, height, stored));
}

// Rain and rays share one slide. The rain is added first and so is drawn last, over the light
// cone. As in AddPresets, the dot side is not used.
void AddRainAndRays(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t,
                    StoredResourceManager& stored)
{
    auto rain = std::make_unique<QN_RainOnGlass>();
    rain->name = u"Rain on glass";
    // The area is centred on the picture at its full size, so drops can start anywhere on the
    // pane, not just along the top.
    rain->emitter.area.SetCentred(static_cast<float>(width), static_cast<float>(height),
                                  D3DXVECTOR3(width * 0.5f, height * 0.5f, 0.0f));
    rain->emission.rate.SetValue(60); // 12 a second
    rain->fallSpeed.SetValue(60);
    rain->fallDirection.SetValue(270); // down the pane
    rain->renderBlock.angleSpread.value = 20;
    LookOfPicture(rain->renderBlock,
                  StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\drops.png", DropAtlas(32)), 24,
                  0xFFFFFF);
    // The list takes ownership and leaves the local pointer null, so every setting has to be made
    // before this line.
    slide.DrawnList().push_back(std::move(rain));

    auto rays = std::make_unique<QN_RayOfLight>();
    rays->name = u"Light cone";
    // Called before the settings below, so that any of them it also touches ends with the value
    // given here.
    rays->SetDefaultCone(static_cast<float>(width), static_cast<float>(height));
    rays->rayCount.value = 10;
    rays->lifetime.value.SetValue(60); // 6 s
    rays->lifetime.jitter.SetValue(50);
    rays->width.value.SetValue(50);
    rays->width.jitter.SetValue(60);
    rays->drift.value.SetValue(100); // a fiftieth of the area a second
    rays->drift.jitter.SetValue(50);
    rays->spread.SetValue(40); // three times as wide at the far end
    rays->fadeInLength.SetValue(20);
    rays->fadeOutLength.SetValue(40);
    rays->sideFade.SetValue(30);
    rays->rayValue.value = 1;
    // The size is 0, unlike the other looks: the width of a ray is set through its width value and
    // jitter above.
    LookOfDots(rays->renderBlock,
               StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\light_ray.png", RayStrip(32, 32)), 0,
               0x90E0FF);
    rays->renderBlock.colour.transparency.SetValue(40);
    slide.DrawnList().push_back(std::move(rays));
}
