// The demo document of our own: several slides of generated pictures of different shapes (so
// fit and fill place them differently), with fades, a drifting camera and a camera path, and a
// copy of every resource it uses. Written through the classes' own Write operations.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct DemoResources
{
    // Compiled stand-in effects by the name of their description (resources/effects/NAME.fx.txt),
    // stored in the document for the objects that draw through them (absent: not stored).
    std::map<std::string, std::vector<uint8_t>> effects;
    // The demo's MP3 (tools/mp3-maker), played once on the lighthouse slide (absent: no MP3).
    std::vector<uint8_t> mp3;
};

// The names of the stand-in effects the document stores when it is given them.
std::vector<std::string> DemoEffectNames();

// The whole document, header first.
std::vector<uint8_t> WriteDemoDocument(const DemoResources& resources);

// One slide of a 2 x 2 picture holding every scene object the demo document shows, each with
// its demo values: a small document with every record of the demo's kinds (the fuzzer's seed).
std::vector<uint8_t> WriteDemoObjectsDocument();

// A document of the given number of slides, each showing its own stored picture of the given
// size (for measuring loading and render-target memory against the slide count).
std::vector<uint8_t> WriteSizedDocument(int slideCount, uint32_t pictureWidth,
                                        uint32_t pictureHeight);

// The same with pictures of noise, which no compression makes smaller: the document is as large
// as its pictures' pixels (three bytes each), for measuring loading against size.
std::vector<uint8_t> WriteNoiseDocument(int slideCount, uint32_t pictureWidth,
                                        uint32_t pictureHeight);

// A document of one slide on each special layer kind the player reads, every value of the kind
// away from its default, with stored pictures of the given size.
std::vector<uint8_t> WriteLayerKindDocument(uint32_t pictureWidth, uint32_t pictureHeight);

// A document of one small slide that plays a WAV sound of the given bytes, stored under its link
// (the fuzzer's seeds of stored sounds).
std::vector<uint8_t> WriteSoundDocument(const std::vector<uint8_t>& wave);

// A document of one small slide that plays an MP3 of the given bytes, embedded in its record
// (the fuzzer's seed of the MP3 sound).
std::vector<uint8_t> WriteMp3Document(const std::vector<uint8_t>& mp3);

// The demo's slides of particle systems, in the order the demo shows them.
enum class ParticleSlide
{
    Starfield,
    Paths,     // a path stream, a trace and wanderers
    Fireworks, // a burst and a fountain
    Spray,     // a splash and a spray
    Vortex,
    Sprites, // a static object and a path sprite
    Presets, // fog, bokeh lights, fire, a water jet and light beams
    RainAndRays, // rain on a pane and a cone of light
};
constexpr ParticleSlide kParticleSlides[] = {
    ParticleSlide::Starfield, ParticleSlide::Paths,   ParticleSlide::Fireworks,
    ParticleSlide::Spray,     ParticleSlide::Vortex,  ParticleSlide::Sprites,
    ParticleSlide::Presets,   ParticleSlide::RainAndRays};

// A document of one of those slides alone, over a picture of the given size, the particles a
// soft dot of the given side, with the effects given.
std::vector<uint8_t> WriteParticleSlideDocument(ParticleSlide which, uint32_t pictureWidth,
                                                uint32_t pictureHeight, uint32_t dotSide,
                                                const DemoResources& resources = {});

// A document of one slide, the demo's starfield over a picture of the given size, its stars a
// soft dot of the given side, with the effects given.
std::vector<uint8_t> WriteStarfieldDocument(uint32_t pictureWidth, uint32_t pictureHeight,
                                            uint32_t dotSide, const DemoResources& resources = {});

// A document of one slide of thirty seconds, the demo's path-following and wandering systems
// over a picture of the given size, their particles a soft dot of the given side, with the
// effects given.
std::vector<uint8_t> WritePathsDocument(uint32_t pictureWidth, uint32_t pictureHeight,
                                        uint32_t dotSide, const DemoResources& resources = {});

// A document of one slide holding one object of every image-effect kind the player reads, each
// value away from its default, with a stored picture of the given size.
std::vector<uint8_t> WriteImageEffectDocument(uint32_t pictureWidth, uint32_t pictureHeight);

// A document of one square slide of the given side with the demo's three sprite animations,
// their pictures drawn at the given size.
std::vector<uint8_t> WriteAnimationDocument(uint32_t side, uint32_t pictureSide);
