#include "tools/demo-document/DemoParticles.h"

#include "document/timelines/RandomTimeLine.h"
#include "particles/systems/BrownAnimation.h"
#include "particles/systems/Bursts.h"
#include "particles/systems/Firefly.h"
#include "particles/systems/PathSprites.h"
#include "particles/systems/PathSystems.h"
#include "particles/systems/SingleSprites.h"
#include "particles/systems/Splashes.h"
#include "particles/systems/Starfield.h"
#include "particles/systems/Vortex.h"
#include "tools/demo-document/DemoPicturesAndSound.h"
#include "tools/demo-document/DemoPresets.h"
#include "tools/picture-maker/SpritePictures.h"

#include <initializer_list>
#include <memory>
#include <utility>

// The picture drawn through the particle effect, added to what lies below (an RGB picture needs
// no alpha), in the tint.
void LookOfDots(ParticleRenderBlock& look, const FileLinkValue& dot, unsigned int size,
                COLORREF tint)
{
    look.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(dot)));
    look.effectLink = QN_HLSLEffectFile(kParticleEffectId, kDemoModule);
    look.particleSize.value = size;
    look.colour.colour.value = tint;
    look.blendMode.value = ParticleLook::kBlendSum;
}

// Shown for a few seconds at a time with pauses between, so that what it emits starts anew at
// each appearance.
void UseRandomTimeLine(QN_ABObj_Constructor& object)
{
    object.timing.SetValue(QVI_SmartTiming::kRandom);
    auto* line = static_cast<QVI_RandomTimeLine*>(object.timing.Current());
    line->hiddenRange.minimum.value = 80;
    line->hiddenRange.maximum.value = 150;
    line->shownRange.minimum.value = 250;
    line->shownRange.maximum.value = 350;
    line->fadeIn.SetValue(40);
    line->fadeOut.SetValue(100);
}

namespace
{
// The particles' soft dot of the given side, stored once under its link.
FileLinkValue StoreSoftDot(StoredResourceManager& resources, uint32_t dotSide)
{
    return StoreSpritePicture(resources, u"C:\\Quorrix\\Demo\\soft-dot.png", SoftDot(dotSide));
}

// The spline through the points, given as fractions of the picture.
void AddSplinePoints(SplinePath& spline, std::initializer_list<std::pair<float, float>> points,
                     uint32_t width, uint32_t height)
{
    for (const auto& [u, v] : points)
        spline.AddPoint(DX_SmartPnt(D3DXVECTOR3(u * width, v * height, 0.0f)), nullptr);
}

// A warm stream swaying along an S over the picture, fading its sway in and out at the ends.
std::unique_ptr<QVI_ParticlePath> PathStream(const FileLinkValue& dot, uint32_t width,
                                             uint32_t height)
{
    auto path = std::make_unique<QVI_ParticlePath>();
    path->name = u"Stream";
    AddSplinePoints(path->spline, {{0.1f, 0.8f}, {0.35f, 0.2f}, {0.65f, 0.8f}, {0.9f, 0.2f}}, width,
                    height);
    path->travelSpeed.value = 100;
    path->speedJitter.value = 40;
    path->pathWidth.value = 40;
    path->waveKind.value = QVI_ParticlePath::kSineWave;
    path->waveFrequency.value = 100;
    path->waveInEnd.value = 20;
    path->waveOutStart.value = 80;
    LookOfDots(path->renderBlock, dot, 16, 0x40A0FF);
    return path;
}

// Dots dropped along a wave across the picture once a cycle of a random time line, drifting off
// and fading.
std::unique_ptr<QVI_ParticleTrace> WaveTrace(const FileLinkValue& dot, uint32_t width,
                                             uint32_t height)
{
    auto trace = std::make_unique<QVI_ParticleTrace>();
    trace->name = u"Trace";
    AddSplinePoints(trace->spline, {{0.1f, 0.5f}, {0.5f, 0.35f}, {0.9f, 0.5f}}, width, height);
    trace->traceCount.value = 20;
    trace->particleLifetime.value = 150;
    trace->scatterRadius.value = 6;
    trace->particleSpeed.value = 30;
    // A continuous line has no cycle: the trace needs a line that comes and goes.
    auto line = std::make_unique<QVI_RandomTimeLine>();
    line->shownRange.minimum.value = line->shownRange.maximum.value = 400;
    line->hiddenRange.minimum.value = line->hiddenRange.maximum.value = 50;
    line->fadeIn.value = line->fadeOut.value = 20;
    trace->timing.SetValue(QVI_SmartTiming::kRandom);
    trace->timing.SetTimeLine(std::move(line));
    ParticleRenderBlock& look = trace->renderBlock;
    LookOfDots(look, dot, 20, 0xFFFFFF);
    look.opacityFadeOutStart.value = 30;
    return trace;
}

// Thirty dots wandering about the middle of the picture.
std::unique_ptr<QVI_BrownAnimation> Wanderers(const FileLinkValue& dot, uint32_t width,
                                              uint32_t height)
{
    auto wanderers = std::make_unique<QVI_BrownAnimation>();
    wanderers->name = u"Wanderers";
    wanderers->population.value = 30;
    wanderers->walkSpeed.value = 25;
    wanderers->turnRate.value = 25;
    // Longer than the longest step, so every turn is felt.
    wanderers->turnTime.value = 25;
    wanderers->box.area.SetCentred(width * 0.6f, height * 0.5f,
                                   D3DXVECTOR3(width / 2.0f, height / 2.0f, 0.0f));
    LookOfDots(wanderers->renderBlock, dot, 80, 0x60FF60);
    return wanderers;
}

// Twelve pale fireflies wandering over the whole picture, each shedding short-lived sparks that
// drift outward, shrink and fade.
std::unique_ptr<QVI_Firefly> Fireflies(const FileLinkValue& dot, uint32_t width, uint32_t height)
{
    auto fireflies = std::make_unique<QVI_Firefly>();
    fireflies->name = u"Fireflies";
    fireflies->population.value = 12;
    fireflies->walkSpeed.value = 20;
    fireflies->turnRate.value = 30;
    fireflies->turnTime.value = 25;
    fireflies->box.area.SetCentred(width * 0.8f, height * 0.7f,
                                   D3DXVECTOR3(width / 2.0f, height / 2.0f, 0.0f));
    LookOfDots(fireflies->renderBlock, dot, 28, 0x80FFFF);
    QVI_ParticleTracer& trails = fireflies->tracer;
    trails.emission.rate.value = 60;
    trails.trailLifetime.value = 80;
    trails.circleScale.value = 60;
    trails.spread.value = 70;
    ParticleRenderBlock& look = trails.renderBlock;
    LookOfDots(look, dot, 12, 0x40C0FF);
    look.sizeFadeOutStart.value = 50;
    look.opacityFadeOutStart.value = 30;
    return fireflies;
}

// The systems that follow splines and wander, over the slide's picture.
void AddPathSystems(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                    StoredResourceManager& resources)
{
    const FileLinkValue dot = StoreSoftDot(resources, dotSide);
    slide.DrawnList().push_back(PathStream(dot, width, height));
    slide.DrawnList().push_back(WaveTrace(dot, width, height));
    slide.DrawnList().push_back(Wanderers(dot, width, height));
    slide.DrawnList().push_back(Fireflies(dot, width, height));
}

// A flight through space over the slide's picture: stars born all over it stream from its
// middle, the field turning slowly, each star the soft dot added to what lies below.
void AddStarfield(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                  StoredResourceManager& stored)
{
    const FileLinkValue dot = StoreSoftDot(stored, dotSide);
    auto field = std::make_unique<QVI_ThroughSpaceCtrl>();
    field->name = u"Starfield";
    const D3DXVECTOR3 middle(width / 2.0f, height / 2.0f, 0.0f);
    field->emitter.area.SetCentred(static_cast<float>(width), static_cast<float>(height), middle);
    field->centre.value = middle;
    field->emitter.rate.value = 400;
    field->flightSpeed.value = 100;
    field->rotationSpeed.value = 10;
    LookOfDots(field->renderBlock, dot, 12, 0xFFFFFF);
    slide.DrawnList().push_back(std::move(field));
}

// Sparks burst high over the slide at each appearance of their time line and fall back; below
// them a fountain rises.
void AddFireworks(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                  StoredResourceManager& stored)
{
    const FileLinkValue dot = StoreSoftDot(stored, dotSide);
    auto burst = std::make_unique<QVI_BurstPtclSys>();
    burst->name = u"Burst";
    burst->source.point.value = D3DXVECTOR3(width * 0.5f, height * 0.3f, 0.0f);
    burst->total.value = 150;
    burst->startSpeed.SetValue(20); // 80 units a second
    burst->range.value = 300;       // for 3.75 s
    burst->direction.spread.value = 360;
    burst->gravity.SetValue(10);
    LookOfDots(burst->renderBlock, dot, 10, 0x40C0FF);
    burst->renderBlock.opacityFadeOutStart.SetValue(60);
    UseRandomTimeLine(*burst);
    slide.DrawnList().push_back(std::move(burst));

    auto fountain = std::make_unique<QVI_FontainPtclSys>();
    fountain->name = u"Fountain";
    fountain->source.point.value = D3DXVECTOR3(width * 0.5f, height * 0.95f, 0.0f);
    fountain->emission.rate.SetValue(400); // 80 a second
    fountain->startSpeed.SetValue(60);     // 240 units a second, upwards
    fountain->range.value = 600;
    fountain->direction.SetValue(90);
    fountain->direction.spread.value = 20;
    fountain->gravity.SetValue(30);
    LookOfDots(fountain->renderBlock, dot, 8, 0xFFC080);
    fountain->renderBlock.opacityFadeOutStart.SetValue(70);
    slide.DrawnList().push_back(std::move(fountain));
}

// A splash of droplets thrown up from a ring on the water at each appearance of its time line,
// under a steady spray falling from a band across the sky.
void AddSprays(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
               StoredResourceManager& stored)
{
    const FileLinkValue dot = StoreSoftDot(stored, dotSide);
    auto splash = std::make_unique<QVI_SplashPtclSys>();
    splash->name = u"Splash";
    splash->useRing.value = 1;
    splash->ring.point.value = D3DXVECTOR3(width * 0.5f, height * 0.8f, 0.0f);
    splash->ring.radius.value = 60;
    splash->ring.sector.value = 90;
    splash->ring.sector.spread.value = 180;
    splash->total.value = 120;
    splash->lifetime.SetValue(200);
    splash->velocity.value = 90;
    splash->velocity.spread.value = 25;
    splash->startSpeed.SetValue(150);
    LookOfDots(splash->renderBlock, dot, 8, 0xFFE0A0);
    splash->renderBlock.opacityFadeOutStart.SetValue(50);
    UseRandomTimeLine(*splash);
    slide.DrawnList().push_back(std::move(splash));

    auto spray = std::make_unique<QVI_SprayPtclSys>();
    spray->name = u"Spray";
    spray->area.area.SetCentred(width * 0.8f, height * 0.05f,
                                D3DXVECTOR3(width * 0.5f, height * 0.1f, 0.0f));
    spray->emission.rate.SetValue(300); // 60 a second
    spray->lifetime.SetValue(400);
    spray->velocity.value = 270; // down the screen
    spray->velocity.spread.value = 10;
    spray->startSpeed.SetValue(90);
    LookOfDots(spray->renderBlock, dot, 6, 0xFFC0C0);
    spray->renderBlock.opacityFadeIn.SetValue(20);
    spray->renderBlock.opacityFadeOutStart.SetValue(60);
    slide.DrawnList().push_back(std::move(spray));
}

// Three turning arms of particles swirling out of the middle.
void AddVortex(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
               StoredResourceManager& stored)
{
    auto vortex = std::make_unique<QVI_VortexPtclSys>();
    vortex->name = u"Vortex";
    vortex->centre.point.value = D3DXVECTOR3(width * 0.5f, height * 0.5f, 0.0f);
    vortex->emission.rate.SetValue(500); // 100 a second
    vortex->radialSpeed.SetValue(15);    // 30 units a second
    vortex->swirl.SetValue(50);          // half a radian a second
    vortex->arms.value = 3;
    vortex->arm.spread.value = 20;
    vortex->armTurn.SetValue(10); // 20 degrees a second
    vortex->reach.value = 300;
    LookOfDots(vortex->renderBlock, StoreSoftDot(stored, dotSide), 10, 0xFFA0FF);
    vortex->renderBlock.opacityFadeOutStart.SetValue(70);
    slide.DrawnList().push_back(std::move(vortex));
}

// A dial turning slowly on the left; on the right an arrow going back and forth, always
// pointing the way it goes.
void AddSprites(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                StoredResourceManager& stored)
{
    auto dial = std::make_unique<QVI_StaticObject>();
    dial->name = u"Dial";
    const float side = height * 0.4f;
    dial->rectangle.SetCentred(side, side, D3DXVECTOR3(width * 0.25f, height * 0.5f, 0.0f));
    dial->rotationSpeed.SetValue(10); // 4 degrees a second
    LookOfDots(dial->renderBlock,
               StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\dial.png", Dial(dotSide * 2)), 100,
               0xA0FFA0);
    slide.DrawnList().push_back(std::move(dial));

    auto arrow = std::make_unique<QVI_SigleObjectPath>();
    arrow->name = u"Arrow";
    arrow->path.AddPoint(DX_SmartPnt(D3DXVECTOR3(width * 0.55f, height * 0.5f, 0.0f)), nullptr);
    arrow->path.AddPoint(DX_SmartPnt(D3DXVECTOR3(width * 0.9f, height * 0.5f, 0.0f)), nullptr);
    arrow->pathSpeed.SetValue(20); // 2 units an update
    arrow->orientation.value = QVI_SigleObjectPath::kMirroredTowardsMinusX;
    LookOfDots(
        arrow->renderBlock,
        StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\arrow.png", Arrow(dotSide * 2, dotSide)),
        100, 0xFFFFFF);
    slide.DrawnList().push_back(std::move(arrow));
}

using AddSystems = void (*)(QN_SlideContainer& slide, uint32_t width, uint32_t height,
                            uint32_t dotSide, StoredResourceManager& stored);

struct ParticleSlideSettings
{
    const char16_t* name;
    const char16_t* picture;
    Shade shade;
    AddSystems add;
};

const ParticleSlideSettings& SettingsOf(ParticleSlide which)
{
    static const ParticleSlideSettings settings[] = {
        {u"Starfield", u"C:\\Quorrix\\Demo\\space.png", DemoShades::Space, AddStarfield},
        {u"Paths", u"C:\\Quorrix\\Demo\\dusk.png", DemoShades::Dusk, AddPathSystems},
        {u"Fireworks", u"C:\\Quorrix\\Demo\\night.png", DemoShades::NightSky, AddFireworks},
        {u"Spray", u"C:\\Quorrix\\Demo\\harbour.png", DemoShades::Harbour, AddSprays},
        {u"Vortex", u"C:\\Quorrix\\Demo\\deep.png", DemoShades::Space, AddVortex},
        {u"Sprites", u"C:\\Quorrix\\Demo\\town.png", DemoShades::NightSky, AddSprites},
        {u"Presets", u"C:\\Quorrix\\Demo\\glade.png", DemoShades::Dusk, AddPresets},
        {u"Rain and rays", u"C:\\Quorrix\\Demo\\window.png", DemoShades::Harbour,
         AddRainAndRays},
    };
    return settings[static_cast<int>(which)];
}
} // namespace

void AddParticleSlide(QN_SlideShow_Light& show, StoredResourceManager& stored, ParticleSlide which,
                      uint32_t width, uint32_t height, uint32_t dotSide, float display)
{
    const ParticleSlideSettings& settings = SettingsOf(which);
    const SlideSettings wanted = {
        settings.name, settings.picture,     width, height, settings.shade, 1.0f, display,
        1.0f,          QNM_Camera::kModeOff, 100};
    show.Slides().push_back(MakeSlide(wanted, stored));
    settings.add(*show.Slides().back(), width, height, dotSide, stored);
}
