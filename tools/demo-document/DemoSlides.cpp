// The demo document's slides, in the order the demo shows them, and what each family puts on
// them. A family of the effect library adds its scene objects by one line in kObjectFamilies.
#include "tools/demo-document/DemoAirBrushes.h"
#include "tools/demo-document/DemoAnimations.h"
#include "tools/demo-document/DemoDocument.h"
#include "tools/demo-document/DemoFXSprites.h"
#include "tools/demo-document/DemoFlow.h"
#include "tools/demo-document/DemoGenerators.h"
#include "tools/demo-document/DemoGlowGenerators.h"
#include "tools/demo-document/DemoImageEffects.h"
#include "tools/demo-document/DemoObjects3d.h"
#include "tools/demo-document/DemoLayers.h"
#include "tools/demo-document/DemoMovingSprites.h"
#include "tools/demo-document/DemoParticles.h"
#include "tools/demo-document/DemoPicturesAndSound.h"
#include "tools/demo-document/DemoShared.h"
#include "tools/demo-document/DemoStaticSprites.h"
#include "tools/demo-document/DemoText.h"
#include "sound/ToneWave.h"

#include <iterator>
#include <utility>

namespace
{
// The side of the stars' soft dot, in pixels.
constexpr uint32_t kDotSide = 32;
// How long the particle slides show in the demo.
constexpr float kParticleSlideSeconds = 12.0f;

using MakeLayer = QN_SafePtr<QN_2D_Light> (*)(StoredResourceManager& stored);

struct DemoSlideSettings
{
    SlideSettings slide;
    MakeLayer layer;
};

// How long each later slide of a scene told over several slides shows.
constexpr float kSceneSlideSeconds = 5.0f;

QN_SafePtr<QN_2D_Light> PlainSlideLayer(StoredResourceManager&)
{
    return PlainLayer();
}

const SlideSettings kDunesScene = {u"Dunes", u"C:\\Quorrix\\Demo\\dunes.png", 800, 400,
                                   DemoShades::Dunes, 1.5f, 8.0f, 1.5f, QNM_Camera::kModeDrift, 130};
const SlideSettings kLighthouseScene = {u"Lighthouse", u"C:\\Quorrix\\Demo\\lighthouse.png",
                                        400, 600, DemoShades::Tower, 1.0f, 12.0f, 1.0f,
                                        QNM_Camera::kModePath, 100};
const SlideSettings kTilesScene = {u"Tiles", u"C:\\Quorrix\\Demo\\tiles.png", 400, 400,
                                   DemoShades::Tiles, 0.5f, 6.0f, 2.0f, QNM_Camera::kModeOff, 100};
const SlideSettings kAuroraScene = {u"Aurora", u"C:\\Quorrix\\Demo\\aurora.png", 640, 360,
                                    DemoShades::Aurora, 2.0f, 9.0f, 1.0f, QNM_Camera::kModeDrift,
                                    115};

// A scene's first slide, on a layer with no kind of its own.
DemoSlideSettings FirstSlide(const SlideSettings& scene)
{
    return {scene, PlainSlideLayer};
}

// A later slide of the scene: its picture, stored once, and its camera, shown for less time.
DemoSlideSettings LaterSlide(const SlideSettings& scene, const char16_t* name)
{
    SlideSettings later = scene;
    later.name = name;
    later.fadeIn = 1.0f;
    later.display = kSceneSlideSeconds;
    later.fadeOut = 1.0f;
    return {later, PlainSlideLayer};
}

// The slides in the order of DemoSlide, each on its layer.
const DemoSlideSettings kSlides[] = {
    FirstSlide(kDunesScene),
    LaterSlide(kDunesScene, u"Dusk on the dunes"),
    LaterSlide(kDunesScene, u"Dune heat"),
    {{u"Pool", u"C:\\Quorrix\\Demo\\pool.png", 640, 480, DemoShades::PoolFloor, 1.0f, 7.0f, 1.0f,
      QNM_Camera::kModeDrift, 110},
     [](StoredResourceManager&) { return WaterRingLayer(); }},
    {{u"Code rain", u"C:\\Quorrix\\Demo\\city.png", 640, 480, DemoShades::NightCity, 1.0f, 8.0f,
      1.0f, QNM_Camera::kModeOff, 100},
     CodeRainLayer},
    {{u"Lake", u"C:\\Quorrix\\Demo\\shore.png", 640, 480, DemoShades::Shore, 1.0f, 8.0f, 1.0f,
      QNM_Camera::kModeOff, 100},
     LakeLayer},
    {{u"Glass ball", u"C:\\Quorrix\\Demo\\ball.png", 640, 480, DemoShades::Tiles, 1.0f, 8.0f, 1.0f,
      QNM_Camera::kModeOff, 100},
     GlassBallLayer},
    {{u"Reef", u"C:\\Quorrix\\Demo\\reef.png", 720, 480, DemoShades::Reef, 1.0f, 7.0f, 1.0f,
      QNM_Camera::kModeOff, 100},
     [](StoredResourceManager&) { return UnderwaterLayer(); }},
    {{u"Hearth", u"C:\\Quorrix\\Demo\\hearth.png", 640, 480, DemoShades::Hearth, 1.0f, 8.0f, 1.0f,
      QNM_Camera::kModeOff, 100},
     [](StoredResourceManager&) { return FlameLayer(); }},
    FirstSlide(kLighthouseScene),
    LaterSlide(kLighthouseScene, u"Lighthouse storm"),
    LaterSlide(kLighthouseScene, u"Lighthouse arc"),
    LaterSlide(kLighthouseScene, u"Lighthouse rings"),
    LaterSlide(kLighthouseScene, u"Lighthouse mirror"),
    LaterSlide(kLighthouseScene, u"Leaning lighthouse"),
    LaterSlide(kLighthouseScene, u"Lighthouse falls"),
    FirstSlide(kTilesScene),
    LaterSlide(kTilesScene, u"Twisted tiles"),
    LaterSlide(kTilesScene, u"Whirling tiles"),
    LaterSlide(kTilesScene, u"Tiles under water"),
    LaterSlide(kTilesScene, u"Glinting tiles"),
    LaterSlide(kTilesScene, u"Tile lights"),
    FirstSlide(kAuroraScene),
    LaterSlide(kAuroraScene, u"Aurora fireworks"),
    LaterSlide(kAuroraScene, u"Turning sky"),
    LaterSlide(kAuroraScene, u"Aurora glow"),
    LaterSlide(kAuroraScene, u"Starry night"),
    LaterSlide(kAuroraScene, u"Shooting stars"),
    {{u"Snow", u"C:\\Quorrix\\Demo\\snow.png", 640, 480, DemoShades::Dusk, 1.0f, 8.0f, 1.0f,
      QNM_Camera::kModeOff, 100},
     PlainSlideLayer},
    {{u"Moor", u"C:\\Quorrix\\Demo\\moor.png", 640, 400, DemoShades::Moor, 1.5f, 10.0f, 1.5f,
      QNM_Camera::kModeOff, 100},
     PlainSlideLayer},
};
static_assert(std::size(kSlides) == kMoor + 1, "every slide of DemoSlide has its settings");

// Each family's scene objects and stand-in effects: one line a family. A slide draws its objects
// from the last to the first, so the effect-drawn sprites, the generators and the air brushes,
// listed first, come after the image effects that re-draw their slide's picture; the title, listed
// before the air brushes, comes over the aurora's curtain.
const DemoObjectFamily kObjectFamilies[] = {
    {DemoFXSpriteObjects, DemoFXSpriteEffects},
    {DemoGlowGeneratorObjects, DemoGlowGeneratorEffects},
    {DemoGeneratorObjects, DemoGeneratorEffects},
    {DemoAirBrushObjects, DemoAirBrushEffects},
    {DemoImageEffectObjects, DemoEffectLinks},
    {DemoStaticSprites, DemoStaticSpriteEffects},
    {DemoObjects3d, DemoObjects3dEffects},
    {DemoFlowObjects, DemoFlowEffects},
    {DemoMovingSprites, DemoMovingSpriteEffects},
    {DemoTextObjects, DemoTextEffects},
};

// The stand-in effects given and the image effects' pictures, each under its link.
void StoreResources(StoredResourceManager& stored, const DemoResources& resources)
{
    StoreUnnamedEffects(stored, resources);
    for (const DemoEffectLink& effect : DemoAnimationEffects())
        StoreEffect(stored, effect, resources);
    for (const DemoObjectFamily& family : kObjectFamilies)
    {
        for (const DemoEffectLink& effect : family.effects())
            StoreEffect(stored, effect, resources);
    }
    for (const DemoStoredPicture& picture : DemoStoredPictures())
        StoreBytes(stored, picture.link, BlobFor(picture.link), picture.png);
}
} // namespace

// A slide draws its objects from the last to the first: each effect here post-processes what
// those after it on its slide drew.
std::vector<PlacedObject> DemoSceneObjects(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    for (const DemoObjectFamily& family : kObjectFamilies)
    {
        for (PlacedObject& placed : family.objects(stored))
            objects.push_back(std::move(placed));
    }
    return objects;
}

std::vector<std::string> DemoEffectNames()
{
    std::vector<std::string> names;
    for (const DemoEffectLink& effect : DemoUnnamedEffects())
        names.push_back(effect.name);
    for (const DemoEffectLink& effect : DemoAnimationEffects())
        names.push_back(effect.name);
    for (const DemoObjectFamily& family : kObjectFamilies)
    {
        for (const DemoEffectLink& effect : family.effects())
            names.push_back(effect.name);
    }
    return names;
}

std::vector<uint8_t> WriteDemoDocument(const DemoResources& resources)
{
    QN_SlideShow_Light show;
    StoredResourceManager stored;
    for (const DemoSlideSettings& wanted : kSlides)
        show.Slides().push_back(MakeSlide(wanted.slide, stored, wanted.layer(stored)));
    AddSound(*show.Slides()[kTiles], stored, u"Chime",
             {u"C:\\Quorrix\\Demo\\chime.wav", kPictureStamp},
             ToneWave({{1320, 0.15, 0.15}, {0, 1.35}}));
    // The bell is as long as its slide: it sounds once each time the slide shows.
    if (!resources.mp3.empty())
        AddMp3(*show.Slides()[kLighthouse], u"Harbour bell", u"C:\\Quorrix\\Demo\\harbour-bell.mp3",
               resources.mp3);
    AddSpriteAnimations(*show.Slides()[kTiles], 400, 64, stored);
    for (ParticleSlide which : kParticleSlides)
        AddParticleSlide(show, stored, which, 800, 600, kDotSide, kParticleSlideSeconds);
    for (PlacedObject& placed : DemoSceneObjects(stored))
        show.Slides()[placed.slide]->DrawnList().push_back(std::move(placed.object));
    AddPlaylist(show);
    AddDemoImageEffects(show);
    StoreResources(stored, resources);
    StoreEffectPictures(stored);
    return WriteDocument(show, stored);
}
