// The documents of the demo's slides that the tests, the benchmarks and the fuzzer's seeds read:
// each of a few slides made the demo's way.
#include "tools/demo-document/DemoDocument.h"

#include "tools/demo-document/DemoAnimations.h"
#include "tools/demo-document/DemoImageEffects.h"
#include "tools/demo-document/DemoLayers.h"
#include "tools/demo-document/DemoParticles.h"
#include "tools/demo-document/DemoPicturesAndSound.h"
#include "tools/demo-document/DemoShared.h"

#include <string>
#include <vector>
#include <utility>

namespace
{
// Alone in a document of its own, a particle slide stays long enough for the longest look a
// test takes at it.
constexpr float kAloneSlideSeconds = 30.0f;

// A still slide of tiles, for the documents of one slide that the tests draw.
SlideSettings StillTiles(const char16_t* name, const char16_t* picture, uint32_t width,
                         uint32_t height)
{
    // The camera is off, and the 100 after it is the drift zoom that goes with a still camera
    // here.
    return {name, picture, width, height, DemoShades::Tiles, 0.5f, 2.0f, 0.5f, QNM_Camera::kModeOff,
            100};
}

// Slides of pictures of the given size, each stored under its own path, in the shades in turn.
std::vector<uint8_t> WriteSlidesOf(int slideCount, uint32_t pictureWidth, uint32_t pictureHeight,
                                   const std::vector<Shade>& shades)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    // With a count of zero or less the loop does not run and a document without slides is written.
    for (int i = 0; i < slideCount; ++i)
    {
        // The first letter changes fastest: slide 0 gives "aa", 25 "za", 26 "ab" and 28 "cb". Both
        // letters stay within a to z up to slide 675.
        const std::u16string path = u"C:\\Quorrix\\Sized\\picture" +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i / 26)) +
                                    u".png";
        // The shades repeat in turn: with four of them slide 5 takes shades[1]. The list must not
        // be empty, or the remainder would divide by zero. The path outlives this struct, so the
        // pointer taken from it stays good through MakeSlide.
        const SlideSettings wanted = {u"Sized",
                                      path.c_str(),
                                      pictureWidth,
                                      pictureHeight,
                                      shades[static_cast<size_t>(i) % shades.size()],
                                      0.5f,
                                      2.0f,
                                      0.5f,
                                      QNM_Camera::kModeOff,
                                      100};
        show.Slides().push_back(MakeSlide(wanted, resources));
    }
    // The same resource manager goes to MakeSlide and to the writer, so the write has to come
    // after the last slide is made.
    return WriteDocument(show, resources);
}
} // namespace

// Puts the demo scene's objects together on one slide over a tiny 2 x 2 picture, for readers who
// want the objects and not the slides around them.
std::vector<uint8_t> WriteDemoObjectsDocument()
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    const SlideSettings wanted = {u"Objects",
                                  u"C:\\Quorrix\\Objects\\picture.png",
                                  2,
                                  2,
                                  DemoShades::Tiles,
                                  0.5f,
                                  2.0f,
                                  0.5f,
                                  QNM_Camera::kModeOff,
                                  100};
    show.Slides().push_back(MakeSlide(wanted, resources));
    // Only the object is moved out of each entry; the slide it was placed on is ignored, so they
    // all land on slide 0. The loop keeps the returned list alive while its entries are emptied.
    // It runs before the write because the objects' resources go into the same manager.
    for (PlacedObject& placed : DemoSceneObjects(resources))
        show.Slides()[0]->DrawnList().push_back(std::move(placed.object));
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteSizedDocument(int slideCount, uint32_t pictureWidth,
                                        uint32_t pictureHeight)
{
    // Six slides, for example, come out as dunes, tower, tiles, aurora, dunes and tower.
    return WriteSlidesOf(
        slideCount, pictureWidth, pictureHeight,
        {DemoShades::Dunes, DemoShades::Tower, DemoShades::Tiles, DemoShades::Aurora});
}

std::vector<uint8_t> WriteNoiseDocument(int slideCount, uint32_t pictureWidth,
                                        uint32_t pictureHeight)
{
    // With a single shade the turn always falls on it, so the slides differ only in their paths.
    return WriteSlidesOf(slideCount, pictureWidth, pictureHeight, {DemoShades::Noise});
}

// Writes six slides, one for each kind of layer: water rings, code rain, lake, glass ball,
// underwater and flame. Their settings are copied from slide to slide, so a change to an early one
// carries over to those after it.
std::vector<uint8_t> WriteLayerKindDocument(uint32_t pictureWidth, uint32_t pictureHeight)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    const SlideSettings water = {u"Water",
                                 u"C:\\Quorrix\\Kinds\\water.png",
                                 pictureWidth,
                                 pictureHeight,
                                 DemoShades::PoolFloor,
                                 0.5f,
                                 2.0f,
                                 0.5f,
                                 QNM_Camera::kModeDrift,
                                 120};
    show.Slides().push_back(MakeSlide(water, resources, TunedWaterRingLayer()));
    // Takes over the size, the timing and the drifting camera at zoom 120. The name, shade and
    // picture path are replaced; with the old path two different pictures would go by one name.
    SlideSettings rain = water;
    rain.name = u"Rain";
    rain.picture = u"C:\\Quorrix\\Kinds\\rain.png";
    rain.shade = DemoShades::NightCity;
    show.Slides().push_back(MakeSlide(rain, resources, TunedCodeRainLayer(resources)));
    SlideSettings shore = water;
    shore.name = u"Lake";
    shore.picture = u"C:\\Quorrix\\Kinds\\shore.png";
    shore.shade = DemoShades::Shore;
    show.Slides().push_back(MakeSlide(shore, resources, TunedLakeLayer()));
    SlideSettings glass = water;
    glass.name = u"Glass";
    glass.picture = u"C:\\Quorrix\\Kinds\\glass.png";
    glass.shade = DemoShades::Tiles;
    show.Slides().push_back(MakeSlide(glass, resources, TunedGlassBallLayer(resources)));
    SlideSettings underwater = water;
    underwater.name = u"Underwater";
    underwater.picture = u"C:\\Quorrix\\Kinds\\underwater.png";
    underwater.shade = DemoShades::Reef;
    // The camera stands still from here on. The zoom goes back to 100 with it, as the copied 120
    // belongs to the drift.
    underwater.cameraMode = QNM_Camera::kModeOff;
    underwater.driftZoom = 100;
    show.Slides().push_back(MakeSlide(underwater, resources, TunedUnderwaterLayer()));
    // Copied from the underwater slide rather than the water one, so it keeps the camera off and
    // the zoom at 100.
    SlideSettings flame = underwater;
    flame.name = u"Flame";
    flame.picture = u"C:\\Quorrix\\Kinds\\flame.png";
    flame.shade = DemoShades::Hearth;
    show.Slides().push_back(MakeSlide(flame, resources, TunedFlameLayer()));
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteSoundDocument(const std::vector<uint8_t>& wave)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    const SlideSettings wanted = {u"Sound",
                                  u"C:\\Quorrix\\Sound\\picture.png",
                                  2,
                                  2,
                                  DemoShades::Tiles,
                                  0.5f,
                                  2.0f,
                                  0.5f,
                                  QNM_Camera::kModeOff,
                                  100};
    show.Slides().push_back(MakeSlide(wanted, resources));
    // The slide must already be in the show, as front() needs one. The wave's bytes are passed on
    // as they came, with no check here that they form a sound.
    AddSound(*show.Slides().front(), resources, u"Sound",
             {u"C:\\Quorrix\\Sound\\sound.wav", kPictureStamp}, wave);
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteMp3Document(const std::vector<uint8_t>& mp3)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    show.Slides().push_back(
        MakeSlide(StillTiles(u"Sound", u"C:\\Quorrix\\Sound\\picture.png", 2, 2), resources));
    // Unlike the wave, the MP3 is handed over without the resource manager or a file stamp.
    AddMp3(*show.Slides().front(), u"Sound", u"C:\\Quorrix\\Sound\\sound.mp3", mp3);
    return WriteDocument(show, resources);
}

// Two managers of resources meet here: "resources" is what the caller supplies, while "stored"
// collects what goes into the document. In the other writers the collecting one is called
// "resources".
std::vector<uint8_t> WriteParticleSlideDocument(ParticleSlide which, uint32_t pictureWidth,
                                                uint32_t pictureHeight, uint32_t dotSide,
                                                const DemoResources& resources)
{
    QN_SlideShow_Light show;
    StoredResourceManager stored;
    // This call adds the slide to the show itself, so nothing is pushed here.
    AddParticleSlide(show, stored, which, pictureWidth, pictureHeight, dotSide, kAloneSlideSeconds);
    // Has to come before the write, which takes only what "stored" holds by then.
    StoreUnnamedEffects(stored, resources);
    return WriteDocument(show, stored);
}

std::vector<uint8_t> WriteStarfieldDocument(uint32_t pictureWidth, uint32_t pictureHeight,
                                            uint32_t dotSide, const DemoResources& resources)
{
    return WriteParticleSlideDocument(ParticleSlide::Starfield, pictureWidth, pictureHeight,
                                      dotSide, resources);
}

std::vector<uint8_t> WritePathsDocument(uint32_t pictureWidth, uint32_t pictureHeight,
                                        uint32_t dotSide, const DemoResources& resources)
{
    return WriteParticleSlideDocument(ParticleSlide::Paths, pictureWidth, pictureHeight, dotSide,
                                      resources);
}

std::vector<uint8_t> WriteImageEffectDocument(uint32_t pictureWidth, uint32_t pictureHeight)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    show.Slides().push_back(MakeSlide(
        StillTiles(u"Effects", u"C:\\Quorrix\\Effects\\tiles.png", pictureWidth, pictureHeight),
        resources));
    // Gets the same width and height as the slide's picture, so the effects are set up for the
    // size they are drawn over.
    AddEveryImageEffect(*show.Slides()[0], pictureWidth, pictureHeight);
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteAnimationDocument(uint32_t side, uint32_t pictureSide)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    show.Slides().push_back(MakeSlide(
        StillTiles(u"Tiles", u"C:\\Quorrix\\Animations\\tiles.png", side, side), resources));
    // The sprites are laid out over the full square of the slide's picture; pictureSide sets only
    // how finely their own pictures are drawn, not how large they appear.
    AddSpriteAnimations(*show.Slides()[0], static_cast<float>(side), pictureSide, resources);
    return WriteDocument(show, resources);
}
