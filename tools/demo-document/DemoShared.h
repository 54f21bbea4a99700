// What every family of the demo document shares: the demo's slides, the scene objects placed on
// them, the slides made over generated pictures, and storing pictures and effects under their
// links. Each family's file (Demo<Family>.cpp) builds on these.
#pragma once

#include "document/objects/FileLink.h"
#include "document/objects/SceneObject.h"
#include "document/resources/StoredResourceManager.h"
#include "show/layer/Layer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tools/demo-document/DemoDocument.h"
#include "tools/picture-maker/PngWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

// The module the program's built-in resources come from.
inline const qvi_string kDemoModule = kBuiltInModule;
// The particle systems' effect in the module.
constexpr int kParticleEffectId = 185;
// Stamps of the stored pictures: fixed, so the document is the same on every build.
constexpr int64_t kPictureStamp = 1700000000;

// The textured generators' mask-and-blend stand-in: the program's module has none, so the
// document stores it under a path of ours, shared by every generator that draws through its mask.
inline const FileLinkValue kGeneratorBlendLink = {u"C:\\Quorrix\\Demo\\generator_blend.fxo",
                                                  kPictureStamp};

// The slides of the demo, in order. A scene whose effects would not all keep the frame rate on one
// slide is told over several slides on its picture, each holding at most one object that reads the
// picture drawn so far: with one, the slide is drawn into the large render target up to it, and
// each further one draws the whole target again.
enum DemoSlide : size_t
{
    kDunes,
    kDunesAtDusk,
    kDuneHeat,
    kPool,
    kCodeRain,
    kLake,
    kGlassBall,
    kReef,
    kHearth,
    kLighthouse,
    kLighthouseStorm,
    kLighthouseArc,
    kLighthouseRings,
    kLighthouseMirror,
    kLeaningLighthouse,
    kLighthouseFalls,
    kTiles,
    kTwistedTiles,
    kWhirlingTiles,
    kTilesUnderWater,
    kGlintingTiles,
    kTileLights,
    kAurora,
    kAuroraFireworks,
    kTurningSky,
    kAuroraGlow,
    kStarryNight,
    kShootingStars,
    kSnow,
    kMoor,
    // Then the particle slides, in the order of kParticleSlides.
};

// A scene object of the demo and the slide that draws it.
struct PlacedObject
{
    size_t slide;
    std::unique_ptr<QN_ABObj_Constructor> object;
};

// Every family's scene objects, in the order the slides keep them (also the fuzzer's seed of
// every object), the pictures they name stored in the resources.
std::vector<PlacedObject> DemoSceneObjects(StoredResourceManager& stored);

// The colour of a generated picture at (u, v), each from 0 to 1.
using Shade = void (*)(float u, float v, uint8_t* rgb);

// A channel of 0 to 1 as a byte, clamped.
uint8_t Channel(float value);

// The picture of the shade at the size, as a PNG.
std::vector<uint8_t> PicturePng(uint32_t width, uint32_t height, Shade shade);

struct SlideSettings
{
    const char16_t* name;
    const char16_t* picture;
    uint32_t width, height;
    Shade shade;
    float fadeIn, display, fadeOut;
    int cameraMode;
    unsigned int driftZoom; // percent
};

// A layer with no kind of its own.
QN_SafePtr<QN_2D_Light> PlainLayer();

// The slide over its picture, drawn by the shade and stored under its path (once: slides of one
// scene share their picture), on the layer.
QN_SafePtr<QN_SlideContainer> MakeSlide(const SlideSettings& wanted,
                                        StoredResourceManager& resources,
                                        QN_SafePtr<QN_2D_Light> layer = PlainLayer());

// The document of the show, header first, and the resources its objects name.
std::vector<uint8_t> WriteDocument(const QN_SlideShow_Light& show,
                                   StoredResourceManager& resources);

// The bytes as the blob, stored under the key.
void StoreBytes(StoredResourceManager& resources, const FileLinkValue& key, ResourceBlob blob,
                const std::vector<uint8_t>& bytes);

// A picture of our own stored as the document's frame files under the link: the render block
// makes its texture records from those.
FileLinkValue StoreSpritePicture(StoredResourceManager& resources, const char16_t* path,
                                 const Picture& picture);

// A picture of the module drawn again and stored with the document under a path of its own.
FileLinkValue StoreDrawnPicture(StoredResourceManager& resources, const char16_t* path,
                                const Picture& picture);

// A picture stored under its link, one blob per frame, each shown for the duration.
QN_ImageFileLink StorePicture(StoredResourceManager& resources, const char16_t* path,
                              const std::vector<Picture>& frames, float duration = 0.0f);

// Image effects keep their mask under a key with a GUID of its own; a fixed one keeps the
// document the same on every build.
GUID EffectKey(uint8_t number);

// A compiled stand-in effect (resources/effects/NAME.fx.txt) and the link it is stored under:
// the effect's id in "common_res.dll", or a path of ours for an effect without a built-in one.
struct DemoEffectLink
{
    const char* name;
    FileLinkValue link;
};

// The object on a random time line: hidden for between the given hundredths of a second, shown
// for the others, with fades.
void ShowAtRandom(QN_ABObj_Constructor& object, unsigned int hiddenMin, unsigned int hiddenMax,
                  unsigned int shown, unsigned int fadeIn, unsigned int fadeOut);

// A module's resource is stored as its id in the module, a file of ours under its path.
ResourceBlob BlobFor(const FileLinkValue& link);

// The effect's compiled bytes stored under its link; false when the effect was not given.
bool StoreEffect(StoredResourceManager& stored, const DemoEffectLink& effect,
                 const DemoResources& resources);

// Effects no record of the show names yet: they are collected by hand, for the objects that
// will draw through them. The image effects' are collected by the effects that name them.
const std::vector<DemoEffectLink>& DemoUnnamedEffects();

// The effects given that no record names yet, each collected under its link.
void StoreUnnamedEffects(StoredResourceManager& stored, const DemoResources& resources);

// A family of scene objects in the demo: its function gives its objects, each on its slide, and
// stores the pictures they name; the stand-in effects they draw through are stored under their
// links when given (DemoEffectNames lists them). A family adds one of these to the demo's list.
struct DemoObjectFamily
{
    std::vector<PlacedObject> (*objects)(StoredResourceManager& stored);
    const std::vector<DemoEffectLink>& (*effects)();
};
